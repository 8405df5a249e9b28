#pragma once
// What the setting detail panels show, worked out without the window: the Hints texts of a
// setting, the overrides-by-context model with its key colour and selected row, and the
// nodes of the Variables tree of a configuration group.
#include <cstdint>
#include <vector>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TTagListKeyValues;
class TWideXmlNode;

// Kind codes of the Variables tree, kept in the XML element's Tag.
inline constexpr intptr_t kVariablesFileNodeKind = 115;
inline constexpr intptr_t kVariablesElementKind = 104;
inline constexpr intptr_t kVariableNodeKind = 105;
inline constexpr intptr_t kNoVariablesNodeKind = 116;

struct THintTexts {
  String SettingName;
  String Use;
  String Default;
  String Hint;
};
// The Hints panel for ASetting; a tag list with a selected key shows that key's rules for
// AGroupContext.
THintTexts SettingHintTexts(const TConfigSetting& ASetting, const String& AGroupContext);

// Fills AModel with one key per context that ASetting has a value for ("(no context)" for the
// context-free value), each entered by the setting's own rules; a context given twice keeps its
// first value.
void FillOverridesModel(TConfigSetting& ASetting, TTagListKeyValues& AModel);
// The key column's highlight: AGridHighlight for an empty model, white when the group has no
// context or the model does not hold it, light green otherwise.
TColor OverridesKeyColour(const TTagListKeyValues& AModel, const String& AGroupContext, TColor AGridHighlight);

// The grid row to select for the group's context standing on line ALineIndex (-1: none),
// and the grid's new top row (-1: unchanged).
struct TOverridesSelection {
  int32_t Row = 1;
  int32_t TopRow = -1;
};
TOverridesSelection OverridesSelection(int32_t ALineIndex);

// One node of the Variables tree; Parent is the index of its parent node, -1 at the top.
struct TVariablesTreeNode {
  String Caption;
  TWideXmlNode* Data = nullptr;  // not owned
  intptr_t Kind = 0;
  int32_t ImageIndex = -1;
  int32_t Parent = -1;
  bool Expanded = false;
};
// The nodes for every item of AGroup whose document is loaded, parents before children.
std::vector<TVariablesTreeNode> VariablesTreeNodes(const TConfigGroup& AGroup);

}  // namespace vrd
