#pragma once
// The contexts a configuration document uses: the values of every `context="..."` that its
// written text holds, collected while the document is written, a piece at a time, so that the
// text itself is never kept.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "veredav/platform/StringList.h"
#include "veredav/platform/Streams.h"

namespace vrd {

class TUtf8OvXml;

// A write-only stream that finds, in the bytes written to it, what the context pattern
// \scontext="(.*?)" finds with the regular-expression component's defaults (caseless, dot
// matching line breaks): a white-space character (blank, tab, line feed, vertical tab, form
// feed or carriage return), "context" in any case, "=\"", then everything up to the next
// double quote, line breaks included. A search goes on after the closing quote of the match
// before it. Each value goes into Values, a sorted list that ignores case and duplicates, so a
// value that differs from an earlier one only in case counts once, in the form met first.
class TContextValueCollector : public TStream {
 public:
  TContextValueCollector();

  // Nothing can be read back: 0.
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Any seek gives the number of bytes written, without moving.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

  TStringList& Values() { return FValues; }

 private:
  // Whether the 9 bytes that end with the double quote at AQuote of AData (a Count-byte piece)
  // are "context=\"" after a white-space character that is not part of an earlier match.
  bool OpensValue(const char* AData, int64_t AQuote) const;
  void AddValue();

  TStringList FValues;
  // Values already given to FValues, byte for byte, so that a repeated one is not converted.
  std::unordered_set<std::string> FSeen;
  int64_t FWritten = 0;
  // The first position at which the white space of a new match may stand.
  int64_t FResume = 0;
  // Inside a value: its bytes so far.
  bool FInValue = false;
  std::string FValue;
  // The last bytes written before the piece being read, for a match that began in them.
  std::string FTail;
};

// The contexts of ADocument: the document written as WriteToStream writes it, searched as
// TContextValueCollector searches.
TStringList DocumentContextValues(TUtf8OvXml& ADocument);

}  // namespace vrd
