#pragma once
// Making settings from "setting" elements of a panel specification, evaluating their
// placeholders when their node is refreshed, and copying them for the rows of node lists.
// Problems are lines of the error text handed in; reading and resolving go on after them.
#include <cstdint>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// Appends the setting read from Element to Settings (and, for a primary setting, its
// alternates) and returns it. Its group is Node's group, Item may be null (data-entry
// fields), ChildTagPrefix goes in front of its childTag.
TConfigSetting* ParseSetting(TcpsNode& Node, TConfigItem* Item, TConfigSetting* ParentSetting,
                             TConfigSettingArray& Settings, TWideXmlNode* Element, const String& ChildTagPrefix,
                             int32_t IndentLevel, String& ErrorMessage);

// Evaluates the setting's placeholders with Node's rule, registers configuration folder and
// file-name locations and gives tag-list settings their model; the same for its alternates.
void ResolveSetting(TcpsNode& Node, TConfigSetting& Setting, String& ErrorMessage);

// Appends a deep copy of Source with new owners and returns it.
TConfigSetting* CopySettingToArray(TConfigSettingArray& Settings, TConfigGroup* AParentGroup, TConfigItem* AParentItem,
                                   TConfigSetting* AParentSetting, TOVCustomPanelSpec* ACustomPanelSpec,
                                   const TConfigSetting& Source);

// The word readers; words compare ignoring case unless said otherwise.
// Empty gives stText, an unrecognised word stCustom.
TSettingType SettingTypeFromText(const String& AText);
TSpecialItem SpecialItemFromText(const String& AText);
// "fixedshowall", "fixedselectfromlist", else klVariable.
TKeyListType KeyListTypeFromText(const String& AText);
// "integer", "real", "boolean", "select", else kdtString.
TCustomDataType CustomDataTypeFromText(const String& AText);
// Bold for "bold", italic for "italic" anywhere; a heading is also bold unless "normal".
TFontStyles CaptionStyleFromText(const String& AText, bool AHeading);
// "auto" or empty -1, "relative" -2 (compared with case), else the integer, default 0.
int32_t LeftMarginFromText(const String& AText);
// The integers before and after the first "-", each its default when it is no integer;
// both defaults without "-".
void ParseRange(const String& AText, int32_t ALowDefault, int32_t AHighDefault, int32_t& ALow, int32_t& AHigh);

}  // namespace vrd
