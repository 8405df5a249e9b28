#pragma once
// The detail tree of a global-settings, context or keybox file, apart from the window: the
// element kinds it knows, its three builders and the items a line offers. The builders give
// the lines as small records over the document (TDetailLines); captions and pictures are made
// from the elements when a line is drawn (DetailLineCaption, DetailLineImage). Each line
// carries the XML element it shows, and the element's Tag is the line's tag (100 to 114).
// Error lines carry no element.
#include <cstdint>
#include <vector>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/admin/app/detail/NodeSpecs.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/platform/Strings.h"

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

// What a line shows, which gives its caption and its picture.
enum class TDetailLineKind : uint8_t {
  dlError,    // "Error: " and a text
  dlRefusal,  // an error line refusing a keybox too large to show, which offers the file's actions
  dlGlobalSettings,
  dlContext,
  dlDefaultContext,  // of a global-settings or context file; no element when there is none
  dlKeybox,
  dlVariables,
  dlVar,
  dlKeyGroups,
  dlKeyGroup,
  dlKeys,
  dlKey,       // a child of Keys: its name and the context and user-name suffix
  dlKeyValue,  // the line below a key: its value attribute
};

// One line. The lines are kept breadth first, so that the children of a line follow each
// other: child row R of line P is line P.FirstChild + R.
struct TDetailLine {
  TWideXmlNode* Element = nullptr;
  int32_t Parent = -1;  // -1: a top-level line
  int32_t FirstChild = 0;
  int32_t ChildCount = 0;
  TDetailLineKind Kind = TDetailLineKind::dlError;
  // Key and value lines: the key type whose attribute the value line shows.
  TOrvaneKeyType KeyType = TOrvaneKeyType::ktFile;
};

// The lines of one detail tree.
struct TDetailLines {
  std::vector<TDetailLine> Lines;
  // The whole caption of an error line.
  String ErrorText;

  int32_t TopLevelCount() const;
  void Clear();
};

// The caption and the image index (-1: none) of line ALine.
String DetailLineCaption(const TDetailLines& ALines, int32_t ALine);
int DetailLineImage(TDetailLineKind AKind);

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

// The only line: an error line "Error: " + AText, with every CR LF turned into two blanks.
// AKind is dlError or dlRefusal.
void SetErrorLine(TDetailLines& ALines, const String& AText, TDetailLineKind AKind = TDetailLineKind::dlError);

// The lines of ADocument in place of those of ALines.
void FillGlobalSettingsDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument);
void FillContextDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument);
void FillKeyboxDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument);
// The number of lines FillKeyboxDetailTree gives ADocument, counted without building them.
int64_t KeyboxDetailLineCount(TOrvaneXmlDoc& ADocument);

// The items of a line's element, by its tag; none for a tag without items.
TTreeActionItems DetailTreeActionItems(TWideXmlNode* AElement, TOrvaneXmlDoc& ADocument);

// Whether a right click on a line carrying AElement opens the pop-up (tags 100 to 109, 111
// and 113).
bool DetailTagHasPopup(const TWideXmlNode* AElement);

// The first line, in the tree's full order, that carries AElement; -1 when none does.
int32_t DetailLineOfElement(const TDetailLines& ALines, const TWideXmlNode* AElement);

}  // namespace vrd
