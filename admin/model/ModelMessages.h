#pragma once
// Texts of the panel specification and tag-list models, each kept once. "%s" and "%d" are
// Format's.
namespace vrd {

// The key and line name of the context-free value of a tag-list key.
inline constexpr char16_t kSNoContextKey[] = u"(no context)";
// What a key is called in the messages of the overrides-by-context editor.
inline constexpr char16_t kSContextValueNickName[] = u"context value";

// Range check of key indexes: the index, the operation, the highest valid index.
inline constexpr char16_t kSKeyIndexOutOfRange[] = u"KeyIndex value %d is out of range in %s. Should be between 0 and %d";
// The operations named by the range check.
inline constexpr char16_t kSOpAddKey[] = u"AddKey";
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

}  // namespace vrd
