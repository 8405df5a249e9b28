#pragma once
// The helpers that fill the main window's tree views and folder lists.
#include <qnamespace.h>

#include <cstdint>

#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TWideXmlNode;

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
