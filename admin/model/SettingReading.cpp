/*
 * Turns "Setting" elements of a panel specification into TConfigSetting objects and prepares them
 * for a node. ParseSetting reads an element into a new setting appended to the given array,
 * applying the word tables and defaults. It reads child "Setting" elements as alternates kept in
 * the primary's GroupSettings. ResolveSetting later evaluates the stored texts through the node's
 * placeholders and looks up selection documents and location IDs. CopySettingToArray clones a
 * parsed setting with its alternates without evaluating anything, and every routine appends
 * problems to ErrorMessage instead of stopping.
 */
#include "veredav/admin/model/SettingReading.h"

#include <limits>
#include <utility>

#include "veredav/Source/map/XPath.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::model_texts;

namespace vrd {

TSettingType SettingTypeFromText(const String& AText) {
  static const std::pair<const char16_t*, TSettingType> kWords[] = {
      {u"text", TSettingType::stText},
      {u"filespec", TSettingType::stFileSpec},
      {u"folder", TSettingType::stFolder},
      {u"filename", TSettingType::stFilename},
      {u"integer", TSettingType::stInteger},
      {u"select", TSettingType::stSelect},
      {u"selectxml", TSettingType::stSelectXml},
      {u"authority", TSettingType::stAuthority},
      {u"boolean", TSettingType::stBoolean},
      {u"heading", TSettingType::stHeading},
      {u"readonly", TSettingType::stReadOnly},
      {u"taglist", TSettingType::stTagList},
      {u"taglistkeyvalue", TSettingType::stTagListKeyValue},
      {u"configfolder", TSettingType::stConfigFolder},
      {u"configfilename", TSettingType::stConfigFileName},
      {u"special", TSettingType::stSpecial},
      {u"specialmemo", TSettingType::stSpecialMemo},
  };
  // An empty type word means text. Any word outside the table is taken as the name of a custom
  // type, which ParseSetting then looks up by that same word.
  return AText.empty() ? TSettingType::stText : WordFromTable(AText, kWords, TSettingType::stCustom);
}

TSpecialItem SpecialItemFromText(const String& AText) {
  static const std::pair<const char16_t*, TSpecialItem> kWords[] = {
      {u"configfilestatus", TSpecialItem::siConfigFileStatus},
      {u"configfileerrors", TSpecialItem::siConfigFileErrors},
      {u"attrstack", TSpecialItem::siAttrStack},
      {u"parentattrstack", TSpecialItem::siParentAttrStack},
      {u"itemxpath", TSpecialItem::siItemXPath},
  };
  return WordFromTable(AText, kWords, TSpecialItem::siUnknown);
}

TFontStyles CaptionStyleFromText(const String& AText, bool AHeading) {
  const String text = LowerCase(AText);
  TFontStyles styles;
  // Words are found as substrings of the lower-cased text, so "semibold" also counts as bold. A
  // heading is bold unless "normal" appears; for example, a heading styled "italic" gets bold and
  // italic.
  if (text.find(u"bold") != String::npos || (AHeading && text.find(u"normal") == String::npos))
    styles.Include(TFontStyle::fsBold);
  if (text.find(u"italic") != String::npos) styles.Include(TFontStyle::fsItalic);
  return styles;
}

int32_t LeftMarginFromText(const String& AText) {
  // Negative results are markers: -1 for empty or exactly "auto", -2 for exactly "relative". These
  // comparisons keep case, so "Auto" goes to StrToIntDef and gives 0.
  if (AText.empty() || AText == u"auto") return -1;
  if (AText == u"relative") return -2;
  return StrToIntDef(AText, 0);
}

void ParseRange(const String& AText, int32_t ALowDefault, int32_t AHighDefault, int32_t& ALow, int32_t& AHigh) {
  ALow = ALowDefault;
  AHigh = AHighDefault;
  const size_t dash = AText.find(u'-');
  // Without a dash both defaults stay. Each side falls back on its own: "5-" gives low 5 with the
  // high default, and "-5" gives the low default with high 5.
  if (dash == String::npos) return;
  ALow = StrToIntDef(AText.substr(0, dash), ALowDefault);
  AHigh = StrToIntDef(AText.substr(dash + 1), AHighDefault);
}

namespace {

bool IsTagList(TSettingType AType) {
  return AType == TSettingType::stTagList || AType == TSettingType::stTagListKeyValue;
}

TSettingLocation LocationFromText(const String& ALocation, bool AChildTagGiven, TSettingType AType) {
  const String word = LowerCase(ALocation);
  if (IsTagList(AType)) {
    // For tag lists, a given child tag makes every location except "itemtag" a child tag. Without
    // a child tag, only the word "childtag" chooses it.
    return word == u"childtag" || (AChildTagGiven && word != u"itemtag") ? TSettingLocation::slChildTag
                                                                        : TSettingLocation::slItemTag;
  }
  if (word == u"attribute") return TSettingLocation::slAttribute;
  if (word == u"itemtag") return TSettingLocation::slItemTag;
  if (word == u"childtag") return TSettingLocation::slChildTag;
  if (word == u"childtagattribute") return TSettingLocation::slChildTagAttribute;
  // An empty or unknown word falls back on whether a child tag is present.
  return AChildTagGiven ? TSettingLocation::slChildTagAttribute : TSettingLocation::slAttribute;
}

void ReadTagList(TConfigSetting& Setting, const TWideXmlNode* Element, String& ErrorMessage) {
  Setting.TagListTagName = SpecAttr(Element, u"tagListTagName");
  if (Setting.TagListTagName.empty())
    AppendLine(ErrorMessage, kSTagListTagNameNotFound + XPathOfNode(Element));
  Setting.TagListKeyAttribute = SpecAttr(Element, u"tagListKeyAttribute");
  Setting.SetTagListKeyNickName(SpecAttr(Element, u"tagListKeyNickname"));
  if (Setting.GetTagListKeyNickName().empty()) Setting.SetTagListKeyNickName(kSDefaultKeyNickName);
  Setting.TagListValueAttribute = SpecAttr(Element, u"tagListValueAttribute");
  const String location = LowerCase(SpecAttr(Element, u"tagListSettingLocation"));
  if (location == u"tag") {
    Setting.TagListSettingLocation = TSettingLocation::slItemTag;
  } else {
    Setting.TagListSettingLocation = TSettingLocation::slAttribute;
    // Any location other than "tag" or "attribute", a missing one included, defaults the key and
    // value attributes to "name" and "value". An explicit "attribute" leaves them as written, even
    // when empty.
    if (location != u"attribute") {
      if (Setting.TagListKeyAttribute.empty()) Setting.TagListKeyAttribute = u"name";
      if (Setting.TagListValueAttribute.empty()) Setting.TagListValueAttribute = u"value";
    }
  }
  Setting.SizeCols = SpecNumber(Element, u"cols", 40);
  Setting.SizeRows = SpecNumber(Element, u"rows", 5);
}

}  // namespace

TKeyListType KeyListTypeFromText(const String& AText) {
  const String word = LowerCase(AText);
  if (word == u"fixedshowall") return TKeyListType::klFixedShowAll;
  if (word == u"fixedselectfromlist") return TKeyListType::klFixedSelectFromList;
  // Any other word, the empty one included, means a variable key list.
  return TKeyListType::klVariable;
}

TCustomDataType CustomDataTypeFromText(const String& AText) {
  const String word = LowerCase(AText);
  if (word == u"integer") return TCustomDataType::kdtInteger;
  if (word == u"real") return TCustomDataType::kdtReal;
  if (word == u"boolean") return TCustomDataType::kdtBoolean;
  if (word == u"select") return TCustomDataType::kdtSelect;
  return TCustomDataType::kdtString;
}

namespace {

void ReadKeyValueParams(TConfigSetting& Setting, const TWideXmlNode* Element) {
  TKeyValueParamsRec params;
  // The titles fall back on the tag-list attribute names, so ReadTagList must run first, as the
  // stTagListKeyValue case in ParseSetting does.
  const TWideXmlNode* child = Element != nullptr ? Element->NodeByName(u"KeyValueParams") : nullptr;
  params.kvpKeyTitle = SpecAttr(child, u"keyTitle");
  if (params.kvpKeyTitle.empty()) params.kvpKeyTitle = Setting.TagListKeyAttribute;
  params.kvpValueTitle = SpecAttr(child, u"valueTitle");
  if (params.kvpValueTitle.empty()) params.kvpValueTitle = Setting.TagListValueAttribute;
  if (child != nullptr) {
    params.kvpKeyListType = KeyListTypeFromText(SpecAttr(child, u"keyListType"));
    params.kvpKeyListNames = SpecAttr(child, u"keyListNames");
    // Only "variable", in any case, makes value entry non-fixed. A missing valueType leaves it
    // fixed, with the value fields at their record defaults.
    params.kvpValuesDataEntryFixed = !SameText(SpecAttr(child, u"valueType"), u"variable");
    if (params.kvpValuesDataEntryFixed && child->HasAttribute(u"valueType")) {
      params.kvpValueType = CustomDataTypeFromText(SpecAttr(child, u"valueType"));
      params.kvpValueOptions = SpecAttr(child, u"valueOptions");
      params.kvpValueDefault = SpecAttr(child, u"valueDefault");
      params.kvpValueHint = SpecAttr(child, u"valueHint");
    }
  }
  Setting.SetKeyValueParams(params);
}

void TakeCustomType(TConfigSetting& Setting, const TCustomTypeSpec& Type) {
  Setting.SetSettingType(Type.ctsType);
  // The element's own size wins: ParseSetting has already read "size" by the time of this call,
  // and only its -1 (absent) takes ctsSize. Cols and rows are always taken from the type.
  if (Setting.Size == -1) Setting.Size = Type.ctsSize;
  Setting.SizeCols = Type.ctsSizeCols;
  Setting.SizeRows = Type.ctsSizeRows;
  Setting.RegExMask = Type.ctsRegExMask;
  Setting.SelectConfigFileID = Type.ctsSelectConfigFileID;
  Setting.SelectConfigFileDoc = Type.ctsSelectConfigfileDoc;
  Setting.SelectParentXpath = Type.ctsSelectParentXPath;
  Setting.SelectXpath = Type.ctsSelectXpath;
  Setting.SelectAttribute = Type.ctsSelectAttribute;
  Setting.SetSelectOptions(Type.ctsSelectOptions);
  Setting.SelectBlankAllowed = Type.ctsSelectBlankAllowed;
}

}  // namespace

TConfigSetting* ParseSetting(TcpsNode& Node, TConfigItem* Item, TConfigSetting* ParentSetting,
                             TConfigSettingArray& Settings, TWideXmlNode* Element, const String& ChildTagPrefix,
                             int32_t IndentLevel, String& ErrorMessage) {
  TOVCustomPanelSpec* spec = Node.CustomPanelSpec;
  // The setting is appended empty and then filled through the reference. The returned pointer
  // targets the owned object, so it stays valid when later pushes move the vector.
  Settings.push_back(std::make_unique<TConfigSetting>(Node.ConfigGroup.get(), Item, ParentSetting, spec));
  TConfigSetting& s = *Settings.back();
  s.SettingXPSConfigNode = Element;
  s.SettingID = SpecAttr(Element, u"id");
  s.SettingScope = TSettingScope::ssSingle;
  s.IndentLevel = IndentLevel;
  s.SetLeftMargin(LeftMarginFromText(SpecAttr(Element, u"leftMargin")));

  const bool hasChildTag = Element != nullptr && Element->HasAttribute(u"childTag");
  const String childTag = SpecAttr(Element, u"childTag");
  // With a prefix, the child tag is joined after a "/", and an absent attribute leaves the prefix
  // alone. For example, prefix "a" with childTag "b" gives "a/b", while childTag present but empty
  // gives "a/".
  if (!ChildTagPrefix.empty()) s.ChildTag = hasChildTag ? ChildTagPrefix + u"/" + childTag : ChildTagPrefix;
  else s.ChildTag = childTag;

  s.SettingAttributeName = SpecAttr(Element, u"attributeName");
  const String typeWord = SpecAttr(Element, u"type");
  s.SetSettingType(SettingTypeFromText(typeWord));
  const TSettingType parsedType = s.GetSettingType();
  // An outdented heading moves one level left of IndentLevel.
  if (parsedType == TSettingType::stHeading && SpecFlag(Element, u"outdent")) s.IndentLevel = IndentLevel - 1;

  // Headings are left out of the caption width by default; "true" or "false" in ignoreCaptionWidth
  // overrides this either way, and any other value keeps the default.
  s.SetAllowForCaptionWidth(parsedType != TSettingType::stHeading && parsedType != TSettingType::stGroupHeading);
  const String ignoreWidth = SpecAttr(Element, u"ignoreCaptionWidth");
  if (SameText(ignoreWidth, u"true")) s.SetAllowForCaptionWidth(false);
  else if (SameText(ignoreWidth, u"false")) s.SetAllowForCaptionWidth(true);

  // ChildTag is already prefixed here, so a prefix alone counts as a given child tag when the
  // location is chosen.
  s.SettingLocation = LocationFromText(SpecAttr(Element, u"location"), !s.ChildTag.empty(), parsedType);
  // Settings that are not tag lists and lack an attribute name read attribute "value", unless
  // their location is the child tag's text.
  if (!IsTagList(parsedType) && s.SettingAttributeName.empty() && s.SettingLocation != TSettingLocation::slChildTag)
    s.SettingAttributeName = u"value";

  s.Caption = SpecAttr(Element, u"caption");
  if (s.Caption.empty()) s.Caption = !s.ChildTag.empty() ? s.ChildTag : s.SettingAttributeName;
  s.CaptionStyle = CaptionStyleFromText(
      SpecAttr(Element, u"style"), parsedType == TSettingType::stHeading || parsedType == TSettingType::stGroupHeading);

  s.Heading = SpecAttr(Element, u"heading");
  s.SetDefaultValue(SpecAttr(Element, u"default"));
  s.SetDefaultValueSpecified(Element != nullptr && Element->HasAttribute(u"default"));
  s.ReadOnlyValue = SpecAttr(Element, u"readonlyvalue");
  s.ReadOnlyValueWhenBlank = SpecAttr(Element, u"readonlyValueWhenBlank");
  s.Required = SameText(SpecAttr(Element, u"use"), u"required");
  // -1 marks an absent size for the fallbacks below and for TakeCustomType.
  s.Size = SpecNumber(Element, u"size", -1);
  ParseRange(SpecAttr(Element, u"range"), -1, -1, s.RangeLow, s.RangeHigh);

  switch (parsedType) {
    case TSettingType::stSelect:
      s.SetSelectOptions(SpecAttr(Element, u"options"));
      s.SelectBlankAllowed = SpecFlag(Element, u"selectBlankAllowed");
      break;
    case TSettingType::stSelectXml:
      s.SelectConfigFileID = SpecAttr(Element, u"selectConfigFileID");
      s.SelectParentXpath = SpecAttr(Element, u"selectParentXpath");
      s.SelectXpath = SpecAttr(Element, u"selectXpath");
      s.SelectAttribute = SpecAttr(Element, u"selectAttribute");
      s.SetSelectOptions(SpecAttr(Element, u"options"));
      s.SelectBlankAllowed = SpecFlag(Element, u"selectBlankAllowed");
      break;
    case TSettingType::stCustom: {
      // The custom type is found by the raw type word. When it is not found, an error is added and
      // the setting keeps stCustom with no type fields filled.
      const int32_t index = spec != nullptr ? spec->IndexOfCustomType(typeWord) : -1;
      if (index < 0) {
        AppendLine(ErrorMessage, kSCustomTypeIs + typeWord + kSCustomTypeNotFound + XPathOfNode(Element));
      } else {
        TakeCustomType(s, spec->GetCustomTypeSpecs()[static_cast<size_t>(index)]);
      }
      break;
    }
    case TSettingType::stTagList: ReadTagList(s, Element, ErrorMessage); break;
    case TSettingType::stTagListKeyValue:
      ReadTagList(s, Element, ErrorMessage);
      ReadKeyValueParams(s, Element);
      break;
    case TSettingType::stConfigFolder: s.ConfigFolderID = SpecAttr(Element, u"configFolderID"); break;
    case TSettingType::stConfigFileName: s.ConfigFileNameID = SpecAttr(Element, u"configFileNameID"); break;
    case TSettingType::stSpecial: s.SpecialItem = SpecialItemFromText(SpecAttr(Element, u"specialitem")); break;
    case TSettingType::stSpecialMemo:
      s.SpecialItem = SpecialItemFromText(SpecAttr(Element, u"specialitem"));
      s.SizeCols = SpecNumber(Element, u"cols", 40);
      s.SizeRows = SpecNumber(Element, u"rows", 5);
      break;
    default: break;
  }

  // The type is read again after TakeCustomType, so a custom type based on integer also gets the
  // integer defaults. For example, range "10-" first gives 10 and -1, then the second parse gives
  // 10 to the int32 maximum; no range gives 0 to the maximum.
  if (s.GetSettingType() == TSettingType::stInteger) {
    if (s.Size == -1) s.Size = 5;
    if (s.RangeHigh == -1) ParseRange(SpecAttr(Element, u"range"), 0, std::numeric_limits<int32_t>::max(), s.RangeLow, s.RangeHigh);
  } else if (s.Size == -1) {
    s.Size = 40;
  }
  const TSettingType type = s.GetSettingType();
  // A setting is read-only by its type, or whenever either read-only value text is given.
  s.ReadOnly = type == TSettingType::stReadOnly || type == TSettingType::stSpecial ||
               type == TSettingType::stSpecialMemo || !s.ReadOnlyValue.empty() || !s.ReadOnlyValueWhenBlank.empty();
  if (spec != nullptr) s.SetSettingHint(spec->HintText(Element != nullptr ? Element->NodeByName(u"hint") : nullptr));

  // Alternates read their own xpath, configFileID and guiPath. Only primaries collect child
  // "Setting" elements, so alternates never have alternates of their own.
  if (ParentSetting != nullptr) {
    s.SetSettingSourceType(TSettingSourceType::stAlternate);
    s.FSettingXpath = SpecAttr(Element, u"xpath");
    s.FSettingConfigFileID = SpecAttr(Element, u"configFileID");
    s.FGuiPath = SpecAttr(Element, u"guiPath");
  } else {
    s.SetSettingSourceType(TSettingSourceType::stPrimary);
    if (Element != nullptr) {
      TWideXmlNodeList alternates;
      Element->NodesByName(u"Setting", &alternates);
      for (TWideXmlNode* alternate : alternates)
        ParseSetting(Node, Item, &s, s.GroupSettings, alternate, String(), IndentLevel, ErrorMessage);
    }
  }
  return &s;
}

namespace {

void RegisterLocation(TConfigSetting& Setting, const String& ID, const char16_t* BlankText, String& ErrorMessage) {
  // A blank ID is reported with the setting element's path; otherwise Setting.RegisterLocation
  // adds any problems itself.
  if (ID.empty()) AppendSpecError(ErrorMessage, BlankText, kSPanelSpecSource, Setting.SettingXPSConfigNode);
  else Setting.RegisterLocation(ID, ErrorMessage);
}

}  // namespace

void ResolveSetting(TcpsNode& Node, TConfigSetting& Setting, String& ErrorMessage) {
  // Texts are replaced by their evaluation, so calling this a second time would expand already
  // expanded text again.
  Setting.ChildTag = Node.Evaluate(Setting.ChildTag);
  Setting.Caption = Node.Evaluate(Setting.Caption);
  Setting.Heading = Node.Evaluate(Setting.Heading);
  Setting.SetDefaultValue(Node.Evaluate(Setting.GetDefaultValue()));
  Setting.ReadOnlyValue = Node.Evaluate(Setting.ReadOnlyValue);
  Setting.ReadOnlyValueWhenBlank = Node.Evaluate(Setting.ReadOnlyValueWhenBlank);
  // CustomPanelSpec must not be null here, unlike in ParseSetting, which checks it.
  TOVCustomPanelSpec& spec = *Node.CustomPanelSpec;
  switch (Setting.GetSettingType()) {
    case TSettingType::stSelectXml: {
      Setting.SelectConfigFileID = Node.Evaluate(Setting.SelectConfigFileID);
      int32_t index = -1;
      // The document is looked up by the evaluated ID; the index output is not kept.
      Setting.SelectConfigFileDoc = spec.GetConfigFileDoc(Setting.SelectConfigFileID, u"selectConfigFileID",
                                                          kSPanelSpecSource, Setting.SettingXPSConfigNode, true, index,
                                                          ErrorMessage);
      // The XPaths go through EvaluateXPath so that a quoted value can come out holding a double
      // quote.
      Setting.SelectParentXpath = Node.EvaluateXPath(Setting.SelectParentXpath);
      Setting.SelectXpath = Node.EvaluateXPath(Setting.SelectXpath);
      break;
    }
    case TSettingType::stConfigFolder:
      Setting.ConfigFolderID = Node.Evaluate(Setting.ConfigFolderID);
      RegisterLocation(Setting, Setting.ConfigFolderID, kSConfigFolderIDBlank, ErrorMessage);
      break;
    case TSettingType::stConfigFileName:
      Setting.ConfigFileNameID = Node.Evaluate(Setting.ConfigFileNameID);
      RegisterLocation(Setting, Setting.ConfigFileNameID, kSConfigFileNameIDBlank, ErrorMessage);
      break;
    case TSettingType::stTagListKeyValue: Setting.PrepareTagListKeyValues(); break;
    default: break;
  }
  // Alternates are resolved against the same node after their primary.
  for (const auto& alternate : Setting.GroupSettings) ResolveSetting(Node, *alternate, ErrorMessage);
}

TConfigSetting* CopySettingToArray(TConfigSettingArray& Settings, TConfigGroup* AParentGroup, TConfigItem* AParentItem,
                                   TConfigSetting* AParentSetting, TOVCustomPanelSpec* ACustomPanelSpec,
                                   const TConfigSetting& Source) {
  Settings.push_back(std::make_unique<TConfigSetting>(AParentGroup, AParentItem, AParentSetting, ACustomPanelSpec));
  TConfigSetting& s = *Settings.back();
  // Pointer fields such as the specification element and SelectConfigFileDoc are copied as
  // pointers, so both settings refer to the same non-owned objects.
  s.SettingXPSConfigNode = Source.SettingXPSConfigNode;
  s.SettingID = Source.SettingID;
  s.SettingScope = Source.SettingScope;
  s.SettingLocation = Source.SettingLocation;
  s.ChildTag = Source.ChildTag;
  s.SettingAttributeName = Source.SettingAttributeName;
  s.Caption = Source.Caption;
  s.CaptionStyle = Source.CaptionStyle;
  s.Heading = Source.Heading;
  s.IndentLevel = Source.IndentLevel;
  s.SetLeftMargin(Source.GetLeftMargin());
  s.SetSettingType(Source.GetSettingType());
  s.SetAllowForCaptionWidth(Source.GetAllowForCaptionWidth());
  s.TagListTagName = Source.TagListTagName;
  s.TagListKeyAttribute = Source.TagListKeyAttribute;
  s.SetTagListKeyNickName(Source.GetTagListKeyNickName());
  s.TagListValueAttribute = Source.TagListValueAttribute;
  s.TagListSettingLocation = Source.TagListSettingLocation;
  s.Size = Source.Size;
  s.SizeCols = Source.SizeCols;
  s.SizeRows = Source.SizeRows;
  s.SetSelectOptions(Source.GetSelectOptions());
  s.SelectConfigFileID = Source.SelectConfigFileID;
  s.SelectConfigFileDoc = Source.SelectConfigFileDoc;
  s.SelectParentXpath = Source.SelectParentXpath;
  s.SelectXpath = Source.SelectXpath;
  s.SelectAttribute = Source.SelectAttribute;
  s.SelectBlankAllowed = Source.SelectBlankAllowed;
  s.RegExMask = Source.RegExMask;
  s.RangeLow = Source.RangeLow;
  s.RangeHigh = Source.RangeHigh;
  s.ReadOnly = Source.ReadOnly;
  s.SetDefaultValue(Source.GetDefaultValue());
  s.SetDefaultValueSpecified(Source.GetDefaultValueSpecified());
  s.ReadOnlyValue = Source.ReadOnlyValue;
  s.ReadOnlyValueWhenBlank = Source.ReadOnlyValueWhenBlank;
  s.ConfigFolderID = Source.ConfigFolderID;
  s.ConfigFileNameID = Source.ConfigFileNameID;
  s.SpecialItem = Source.SpecialItem;
  s.Required = Source.Required;
  s.SetSettingHint(Source.GetSettingHint());
  s.SetKeyValueParams(Source.GetKeyValueParams());
  // Alternates are cloned recursively into the new setting's GroupSettings, with the new setting
  // as their parent and the given group and item.
  for (const auto& alternate : Source.GroupSettings)
    CopySettingToArray(s.GroupSettings, AParentGroup, AParentItem, &s, ACustomPanelSpec, *alternate);
  return &s;
}

}  // namespace vrd
