/*
 * Holds the fixed message texts of the panel specification loader, the shared-spec expander, node
 * and setting reading, location IDs and the tag-list key editor, as UTF-16 constants each defined
 * once. Many texts are fragments rather than whole sentences. A fragment ending with an opening
 * quote has a value appended after it, and a partner text starting with the closing quote finishes
 * the sentence. Texts with "%s" or "%d" are templates for Format, filled in the order of their
 * placeholders.
 */
#pragma once
// Texts of the panel specification and tag-list models, each kept once. "%s" and "%d" are
// Format's.
namespace vrd::model_texts {

// The key and line name of the context-free value of a tag-list key.
inline constexpr char16_t kSNoContextKey[] = u"(no context)";
// What a key is called in the messages of the overrides-by-context editor.
inline constexpr char16_t kSContextValueNickName[] = u"context value";

// Range check of key indexes: the index, the operation, the highest valid index.
inline constexpr char16_t kSKeyIndexOutOfRange[] = u"KeyIndex value %d is out of range in %s. Should be between 0 and %d";
// The operations named by the range check.
inline constexpr char16_t kSOpAddKey[] = u"AddKey";
// These operation names fill the "%s" of kSKeyIndexOutOfRange. With index 5, kSOpAddKey and
// highest index 3, it reads: KeyIndex value 5 is out of range in AddKey. Should be between 0 and
// 3.
inline constexpr char16_t kSOpDeleteKey[] = u"DeleteKey";
inline constexpr char16_t kSOpGetKey[] = u"GetKey";
inline constexpr char16_t kSOpGetSelectedKey[] = u"GetSelectedKey";
inline constexpr char16_t kSOpGetKeyName[] = u"GetKeyName";
inline constexpr char16_t kSOpGetDataEntryParams[] = u"GetDataEntryParams";
inline constexpr char16_t kSOpMoveKeyPosition[] = u"MoveKeyPosition";
inline constexpr char16_t kSOpSetKeyIndex[] = u"SetKeyIndex";

// Name problems of tag-list keys.
inline constexpr char16_t kSKeyAlreadyExists[] = u"\"%s\" already exists.";
inline constexpr char16_t kSKeyNotFound[] = u"Key \"%s\" not found";
inline constexpr char16_t kSNewKeyNameAlreadyExists[] = u"New Keyname \"%s\" already exists";

// The overrides text with no key selected: the key's nickname.
inline constexpr char16_t kSNoKeySelectedForOverrides[] = u"=No %s is currently selected for overrides to be displayed";
// The display of a select value that no option names: the raw value.
inline constexpr char16_t kSInvalidSelectValue[] = u"(invalid value: \"%s\")";

// ---- Panel specification: loader -----------------------------------------------------------
inline constexpr char16_t kSIsARequiredAttribute[] = u" is a required attribute";
// Begins with a closing quote, so it follows an opening quote and a value. kSIsARequiredAttribute
// differs: its leading space lets it follow a bare attribute name.
inline constexpr char16_t kSIsInvalid[] = u"\" is invalid";
inline constexpr char16_t kSPanelSpecSource[] = u"PanelSpec";
inline constexpr char16_t kSRequiredConfigFilesMissing[] = u"Required node is missing: <configfiles...";
inline constexpr char16_t kSUnableToCreateOrvanix[] = u"Unable to create Orvanix component for Branch ";
inline constexpr char16_t kSRequiredNewPanel[] = u"Required node \"newpanel\" not found.";
inline constexpr char16_t kSRequiredTreeView[] = u"Required node \"newpanel/treeview\" not found.";
inline constexpr char16_t kSRequiredTreeNode[] = u"Required node \"newpanel/treeview/node\" not found.";
inline constexpr char16_t kSErrorReadingConfigFile[] = u"Error reading configuration file for the following key:";
// The branch, group and key fragments each leave a quote open for the value appended after them,
// to follow kSErrorReadingConfigFile.
inline constexpr char16_t kSBranchIs[] = u" Branch=\"";
inline constexpr char16_t kSGroupIs[] = u" Group=\"";
inline constexpr char16_t kSKeyIs[] = u" Key=\"";
inline constexpr char16_t kSDetail[] = u"Detail:";
inline constexpr char16_t kSErrorReloadingConfigFiles[] = u"Error re-loading config file(s)";
// Read with kSNotFoundDot around a file name, it gives: ConfigFilesXsdSummaries filename="x.xml"
// not found.
inline constexpr char16_t kSXsdSummariesNotFound[] = u"ConfigFilesXsdSummaries filename=\"";
inline constexpr char16_t kSNotFoundDot[] = u"\" not found.";
inline constexpr char16_t kSBranchKeyboxKey[] = u"See Config Setting";
// Each text ends with an opening quote for the configuration file ID. The three word refusals to
// add an ID already registered, to remove an unknown ID, and to remove one of the fixed entries
// rather than a dynamic one.
inline constexpr char16_t kSAddExistingConfigFileID[] = u"Attempt to add existing ConfigFileID \"";
inline constexpr char16_t kSRemoveInvalidConfigFileID[] = u"Attempt to remove Invalid ConfigFileID \"";
inline constexpr char16_t kSRemoveFixedConfigFileID[] = u"Attempt to remove fixed ConfigFileID \"";

// The error panel.
inline constexpr char16_t kSErrorPanelDisabled[] = u"Error - Panel Disabled";
inline constexpr char16_t kSErrorRefresh[] = u"Refresh";
// "%s" takes the file name, giving for example: Error in file "panel.xml".
inline constexpr char16_t kSErrorInFile[] = u"Error in file \"%s\"";
inline constexpr char16_t kSEditFile[] = u"Edit file";
inline constexpr char16_t kSViewFile[] = u"View file";
inline constexpr char16_t kSOpenFilesFolder[] = u"Open file's folder";

// ---- Panel specification: shared specs -----------------------------------------------------
inline constexpr char16_t kSSharedSpecIdIs[] = u"<sharedspec id=\"";
// Closes kSSharedSpecIdIs around an id, giving for example: <sharedspec id="common"> not found.
inline constexpr char16_t kSSharedSpecNotFound[] = u"\"> not found.";

// ---- Panel specification: nodes --------------------------------------------------------------
inline constexpr char16_t kSStatusNotLoaded[] = u"Not Loaded";
inline constexpr char16_t kSStatusFileNotFound[] = u"File Not Found";
inline constexpr char16_t kSStatusErrorLoadingFile[] = u"Error Loading File";
inline constexpr char16_t kSStatusPanelSpecError[] = u"Panel Spec Error";
inline constexpr char16_t kSStatusLoadedOK[] = u"Loaded OK";
inline constexpr char16_t kSLabelConfigFolderID[] = u"ConfigFolderID";
inline constexpr char16_t kSLabelConfigFileNameID[] = u"ConfigFileNameID";
inline constexpr char16_t kSLabelConfigFileID[] = u"ConfigFileID";
// Closes the quote of a value and opens one for what it evaluated to. kSThenTo leaves its quote
// open for a further step.
inline constexpr char16_t kSEvaluatedTo[] = u"\" evaluated to \"";
inline constexpr char16_t kSThenTo[] = u" then to \"";
inline constexpr char16_t kSForConfigFolderNode[] = u" for node with type=\"configfolder\"";
inline constexpr char16_t kSConfigFilePrefix[] = u"ConfigFile ";
inline constexpr char16_t kSConfigFileNotFound[] = u" not found..";

// ---- Panel specification: groups and location IDs -------------------------------------------
inline constexpr char16_t kSLocationID[] = u"Config Folder/Filename location ID \"";
// Each ending starts with the closing quote of kSLocationID, giving for example: Config
// Folder/Filename location ID "Logs" already exists.
inline constexpr char16_t kSLocationAlreadyExists[] = u"\" already exists";
inline constexpr char16_t kSLocationAlreadyDeleted[] = u"\" has already been deleted";
inline constexpr char16_t kSLocationNotFound[] = u"\" not found so node using this ID cannot be set";
inline constexpr char16_t kSItemConfigFileIDMissing[] = u"ConfigFileID must be specified for item tag ";
inline constexpr char16_t kSContextNotSpecified[] = u"not specified";

// ---- Panel specification: settings -----------------------------------------------------------
inline constexpr char16_t kSCustomTypeIs[] = u"Custom type \"";
// Closes the quote opened by kSCustomTypeIs; the node follows it.
inline constexpr char16_t kSCustomTypeNotFound[] = u"\"not found for node ";
inline constexpr char16_t kSTagListTagNameNotFound[] = u"tagListTagName not found for node ";
inline constexpr char16_t kSConfigFolderIDBlank[] = u"configFolderID cannot be blank for settingtype \"configFolder\"";
inline constexpr char16_t kSConfigFileNameIDBlank[] =
    u"configFileNameID cannot be blank for settingtype \"configFileName\"";
inline constexpr char16_t kSCannotSetPrimaryConfigFileID[] = u"cannot set SettingConfigFileID for primary setting";
inline constexpr char16_t kSCannotSetPrimaryXPath[] = u"cannot set SettingXPath for primary setting";
inline constexpr char16_t kSUnknownSpecialType[] = u"Error - unknown special type";
// A key item whose value the branch keybox does not hold: the key group and the key.
inline constexpr char16_t kSKeyNotInBranchKeybox[] =
    u"Key \"%s/%s\" has no entry of its own in the branch keybox, so its value cannot be changed here";
// This template and the fallback below share the kSUnspecifiedMarker prefix "(unspecified", so a
// display text starting with that prefix marks either case. Format with "10" gives: (unspecified;
// defaults to "10").
inline constexpr char16_t kSUnspecifiedDefaultsTo[] = u"(unspecified; defaults to \"%s\")";
inline constexpr char16_t kSUnspecifiedDefaultUnknown[] = u"(unspecified; default unknown)";
inline constexpr char16_t kSUnspecifiedMarker[] = u"(unspecified";
inline constexpr char16_t kSInvalidOptionValue[] = u"(invalid value \"%s\")";
// A leading "=" leaves the name part of a name=value line empty, as kSValuesAsShownAbove also
// does. kSNoContextLine is kSNoContextKey with the "=" after it, ready for a value.
inline constexpr char16_t kSContextNotApplicable[] = u"=Context is not applicable for this setting";
inline constexpr char16_t kSNoContextLine[] = u"(no context)=";
inline constexpr char16_t kSValuesAsShownAbove[] = u"= values as shown above";
// Two options separated by "|", each a name=value pair with identical sides.
inline constexpr char16_t kSBooleanOptions[] = u"true=true|false=false";
inline constexpr char16_t kSPleaseSelect[] = u"Please Select";
// With this nickname, kSNoKeySelectedForOverrides reads "=No item is currently selected…".
// kSKeyValueNotNumber with the value "abc" reads: The item value "abc" is not a number.
inline constexpr char16_t kSDefaultKeyNickName[] = u"item";
// A typed key's value refused: the key nickname and the value.
inline constexpr char16_t kSKeyValueNotWholeNumber[] = u"The %s value \"%s\" is not a whole number";
inline constexpr char16_t kSKeyValueNotNumber[] = u"The %s value \"%s\" is not a number";
inline constexpr char16_t kSKeyValueNotBoolean[] = u"The %s value \"%s\" is neither true nor false";

}  // namespace vrd::model_texts
