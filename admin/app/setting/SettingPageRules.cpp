/*
 * Works out the setting page's layout numbers, value colours and widths, and the texts of its
 * context lists, drop-down and error and information pages, from plain inputs. Nothing here holds
 * state or touches a control: the page passes in settings, strings, sizes and a text-width
 * function, and places or paints the results itself. The functions can be called in any order.
 */
#include "veredav/admin/app/setting/SettingPageRules.h"

#include <algorithm>
#include <cmath>

#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {
constexpr char16_t kLineBreak[] = u"\r\n";
}

int32_t ValueColumnLeft(int32_t ALeftMargin, int32_t ACaptionWidth, int32_t ACaptionIndent) {
  // ALeftMargin picks the rule: -1 is a fixed column, -2 follows the caption, and any other value
  // indents by 6 pixels per step, so 3 gives ScaleForDpi(25) + 18.
  if (ALeftMargin == -1) return ScaleForDpi(170);
  // An indented caption ends further right: the value follows it there.
  if (ALeftMargin == -2) return ScaleForDpi(25) + ACaptionIndent + ACaptionWidth + 10;
  return ScaleForDpi(25) + 6 * ALeftMargin;
}

// How far the value controls move so that the longest label ends 10 scaled pixels before the fixed
// column. With ScaleForDpi as identity, a label end of 120 gives 170 - 120 - 10 = 40; a label past
// 160 gives a negative shift.
int32_t AlignmentShift(int32_t AMaxLabelEndPos) { return ScaleForDpi(170) - AMaxLabelEndPos - ScaleForDpi(10); }

int32_t HeadingRowHeight(int32_t ALabelHeight) {
  // Rounded to the nearest pixel: a label 20 high gives a heading row of 26.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(ALabelHeight) * 1.3));
}

TRowControlKind RowControlKindOf(TSettingAction AAction) {
  switch (AAction) {
    case TSettingAction::saDisplay: return TRowControlKind::rckDisplay;
    case TSettingAction::saUpdateContextOverride: return TRowControlKind::rckContextOverride;
    case TSettingAction::saUpdateGrid: return TRowControlKind::rckGrid;
    case TSettingAction::saNoAction:
    case TSettingAction::saUpdateContextFreeValue:
    case TSettingAction::saRemoveContextFreeValue:
    case TSettingAction::saRemoveContextOverride: return TRowControlKind::rckContextFree;
  }
  // Reached only for a value outside the listed actions; such a value is treated as display.
  return TRowControlKind::rckDisplay;
}

TValueColours ValueColours(const TConfigSetting& ASetting, TCustomDetailMode AMode, const String& AText,
                           int32_t AWidth, bool AFound, const TTextWidthFunc& ATextWidth) {
  TValueColours result;
  result.Width = AWidth;
  const bool unspecified = AText.starts_with(kSUnspecifiedPrefix);
  if (unspecified || AText.starts_with(kSInvalidValuePrefix)) {
    result.FontColour = unspecified ? kPageGrey : kPageRed;
    // The two spaces leave room after the special text; the width only ever grows.
    result.Width = std::max(AWidth, ATextWidth(AText + u"  "));
    result.Special = true;
  } else {
    // A read-only value is black, and one that can be changed is blue.
    result.FontColour = ASetting.ReadOnly ? kPageBlack : kPageBlue;
  }
  if (AMode == TCustomDetailMode::cdmDisplay) {
    // The config-file status row is green only when its text equals the loaded-OK status. This
    // check and the missing-required-value check override the colour chosen above.
    if (ASetting.GetSettingType() == TSettingType::stSpecial &&
        ASetting.SpecialItem == TSpecialItem::siConfigFileStatus)
      result.FontColour = AText == model_texts::kSStatusLoadedOK ? kPageGreen : kPageRed;
    else if (ASetting.Required && !AFound)
      result.FontColour = kPageRed;
  } else if (ASetting.Required && !AFound) {
    // In Change or Add mode, a required value that was not found takes its own colour whatever its
    // prefix.
    result.FontColour = kRequiredEmpty;
  }
  return result;
}

int32_t SelectStaticWidth(const String& AValue, const TTextWidthFunc& ATextWidth) {
  // Never narrower than 30, even for an empty value.
  return std::max(30, ATextWidth(u" " + AValue + u"  "));
}

std::vector<TTextRun> UnspecifiedValueRuns(const String& AValue) {
  const size_t quote = AValue.find(kSDefaultsToQuote);
  // Splits the text into plain text up to the end of the quote, the default value (flagged for the
  // page to paint differently), and the last two characters. A value without both the prefix and
  // the quote stays one plain run.
  if (!AValue.starts_with(kSUnspecifiedPrefix) || quote == String::npos) return {{AValue, false}};
  const size_t defaultStart = quote + std::char_traits<char16_t>::length(kSDefaultsToQuote);
  // Keeps the middle run from going negative. For a length of 30 and a default that starts at 17,
  // the runs are [0,17), [17,28) and [28,30).
  const size_t tailStart = std::max(defaultStart, AValue.size() >= 2 ? AValue.size() - 2 : 0);
  return {{AValue.substr(0, defaultStart), false},
          {AValue.substr(defaultStart, tailStart - defaultStart), true},
          {AValue.substr(tailStart), false}};
}

TStringList ContextComboItems(const TStringList& AContexts) {
  TStringList items;
  for (int i = 0; i < AContexts.GetCount(); ++i) items.Add(AContexts.GetStrings(i));
  items.Add(kSAddNewContext);
  return items;
}

TStringList ContextDropDownItems(const TStringList& AContexts) {
  TStringList items;
  for (int i = 0; i < AContexts.GetCount(); ++i) {
    const String& context = AContexts.GetStrings(i);
    // The first context is the context-free item; each later one is an overrides item that names
    // its context twice. The add-new item always comes last.
    items.Add(i == 0 ? Format(kSContextFreeItem, {context}) : Format(kSContextOverridesItem, {context, context}));
  }
  items.Add(kSAddNewContextItem);
  return items;
}

void SplitContextDropDownText(const String& ADisplayValue, String& ABoldPart, String& ARegularPart) {
  // Searches from the end, so the last occurrence of the word starts the regular part and
  // everything before it is bold.
  const size_t word = ADisplayValue.rfind(kSOverridesWord);
  if (word == String::npos) {
    ABoldPart.clear();
    ARegularPart = ADisplayValue;
    return;
  }
  ABoldPart = ADisplayValue.substr(0, word);
  ARegularPart = ADisplayValue.substr(word);
}

TStringList ErrorPageLines(const TcpsNode& ANode) {
  // Starts with a line break, so the page opens with a blank line.
  String text = kLineBreak;
  TOVCustomPanelSpec* spec = ANode.CustomPanelSpec;
  if (ANode.NodeType == TcpsNodeType::ntError) {
    text += String(kSErrorPageThe) + (spec != nullptr ? spec->GetPanelTitle() : String()) + kSErrorPageDisabledFor +
            kSErrorPageReason + kLineBreak + kLineBreak + (spec != nullptr ? spec->GetLastError() : String());
  } else {
    TConfigFileSpec entry;
    if (spec != nullptr) {
      int32_t index = ANode.NodeConfigFileSpecsIndex;
      const TConfigFileSpecArray& entries = spec->GetConfigFileSpecs();
      // An index outside the file specs leaves the default entry, whose key and message the page
      // then shows.
      if (index >= 0 && static_cast<size_t>(index) < entries.size()) entry = entries[static_cast<size_t>(index)];
    }
    text += String(kSErrorPageErrorInFile) + entry.cfkey + u"\"" + kLineBreak + kLineBreak + entry.cfErrorMsg;
  }
  TStringList lines;
  lines.SetText(text);
  // Every line, the blank ones included, is indented by two spaces.
  for (int i = 0; i < lines.GetCount(); ++i) lines.SetStrings(i, u"  " + lines.GetStrings(i));
  return lines;
}

String ErrorPageCaption(const TcpsNode& ANode) {
  const String title = ANode.CustomPanelSpec != nullptr ? ANode.CustomPanelSpec->GetPanelTitle() : String();
  return kSErrorPageCaptionWhy + title + kSErrorPageCaptionDisabled;
}

TPanelInfoLayout PanelInfoLayout(bool AHasLogo, int32_t ALogoBottom, int32_t ALogoWidth) {
  TPanelInfoLayout layout;
  // A logo wider than 180 scaled pixels puts the title below it. Otherwise the title keeps its
  // fixed place and the links go 70 below whichever is lower, the logo or the title.
  if (AHasLogo && ALogoWidth > ScaleForDpi(180)) {
    layout.TitleY = ALogoBottom + ScaleForDpi(30);
    layout.LinksTop = layout.TitleY + ScaleForDpi(70);
  } else {
    layout.TitleY = ScaleForDpi(60);
    layout.LinksTop = (AHasLogo ? ALogoBottom : layout.TitleY) + ScaleForDpi(70);
  }
  return layout;
}

}  // namespace vrd
