#pragma once
// Texts of the value-list editor and its data-entry form, each kept once. "%s" is Format's.
namespace vrd::controls_texts {

inline constexpr char16_t kSTagListKeyValuesIsNil[] = u"OVValueListEditor.TagListKeyValues is nil";

// Defaults of the editor.
inline constexpr char16_t kSDefaultKeyTitle[] = u"name";
inline constexpr char16_t kSDefaultValueTitle[] = u"value";
inline constexpr char16_t kSDefaultKeyNickName[] = u"item";
inline constexpr char16_t kSDefaultFontName[] = u"Segoe UI";

// The emphasised part of a value title.
inline constexpr char16_t kSEmStart[] = u"<em>";
inline constexpr char16_t kSEmEnd[] = u"</em>";

// The actions, as the pop-up menu shows them and as DoValueListAction takes them.
inline constexpr char16_t kSActionAdd[] = u"Add";
inline constexpr char16_t kSActionInsert[] = u"Insert";
inline constexpr char16_t kSActionDelete[] = u"Delete";
inline constexpr char16_t kSActionRename[] = u"Rename";
inline constexpr char16_t kSActionChange[] = u"Change";
inline constexpr char16_t kSActionAddOverride[] = u"Add Override";
inline constexpr char16_t kSActionRemoveOverride[] = u"Remove Override";
// A menu caption that stands for a separator.
inline constexpr char16_t kSMenuSeparator[] = u"-";

// The data-entry form.
inline constexpr char16_t kSAccept[] = u"Accept";
inline constexpr char16_t kSCancel[] = u"Cancel";
// The first item of a key or value list: nothing picked yet.
inline constexpr char16_t kSPleaseSelect[] = u"=Please Select";
// Key nickname and key title.
inline constexpr char16_t kSKeyCannotBeBlank[] = u"%s \"%s\" cannot be blank";
// Key nickname and the entered name.
inline constexpr char16_t kSKeyExists[] = u"The %s \"%s\" already exists";
// Key title.
inline constexpr char16_t kSCannotRenameToSame[] = u"cannot rename to the same %s";

}  // namespace vrd::controls_texts
