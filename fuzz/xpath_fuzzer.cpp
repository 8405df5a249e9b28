// Feeds arbitrary text to the XPath mini-syntax: the parser, the placeholder expansions that
// panel specifications put into paths and captions, and the node lookups of a keyed document
// with and without an XsdSummary, reading with a context and creating what is missing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/admin/model/Placeholders.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Strings.h"

namespace {

using namespace vrd;

constexpr char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ShopConfig xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="shop.xsd">
  <Database host="db1" port="5432"/>
  <Database host="db-test" context="Test"/>
  <Servers>
    <Server name="srv2" type="Server"><Port>81</Port></Server>
    <Server name="srv1" type="server"><Port>80</Port><Port context="Test">8080</Port></Server>
    <Client name="c1" type="client"/>
  </Servers>
  <Lists><Item name="a" value="1"/><Item name="a" value="9" context="Test"/></Lists>
</ShopConfig>
)";

constexpr char kSummary[] = R"(<XsdSummary xsd="shop.xsd" contextSupported="true" deleteEmptyNodes="false">
  <ShopConfig><Database/><Servers><Server><Port/></Server><Client/></Servers><Lists><Item/></Lists></ShopConfig>
</XsdSummary>)";

std::unique_ptr<TOrvaneXmlDoc> MakeDoc(bool WithSummary) {
  auto doc = std::make_unique<TOrvaneXmlDoc>(u"", u"ShopConfig", u"Test", u"context");
  doc->ReadFromString(std::string_view(kConfig));
  if (WithSummary) {
    String error;
    if (!doc->SetXsdSummary(Utf8ToUtf16(kSummary), error)) abort();
  }
  return doc;
}

// Every lookup of the path a panel specification or a keyed document makes.
void LookUp(TOrvaneXmlDoc& Doc, const String& XPath) {
  TWideXmlNode* servers = Doc.GetRoot() ? Doc.GetRoot()->NodeByName(u"Servers") : nullptr;
  TOrvaneXmlDocAdmin admin(Doc);
  const TXPathParts parts{TVariant(XPath)};
  for (TContextUsage usage : {TContextUsage::cxNone, TContextUsage::cxOptional, TContextUsage::cxRequired}) {
    try {
      Doc.ONode(nullptr, parts, usage, false);
      Doc.ONodeAttr(servers, parts, usage, TVariant(String(u"none")), u"name");
      Doc.ONodeValue(nullptr, parts, usage, TVariant(int32_t(0)));
      admin.OCNodeAttr(nullptr, parts, usage, u"Other", TVariant(String()), u"host");
    } catch (const Exception&) {
    }
  }
  try {
    admin.GetXPathElements(XPath);
    FullXPath(servers, XPath);
  } catch (const Exception&) {
  }
  // Creating what the path names changes the tree: last, on this document only.
  Doc.ONodeAttrSave(servers, parts, TContextUsage::cxOptional, TVariant(String(u"v")), u"name", true);
  Doc.ONodeValueSave(nullptr, parts, TContextUsage::cxRequired, TVariant(String(u"w")), true);
  try {
    if (TWideXmlNode* last = Doc.GetLastNode()) XPathOfNode(last);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(Data), Size));

  TXPathElements elements;
  int32_t errorPos = 0;
  TryGetXPathElements(text, elements, errorPos);
  try {
    GetXPathElements(text, AllErrorDetails);
  } catch (const Exception&) {
  }
  String parent, last;
  SplitLastXPathElement(text, parent, last);

  // Placeholders against a row element of a node list and an attribute stack whose values
  // hold tokens of their own.
  auto doc = MakeDoc(false);
  TWideXmlNode* row = doc->GetRoot()->NodeByName(u"Servers")->NodeByName(u"Server");
  TAttrStack stack;
  stack[1].Value = u"srv1";
  stack[2].Value = u"(~attr2~)";
  stack[3].Pattern = text;
  stack[4].Pattern = u"(~attr3~)/(~@name~)";
  EvaluateAttrStack(stack, row);
  AttrStackAsText(stack);
  ExpandCaptionWithFallback(text, row, stack);
  ExpandCaptionWithFallback(text, nullptr, stack);
  const String expanded =
      ExpandXPathPlaceholders(text, [&](const String& Part) { return ExpandNodePlaceholders(Part, row, stack); });
  ExpandAttrPlaceholders(text, stack);

  LookUp(*doc, expanded);
  auto summarised = MakeDoc(true);
  LookUp(*summarised, expanded);
  return 0;
}
