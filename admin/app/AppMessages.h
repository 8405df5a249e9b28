/*
 * Holds the user-visible texts of start-up, the main window and the about box as UTF-16 constants,
 * grouped by where they appear. Because each is an inline constexpr array, there is one definition
 * across every file that includes this header. Some are pieces joined at run time, such as the
 * about box's version line. Others are printf-style patterns with %s or %d fields.
 */
#pragma once
// The texts of the administration tool's start-up, main window and about box, each kept once.
namespace vrd::app_texts {

inline constexpr char16_t kSApplicationTitle[] = u"VERedav Config Manager";
// A custom panel's title is this prefix, then the panel's name, then the suffix; a panel named
// Sales has a title ending "Sales Configuration".
inline constexpr char16_t kSCustomPanelTitlePrefix[] = u"VERedav: ";
inline constexpr char16_t kSCustomPanelTitleSuffix[] = u" Configuration";
// clang-format off
inline constexpr char16_t kSEnvVarMissing[] = u"Unable to run VERedav.  The environment variable Orvanix must be defined and set equal to the root folder for Orvanix Branch folders.";
// clang-format on
inline constexpr char16_t kSCustomPanelSpecBranchError[] = u"Error loading Custom Panel Spec for branch ";
// Ends in a full stop and a space, so a further detail can be appended directly.
inline constexpr char16_t kSCustomPanelSpecError[] = u"Error loading Custom Panel Spec. ";
inline constexpr char16_t kSErrorSeparator[] = u": ";
// An exception that carries no message.
inline constexpr char16_t kSUnknownException[] = u"An unknown error occurred.";

// Command-line names of the built-in panels and the key that names a branch's custom panel.
inline constexpr char16_t kSPanelOVConfiguration[] = u"OV Configuration";
inline constexpr char16_t kSPanelOVLocalKeybox[] = u"OV Local Keybox";
inline constexpr char16_t kSCustomPanelKeyGroup[] = u"VERedav";
inline constexpr char16_t kSCustomPanelKey[] = u"VERedavCustomPanel";
inline constexpr char16_t kSCustomPanelRootNode[] = u"Orvane-Extension";

// Detail panels: names and titles.
inline constexpr char16_t kSDetailErrors[] = u"Errors";
// Errors, Hints and Variables each have a single text. Config Source and Overrides by Context each
// have a name without spaces and a separate title.
inline constexpr char16_t kSDetailHints[] = u"Hints";
inline constexpr char16_t kSDetailVariables[] = u"Variables";
inline constexpr char16_t kSDetailConfigSourceName[] = u"ConfigSource";
inline constexpr char16_t kSDetailConfigSourceTitle[] = u"Config Source";
inline constexpr char16_t kSDetailOverridesName[] = u"OverridesByContext";
inline constexpr char16_t kSDetailOverridesTitle[] = u"Overrides by Context";

// Controls of the window.
inline constexpr char16_t kSFontName[] = u"Segoe UI";
inline constexpr char16_t kSChange[] = u"Change";
inline constexpr char16_t kSCancel[] = u"Cancel";
inline constexpr char16_t kSSave[] = u"Save";
inline constexpr char16_t kSView[] = u"View";
inline constexpr char16_t kSProperties[] = u"Properties";
inline constexpr char16_t kSSettingsWhenContextIs[] = u"Settings when Context is";
inline constexpr char16_t kSUse[] = u"Use";
inline constexpr char16_t kSDefault[] = u"Default";
inline constexpr char16_t kSBranch[] = u"Branch";
inline constexpr char16_t kSKey[] = u"Key";
inline constexpr char16_t kSFile[] = u"File";
inline constexpr char16_t kSXpath[] = u"Xpath";
inline constexpr char16_t kSTag[] = u"Tag";
inline constexpr char16_t kSAttribute[] = u"Attribute";
inline constexpr char16_t kSViewSource[] = u"View Source";
inline constexpr char16_t kSEditSource[] = u"Edit Source";
inline constexpr char16_t kSOverridesKeyTitle[] = u"Context";
inline constexpr char16_t kSOverridesValueTitle[] = u"Value by context";
inline constexpr char16_t kSOverridesKeyNickName[] = u"context value";

// Menus.
inline constexpr char16_t kSMenuFile[] = u"&File";
// The & marks the following letter as the item's keyboard accelerator when Qt shows the text in a
// menu; Action, View and Help have none.
inline constexpr char16_t kSMenuExit[] = u"&Exit";
inline constexpr char16_t kSMenuAction[] = u"Action";
inline constexpr char16_t kSMenuView[] = u"View";
inline constexpr char16_t kSMenuConfigurationFor[] = u"Configuration for";
inline constexpr char16_t kSMenuSettingDetail[] = u"Setting Detail";
inline constexpr char16_t kSMenuFont[] = u"Font";
// View > "Font" items, for 8 to 14 points.
inline constexpr const char16_t* kSMenuFontSizes[] = {u"8 point",  u"9 point",  u"10 point", u"11 point",
                                                     u"12 point", u"13 point", u"14 point"};
inline constexpr char16_t kSMenuHelp[] = u"Help";
inline constexpr char16_t kSMenuAbout[] = u"About";
inline constexpr char16_t kSMenuLookForNewVersion[] = u"Look for New Version";
inline constexpr char16_t kSMenuIncreaseFontSize[] = u"Increase Font Size";
inline constexpr char16_t kSMenuDecreaseFontSize[] = u"Decrease Font Size";
inline constexpr char16_t kSMenuAddOverride[] = u"Add Override";
inline constexpr char16_t kSMenuRemoveOverride[] = u"Remove Override";
inline constexpr char16_t kSMenuSeparator[] = u"-";

// About box and version text.
inline constexpr char16_t kSAboutCaption[] = u"About VERedav";
inline constexpr char16_t kSAboutVersionPrefix[] = u"VERedav  v";
inline constexpr char16_t kSAboutVersionPlatform[] = u" for ";
inline constexpr char16_t kSAboutClose[] = u"Close";
inline constexpr char16_t kSVersionUnknown[] = u"Unknown";
inline constexpr char16_t kSVersionShort[] = u"%d.%d";
inline constexpr char16_t kSVersionLong[] = u"%d.%d.%d.%d";
// After the C++ escapes, this is four characters: two backslashes, a question mark and a
// backslash.
inline constexpr char16_t kSLongPathPrefix[] = u"\\\\?\\";
inline constexpr char16_t kSLongPathUnc[] = u"UNC";

// Shell verbs.
inline constexpr char16_t kSVerbOpen[] = u"open";
// Either verb fills the first %s of the shell failure texts below.
inline constexpr char16_t kSVerbEdit[] = u"edit";
// What the desktop's opener could not open, and how to open it instead ("%s": the verb, then
// the file, folder or address).
inline constexpr char16_t kSShellFileFailed[] =
    u"Unable to %s \"%s\": the desktop has no program set for it.\r\nOpen the file with a program of your choice "
    u"(a text or XML editor), or set a default program for its type in the desktop's settings.";
// As in the file text, \r\n splits the message into a problem line and a line of advice. With the
// verb open and the folder /srv/x, it begins: Unable to open the folder "/srv/x".
inline constexpr char16_t kSShellFolderFailed[] =
    u"Unable to %s the folder \"%s\": the desktop has no program set for it.\r\nOpen the folder in a file manager "
    u"or a terminal of your choice.";
inline constexpr char16_t kSShellLinkFailed[] =
    u"Unable to %s the link \"%s\": the desktop has no web browser set for it.\r\nCopy the address into a web "
    u"browser.";
// Matches the link text except that it names a mail program instead of a web browser.
inline constexpr char16_t kSShellMailFailed[] =
    u"Unable to %s the link \"%s\": the desktop has no mail program set for it.\r\nCopy the address into a mail "
    u"program.";
// Has the same two %s fields as the texts above, but no second line of advice.
inline constexpr char16_t kSShellTargetMissing[] = u"Unable to %s \"%s\": there is no such file or folder.";

}  // namespace vrd::app_texts
