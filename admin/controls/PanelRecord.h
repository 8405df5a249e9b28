#pragma once
// The record of a collapsible panel with a title bar, and the helpers that fill the main
// window's tree views and folder lists.
//
// A panel record only gathers references and state: its controls belong to the form that
// created them (as their Qt parent) and are never freed through the record. Opening, closing
// and resizing are the form's work.
#include <qnamespace.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QAbstractButton;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vrd {

class TOrvaneXmlDoc;
class TOrvanixAdmin;
class TWideXmlNode;

// The pending request of a left-hand panel.
enum class TOVPanelOpenCloseRequest { ovprNone, ovprOpen, ovprClose, ovprHide };

struct TOVPanel {
  String ovpName;  // name and title text
  // The whole panel; its Tag is the panel's index in its array.
  QWidget* ovpPanelMain = nullptr;
  QWidget* ovpPanelTitle = nullptr;
  QLabel* ovpPanelTitleImage = nullptr;
  QLabel* ovpPanelTitleArrowRight = nullptr;  // shown while closed
  QLabel* ovpPanelTitleArrowDown = nullptr;   // shown while open
  QLabel* ovpPanelTitleText = nullptr;        // bold while open
  QLabel* ovpPanelTitleResize = nullptr;
  QWidget* ovpPanelContent = nullptr;
  QWidget* ovpPanelExtra = nullptr;  // strip at the top of the content
  QWidget* ovpToolBar = nullptr;
  std::vector<QLabel*> ovpToolBarLabels;
  std::vector<QAbstractButton*> ovpToolBarButtons;
  QTreeWidget* ovpPanelTreeView = nullptr;
  bool ovpOpen = false;
  bool ovpVisible = false;
  bool ovpInCommandLine = false;
  int32_t ovpHeight = 0;
  int32_t ovpLastOpenHeight = 0;
  int32_t ovpMinHeight = 0;
  TOrvanixAdmin* ovpOrvanix = nullptr;     // never filled
  std::vector<TOrvaneXmlDoc*> ovpKeyDocs;  // never filled
  String ovpFilterContext;
  String ovpFilterUserName;                  // never filled
  TOrvaneXmlDoc* ovpXmlPanelSpec = nullptr;  // not owned
  // False until the panel specification has been loaded once, so that it is not expanded twice.
  bool ovpXmlPanelSpecExpanded = false;
  std::unique_ptr<TOVCustomPanelSpec> ovpCustomPanelSpec;
  bool ovpLastRefreshHadError = false;
  bool ovpUnHideRequired = false;
};

using TOVPanelArray = std::vector<TOVPanel>;

// Appends a node captioned ACaption under AParentNode (null: at the top level) of ATreeView
// and returns it. The node's data holds AXmlNode (not owned, may be null); a given XML node
// gets ATag as its Tag.
QTreeWidgetItem* AddTreeChild(QTreeWidget* ATreeView, QTreeWidgetItem* AParentNode, const String& ACaption,
                              TWideXmlNode* AXmlNode, intptr_t ATag);
// The XML node that AddTreeChild stored with ANode; null when there is none.
TWideXmlNode* TreeChildXmlNode(const QTreeWidgetItem* ANode);
// The data role under which a node answers its XML node (as a quintptr).
inline constexpr int kXmlNodeRole = Qt::UserRole;

// Fills AList with the entries of the folder AFolder, hidden ones included: first every
// entry that is not a folder (object 0), then every folder (object 1), "." and ".." left out,
// each group in the platform's listing order (ListFolder: by name, ignoring case). A missing
// or unreadable folder leaves the list empty.
void ListFolderEntries(const String& AFolder, TStringList& AList);

}  // namespace vrd
