#pragma once
// A scratch Orvanix root with branch "Shop/" whose configuration file holds servers, and a
// custom panel on it: a root node with an add entry and a list of the servers, each row
// with duplicate, rename and delete-if-empty entries.
#include <string>

#include "../model/PanelSpecFixture.h"

namespace vrd {

inline const char kServersConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ShopConfig>
  <Servers>
    <Server name="srv1" type="web"><Port>80</Port></Server>
    <Server name="srv2" type="db"/>
  </Servers>
</ShopConfig>
)";

// The menu entry of an XML-node action on the configuration file "main".
inline std::string XmlNodeMenuItem(const std::string& Caption, const std::string& Action, const std::string& XPath,
                                const std::string& More = "", const std::string& Children = "") {
  return "<menuitem caption=\"" + Caption + "\" action=\"" + Action + "\"><actiondata><xmlnode ConfigFileID=\"main\" " +
         "xpath='" + XPath + "' uniqueAttribute=\"name\" " + More + ">" + Children +
         "</xmlnode></actiondata></menuitem>";
}

inline std::string ServersPanelNode(const std::string& RootMenu, const std::string& RowMenu,
                                    const std::string& ListAttributes = "tagName=\"Server\"") {
  return "<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\"><menu>" + RootMenu +
         "</menu><node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers\" " + ListAttributes +
         "><menu>" + RowMenu + "</menu></node></node>";
}

inline std::string DefaultRootMenu() {
  return XmlNodeMenuItem("Add Server", "addxmlnode", "Servers/Server", "caption=\"Server name\" size=\"30\"",
                      "<Hint text=\"A unique name\"/>");
}

inline std::string DefaultRowMenu() {
  return XmlNodeMenuItem("Duplicate Server", "duplicatexmlnode", "Servers/Server", "size=\"30\"") +
         XmlNodeMenuItem("Rename Server", "renamexmlnodeidentifier", "Servers/Server[@name=\"(~@name~)\"]",
                      "caption=\"Name\" queryXPath=\"Servers/Server\"") +
         XmlNodeMenuItem("Delete Server", "deletexmlnodeifempty", "Servers/Server[@name=\"(~@name~)\"]");
}

class CustomPanelTest : public PanelSpecTest {
 protected:
  CustomPanelTest() { Files.Write("root/Shop/main.xml", kServersConfig); }
  std::string MainFile() const { return Files.Root() + "Shop/main.xml"; }
  std::string MainText() const { return ReadFile(MainFile()); }
  bool LoadServers(const std::string& RootMenu = DefaultRootMenu(), const std::string& RowMenu = DefaultRowMenu(),
                   const std::string& ListAttributes = "tagName=\"Server\"") {
    return Load(SpecText(ServersPanelNode(RootMenu, RowMenu, ListAttributes)));
  }
  // The list node below the root and its row I.
  TcpsNode& List() const { return *Root().Nodes.at(0); }
  TcpsNode& Row(size_t I) const { return *List().Nodes.at(I); }
};

}  // namespace vrd
