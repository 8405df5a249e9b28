#pragma once
// The XML parser: turns UTF-8 text into nodes.
//
// TUtf8XmlNode::ReadFromStream reads one node and, for an element, its whole content, creating
// a child of the node's own class for every markup inside. The reader is lenient: what it does
// not recognise becomes character data or a "Special" node; only the conditions of the messages
// in XmlMessages.h stop it, with an EFilerError, and leave the node partly built. Values and
// attribute items are stored as they stand in the text (escaped, attribute values with their
// quotes).
//
// What is read is written back so that it reads the same: a processing instruction keeps its
// target (only "xml" and "xml-stylesheet" followed by white space or "?>" are the declaration
// and the stylesheet), a DOCTYPE's literals stay apart, and its internal subset keeps
// parameter-entity references as character data. Markup that no writing could give back (a
// start tag without a name after "<" and white space, a quoted value that would join another)
// raises EFilerError.
//
// The reading order is byte by byte as far as results can tell: the look-ahead after "<" (the
// tag table's match), the two-character step back before a child reads itself, and the look-
// ahead byte lost where a markup's rest is read straight from the stream. Underneath, the text
// is scanned in runs: TovParseSource gives the parser the stream's bytes as a window it scans
// without a call per byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TovCodecStream;
class TMemoryStream;

// What the characters after "<" open, with the text that closes the markup. The rows are in
// this order, which is also their index; opening texts match byte for byte (case counts).
struct TXmlTagRow {
  std::string_view Open;
  std::string_view Close;
  TXmlElementType Kind;
};
inline constexpr int kXmlTagRowCount = 12;
inline constexpr int kXmlTagNormal = 11;
inline constexpr TXmlTagRow XmlTagTable[kXmlTagRowCount] = {
    {"<![CDATA[", "]]>", TXmlElementType::xeCData},
    {"<!DOCTYPE", ">", TXmlElementType::xeDoctype},
    {"<!ELEMENT", ">", TXmlElementType::xeElement},
    {"<!ATTLIST", ">", TXmlElementType::xeAttList},
    {"<!ENTITY", ">", TXmlElementType::xeEntity},
    {"<!NOTATION", ">", TXmlElementType::xeNotation},
    {"<?xml-stylesheet", "?>", TXmlElementType::xeStylesheet},
    {"<?xml", "?>", TXmlElementType::xeDeclaration},
    {"<!--", "-->", TXmlElementType::xeComment},
    {"<!", ">", TXmlElementType::xeExclam},
    {"<?", "?>", TXmlElementType::xeQuestion},
    {"<", ">", TXmlElementType::xeNormal},
};

// A byte buffer that starts at 64 bytes and doubles whenever it needs more room. The room is
// not cleared, and a large buffer grows without its bytes being copied (the system moves its
// pages), so that a text of any length is collected in time linear in its length.
class TovStringBuilder {
 public:
  TovStringBuilder();
  ~TovStringBuilder();
  TovStringBuilder(const TovStringBuilder&) = delete;
  TovStringBuilder& operator=(const TovStringBuilder&) = delete;
  // Length 0; the room stays.
  void Clear() { FCurrentIdx = 0; }
  void AddChar(char Ch) {
    if (FCurrentIdx == FCapacity) Grow(1);
    FData[FCurrentIdx++] = Ch;
  }
  void AddString(std::string_view S);
  // Bytes AFirst.. (1-based) of the content, at most ALength and not past the end.
  Utf8String StringCopy(size_t AFirst, size_t ALength) const;
  Utf8String Value() const { return Utf8String(View()); }
  std::string_view View() const { return {FData, FCurrentIdx}; }
  // Byte Index (1-based); Index must lie in 1..Length.
  char Data(size_t Index) const { return FData[Index - 1]; }
  size_t GetLength() const { return FCurrentIdx; }

 private:
  void Grow(size_t AMore);
  char* FData = nullptr;  // owned: from malloc
  size_t FCapacity = 0;
  size_t FCurrentIdx = 0;
};

// The stream a node reads from, seen as a window of bytes. Over a codec stream the window is
// the codec's current run of decoded text (and a NUL byte reads as the end, as the codec's Read
// has it); over a memory stream it is the stream's memory; over any other stream, pieces read
// into a buffer of its own. The wrapped stream's position is brought up to date by Sync, by
// position queries and when the source is destroyed; in between it lags behind.
//
// As a stream the source reads, reports its position (the wrapped stream's, as if it had been
// read byte by byte) and steps back one or two characters with Seek(-1/-2, soCurrent).
class TovParseSource : public TStream {
 public:
  // AStream is not owned and must outlive the source; it must be able to seek back.
  explicit TovParseSource(TStream& AStream);
  ~TovParseSource() override;
  TovParseSource(const TovParseSource&) = delete;
  TovParseSource& operator=(const TovParseSource&) = delete;

  // The next byte; false at the end of the input.
  bool ReadChar(char& Ch) {
    if (FCur == FEnd && !Refill()) return false;
    Ch = *FCur++;
    return Ch != 0 || !FNulIsEnd;
  }
  // The bytes not yet read in the window, refilling it when it is used up; empty only at the
  // end. A NUL in it stands for the end when WindowHasNul.
  std::string_view Window() {
    if (FCur == FEnd) Refill();
    return {FCur, static_cast<size_t>(FEnd - FCur)};
  }
  // N must not exceed Window().size().
  void Skip(size_t N) { FCur += N; }
  // Whether the window holds a NUL that stands for the end.
  bool WindowHasNul() const { return FWindowHasNul; }
  // Gives back the last bytes read when they are ABytes and all still in the window; false
  // otherwise.
  bool Unread(std::string_view ABytes);
  // Back to the start of the last (N = 1) or second-last (N = 2) character read. The byte
  // before the last one read must be a character of its own, as "<" and white space are.
  void StepBack(int N) {
    if (FCur - FBegin >= N)
      FCur -= N;
    else
      StepBackOutOfWindow(N);
  }
  // Brings the wrapped stream's position up to the bytes read.
  void Sync();
  // Sync, and the window is read anew from the wrapped stream: a codec stream that changed its
  // encoding hands out other bytes from there on.
  void Forget();

  int64_t Read(void* Buffer, int64_t Count) override;
  // Raises EStreamError: a source reads only.
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FStream.GetSize(); }

  // The tree depth of the node being read, as the root level counts it (0).
  int Depth() const { return FDepth; }
  void SetDepth(int ADepth) { FDepth = ADepth; }
  // Whether the element being read keeps every white-space run (xml:space="preserve" on it or
  // on the nearest element above it that has xml:space).
  bool PreserveSpace() const { return FPreserveSpace; }
  void SetPreserveSpace(bool AValue) { FPreserveSpace = AValue; }
  // Whether the nodes being read stand in a DOCTYPE's internal subset.
  bool InSubset() const { return FInSubset; }
  void SetInSubset(bool AValue) { FInSubset = AValue; }

  // Buffers the parser reuses from node to node.
  TovStringBuilder& Builder() { return FBuilder; }
  std::string& CharData() { return FCharData; }

 private:
  enum class TMode { Codec, Memory, Pieces };
  bool Refill();
  void StepBackOutOfWindow(int N);

  TStream& FStream;
  TovCodecStream* FCodec = nullptr;    // FStream when it is a codec stream
  TMemoryStream* FMemory = nullptr;    // FStream when it is a memory stream
  TMode FMode;
  bool FNulIsEnd = false;
  bool FWindowHasNul = false;
  const char* FBegin = nullptr;  // window start: the wrapped stream stands here
  const char* FCur = nullptr;
  const char* FEnd = nullptr;
  int64_t FBase = 0;             // Memory, Pieces: the wrapped stream's position at FBegin
  std::vector<char> FPiece;      // Pieces: the bytes read ahead
  int FDepth = 0;
  bool FPreserveSpace = false;
  bool FInSubset = false;
  TovStringBuilder FBuilder;
  std::string FCharData;
};

// Hands out the bytes of Surplus (text read ahead) before it reads from the source.
class TovSurplusReader {
 public:
  // AStream is not owned.
  explicit TovSurplusReader(TovParseSource& AStream) : FStream(AStream) {}

  // 1 and the next byte, or 0 at the end of the input.
  int ReadChar(char& Ch);
  // True and the first byte that is not tab, LF, CR or blank; false when the input ends first.
  bool ReadCharSkipBlanks(char& Ch) {
    if (FSurplus.empty()) {
      const std::string_view w = FStream.Window();
      if (!w.empty() && static_cast<unsigned char>(w[0]) > ' ') return FStream.ReadChar(Ch);
    }
    return SkipBlanksAndRead(Ch);
  }
  const Utf8String& GetSurplus() const { return FSurplus; }
  void SetSurplus(std::string_view AValue) { FSurplus = AValue; }
  TovParseSource& Stream() const { return FStream; }

 private:
  bool SkipBlanksAndRead(char& Ch);

  TovParseSource& FStream;
  Utf8String FSurplus;
};

// The routines of the parser, open for tests.
namespace xmlparse {

// The "<" has been read: the index of the tag table's row the next bytes open. The bytes read
// after the row's opening text (the look-ahead) become the reader's Surplus.
int ReadOpenTag(TovSurplusReader& AReader);
// Reads through the reader up to EndText; with ASkipQuotes a quoted run ends nothing. True and
// the text before EndText in AValue; false at the end of the input, AValue unchanged. AValue is
// valid until the reader's source is read again.
bool ReadStringUntil(TovSurplusReader& AReader, std::string_view EndText, std::string_view& AValue,
                     bool ASkipQuotes);
// The same for a one-byte terminator, quotes always respected, straight from the source.
bool ReadQuotedUntil(TovParseSource& S, char ATerminator, std::string_view& AValue);
// Start := max(1, Start), End := min(length + 1, End), then both move inwards over white space;
// true when Start < End. Positions are 1-based bytes.
bool TrimPositions(std::string_view AText, int64_t& AStart, int64_t& AEnd);
// Splits the bytes AStart..AEnd-1 at white space outside quotes and joins "=" and quoted values
// to the token they belong to ("a = '1'" is one token). An empty range leaves AList as it was.
void ParseAttributes(std::string_view AText, int64_t AStart, int64_t AEnd, std::vector<Utf8String>& AList);
// Name (or, for a declaration and a stylesheet, the fixed name) and attribute items of ANode
// from the tag text AStart..AEnd-1. Raises EFilerError "Missing element name".
void ParseTag(TUtf8XmlNode& ANode, std::string_view AText, int64_t AStart, int64_t AEnd);
// Start tags of the common shape are scanned with AVX2 and BMI where the processor has them.
// For the tests: AWide false makes every processor scan them the baseline way, true the wide way
// again; the result tells whether the wide way is now in use (false where the processor lacks it).
bool UseWideScan(bool AWide);

}  // namespace xmlparse

}  // namespace vrd
