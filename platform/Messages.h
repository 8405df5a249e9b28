/*
 * Each message is an inline constexpr UTF-16 array, so every file that includes this one shares a
 * single definition. Format fills the placeholders with the caller's arguments in the order they
 * appear, and throws when an argument's kind does not match its placeholder.
 */
#pragma once
// The texts of the platform's own exceptions, each kept once. "%s" and "%d" are Format's.
namespace vrd::platform_texts {

// A line break inside a message: the system's own, so that a program that prints a message
// shows its lines, with no stray carriage return. Files keep the breaks their formats have.
inline constexpr char16_t SLineBreak[] = u"\n";

// DoFormat's error path fills this %s with the whole failing template, converted to UTF-16 when it
// was UTF-8.
inline constexpr char16_t SInvalidFormat[] = u"Format '%s' invalid or incompatible with argument";
inline constexpr char16_t SInvalidInteger[] = u"'%s' is not a valid integer value";
inline constexpr char16_t SInvalidFloat[] = u"'%s' is not a valid floating point value";

inline constexpr char16_t SDateEncodeError[] = u"Invalid argument to date encode";
inline constexpr char16_t STimeEncodeError[] = u"Invalid argument to time encode";
inline constexpr char16_t SDateDecodeError[] = u"Invalid argument to date decode";
inline constexpr char16_t SArgumentOutOfRange[] = u"Argument out of range";

inline constexpr char16_t SCodePageNotSupported[] = u"Code page %d is not supported";

// Takes the error number first, then the system's text for it.
inline constexpr char16_t SOSErrorText[] = u"%d: %s";
inline constexpr char16_t SReadError[] = u"Stream read error";
inline constexpr char16_t SWriteError[] = u"Stream write error";
inline constexpr char16_t SStreamSizeError[] = u"Stream size cannot be changed";
// In this group the first %s is the file name and the second a further reason text, filled in that
// order.
inline constexpr char16_t SFCreateErrorEx[] = u"Cannot create file \"%s\". %s";
inline constexpr char16_t SFOpenErrorEx[] = u"Cannot open file \"%s\". %s";
inline constexpr char16_t SFReadErrorEx[] = u"Cannot read file \"%s\". %s";
inline constexpr char16_t SFWriteErrorEx[] = u"Cannot write file \"%s\". %s";
inline constexpr char16_t SFSizeErrorEx[] = u"Cannot change the size of \"%s\". %s";

// The %d needs an integer argument; a text argument would make Format throw.
inline constexpr char16_t SListIndexError[] = u"List index out of bounds (%d)";
inline constexpr char16_t SDuplicateString[] = u"String list does not allow duplicates";
inline constexpr char16_t SSortedListError[] = u"Operation not allowed on sorted list";

inline constexpr char16_t SInvalidVarCast[] = u"Invalid variant type conversion";
inline constexpr char16_t SFileLockedByOther[] = u"The file is locked by another process";
inline constexpr char16_t SFileReplacedWhileLocking[] = u"The file was replaced while it was being locked";
// The in-place messages tell whether the old content survived a failed overwrite;
// SNewContentFolderNotFlushed reports new content already in place.
inline constexpr char16_t SInPlaceOldPutBack[] =
    u"The file was being written over in place; its old content has been put back";
inline constexpr char16_t SInPlaceOldLost[] =
    u"The file was being written over in place; its old content could not be put back";
inline constexpr char16_t SNewContentFolderNotFlushed[] =
    u"The new content is in the file, but its folder could not be flushed";
// SetVariable puts these two into AError when its checks fail; the characters they name match the
// sets it rejects in a value and in a name.
inline constexpr char16_t SEnvironmentValueNotStorable[] =
    u"An environment variable's value cannot hold a line break, a NUL character or a double quote";
inline constexpr char16_t SEnvironmentNameNotStorable[] =
    u"An environment variable's name cannot be empty or hold \"=\", a line break or a NUL character";

}  // namespace vrd::platform_texts
