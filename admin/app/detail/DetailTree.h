#pragma once
// The detail tree of a global-settings, context or keybox file, apart from the window: the
// element kinds it knows, its three builders and the items a line offers. Every line answers
// the XML element it shows as AddTreeChild's nodes do (TreeChildXmlNode), and the element's
// Tag is the line's tag (100 to 114). Error lines carry no element.
#include <cstdint>
#include <vector>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/admin/app/detail/NodeSpecs.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/platform/Strings.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TOrvaneXmlDoc;
class TWideXmlNode;

// Tags of the detail tree's lines.
inline constexpr intptr_t dtGlobalSettings = 100;
inline constexpr intptr_t dtContext = 101;
inline constexpr intptr_t dtDefaultContext = 102;
inline constexpr intptr_t dtKeybox = 103;
inline constexpr intptr_t dtVariables = 104;
inline constexpr intptr_t dtVar = 105;
inline constexpr intptr_t dtKeyGroups = 106;
inline constexpr intptr_t dtKeyGroup = 107;
inline constexpr intptr_t dtKeys = 108;
inline constexpr intptr_t dtKey2File = 109;
inline constexpr intptr_t dtKey2Folder = 111;
inline constexpr intptr_t dtKey2Value = 113;
inline constexpr intptr_t kFirstDetailTag = 100;
inline constexpr intptr_t kLastDetailTag = 114;

// Sets up ATree as the window's detail tree: a tree view of the window's kind whose lines are
// all one text line high.
void SetupDetailTree(QTreeWidget* ATree, const TImageList& AImages);

// The 15 element kinds of tags 100 to 114: slot i describes tag 100 + i; an unused slot has
// no tag name.
TNodeSpecArray DetailNodeSpecs();
// The kind of ATag, or null outside 100..114 and for an unused slot.
const TNodeSpec* NodeSpecOfTag(const TNodeSpecArray& ASpecs, intptr_t ATag);

// " (context=\"C\" username=\"U\")" with the parts that are not empty; empty when both are.
String ContextUserNameSuffix(const TWideXmlNode* AKey);
// Another key beside AKey (a child of the same Keys element with AKey's element name, ignoring
// case) whose name, context and user name are exactly these: a twin that a lookup would
// never get past to AKey. Null when there is none.
const TWideXmlNode* TwinKey(const TWideXmlNode* AKey, const String& AName, const String& AContext,
                            const String& AUserName);
// "key2file" gives ktFile, "key2folder" ktFolder, any other name ktValue (ignoring case).
TOrvaneKeyType KeyTypeFromTagName(const String& ATagName);

// An error line "Error: " + AText, with every CR LF turned into two blanks.
QTreeWidgetItem* AddErrorLine(QTreeWidget* ATree, const String& AText);

void FillGlobalSettingsDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages);
void FillContextDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages);
void FillKeyboxDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages);
// The number of lines FillKeyboxDetailTree gives ADocument, counted without building them.
int64_t KeyboxDetailLineCount(TOrvaneXmlDoc& ADocument);

// The items of a line's element, by its tag; none for a tag without items.
TTreeActionItems DetailTreeActionItems(TWideXmlNode* AElement, TOrvaneXmlDoc& ADocument);

// Whether a right click on a line carrying AElement opens the pop-up (tags 100 to 109, 111
// and 113).
bool DetailTagHasPopup(const TWideXmlNode* AElement);

// The first line, in the tree's full order, that carries AElement; null when none does.
QTreeWidgetItem* DetailLineOfElement(QTreeWidget* ATree, const TWideXmlNode* AElement);

}  // namespace vrd
