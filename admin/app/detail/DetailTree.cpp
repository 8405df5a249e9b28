/*
 * Turns a global settings, context or keybox document into the flat list of detail lines, and
 * answers each line's caption, picture, attribute specs and popup items. TLineBuilder puts the
 * root line first and then walks the growing vector breadth first, so every line's children sit in
 * one contiguous run recorded as FirstChild and ChildCount; the tree model's index and parent
 * arithmetic depends on that layout. Building also stamps each element with a dt tag, which
 * NodeSpecOfTag, DetailTreeActionItems and DetailTagHasPopup later read back from the element. For
 * a keybox the lines are counted first, so the vector is sized once.
 */
#include "veredav/admin/app/detail/DetailTree.h"

#include <array>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

bool IsElement(const TWideXmlNode* ANode) { return ANode->GetElementType() == TXmlElementType::xeNormal; }

// The children of AParent named AName (ignoring case).
template <typename TVisit>
void ForEachChildNamed(TWideXmlNode* AParent, std::u16string_view AName, TVisit&& Visit) {
  // Children that are not normal elements, such as text, are skipped, so they never become lines.
  for (int i = 0; i < AParent->GetNodeCount(); ++i) {
    TWideXmlNode* child = AParent->GetNodesW(i);
    if (IsElement(child) && SameText(child->GetName(), AName)) Visit(child);
  }
}

intptr_t TagOfKeyElement(const String& AName, TOrvaneKeyType& AKeyType) {
  // The element names of the key types, asked for once: a keybox has a name to compare for
  // each of its keys.
  struct TKeyKind {
    TOrvaneKeyType Type;
    intptr_t Tag;
    String TagName;
  };
  // A function-local static, filled on the first call. Of the tag name and attribute that
  // KeyTypeTagAndAttribute gives, only the tag name is kept.
  static const std::array<TKeyKind, 3> kinds = [] {
    std::array<TKeyKind, 3> k{{{TOrvaneKeyType::ktFile, dtKey2File, {}},
                               {TOrvaneKeyType::ktFolder, dtKey2Folder, {}},
                               {TOrvaneKeyType::ktValue, dtKey2Value, {}}}};
    for (TKeyKind& kind : k) {
      String attribute;
      KeyTypeTagAndAttribute(kind.Type, kind.TagName, attribute);
    }
    return k;
  }();
  // Case is ignored. With no match the result is 0 and AKeyType keeps what the caller passed,
  // which the Keys loop in AddChildren relies on.
  for (const TKeyKind& kind : kinds) {
    if (!SameText(AName, kind.TagName)) continue;
    AKeyType = kind.Type;
    return kind.Tag;
  }
  return 0;
}

// Builds the lines breadth first: each line's children are added together when the builder
// reaches the line, after all lines added before them.
class TLineBuilder {
 public:
  explicit TLineBuilder(TDetailLines& ALines) : FLines(ALines.Lines) {}

  // A top-level line; only valid before Run.
  void AddTop(TDetailLineKind AKind, TWideXmlNode* AElement, intptr_t ATag) { Add(-1, AKind, AElement, ATag); }

  void Run() {
    for (size_t i = 0; i < FLines.size(); ++i) {
      const auto first = static_cast<int32_t>(FLines.size());
      AddChildren(static_cast<int32_t>(i));
      // The line is indexed again rather than held by reference, because the appends may have
      // moved the vector.
      FLines[i].FirstChild = first;
      FLines[i].ChildCount = static_cast<int32_t>(FLines.size()) - first;
    }
  }

 private:
  void Add(int32_t AParent, TDetailLineKind AKind, TWideXmlNode* AElement, intptr_t ATag,
           TOrvaneKeyType AKeyType = TOrvaneKeyType::ktFile) {
    if (AElement != nullptr) AElement->SetTag(ATag);
    // FirstChild and ChildCount stay 0 until Run fills them in when this line's turn comes.
    FLines.push_back({AElement, AParent, 0, 0, AKind, AKeyType});
  }

  void AddChildren(int32_t ALine) {
    using enum TDetailLineKind;
    // A copy: the line may move while its children are added.
    const TDetailLine line = FLines[static_cast<size_t>(ALine)];
    TWideXmlNode* element = line.Element;
    switch (line.Kind) {
      case dlGlobalSettings:
      case dlContext:
        // The DefaultContext line is added even when the element is missing; its element is then
        // null, and the caption shows kSNotSpecified.
        Add(ALine, dlDefaultContext, element->NodeByName(kSElemDefaultContext), dtDefaultContext);
        break;
      case dlKeybox:
        if (TWideXmlNode* variables = element->NodeByName(kSElemVariables))
          Add(ALine, dlVariables, variables, dtVariables);
        if (TWideXmlNode* keyGroups = element->NodeByName(kSElemKeyGroups))
          Add(ALine, dlKeyGroups, keyGroups, dtKeyGroups);
        break;
      case dlVariables:
        ForEachChildNamed(element, kSElemVar, [&](TWideXmlNode* var) { Add(ALine, dlVar, var, dtVar); });
        break;
      case dlKeyGroups:
        ForEachChildNamed(element, kSElemKeyGroup,
                          [&](TWideXmlNode* group) { Add(ALine, dlKeyGroup, group, dtKeyGroup); });
        break;
      case dlKeyGroup:
        if (TWideXmlNode* keys = element->NodeByName(kSElemKeys)) Add(ALine, dlKeys, keys, dtKeys);
        break;
      case dlKeys: {
        // An element that is no key takes tag 0 and the value attribute of the entry before it.
        TOrvaneKeyType keyType = TOrvaneKeyType::ktFile;
        for (int i = 0; i < element->GetNodeCount(); ++i) {
          TWideXmlNode* key = element->GetNodesW(i);
          if (!IsElement(key)) continue;
          // keyType lives outside the loop, so an unknown element inherits the previous key's
          // type; before any known key it is ktFile.
          const intptr_t tag = TagOfKeyElement(key->GetName(), keyType);
          Add(ALine, dlKey, key, tag, keyType);
        }
        break;
      }
      case dlKey:
        // The key's line has given the element its tag.
        FLines.push_back({element, ALine, 0, 0, dlKeyValue, line.KeyType});
        break;
      default:
        break;
    }
  }

  std::vector<TDetailLine>& FLines;
};

void FillFromRoot(TDetailLines& ALines, TOrvaneXmlDoc& ADocument, TDetailLineKind AKind, intptr_t ATag,
                  int64_t AReserve = 0) {
  // Cleared first, so a document without a root leaves no lines and no error text.
  ALines.Clear();
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return;
  // AReserve only sizes the vector ahead of time; a wrong count still builds the right lines.
  if (AReserve > 0) ALines.Lines.reserve(static_cast<size_t>(AReserve));
  TLineBuilder builder(ALines);
  builder.AddTop(AKind, root, ATag);
  builder.Run();
}

}  // namespace

int32_t TDetailLines::TopLevelCount() const {
  // Counts the leading lines whose Parent is below 0; FillFromRoot and SetErrorLine each put their
  // single top line first.
  int32_t count = 0;
  while (count < static_cast<int32_t>(Lines.size()) && Lines[static_cast<size_t>(count)].Parent < 0) ++count;
  return count;
}

void TDetailLines::Clear() {
  // The memory goes back too: a large keybox's lines are not kept for a small one.
  std::vector<TDetailLine>().swap(Lines);
  ErrorText.clear();
}

String DetailLineCaption(const TDetailLines& ALines, int32_t ALine) {
  using enum TDetailLineKind;
  if (ALine < 0 || ALine >= static_cast<int32_t>(ALines.Lines.size())) return {};
  const TDetailLine& line = ALines.Lines[static_cast<size_t>(ALine)];
  const TWideXmlNode* element = line.Element;
  switch (line.Kind) {
    case dlError:
    case dlRefusal:
      return ALines.ErrorText;
    case dlGlobalSettings:
      return kSLineGlobalSettings;
    case dlContext:
      return kSRootOVContext;
    case dlDefaultContext: {
      String value = element != nullptr ? element->GetAttributeByName(kSAttrValue) : String();
      if (value.empty()) value = kSNotSpecified;
      return Format(kSLineDefaultContext, {value});
    }
    case dlKeybox:
      return kSRootOVKeybox;
    case dlVariables:
      return kSElemVariables;
    case dlVar: {
      // The delimiters are those of the Variables element above.
      const TWideXmlNode* variables = ALines.Lines[static_cast<size_t>(line.Parent)].Element;
      String b = variables->GetAttributeByName(kSAttrBegin);
      String e = variables->GetAttributeByName(kSAttrEnd);
      if (b.empty()) b = kSDefaultBeginDelimiter;
      if (e.empty()) e = kSDefaultEndDelimiter;
      // With Begin "$(" and End ")", a var named dir gives "$(dir)", followed by kSValueOpen, its
      // value and kSQuote.
      return b + element->GetAttributeByName(kSAttrName) + e + kSValueOpen + element->GetAttributeByName(kSAttrValue) +
             kSQuote;
    }
    case dlKeyGroups:
      return kSElemKeyGroups;
    case dlKeyGroup:
      return element->GetAttributeByName(kSAttrName);
    case dlKeys:
      return kSElemKeys;
    case dlKey:
      return element->GetAttributeByName(kSAttrName) + ContextUserNameSuffix(element);
    case dlKeyValue: {
      String tagName, attribute;
      // The attribute follows the line's key type, so an unknown element under Keys shows the
      // value attribute of the key type it inherited.
      KeyTypeTagAndAttribute(line.KeyType, tagName, attribute);
      return attribute + Format(kSAttributeValue, {element->GetAttributeByName(attribute)});
    }
  }
  return {};
}

int DetailLineImage(TDetailLineKind AKind) {
  using enum TDetailLineKind;
  // Kinds not listed, among them the error and default-context lines, get kNoImage, which the
  // model shows as no icon.
  switch (AKind) {
    case dlContext:
      return 2;
    case dlKeybox:
      return 1;
    case dlVariables:
    case dlKeyGroups:
    case dlKeys:
      return 9;
    case dlKeyGroup:
      return 6;
    case dlKey:
      return 8;
    case dlKeyValue:
      return 3;
    default:
      return kNoImage;
  }
}

TNodeSpecArray DetailNodeSpecs() {
  // Each attribute's name is also its caption; the number is the length handed to the parameter
  // list for its edit line.
  const auto spec = [](const char16_t* ATagName, std::initializer_list<std::pair<const char16_t*, int>> AAttributes) {
    TNodeSpec s{ATagName, ATagName, {}};
    for (const auto& [name, length] : AAttributes) s.nsAttributes.push_back({name, name, length});
    return s;
  };
  // Order matters: NodeSpecOfTag picks an entry by its tag minus kFirstDetailTag, so each spec
  // must sit at its tag's offset, and the empty TNodeSpec{} entries fill offsets that carry no
  // spec.
  return {
      spec(u"OVGlobal", {}),
      spec(kSRootOVContext, {}),
      spec(kSElemDefaultContext, {{kSAttrValue, 40}}),
      spec(kSRootOVKeybox, {}),
      spec(kSElemVariables, {{kSAttrBegin, 4}, {kSAttrEnd, 4}}),
      spec(kSElemVar, {{kSAttrName, 40}, {kSAttrValue, 40}}),
      spec(kSElemKeyGroups, {}),
      spec(kSElemKeyGroup, {{kSAttrName, 40}}),
      spec(kSElemKeys, {}),
      spec(u"Key2File", {{kSAttrName, 40}, {kSAttrContext, 40}, {kSAttrUserName, 40}, {kSAttrFileName, 40}}),
      TNodeSpec{},
      spec(u"Key2Folder", {{kSAttrName, 40}, {kSAttrContext, 40}, {kSAttrUserName, 40}, {kSAttrFolder, 40}}),
      TNodeSpec{},
      spec(u"Key2Value", {{kSAttrName, 40}, {kSAttrContext, 40}, {kSAttrUserName, 40}, {kSAttrValue, 40}}),
      TNodeSpec{},
  };
}

const TNodeSpec* NodeSpecOfTag(const TNodeSpecArray& ASpecs, intptr_t ATag) {
  const intptr_t slot = ATag - kFirstDetailTag;
  // Tags below kFirstDetailTag, past the array's end, or on an empty slot give null; the tag
  // kFirstDetailTag itself gives the OVGlobal entry.
  if (slot < 0 || slot >= static_cast<intptr_t>(ASpecs.size()) || ASpecs[slot].nsTagName.empty()) return nullptr;
  return &ASpecs[slot];
}

String ContextUserNameSuffix(const TWideXmlNode* AKey) {
  const String context = AKey->GetAttributeByName(kSAttrContext);
  const String userName = AKey->GetAttributeByName(kSAttrUserName);
  // Context "work" with no UserName gives kSSuffixOpen, kSSuffixContext, "work", kSQuote and
  // kSSuffixClose, in that order; with neither attribute the suffix is empty.
  if (context.empty() && userName.empty()) return {};
  String suffix = kSSuffixOpen;
  if (!context.empty()) suffix += kSSuffixContext + context + kSQuote;
  if (!userName.empty()) suffix += kSSuffixUserName + userName + kSQuote;
  return suffix + kSSuffixClose;
}

const TWideXmlNode* TwinKey(const TWideXmlNode* AKey, const String& AName, const String& AContext,
                            const String& AUserName) {
  const TWideXmlNode* keys = AKey->GetParent();
  if (keys == nullptr) return nullptr;
  for (int i = 0; i < keys->GetNodeCount(); ++i) {
    const TWideXmlNode* other = keys->GetNodesW(i);
    // Only siblings with the same element name (in any case) count, and AKey itself is skipped, so
    // an unchanged key never finds itself. The three attributes must match exactly, case included.
    if (other == AKey || !SameText(other->GetName(), AKey->GetName())) continue;
    if (other->GetAttributeByName(kSAttrName) == AName && other->GetAttributeByName(kSAttrContext) == AContext &&
        other->GetAttributeByName(kSAttrUserName) == AUserName)
      return other;
  }
  return nullptr;
}

TOrvaneKeyType KeyTypeFromTagName(const String& ATagName) {
  // Compared in lower case; any name other than the file and folder ones, an unknown one included,
  // gives ktValue.
  const String name = LowerCase(ATagName);
  if (name == u"key2file") return TOrvaneKeyType::ktFile;
  if (name == u"key2folder") return TOrvaneKeyType::ktFolder;
  return TOrvaneKeyType::ktValue;
}

// A line break of the text (the map's are "\n", others may be "\r\n") becomes two blanks.
void SetErrorLine(TDetailLines& ALines, const String& AText, TDetailLineKind AKind) {
  ALines.Clear();
  // The text becomes one caption line prefixed by kSErrorLine. The line has no element and no
  // children, and DetailLineCaption reads ErrorText for it.
  ALines.ErrorText = kSErrorLine + StringReplaceAll(StringReplaceAll(AText, u"\r\n", u"  "), u"\n", u"  ");
  ALines.Lines.push_back({nullptr, -1, 1, 0, AKind, TOrvaneKeyType::ktFile});
}

void FillGlobalSettingsDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument) {
  FillFromRoot(ALines, ADocument, TDetailLineKind::dlGlobalSettings, dtGlobalSettings);
}

void FillContextDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument) {
  FillFromRoot(ALines, ADocument, TDetailLineKind::dlContext, dtContext);
}

void FillKeyboxDetailTree(TDetailLines& ALines, TOrvaneXmlDoc& ADocument) {
  // Counted first, so that a keybox of many keys is laid out in one allocation.
  FillFromRoot(ALines, ADocument, TDetailLineKind::dlKeybox, dtKeybox, KeyboxDetailLineCount(ADocument));
}

int64_t KeyboxDetailLineCount(TOrvaneXmlDoc& ADocument) {
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return 0;
  // Mirrors AddChildren's keybox cases: the root, Variables and each Var, KeyGroups and each
  // KeyGroup with its Keys, and two lines per element under Keys (key and value). With no
  // Variables and one group of three keys: 1 + 1 + 1 + 1 + 6 = 10.
  int64_t lines = 1;
  if (TWideXmlNode* variables = root->NodeByName(kSElemVariables)) {
    ++lines;
    ForEachChildNamed(variables, kSElemVar, [&](TWideXmlNode*) { ++lines; });
  }
  if (TWideXmlNode* keyGroups = root->NodeByName(kSElemKeyGroups)) {
    ++lines;
    ForEachChildNamed(keyGroups, kSElemKeyGroup, [&](TWideXmlNode* group) {
      ++lines;
      TWideXmlNode* keys = group->NodeByName(kSElemKeys);
      if (keys == nullptr) return;
      ++lines;
      for (int i = 0; i < keys->GetNodeCount(); ++i)
        if (IsElement(keys->GetNodesW(i))) lines += 2;
    });
  }
  return lines;
}

TTreeActionItems DetailTreeActionItems(TWideXmlNode* AElement, TOrvaneXmlDoc& ADocument) {
  using enum TTreeAction;
  TTreeActionItems items;
  if (AElement == nullptr) return items;
  const auto addKeyItems = [&] {
    AddItem(items, kSAddKey2File, taAddKey2File);
    AddItem(items, kSAddKey2Folder, taAddKey2Folder);
    AddItem(items, kSAddKey2Value, taAddKey2Value);
  };
  const auto addPropertiesAndDelete = [&](const char16_t* ADeleteCaption, TTreeAction ADelete, bool AEnabled) {
    AddItem(items, kSProperties, taEditNodeProperties);
    AddSeparator(items);
    AddItem(items, ADeleteCaption, ADelete, AEnabled);
  };
  // The switch reads the tag the builder stamped on the element when the lines were last built.
  switch (AElement->GetTag()) {
    case dtGlobalSettings:
      AddItem(items, kSEditGlobalSettings, taEditGlobalSettings);
      break;
    case dtContext:
    case dtDefaultContext:
      AddItem(items, kSEditDefaultContext, taEditContext);
      break;
    case dtKeybox:
      // Each add item is disabled once that child exists.
      AddItem(items, kSAddVariablesNode, taAddVariablesNode, AElement->NodeByName(kSElemVariables) == nullptr);
      AddSeparator(items);
      AddItem(items, kSAddKeyGroupsNode, taAddKeyGroupsNode, AElement->NodeByName(kSElemKeyGroups) == nullptr);
      break;
    case dtVariables:
      AddItem(items, kSAddVarNode, taAddVarNode);
      AddSeparator(items);
      // Deleting Variables is offered only while it has no Var child and the document reports no
      // delimiters in use; deleting a Var is offered only while the document does not report that
      // name in use.
      addPropertiesAndDelete(kSDelete, taDeleteVariablesNode,
                             AElement->NodeByName(kSElemVar) == nullptr && !ADocument.VarDelimitersInUse());
      break;
    case dtVar:
      addPropertiesAndDelete(kSDelete, taDeleteVar,
                             !ADocument.VarIsInUse(nullptr, AElement->GetAttributeByName(kSAttrName)));
      break;
    case dtKeyGroups:
      AddItem(items, kSAddKeyGroup, taAddKeyGroup);
      break;
    case dtKeyGroup:
      addKeyItems();
      AddSeparator(items);
      addPropertiesAndDelete(kSDeleteKeyGroup, taDeleteKeyGroup, true);
      break;
    case dtKeys:
      addKeyItems();
      break;
    case dtKey2File:
      AddEditViewItems(items, kSEditKeyedFile, taEditKeyedFile, kSViewKeyedFile, taViewKeyedFile);
      addPropertiesAndDelete(kSDelete, taDeleteKeyEntry, true);
      break;
    case dtKey2Folder:
    case dtKey2Value:
      addPropertiesAndDelete(kSDelete, taDeleteKeyEntry, true);
      break;
    default:
      break;
  }
  return items;
}

bool DetailTagHasPopup(const TWideXmlNode* AElement) {
  if (AElement == nullptr) return false;
  const intptr_t tag = AElement->GetTag();
  // The range test depends on the order of the dt values: every tag from dtGlobalSettings through
  // dtKey2File counts, plus dtKey2Folder and dtKey2Value.
  return (tag >= dtGlobalSettings && tag <= dtKey2File) || tag == dtKey2Folder || tag == dtKey2Value;
}

// Only a key line and the value line below it share an element, and the key line comes first
// breadth first as in the full order: the first line of the list is the first in full order.
int32_t DetailLineOfElement(const TDetailLines& ALines, const TWideXmlNode* AElement) {
  if (AElement == nullptr) return -1;
  // A linear scan over all lines, so its cost grows with the keybox.
  for (size_t i = 0; i < ALines.Lines.size(); ++i)
    if (ALines.Lines[i].Element == AElement) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace vrd
