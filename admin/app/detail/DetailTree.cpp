#include "veredav/admin/app/detail/DetailTree.h"

#include <QIcon>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// A line of the tree. It keeps its caption, element and picture itself and answers them under
// the roles that AddTreeChild and SetNodeImage use, instead of in the item's lists of values:
// a keybox gives hundreds of thousands of lines, and each value kept there costs a variant of
// its own and its search on every read.
class TDetailLine final : public QTreeWidgetItem {
 public:
  TDetailLine(const String& ACaption, TWideXmlNode* AElement, int AImage, const TImageList& AImages)
      : FCaption(QString::fromStdU16String(ACaption)), FElement(AElement), FIcon(AImages.GetIcon(AImage)),
        FImage(AImage) {}

  QVariant data(int AColumn, int ARole) const override {
    if (AColumn == 0) {
      switch (ARole) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return FCaption;
        case Qt::DecorationRole:
          return FIcon;
        case kXmlNodeRole:
          return QVariant::fromValue(reinterpret_cast<quintptr>(FElement));
        case kImageIndexRole:
          return FImage;
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(AColumn, ARole);
  }

  void setData(int AColumn, int ARole, const QVariant& AValue) override {
    if (AColumn != 0) return QTreeWidgetItem::setData(AColumn, ARole, AValue);
    switch (ARole) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        FCaption = AValue.toString();
        break;
      case Qt::DecorationRole:
        FIcon = AValue.value<QIcon>();
        break;
      case kXmlNodeRole:
        FElement = reinterpret_cast<TWideXmlNode*>(AValue.value<quintptr>());
        break;
      case kImageIndexRole:
        FImage = AValue.toInt();
        break;
      default:
        return QTreeWidgetItem::setData(AColumn, ARole, AValue);
    }
    emitDataChanged();
  }

 private:
  QString FCaption;
  TWideXmlNode* FElement;
  QIcon FIcon;  // shared with the image list
  int FImage;
};

QTreeWidgetItem* AddLine(QTreeWidget* ATree, QTreeWidgetItem* AParent, const String& ACaption, TWideXmlNode* AElement,
                         intptr_t ATag, int AImage, const TImageList& AImages) {
  auto* line = new TDetailLine(ACaption, AElement, AImage, AImages);
  if (AElement != nullptr) AElement->SetTag(ATag);
  if (AParent != nullptr) AParent->addChild(line);
  else if (ATree != nullptr) ATree->addTopLevelItem(line);
  return line;
}

bool IsElement(const TWideXmlNode* ANode) { return ANode->GetElementType() == TXmlElementType::xeNormal; }

// The children of AParent named AName (ignoring case).
template <typename TVisit>
void ForEachChildNamed(TWideXmlNode* AParent, std::u16string_view AName, TVisit&& Visit) {
  for (int i = 0; i < AParent->GetNodeCount(); ++i) {
    TWideXmlNode* child = AParent->GetNodesW(i);
    if (IsElement(child) && SameText(child->GetName(), AName)) Visit(child);
  }
}

// The root line's DefaultContext line, which carries no element when there is none.
void AddDefaultContextLine(QTreeWidget* ATree, QTreeWidgetItem* ARootLine, TWideXmlNode* ARoot,
                           const TImageList& AImages) {
  TWideXmlNode* element = ARoot->NodeByName(kSElemDefaultContext);
  String value = element != nullptr ? element->GetAttributeByName(kSAttrValue) : String();
  if (value.empty()) value = kSNotSpecified;
  AddLine(ATree, ARootLine, Format(kSLineDefaultContext, {value}), element, dtDefaultContext, kNoImage, AImages);
}

void AddVariablesLines(QTreeWidget* ATree, QTreeWidgetItem* ARootLine, TWideXmlNode* AVariables,
                       const TImageList& AImages) {
  QTreeWidgetItem* line = AddLine(ATree, ARootLine, kSElemVariables, AVariables, dtVariables, 9, AImages);
  String b = AVariables->GetAttributeByName(kSAttrBegin);
  String e = AVariables->GetAttributeByName(kSAttrEnd);
  if (b.empty()) b = kSDefaultBeginDelimiter;
  if (e.empty()) e = kSDefaultEndDelimiter;
  ForEachChildNamed(AVariables, kSElemVar, [&](TWideXmlNode* var) {
    const String caption =
        b + var->GetAttributeByName(kSAttrName) + e + kSValueOpen + var->GetAttributeByName(kSAttrValue) + kSQuote;
    AddLine(ATree, line, caption, var, dtVar, kNoImage, AImages);
  });
}

intptr_t TagOfKeyElement(const String& AName, TOrvaneKeyType& AKeyType) {
  String tagName, attribute;
  for (const TOrvaneKeyType type : {TOrvaneKeyType::ktFile, TOrvaneKeyType::ktFolder, TOrvaneKeyType::ktValue}) {
    KeyTypeTagAndAttribute(type, tagName, attribute);
    if (!SameText(AName, tagName)) continue;
    AKeyType = type;
    return type == TOrvaneKeyType::ktFile ? dtKey2File : type == TOrvaneKeyType::ktFolder ? dtKey2Folder : dtKey2Value;
  }
  return 0;
}

void AddKeyLines(QTreeWidget* ATree, QTreeWidgetItem* AKeysLine, TWideXmlNode* AKeys, const TImageList& AImages) {
  // An element that is no key takes tag 0 and the value attribute of the entry before it.
  TOrvaneKeyType keyType = TOrvaneKeyType::ktFile;
  for (int i = 0; i < AKeys->GetNodeCount(); ++i) {
    TWideXmlNode* key = AKeys->GetNodesW(i);
    if (!IsElement(key)) continue;
    const intptr_t tag = TagOfKeyElement(key->GetName(), keyType);
    String tagName, attribute;
    KeyTypeTagAndAttribute(keyType, tagName, attribute);
    const String caption = key->GetAttributeByName(kSAttrName) + ContextUserNameSuffix(key);
    QTreeWidgetItem* keyLine = AddLine(ATree, AKeysLine, caption, key, tag, 8, AImages);
    AddLine(ATree, keyLine, attribute + Format(kSAttributeValue, {key->GetAttributeByName(attribute)}), key, tag, 3,
            AImages);
  }
}

void AddKeyGroupsLines(QTreeWidget* ATree, QTreeWidgetItem* ARootLine, TWideXmlNode* AKeyGroups,
                       const TImageList& AImages) {
  QTreeWidgetItem* line = AddLine(ATree, ARootLine, kSElemKeyGroups, AKeyGroups, dtKeyGroups, 9, AImages);
  ForEachChildNamed(AKeyGroups, kSElemKeyGroup, [&](TWideXmlNode* group) {
    QTreeWidgetItem* groupLine =
        AddLine(ATree, line, group->GetAttributeByName(kSAttrName), group, dtKeyGroup, 6, AImages);
    if (TWideXmlNode* keys = group->NodeByName(kSElemKeys)) {
      QTreeWidgetItem* keysLine = AddLine(ATree, groupLine, kSElemKeys, keys, dtKeys, 9, AImages);
      AddKeyLines(ATree, keysLine, keys, AImages);
    }
  });
}

}  // namespace

void SetupDetailTree(QTreeWidget* ATree, const TImageList& AImages) {
  SetupTreeView(ATree, AImages, false);
  // Row heights taken from the first line: the view then measures no other.
  ATree->setUniformRowHeights(true);
}

TNodeSpecArray DetailNodeSpecs() {
  const auto spec = [](const char16_t* ATagName, std::initializer_list<std::pair<const char16_t*, int>> AAttributes) {
    TNodeSpec s{ATagName, ATagName, {}};
    for (const auto& [name, length] : AAttributes) s.nsAttributes.push_back({name, name, length});
    return s;
  };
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
  if (slot < 0 || slot >= static_cast<intptr_t>(ASpecs.size()) || ASpecs[slot].nsTagName.empty()) return nullptr;
  return &ASpecs[slot];
}

String ContextUserNameSuffix(const TWideXmlNode* AKey) {
  const String context = AKey->GetAttributeByName(kSAttrContext);
  const String userName = AKey->GetAttributeByName(kSAttrUserName);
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
    if (other == AKey || !SameText(other->GetName(), AKey->GetName())) continue;
    if (other->GetAttributeByName(kSAttrName) == AName && other->GetAttributeByName(kSAttrContext) == AContext &&
        other->GetAttributeByName(kSAttrUserName) == AUserName)
      return other;
  }
  return nullptr;
}

TOrvaneKeyType KeyTypeFromTagName(const String& ATagName) {
  const String name = LowerCase(ATagName);
  if (name == u"key2file") return TOrvaneKeyType::ktFile;
  if (name == u"key2folder") return TOrvaneKeyType::ktFolder;
  return TOrvaneKeyType::ktValue;
}

// A line break of the text (the map's are "\n", others may be "\r\n") becomes two blanks.
QTreeWidgetItem* AddErrorLine(QTreeWidget* ATree, const String& AText) {
  const String oneLine = StringReplaceAll(StringReplaceAll(AText, u"\r\n", u"  "), u"\n", u"  ");
  return AddTreeChild(ATree, nullptr, kSErrorLine + oneLine, nullptr, 0);
}

void FillGlobalSettingsDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages) {
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return;
  QTreeWidgetItem* line = AddLine(ATree, nullptr, kSLineGlobalSettings, root, dtGlobalSettings, kNoImage, AImages);
  AddDefaultContextLine(ATree, line, root, AImages);
}

void FillContextDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages) {
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return;
  QTreeWidgetItem* line = AddLine(ATree, nullptr, kSRootOVContext, root, dtContext, 2, AImages);
  AddDefaultContextLine(ATree, line, root, AImages);
}

void FillKeyboxDetailTree(QTreeWidget* ATree, TOrvaneXmlDoc& ADocument, const TImageList& AImages) {
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return;
  // The lines are built apart from the tree and given to it at once: a line added to a shown
  // tree costs the view an update of its own.
  QTreeWidgetItem* line = AddLine(nullptr, nullptr, kSRootOVKeybox, root, dtKeybox, 1, AImages);
  if (TWideXmlNode* variables = root->NodeByName(kSElemVariables)) AddVariablesLines(ATree, line, variables, AImages);
  if (TWideXmlNode* keyGroups = root->NodeByName(kSElemKeyGroups)) AddKeyGroupsLines(ATree, line, keyGroups, AImages);
  ATree->addTopLevelItem(line);
}

int64_t KeyboxDetailLineCount(TOrvaneXmlDoc& ADocument) {
  TWideXmlNode* root = ADocument.GetRoot();
  if (root == nullptr) return 0;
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
  switch (AElement->GetTag()) {
    case dtGlobalSettings:
      AddItem(items, kSEditGlobalSettings, taEditGlobalSettings);
      break;
    case dtContext:
    case dtDefaultContext:
      AddItem(items, kSEditDefaultContext, taEditContext);
      break;
    case dtKeybox:
      AddItem(items, kSAddVariablesNode, taAddVariablesNode, AElement->NodeByName(kSElemVariables) == nullptr);
      AddSeparator(items);
      AddItem(items, kSAddKeyGroupsNode, taAddKeyGroupsNode, AElement->NodeByName(kSElemKeyGroups) == nullptr);
      break;
    case dtVariables:
      AddItem(items, kSAddVarNode, taAddVarNode);
      AddSeparator(items);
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
  return (tag >= dtGlobalSettings && tag <= dtKey2File) || tag == dtKey2Folder || tag == dtKey2Value;
}

QTreeWidgetItem* DetailLineOfElement(QTreeWidget* ATree, const TWideXmlNode* AElement) {
  if (AElement == nullptr) return nullptr;
  for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
    if (TreeChildXmlNode(*it) == AElement) return *it;
  return nullptr;
}

}  // namespace vrd
