/*
 * Works out, without any window, what the setting detail panels show. SettingHintTexts takes the
 * Use, Default and Hint texts from the setting, or from the selected key's entry parameters when
 * the setting is a tag list with a selected key. FillOverridesModel rebuilds a key/value model
 * from the setting's values per context, all entered under the setting's own data-entry rules.
 * OverridesKeyColour and OverridesSelection turn that model and a line index into a colour and
 * grid rows. VariablesTreeNodes flattens each loaded document's Variables element into one list
 * whose Parent fields are indexes into the same list.
 */
#include "veredav/admin/app/setting/SettingDetailData.h"

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/platform/StringList.h"

using namespace vrd::app_texts;

namespace vrd {

THintTexts SettingHintTexts(const TConfigSetting& ASetting, const String& AGroupContext) {
  THintTexts texts;
  texts.SettingName = ASetting.GetSelectedItemCaption();
  // The Use text comes from the Required flag here; the tag-list branch below replaces it.
  texts.Use = ASetting.Required ? kSRequired : kSOptional;
  texts.Hint = ASetting.GetSettingHint();
  const String& defaultValue = ASetting.GetDefaultValue();
  if (ASetting.GetSettingType() != TSettingType::stTagListKeyValue) {
    // A setting that is not a tag list shows its own default, or the blank-default text when it
    // has none.
    texts.Default = defaultValue.empty() ? String(kSDefaultBlank) : defaultValue;
    return texts;
  }
  const TTagListKeyValues* model = ASetting.GetTagListKeyValues();
  // A tag list with no model or no selected key (index below 0) has no single default: the
  // "varies" text unless the setting names one.
  if (model == nullptr || model->GetSelectedKeyIndex() < 0) {
    texts.Default = defaultValue.empty() ? String(kSDefaultVaries) : defaultValue;
    return texts;
  }
  String name, raw, display, contextUsed;
  TKeyValueDataEntryParams params;
  // Only params is used: the selected key's default and hint for the group's context replace the
  // setting's own, and Use becomes the any-key text.
  model->GetSelectedKey(AGroupContext, name, raw, display, contextUsed, params);
  texts.Use = kSKeyUseAny;
  texts.Default = params.kvDefault;
  texts.Hint = params.kvHint;
  return texts;
}

void FillOverridesModel(TConfigSetting& ASetting, TTagListKeyValues& AModel) {
  bool freeFound = false;
  bool overrideFound = false;
  TStringList lines;
  // The lines are name=value pairs, the name being a context key and the value its display value.
  lines.SetText(ASetting.GetContextDisplayValues(freeFound, overrideFound));
  // A key is read without a context: its value alone, as the context-free one.
  const TConfigItem* item = ASetting.GetParentItem();
  if (item != nullptr && item->ItemType != TConfigItemType::citConfigSettings) {
    lines.Clear();
    lines.Add(model_texts::kSNoContextLine + ASetting.GetDisplayValue());
  }
  TCustomDataType dataType = TCustomDataType::kdtString;
  String options, hint, defaultValue, error;
  ASetting.GetSelectedItemDataEntryParams(dataType, options, hint, defaultValue);
  AModel.ClearKeyValues();
  // Fixed data entry: every key is entered with the one data type, options, default and hint that
  // the setting itself uses.
  AModel.SetKeyValuesDataEntryFixed(true);
  AModel.SetKeyValueDataEntryFixedParams(dataType, options, defaultValue, hint, error);
  for (int i = 0; i < lines.GetCount(); ++i) {
    const String key = lines.GetNames(i);
    // A context written twice: its first value is the one in effect, the later ones are
    // never read.
    if (AModel.AddKey(-1, key, error) < 0) continue;
    // The context is taken from the key itself, and the override value is the text after the
    // line's equals sign.
    AModel.SetOverrideValue(key, ContextFromContextKey(key), lines.GetValueFromIndex(i), error);
  }
}

TColor OverridesKeyColour(const TTagListKeyValues& AModel, const String& AGroupContext, TColor AGridHighlight) {
  // An empty model keeps the grid's own highlight; a group context the model holds shows in the
  // override background.
  if (AModel.GetKeyCount() == 0) return AGridHighlight;
  if (AGroupContext.empty() || AModel.IndexOf(AGroupContext) < 0) return kPageWhite;
  return kContextOverrideBack;
}

TOverridesSelection OverridesSelection(int32_t ALineIndex) {
  TOverridesSelection selection;
  if (ALineIndex < 0) return selection;
  selection.Row = ALineIndex + 1;
  if (ALineIndex > 2) selection.TopRow = ALineIndex - 1;
  return selection;
}

std::vector<TVariablesTreeNode> VariablesTreeNodes(const TConfigGroup& AGroup) {
  std::vector<TVariablesTreeNode> nodes;
  // add returns the new node's index, which its children store as Parent; indexes, unlike
  // pointers, stay valid as the vector grows.
  auto add = [&nodes](String ACaption, TWideXmlNode* AData, intptr_t AKind, int32_t AImage, int32_t AParent) {
    nodes.push_back({std::move(ACaption), AData, AKind, AImage, AParent, false});
    return static_cast<int32_t>(nodes.size() - 1);
  };
  for (const auto& item : AGroup.GetConfigItems()) {
    TOrvaneXmlDoc* doc = item->ItemConfigFileDoc;
    TWideXmlNode* root = doc != nullptr ? doc->GetRoot() : nullptr;
    // An item with no document or no root adds no node at all, not even a file node.
    if (root == nullptr) continue;
    const int32_t file = add(root->GetName(), root, kVariablesFileNodeKind, 1, -1);
    int32_t emptyParent = file;
    bool anyVar = false;
    if (TWideXmlNode* variables = root->NodeByName(kSDetailVariables)) {
      String beginDelim = variables->GetAttributeByName(u"begin");
      String endDelim = variables->GetAttributeByName(u"end");
      // Each variable's caption wraps its name in the delimiters: with begin "$(" and end ")",
      // name Port and value 80 give $(Port) = "80".
      if (beginDelim.empty()) beginDelim = kSVarBeginDefault;
      if (endDelim.empty()) endDelim = kSVarEndDefault;
      const int32_t varsNode = add(kSDetailVariables, variables, kVariablesElementKind, 9, file);
      TWideXmlNodeList vars;
      variables->NodesByName(u"Var", &vars);
      for (int i = 0; i < vars.GetCount(); ++i) {
        TWideXmlNode* var = vars.GetNodes(i);
        add(beginDelim + var->GetAttributeByName(u"name") + endDelim + u" = \"" + var->GetAttributeByName(u"value") +
                u"\"",
            var, kVariableNodeKind, -1, varsNode);
      }
      // The Variables node is expanded, and a placeholder is hung under it when it holds no Var.
      nodes[static_cast<size_t>(varsNode)].Expanded = true;
      anyVar = vars.GetCount() > 0;
      emptyParent = varsNode;
    }
    // No Variables element, or one with no Var, gives a placeholder node, under the Variables node
    // if present, else under the file node.
    if (!anyVar) {
      add(kSNoVariablesDefined, nullptr, kNoVariablesNodeKind, -1, emptyParent);
      nodes[static_cast<size_t>(emptyParent)].Expanded = true;
    }
    nodes[static_cast<size_t>(file)].Expanded = true;
  }
  return nodes;
}

}  // namespace vrd
