#pragma once
// Texts of the setting page, its edit and save commands, its context selectors and the
// setting detail panels, each kept once. "%s" is Format's.
namespace vrd::app_texts {

// ---- Page -----------------------------------------------------------------------------------
inline constexpr char16_t kSOverridesWhenContextIs[] = u"Overrides when Context is";
// An empty required memo value in display mode.
// What a screen reader calls a value's side button: the setting's caption.
inline constexpr char16_t kSOverridesOf[] = u"Overrides of %s";
// An empty required memo value in display mode.
inline constexpr char16_t kSUnspecifiedMemo[] = u"(unspecified..)";
// Value prefixes the model reports.
inline constexpr char16_t kSUnspecifiedPrefix[] = u"(unspecified;";
inline constexpr char16_t kSInvalidValuePrefix[] = u"(invalid value:";
inline constexpr char16_t kSDefaultsToQuote[] = u"defaults to \"";

// Error page: the panel's title, then the panel specification's errors.
inline constexpr char16_t kSErrorPageThe[] = u"The ";
inline constexpr char16_t kSErrorPageDisabledFor[] = u" Panel has been disabled for the following";
inline constexpr char16_t kSErrorPageReason[] = u" reason:";
// Error page of a configuration file: its key, then its error.
inline constexpr char16_t kSErrorPageErrorInFile[] = u"Error in file \"";
inline constexpr char16_t kSErrorPageCaptionWhy[] = u"Why the ";
inline constexpr char16_t kSErrorPageCaptionDisabled[] = u" Panel has been disabled";

// ---- Edit, save and context selection ---------------------------------------------------------
inline constexpr char16_t kSAdd[] = u"Add";
// What SetValue is given to remove a value.
inline constexpr char16_t kSUnspecifiedValue[] = u"(unspecified)";
inline constexpr char16_t kSAddNewContext[] = u"Add new context";
inline constexpr char16_t kSContextFreeItem[] = u"%s=values without context";
inline constexpr char16_t kSContextOverridesItem[] = u"%s=%s overrides";
inline constexpr char16_t kSAddNewContextItem[] = u"Add=Add new context";
inline constexpr char16_t kSOverridesWord[] = u"overrides";
inline constexpr char16_t kSNoContextValues[] = u"(no context) values";
inline constexpr char16_t kSConfigFileChanged[] = u"Config file has been changed by another process.";
inline constexpr char16_t kSRefreshIsRequired[] = u"Refresh is required";
// Values refused at Save by their setting's rules: the setting's caption, the value, the rule.
inline constexpr char16_t kSValueNotAnInteger[] = u"%s: \"%s\" is not a whole number from %d to %d";
inline constexpr char16_t kSValueNotMatchingMask[] = u"%s: \"%s\" does not match the pattern \"%s\"";
inline constexpr char16_t kSMaskUnusable[] = u"%s: the pattern \"%s\" cannot be used: %s";
inline constexpr char16_t kSNothingSaved[] = u"Nothing has been saved: correct the value and save again.";
// After a save that failed while writing: what was not written is still on the page.
inline constexpr char16_t kSUnsavedRowsKept[] =
    u"The changes not saved are still shown in Change mode: Save again once the cause is mended, or Cancel them.";
// The window closed while the page is in Change or Add mode.
inline constexpr char16_t kSCloseInChangeMode[] =
    u"The page is in Change mode and what was typed has not been saved. Close the window without saving it?";
inline constexpr char16_t kSUnableToCancelAdd[] =
    u"Unable to cancel Add- Config File has been changed by another process.";
// The parameter dialog that asks for a new context.
inline constexpr char16_t kSNewContextParamLine[] = u"New Context=";
inline constexpr char16_t kSNewContextParam[] = u"New Context";
inline constexpr char16_t kSAddNewContextTitle[] = u"Add New Context";
inline constexpr char16_t kSNewContextBlank[] = u"New context cannot be blank";
// A context that tag lists could not keep apart from its value or from the context-free line.
inline constexpr char16_t kSNewContextInvalid[] = u"A context cannot contain \"=\" or be \"(no context)\"";

// ---- Detail panels ---------------------------------------------------------------------------
inline constexpr char16_t kSRequired[] = u"Required";
inline constexpr char16_t kSOptional[] = u"Optional";
inline constexpr char16_t kSDefaultVaries[] = u"varies";
inline constexpr char16_t kSDefaultBlank[] = u"(blank)";
inline constexpr char16_t kSKeyUseAny[] = u"*";
inline constexpr char16_t kSOverridesValueTitleForSetting[] = u"(no context) value and overrides";
inline constexpr char16_t kSNoVariablesDefined[] = u"No variables defined";
inline constexpr char16_t kSVarBeginDefault[] = u"{";
inline constexpr char16_t kSVarEndDefault[] = u"}";

}  // namespace vrd::app_texts
