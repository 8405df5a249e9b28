#pragma once
// The rules of the setting page that need no window: where a row's value column starts, the
// colours of a value, the runs an unspecified value is drawn in, the items of the two
// context selectors, the text of the error page and the places of the information page.
#include <cstdint>
#include <functional>
#include <vector>

#include "veredav/admin/app/SettingPageTypes.h"
#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TcpsNode;

// A colour from red, green and blue, stored blue-green-red.
constexpr TColor RgbColor(uint32_t R, uint32_t G, uint32_t B) { return R | (G << 8) | (B << 16); }

inline constexpr TColor kPageBlue = RgbColor(0, 0, 255);
inline constexpr TColor kPageRed = RgbColor(255, 0, 0);
inline constexpr TColor kPageGreen = RgbColor(0, 128, 0);
inline constexpr TColor kPageYellow = RgbColor(255, 255, 0);
inline constexpr TColor kPageSilver = RgbColor(192, 192, 192);
inline constexpr TColor kPageBlack = RgbColor(0, 0, 0);
inline constexpr TColor kPageWhite = RgbColor(255, 255, 255);
inline constexpr TColor kPageGrey = RgbColor(136, 136, 136);
inline constexpr TColor kPageBorderGrey = RgbColor(153, 153, 153);
inline constexpr TColor kRequiredEmpty = RgbColor(255, 106, 106);
inline constexpr TColor kPropertyValuesColor = RgbColor(245, 245, 245);
inline constexpr TColor kContextFreeShape = RgbColor(228, 225, 220);
inline constexpr TColor kContextOverrideShape = RgbColor(104, 166, 96);
inline constexpr TColor kContextOverrideBack = RgbColor(238, 255, 238);
inline constexpr TColor kRowHighlight = RgbColor(255, 255, 185);
inline constexpr TColor kGridNotFocused = RgbColor(239, 239, 217);
inline constexpr TColor kGridFixed = RgbColor(198, 232, 134);
inline constexpr TColor kCaptionHighlight = RgbColor(178, 34, 34);
inline constexpr TColor kFadedPage = RgbColor(255, 255, 232);
inline constexpr TColor kFadedBars = RgbColor(255, 255, 215);
inline constexpr TColor kUnfadedBars = RgbColor(212, 208, 200);
inline constexpr TColor kContextShapeColor = 14475748;
inline constexpr TColor kSettingNameColor = 2237106;

// The property of a row's value control that holds the value it was filled with, so that Save
// leaves a row the user did not change alone.
inline constexpr char kShownValueProperty[] = "vrdShownValue";

// The width of a text in the page's measuring font.
using TTextWidthFunc = std::function<int32_t(const String& AText)>;

// ---- Row layout ------------------------------------------------------------------------------
// The x of a row's value column: LeftMargin -1 gives S(170) (aligned later), -2 the place
// after the row's own caption, which stands ACaptionIndent (10 × its indentation level) to the
// right of an unindented one; any other m S(25) + 6 × m.
int32_t ValueColumnLeft(int32_t ALeftMargin, int32_t ACaptionWidth, int32_t ACaptionIndent = 0);
// How far the aligned value controls move left so that they start S(10) after the widest
// aligned caption.
int32_t AlignmentShift(int32_t AMaxLabelEndPos);
// A heading row: its caption's height × 1.3, rounded to the nearest, halves to even.
int32_t HeadingRowHeight(int32_t ALabelHeight);
// The row control that stands for a row with this action.
enum class TRowControlKind { rckDisplay, rckContextFree, rckContextOverride, rckGrid };
TRowControlKind RowControlKindOf(TSettingAction AAction);

// ---- Values -------------------------------------------------------------------------------
struct TValueColours {
  TColor Colour = kPageWhite;
  TColor FontColour = kPageBlue;
  int32_t Width = 0;
  bool Special = false;  // the value is a marker of the model, not a stored value
};
// The colours and width of a value shown for ASetting: markers of the model in their own
// colour and at least as wide as they are; the configuration file status in green or red; a
// required value that was not found in red (display) or light red (editing).
TValueColours ValueColours(const TConfigSetting& ASetting, TCustomDetailMode AMode, const String& AText,
                           int32_t AWidth, bool AFound, const TTextWidthFunc& ATextWidth);
// The width of a select value shown as static text: a blank, the value and two blanks, at
// least 30.
int32_t SelectStaticWidth(const String& AValue, const TTextWidthFunc& ATextWidth);

// One run of an owner-drawn value; Default: the run is the default value, drawn in blue.
struct TTextRun {
  String Text;
  bool Default = false;
};
// An unspecified value naming a default is three runs: up to and including the quote, the
// default, the closing quote and parenthesis. Any other value is one run.
std::vector<TTextRun> UnspecifiedValueRuns(const String& AValue);

// ---- Context selectors --------------------------------------------------------------------
// The plain list: every context line, then "Add new context".
TStringList ContextComboItems(const TStringList& AContexts);
// The name=value list: line 0 as its values without context, every other context as its
// overrides, then "Add=Add new context".
TStringList ContextDropDownItems(const TStringList& AContexts);
// A drop-down item's display value split before the word "overrides": the bold context part
// (with its blank) and the rest. A value without the word is all regular.
void SplitContextDropDownText(const String& ADisplayValue, String& ABoldPart, String& ARegularPart);

// ---- Error and information pages --------------------------------------------------------------
// The lines of the error page of an error node (the panel's errors) or of a file error node
// (its file's key and error), each after two blanks.
TStringList ErrorPageLines(const TcpsNode& ANode);
// The caption of the error page.
String ErrorPageCaption(const TcpsNode& ANode);

struct TPanelInfoLayout {
  int32_t TitleY = 0;
  int32_t LinksTop = 0;
};
// Where the information page's title and links block stand, below or beside the logo.
// Without a logo the links block starts S(70) below the title.
TPanelInfoLayout PanelInfoLayout(bool AHasLogo, int32_t ALogoBottom, int32_t ALogoWidth);

}  // namespace vrd
