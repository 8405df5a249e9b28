/*
 * Holds the error texts of the codec and buffered streams as inline constexpr narrow C strings in
 * namespace vrd. Being inline variables, they have one definition shared by every file that
 * includes this header, so each pointer has the same value everywhere.
 */
#pragma once
// Messages of the codec and buffered streams, each kept once.

namespace vrd {

inline constexpr const char* kSEncodingStreamUnassigned = "Encoding stream unassigned";
inline constexpr const char* kSUnsupportedStringEncoding = "Unsupported string encoding";
inline constexpr const char* kSCannotReadFromWriteStream = "Cannot read from a conversion stream opened for writing";
inline constexpr const char* kSCannotWriteToReadStream = "Cannot write to an UTF stream opened for reading";
inline constexpr const char* kSCannotReadMultipleChars = "Cannot read multiple chars from conversion stream at once";
inline constexpr const char* kSCannotSeekCodecStream = "Cannot perform seek on codec stream";
inline constexpr const char* kSCannotSeekBeforeReadWrite = "Cannot seek before reading or writing in conversion stream";
inline constexpr const char* kSCannotWriteToOutputStream = "Cannot write to output stream";

}  // namespace vrd
