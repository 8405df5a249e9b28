#pragma once
// Texts of custom panels and their XML-node actions, each kept once. "%s" is Format's.
namespace vrd::app_texts {

// The View menu whose items choose the visible detail panels.
inline constexpr char16_t kSSettingDetailMenu[] = u"Setting Detail";

// Queries of configuration documents.
inline constexpr char16_t kSStartNodeNil[] = u"StartNode cannot be nil (GetXPathElementsWithValidation)";
inline constexpr char16_t kSQueryAnyRoot[] = u"/*/";
inline constexpr char16_t kSQueryAnyRootRefused[] = u"queryXPath cannot start with /*/";
inline constexpr char16_t kSInvalidQueryPrefix[] = u"Invalid queryXpath before *: \"";

// The dialog rows of add and duplicate.
inline constexpr char16_t kSWildCardTagName[] = u"{WildCardTagName}";
inline constexpr char16_t kSWildCardSettingID[] = u"WildCardTagName";
inline constexpr char16_t kSUniqueAttributeSettingID[] = u"UniqueAttribute";
inline constexpr char16_t kSDuplicateRowStart[] = u"Duplicate=<readonly>";
inline constexpr char16_t kSReadOnlyStart[] = u"=<readonly>";
inline constexpr char16_t kSReadOnlyEnd[] = u"</readonly>";
inline constexpr char16_t kSSelectStart[] = u"=<select>";
inline constexpr char16_t kSSelectEnd[] = u"</select>";
inline constexpr char16_t kSSaveAs[] = u"Save As";
inline constexpr char16_t kSInsertBefore[] = u"Insert Before";
inline constexpr char16_t kSInsertBeforeRowStart[] = u"Insert Before=<select>=Please Select|";
inline constexpr char16_t kSInsertAfterEndRow[] = u"9999=Insert after end</select>";
inline constexpr char16_t kSInsertAfterEnd[] = u"Insert after end";
inline constexpr int kInsertAfterEndValue = 9999;
// Dialog captions.
inline constexpr char16_t kSAddCaption[] = u"Add";
inline constexpr char16_t kSDuplicateCaption[] = u"Duplicate";
inline constexpr char16_t kSRenameCaption[] = u"Rename";

// Refusals and failures of the XML-node actions.
inline constexpr char16_t kSNodeListNotFound[] = u"Unexpected Error = Panel Spec node of type  ntNodeList not found";
inline constexpr char16_t kSMustBeSelected[] = u" must be selected";
inline constexpr char16_t kSWildCardDataEntryMissing[] = u" DataEntry id=\"WildCardTagName\" is missing from PanelSpec";
inline constexpr char16_t kSCannotBeBlank[] = u"\"%s\" cannot be blank. ";
inline constexpr char16_t kSInsertBeforeMustBeSelected[] = u"\"Insert Before\" must be selected";
inline constexpr char16_t kSConfigFileChangedByAnotherProcess[] = u"Config File has been changed by another  process.";
inline constexpr char16_t kSAlreadyExists[] = u"%s \"%s\" already exists - please try again";
inline constexpr char16_t kSConfigFileNodeNil[] = u"Unexpected Error: Config file node for this node is nil";
inline constexpr char16_t kSInsertionFileIncorrect[] = u"The config file specified for the insertion \"%s\" is incorrect. It should be \"%s\"";
inline constexpr char16_t kSUnableToInsertNode[] = u"Unexpected Error: - unable to insert node";
inline constexpr char16_t kSValueCannotBeBlank[] = u"The value cannot be blank";
inline constexpr char16_t kSTheValue[] = u"The value \"";
inline constexpr char16_t kSValueAlreadyExistsEnd[] = u"\" already exists - please try again";
inline constexpr char16_t kSUnableTo[] = u"Unable to ";
inline constexpr char16_t kSDeleteConfigFileChanged[] = u"- Config File has been changed by another process.";
// A file entry whose settings give no file: the entry's caption, then the setting's ID.
inline constexpr char16_t kSMenuItemNamesNoSetting[] = u"\"%s\" names no file: it names no setting.";
inline constexpr char16_t kSMenuItemSettingNotFound[] =
    u"\"%s\" names no file: this page has no setting with the ID \"%s\".";
inline constexpr char16_t kSMenuItemSettingEmpty[] = u"\"%s\" names no file: the setting \"%s\" holds no value.";
// A delete-if-empty whose node has content by now: the node's caption.
inline constexpr char16_t kSNodeNotEmptyNotDeleted[] = u"\"%s\" is not empty and was not deleted";

}  // namespace vrd::app_texts
