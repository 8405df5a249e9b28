#include "veredav/Source/xml/CodecStreams.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>


#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Strings.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

using E = TStringEncodingType;

struct TEncodingRow {
  unsigned char Bytes[4];
  size_t Length;
  TStringEncodingType Encoding;
  bool Mark;
};

// Searched in this order when reading and when writing.
constexpr TEncodingRow kEncodingRows[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, E::seUCS4BE, true},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, E::seUCS4LE, true},
    {{0x00, 0x00, 0xFF, 0xFE}, 4, E::seUCS4_2143, true},
    {{0xFE, 0xFF, 0x00, 0x00}, 4, E::seUCS4_3412, true},
    {{0xFE, 0xFF}, 2, E::seUTF16BE, true},
    {{0xFF, 0xFE}, 2, E::seUTF16LE, true},
    {{0xEF, 0xBB, 0xBF}, 3, E::seUTF8, true},
    {{0x00, 0x00, 0x00, 0x3C}, 4, E::seUCS4BE, false},
    {{0x3C, 0x00, 0x00, 0x00}, 4, E::seUCS4LE, false},
    {{0x00, 0x00, 0x3C, 0x00}, 4, E::seUCS4_2143, false},
    {{0x00, 0x3C, 0x00, 0x00}, 4, E::seUCS4_3412, false},
    {{0x00, 0x3C, 0x00, 0x3F}, 4, E::seUTF16BE, false},
    {{0x3C, 0x00, 0x3F, 0x00}, 4, E::seUTF16LE, false},
    // "<?xm" without a mark: 8-bit until the declaration says otherwise, when it opens one
    // (see OpensDeclaration).
    {{0x3C, 0x3F, 0x78, 0x6D}, 4, E::seAnsi, false},
    {{0x4C, 0x6F, 0xA7, 0x94}, 4, E::seEBCDIC, false},
};

// Whether the first AGot bytes at P open an XML declaration: "<?xml" and white space (or the
// "?" of a bare "<?xml?>"), as the parser reads one. Only a declaration names an encoding;
// "<?xml-stylesheet" or "<?xmp" is a processing instruction.
bool OpensDeclaration(const char* P, size_t AGot) {
  return AGot >= 6 && std::memcmp(P, "<?xml", 5) == 0 &&
         (P[5] == ' ' || P[5] == '\t' || P[5] == '\r' || P[5] == '\n' || P[5] == '?');
}

// Neither read nor written at all; seUCS4LE fails only at its first character.
bool IsRefused(TStringEncodingType Encoding) {
  return Encoding == E::seUCS4BE || Encoding == E::seUCS4_2143 || Encoding == E::seUCS4_3412 ||
         Encoding == E::seEBCDIC;
}

constexpr bool IsContinuation(unsigned char B) { return (B & 0xC0) == 0x80; }

// The length of a UTF-8 sequence as its lead byte announces it.
constexpr size_t Utf8LeadLength(unsigned char B) {
  if (B < 0x80) return 1;
  if (B >= 0xF0 && B <= 0xF7) return 4;
  return (B & 0x20) != 0 ? 3 : 2;
}

// The bytes of the character at P[At] when reading: a lead byte from 0xC0 with the continuation
// bytes that follow it, as many as it announces; any other byte alone. So a stray byte never
// takes the "<" after it into its character.
size_t Utf8CharLength(const unsigned char* P, size_t At, size_t N) {
  if (P[At] < 0xC0) return 1;
  const size_t want = Utf8LeadLength(P[At]);
  size_t length = 1;
  while (length < want && At + length < N && IsContinuation(P[At + length])) ++length;
  return length;
}

// The start of the character that holds byte K of UTF-8 text P, the characters taken as
// Utf8CharLength takes them one after the other from P[0]: a continuation byte belongs to the
// lead byte at most three bytes before it when only continuation bytes lie between and the lead
// announces that many; otherwise it stands alone.
size_t Utf8CharStartAt(const unsigned char* P, size_t K) {
  if (!IsContinuation(P[K])) return K;
  for (size_t back = 1; back <= 3 && back <= K; ++back) {
    const unsigned char b = P[K - back];
    if (IsContinuation(b)) continue;
    return b >= 0xC0 && Utf8LeadLength(b) > back ? K - back : K;
  }
  return K;
}

// Writes the UTF-8 form of C at Out (U+FFFD for surrogates and values past U+10FFFF) and gives
// its length; the platform's AppendUtf8 appends to a string, this one fills a run in place.
size_t PutUtf8(char* Out, char32_t C) {
  if (C < 0x80) {
    Out[0] = static_cast<char>(C);
    return 1;
  }
  if (C < 0x800) {
    Out[0] = static_cast<char>(0xC0 | (C >> 6));
    Out[1] = static_cast<char>(0x80 | (C & 0x3F));
    return 2;
  }
  if ((C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF) C = 0xFFFD;
  if (C < 0x10000) {
    Out[0] = static_cast<char>(0xE0 | (C >> 12));
    Out[1] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out[2] = static_cast<char>(0x80 | (C & 0x3F));
    return 3;
  }
  Out[0] = static_cast<char>(0xF0 | (C >> 18));
  Out[1] = static_cast<char>(0x80 | ((C >> 12) & 0x3F));
  Out[2] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
  Out[3] = static_cast<char>(0x80 | (C & 0x3F));
  return 4;
}

struct TUtf8Form {
  unsigned char Length;
  char Bytes[3];
};

// The UTF-8 forms of the 256 bytes of an 8-bit code page.
std::array<TUtf8Form, 256> AnsiForms(int ACodePage) {
  const char16_t* table = CodePageTable(ACodePage);
  if (table == nullptr) throw EStreamError(kSUnsupportedStringEncoding);
  std::array<TUtf8Form, 256> forms{};
  for (size_t b = 0; b < 256; ++b) forms[b].Length = static_cast<unsigned char>(PutUtf8(forms[b].Bytes, table[b]));
  return forms;
}

// The length of the valid UTF-8 at the start of S: whole characters in their shortest form, no
// surrogates, nothing past U+10FFFF.
size_t ValidUtf8Length(std::string_view S) {
  size_t pos = 0;
  while (pos < S.size()) {
    if (static_cast<unsigned char>(S[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const size_t start = pos;
    if (DecodeUtf8(S, pos) == 0xFFFD && S.substr(start, pos - start) != "\xEF\xBF\xBD") return start;
  }
  return pos;
}

// The length of S without a well-formed start of a UTF-8 sequence at its end whose last bytes
// are still to come.
size_t CompleteUtf8Length(std::string_view S) {
  const size_t n = S.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(S[n - back]);
    if (!IsContinuation(b)) return b >= 0xC2 && b <= 0xF4 && Utf8LeadLength(b) > back ? n - back : n;
  }
  return n;
}

}  // namespace

// ---- TovCodecStream --------------------------------------------------------------------------

TovCodecStream::TovCodecStream(TStream* AStream) : FStream(AStream) {}


int64_t TovCodecStream::Read(void* Buffer, int64_t Count) {
  if (Count != 1) throw EStreamError(kSCannotReadMultipleChars);
  const char b = ReadByte();
  if (b == 0) return 0;
  *static_cast<char*>(Buffer) = b;
  return 1;
}

int64_t TovCodecStream::Write(const void* Buffer, int64_t Count) {
  if (FMode == TovStreamModeType::umRead) throw EStreamError(kSCannotWriteToReadStream);
  if (FMode == TovStreamModeType::umUnknown) PrepareWrite();
  if (Count <= 0) return 0;
  WriteBytes(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
  return Count;
}

int64_t TovCodecStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FMode == TovStreamModeType::umUnknown) throw EStreamError(kSCannotSeekBeforeReadWrite);
  if (Origin == TSeekOrigin::soBeginning) return 0;
  if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
    return FMode == TovStreamModeType::umRead ? ReadPosition() : FStream->GetPosition();
  if (Offset == 0 && Origin == TSeekOrigin::soEnd) return FStream->GetSize();
  if (FMode == TovStreamModeType::umRead && Origin == TSeekOrigin::soCurrent && (Offset == -1 || Offset == -2)) {
    StepBack(static_cast<int>(-Offset));
    return 0;
  }
  throw EStreamError(kSCannotSeekCodecStream);
}

std::string_view TovCodecStream::PeekRun() {
  if (FCur == FEnd) {
    PrepareRead();
    NextRun();
  }
  return {FCur, static_cast<size_t>(FEnd - FCur)};
}

void TovCodecStream::SetEncoding(TStringEncodingType Value) { Switch(Value, FCodePage); }

void TovCodecStream::SetCodePage(int Value) { Switch(FEncoding, Value); }

void TovCodecStream::Switch(TStringEncodingType AEncoding, int ACodePage) {
  const bool sameText = AEncoding == FEncoding && (AEncoding != E::seAnsi || ACodePage == FCodePage);
  if (FMode != TovStreamModeType::umRead || sameText) {
    FEncoding = AEncoding;
    FCodePage = ACodePage;
    return;
  }
  const int64_t pos = ReadPosition();
  const int64_t back1 = CharStartBack(1, nullptr);
  const int64_t back2 = CharStartBack(2, nullptr);
  FEncoding = AEncoding;
  FCodePage = ACodePage;
  Restart(pos);
  FBackRaw1 = back1;
  FBackRaw2 = back2;
}

void TovCodecStream::ApplyNoDeclaration() {
  if (!FXmlStart || FEncoding != E::seAnsi || FCodePage != CP_ACP) return;
  const int64_t at = ReadPosition();
  bool valid;
  if (FMemory != nullptr) {
    const int64_t size = FMemory->GetSize();
    const std::string_view rest(FMemory->Memory() + std::min(at, size), static_cast<size_t>(size - std::min(at, size)));
    valid = ValidUtf8Length(rest) == rest.size();
  } else {
    const int64_t back = FStream->GetPosition();
    FStream->Seek(at, TSeekOrigin::soBeginning);
    valid = StreamRestIsUtf8({});
    FStream->Seek(back, TSeekOrigin::soBeginning);
  }
  if (valid) Switch(E::seUTF8, FCodePage);
}

void TovCodecStream::ApplyDeclaredEncoding(std::optional<std::string_view> AEncoding) {
  if (FWriteBom || !FEightBitStart) return;
  if (!AEncoding || SameText8(*AEncoding, "UTF-8")) {
    Switch(E::seUTF8, FCodePage);
    return;
  }
  if (const int codePage = EncodingCodePageOfName(*AEncoding); codePage != 0)
    Switch(E::seAnsi, codePage);
  else if (FGuessedUtf8)
    Switch(E::seAnsi, CP_ACP);
}

TovCodecStream::TRawText TovCodecStream::FetchRaw() {
  if (FMemory != nullptr) {
    // The whole text is held already: a page of it at a time, in place.
    FRawBase += FCarryAt;
    FCarryAt = 0;
    const size_t n = std::min(FCarry, kRawPage);
    return {std::string_view(FRawBase, n), n == FCarry};
  }
  // Half a page or more still held (after a restart) is decoded where it stands before anything
  // more is read; less is moved to the front, to be followed by the next page.
  if (FCarry >= kRawPage / 2) {
    FRawBase += FCarryAt;
    FCarryAt = 0;
    return {std::string_view(FRawBase, FCarry), false};
  }
  if (FRawBase + FCarryAt != FRawBuf.data() && FCarry > 0) std::memmove(FRawBuf.data(), FRawBase + FCarryAt, FCarry);
  FCarryAt = 0;
  FRawBuf.Reserve(FCarry + kRawPage, FCarry);
  FRawBase = FRawBuf.data();
  FFetched = std::max<int64_t>(0, FStream->Read(FRawBuf.data() + FCarry, static_cast<int64_t>(kRawPage)));
  return {std::string_view(FRawBuf.data(), FCarry + static_cast<size_t>(FFetched)), FFetched == 0};
}

char* TovCodecStream::RunBuffer(size_t AMaxSize) {
  FRun.Reserve(AMaxSize, 0);
  FRunStart = FCur = FEnd = FRun.data();
  return FRun.data();
}

uint32_t* TovCodecStream::RawEndBuffer(size_t AMaxSize) {
  FRawEnd.Reserve(AMaxSize, 0);
  return FRawEnd.data();
}

void TovCodecStream::EndRun(size_t AUsed, size_t ASize, bool AIdentity) {
  const size_t fetched = FCarry + static_cast<size_t>(FFetched);
  FCarry = fetched - AUsed;
  FCarryAt = AUsed;
  FRawNext = FRunRaw + static_cast<int64_t>(AUsed);
  FIdentity = AIdentity;
  FCur = FRunStart;
  FEnd = FCur + ASize;
}

void TovCodecStream::EndRunInPlace(size_t AUsed, bool AIdentity) {
  FRunStart = FRawBase;
  EndRun(AUsed, AUsed, AIdentity);
}

void TovCodecStream::NoteUnicodeLoss() {
  if (FWarningUnicodeLoss) return;
  FWarningUnicodeLoss = true;
  if (FOnUnicodeLoss) FOnUnicodeLoss(*this);
}

void TovCodecStream::WriteOut(const void* Buffer, size_t Count) {
  if (Count > 0 && FStream->Write(Buffer, static_cast<int64_t>(Count)) != static_cast<int64_t>(Count))
    throw EStreamError(kSCannotWriteOutputStream);
}

char TovCodecStream::ReadByteSlow() {
  PrepareRead();
  NextRun();
  return FCur != FEnd ? *FCur++ : 0;
}

void TovCodecStream::PrepareRead() {
  if (FMode == TovStreamModeType::umUnknown) Detect();
  else if (FMode == TovStreamModeType::umWrite) throw EStreamError(kSCannotReadFromWriteStream);
}

void TovCodecStream::PrepareWrite() {
  if (FStream == nullptr) throw EStreamError(kSEncodingStreamUnassigned);
  FMode = TovStreamModeType::umWrite;
  if (IsRefused(FEncoding)) throw EStreamError(kSUnsupportedStringEncoding);
  FWriteBom = false;
  for (const TEncodingRow& row : kEncodingRows) {
    if (row.Encoding != FEncoding) continue;
    if (row.Mark && FEncoding != E::seUTF8) {
      WriteOut(row.Bytes, row.Length);
      FWriteBom = true;
    }
    break;
  }
}

void TovCodecStream::Detect() {
  if (FStream == nullptr) throw EStreamError(kSEncodingStreamUnassigned);
  FMode = TovStreamModeType::umRead;
  int64_t start = FStream->GetPosition();
  size_t got = 0;
  FMemory = StreamAs<TMemoryStream, TovBufferedReadStream>(FStream);
  if (FMemory != nullptr) {
    // Text in memory is decoded where it stands.
    const int64_t size = FMemory->GetSize();
    start = std::clamp<int64_t>(start, 0, size);
    FRawBase = FMemory->Memory() + start;
    got = static_cast<size_t>(size - start);
  } else {
    // Room for all that FetchRaw may hold, so that it never grows.
    FRawBuf.Reserve(kRawRoom, 0);
    FRawBase = FRawBuf.data();
    // A page at once: the bytes after the mark are the first to decode.
    got = static_cast<size_t>(std::max<int64_t>(0, FStream->Read(FRawBuf.data(), kRawPage)));
  }
  // Nothing at all is said to be nothing, not taken for an encoding that nothing can be read in.
  if (got == 0) throw EStreamError(kSEmptyInput);
  // A row matches the whole of its bytes: a text shorter than a row, such as a lone "<" or a
  // mark of UTF-16 alone, is no sign of its encoding.
  const TEncodingRow* found = nullptr;
  for (const TEncodingRow& row : kEncodingRows) {
    if (static_cast<unsigned char>(FRawBase[0]) != row.Bytes[0]) continue;
    if (got >= row.Length && std::memcmp(FRawBase, row.Bytes, row.Length) == 0) {
      found = &row;
      break;
    }
  }
  if (found != nullptr && found->Encoding == E::seAnsi && !OpensDeclaration(FRawBase, got)) found = nullptr;
  FEncoding = found != nullptr ? found->Encoding : E::seAnsi;
  FWriteBom = found != nullptr && found->Mark;
  if (IsRefused(FEncoding)) throw EStreamError(kSUnsupportedStringEncoding);
  FEightBitStart = FEncoding == E::seAnsi;
  FXmlStart = found != nullptr && FEightBitStart;
  // Without a mark and without a declaration at the start, UTF-8 (the default of XML) when the
  // bytes are valid UTF-8; genuine 8-bit text stays in the code page.
  if (found == nullptr && RestIsUtf8(got)) {
    FEncoding = E::seUTF8;
    FGuessedUtf8 = true;
  }
  // The bytes after the mark stay as the first undecoded bytes.
  const size_t mark = FWriteBom ? std::min(got, found->Length) : 0;
  FCarry = got - mark;
  FCarryAt = mark;
  FTextStart = FRunRaw = FRawNext = FBackRaw1 = FBackRaw2 = start + static_cast<int64_t>(mark);
}

bool TovCodecStream::RestIsUtf8(size_t AGot) {
  const char* p = FRawBase;
  size_t valid = ValidUtf8Length({p, AGot});
  if (AGot < kRawPage || FMemory != nullptr) return valid == AGot;
  // A full page: the rest of the stream is read to its end as well.
  if (AGot - valid > 3) return false;
  return StreamRestIsUtf8(std::string(p + valid, AGot - valid));
}

bool TovCodecStream::StreamRestIsUtf8(std::string APiece) {
  std::string& piece = APiece;
  // The stream goes back to where it stood.
  const int64_t back = FStream->GetPosition();
  size_t valid = 0;
  bool ok = true;
  for (;;) {
    const size_t kept = piece.size();
    piece.resize(kept + kRawPage);
    const int64_t n = std::max<int64_t>(0, FStream->Read(piece.data() + kept, static_cast<int64_t>(kRawPage)));
    piece.resize(kept + static_cast<size_t>(n));
    valid = ValidUtf8Length(piece);
    if (n == 0) {
      ok = valid == piece.size();
      break;
    }
    if (piece.size() - valid > 3) {
      ok = false;
      break;
    }
    piece.erase(0, valid);
  }
  FStream->Seek(back, TSeekOrigin::soBeginning);
  return ok;
}

void TovCodecStream::NextRun() {
  const int64_t back1 = CharStartBack(1, nullptr);
  const int64_t back2 = CharStartBack(2, nullptr);
  FBackRaw1 = back1;
  FBackRaw2 = back2;
  FRunStart = FCur = FEnd = FRun.data();
  FIdentity = true;
  // A run may come out empty while a character's last bytes are still on their way.
  do {
    FRunRaw = FRawNext;
    FFetched = 0;
    DecodeRun();
  } while (FCur == FEnd && FFetched > 0);
}

void TovCodecStream::Restart(int64_t ARaw) {
  // FRawBase holds the source from FRawNext - FCarryAt to FRawNext + FCarry, where the wrapped
  // stream stands: a restart inside that range decodes those bytes again without reading them.
  if (FMemory != nullptr) {
    const int64_t size = FMemory->GetSize();
    ARaw = std::clamp<int64_t>(ARaw, 0, size);
    FRawBase = FMemory->Memory() + ARaw;
    FCarryAt = 0;
    FCarry = static_cast<size_t>(size - ARaw);
  } else if (ARaw >= FRawNext - static_cast<int64_t>(FCarryAt) && ARaw <= FRawNext + static_cast<int64_t>(FCarry)) {
    const size_t at = static_cast<size_t>(static_cast<int64_t>(FCarryAt) + (ARaw - FRawNext));
    FCarry = FCarryAt + FCarry - at;
    FCarryAt = at;
  } else {
    FStream->Seek(ARaw, TSeekOrigin::soBeginning);
    FCarry = FCarryAt = 0;
  }
  FRunRaw = FRawNext = ARaw;
  FRunStart = FCur = FEnd = FRun.data();
  FIdentity = true;
}

void TovCodecStream::StepBack(int N) {
  size_t index = 0;
  const int64_t raw = CharStartBack(N, &index);
  if (index != std::string_view::npos) {
    FCur = FRunStart + index;
    return;
  }
  // The character lies before the run: read the source again from there.
  const int64_t older = FBackRaw2;
  Restart(raw);
  FBackRaw1 = FBackRaw2 = older;
}

int64_t TovCodecStream::ReadPosition() const {
  const auto handed = static_cast<size_t>(FCur - FRunStart);
  if (handed == 0) return FRunRaw;
  if (!FIdentity) return FRunRaw + FRawEnd[handed - 1];
  const auto* run = reinterpret_cast<const unsigned char*>(FRunStart);
  const size_t start = Utf8CharStartAt(run, handed - 1);
  return FRunRaw + static_cast<int64_t>(start + Utf8CharLength(run, start, static_cast<size_t>(FEnd - FRunStart)));
}

size_t TovCodecStream::RunCharStart(size_t AIndex) const {
  if (FIdentity) {
    AIndex = Utf8CharStartAt(reinterpret_cast<const unsigned char*>(FRunStart), AIndex);
  } else {
    while (AIndex > 0 && FRawEnd[AIndex - 1] == FRawEnd[AIndex]) --AIndex;
  }
  return AIndex;
}

size_t TovCodecStream::RunRawOffset(size_t AStart) const {
  if (FIdentity) return AStart;
  return AStart == 0 ? 0 : FRawEnd[AStart - 1];
}

int64_t TovCodecStream::CharStartBack(int N, size_t* AIndex) const {
  auto index = static_cast<size_t>(FCur - FRunStart);
  int steps = 0;
  while (steps < N && index > 0) {
    index = RunCharStart(index - 1);
    ++steps;
  }
  if (steps == N) {
    if (AIndex != nullptr) *AIndex = index;
    return FRunRaw + static_cast<int64_t>(RunRawOffset(index));
  }
  if (AIndex != nullptr) *AIndex = std::string_view::npos;
  return N - steps == 1 ? FBackRaw1 : FBackRaw2;
}

// ---- TovUtf8Stream ---------------------------------------------------------------------------

void TovUtf8Stream::DecodeRun() {
  switch (GetEncoding()) {
    case E::seUTF8: DecodeUtf8Run(); break;
    case E::seAnsi: DecodeAnsiRun(); break;
    case E::se16BitBE:
    case E::se16BitLE:
    case E::seUTF16BE:
    case E::seUTF16LE: DecodeUtf16Run(); break;
    default: throw EStreamError(kSUnsupportedStringEncoding);
  }
}

void TovUtf8Stream::DecodeUtf8Run() {
  const TRawText raw = FetchRaw();
  const auto* p = reinterpret_cast<const unsigned char*>(raw.Bytes.data());
  const size_t n = raw.Bytes.size();
  // The bytes pass unchanged, their characters grouped as Utf8CharStartAt finds them; the run
  // is cut before a last character whose continuation bytes may still come.
  size_t used = n;
  if (!raw.AtEnd) {
    for (size_t back = 1; back <= 4 && back <= n; ++back) {
      const unsigned char b = p[n - back];
      if (IsContinuation(b)) continue;
      if (b >= 0xC0 && Utf8LeadLength(b) > back) used = n - back;
      break;
    }
  }
  EndRunInPlace(used, true);
}

TovUtf8Stream::~TovUtf8Stream() = default;

void TovUtf8Stream::DecodeAnsiRun() {
  if (IsConverterCodePage(GetCodePage())) {
    DecodeConverterRun();
    return;
  }
  const TRawText raw = FetchRaw();
  const auto* p = reinterpret_cast<const unsigned char*>(raw.Bytes.data());
  // The first run ends soon after a declaration would: one that turns to UTF-8 has the rest
  // decoded again.
  constexpr size_t kFirstRun = 1024;
  const size_t n = DecodingFirstRun() ? std::min(raw.Bytes.size(), kFirstRun) : raw.Bytes.size();
  // Every built-in code page keeps ASCII as it is: a leading ASCII stretch is handed out in
  // place, so that a text whose declaration turns to UTF-8 is decoded no further than that and
  // no code-page table is built for it.
  if (!IsSingleByteCodePage(GetCodePage())) throw EStreamError(kSUnsupportedStringEncoding);
  size_t ascii = 0;
  // Eight bytes at a time up to the first with its top bit set.
  constexpr uint64_t kTopBits = 0x8080808080808080u;
  for (uint64_t word; ascii + 8 <= n; ascii += 8) {
    std::memcpy(&word, p + ascii, 8);
    if ((word & kTopBits) != 0) break;
  }
  while (ascii < n && p[ascii] < 0x80) ++ascii;
  if (ascii > 0) {
    EndRunInPlace(ascii, true);
    return;
  }
  const std::array<TUtf8Form, 256> forms = AnsiForms(GetCodePage());
  char* out = RunBuffer(3 * n);
  uint32_t* ends = RawEndBuffer(3 * n);
  size_t size = 0;
  for (size_t i = 0; i < n; ++i) {
    const TUtf8Form& form = forms[p[i]];
    for (size_t k = 0; k < form.Length; ++k) {
      out[size] = form.Bytes[k];
      ends[size++] = static_cast<uint32_t>(i + 1);
    }
  }
  EndRun(n, size, false);
}

void TovUtf8Stream::DecodeConverterRun() {
  if (!FDecoder || FDecoderCodePage != GetCodePage()) {
    FDecoder = std::make_unique<TCodePageDecoder>(GetCodePage());
    FDecoderCodePage = GetCodePage();
  }
  const TCodePageDecoder& decoder = *FDecoder;
  const TRawText raw = FetchRaw();
  const char* p = raw.Bytes.data();
  const size_t n = raw.Bytes.size();
  size_t ascii = 0;
  if (decoder.KeepsAscii()) {
    while (ascii < n && static_cast<unsigned char>(p[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      EndRunInPlace(ascii, true);
      return;
    }
  }
  char* out = RunBuffer(4 * n);
  uint32_t* ends = RawEndBuffer(4 * n);
  size_t used = 0, size = 0;
  while (used < n) {
    char32_t c = 0;
    const size_t length = decoder.Next(p + used, n - used, c);
    if (length == 0 && !raw.AtEnd) break;  // its last bytes are in the next piece
    if (length == 0 || length == static_cast<size_t>(-1) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      throw EStreamError(
          Format8(kSInvalidEncodedBytes, {RunSourceOffset() + static_cast<int64_t>(used), EncodingNameOfCodePage(GetCodePage())}));
    used += length;
    const size_t k = PutUtf8(out + size, c);
    for (size_t i = 0; i < k; ++i) ends[size + i] = static_cast<uint32_t>(used);
    size += k;
  }
  EndRun(used, size, false);
}

void TovUtf8Stream::DecodeUtf16Run() {
  const TRawText raw = FetchRaw();
  const auto* p = reinterpret_cast<const unsigned char*>(raw.Bytes.data());
  const size_t n = raw.Bytes.size();
  const bool bigEndian = GetSwapByteOrder();
  const auto unit = [&](size_t at) -> char32_t {
    return bigEndian ? (p[at] << 8) | p[at + 1] : p[at] | (p[at + 1] << 8);
  };
  char* out = RunBuffer(n / 2 * 3 + 3);
  uint32_t* ends = RawEndBuffer(n / 2 * 3 + 3);
  size_t used = 0, size = 0;
  bool lossy = false;
  const auto put = [&](char32_t c, size_t rawEnd) {
    const size_t length = PutUtf8(out + size, c);
    for (size_t k = 0; k < length; ++k) ends[size + k] = static_cast<uint32_t>(rawEnd);
    size += length;
  };
  while (used + 2 <= n) {
    char32_t c = unit(used);
    if (c < 0x80) {
      out[size] = static_cast<char>(c);
      used += 2;
      ends[size++] = static_cast<uint32_t>(used);
      continue;
    }
    size_t length = 2;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (used + 4 <= n) {
        const char32_t low = unit(used + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          length = 4;
        }
      } else if (!raw.AtEnd) {
        break;  // its low half may be in the next piece
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
      lossy = true;
    }
    used += length;
    put(c, used);
  }
  if (raw.AtEnd && used < n) {  // an odd last byte
    used = n;
    put(0xFFFD, used);
    lossy = true;
  }
  EndRun(used, size, false);
  if (lossy) NoteUnicodeLoss();
}

void TovUtf8Stream::WriteBytes(const char* Buffer, size_t Count) {
  const TStringEncodingType encoding = GetEncoding();
  if (IsRefused(encoding) || encoding == E::seUCS4LE) throw EStreamError(kSUnsupportedStringEncoding);
  std::string joined;
  std::string_view text(Buffer, Count);
  if (!FPartial.empty()) {
    joined = FPartial;
    joined.append(text);
    text = joined;
    FPartial.clear();
  }
  if (encoding == E::seUTF8) {
    WriteOut(text.data(), text.size());
    return;
  }
  const size_t complete = CompleteUtf8Length(text);
  FPartial.assign(text.substr(complete));
  text = text.substr(0, complete);
  bool lossy = false;
  if (encoding == E::seAnsi) {
    const std::string bytes = Utf8ToCodePage(text, GetCodePage(), &lossy);
    WriteOut(bytes.data(), bytes.size());
  } else {
    EncodeUtf16(text, lossy);
  }
  if (lossy) NoteUnicodeLoss();
}

void TovUtf8Stream::EncodeUtf16(std::string_view S, bool& ALossy) {
  String units;
  units.reserve(S.size());
  for (size_t pos = 0; pos < S.size();) {
    const size_t start = pos;
    const char32_t c = DecodeUtf8(S, pos);
    if (c == 0xFFFD && S.substr(start, pos - start) != "\xEF\xBF\xBD") ALossy = true;
    AppendUtf16(units, c);
  }
  const bool bigEndian = GetSwapByteOrder();
  std::string bytes(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(units[i] >> 8);
    bytes[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(units[i] & 0xFF);
  }
  WriteOut(bytes.data(), bytes.size());
}

// ---- TovBufferedReadStream -------------------------------------------------------------------

// The page is made at the first read that needs it: a codec reads a page or more at a time,
// which bypasses it.
TovBufferedReadStream::TovBufferedReadStream(TStream& AStream) : FStream(&AStream) {}

TovBufferedReadStream::TovBufferedReadStream(std::unique_ptr<TStream> AStream)
    : FOwned(std::move(AStream)), FStream(FOwned.get()) {}

int64_t TovBufferedReadStream::Read(void* Buffer, int64_t Count) {
  auto* out = static_cast<char*>(Buffer);
  int64_t done = 0;
  while (done < Count) {
    if (FMustCheck || FBufPos >= FBufSize) {
      if (Count >= kPageSize) {
        // A page or more: what the page does not hold comes straight from the wrapped stream.
        FStream->Seek(FPosition, TSeekOrigin::soBeginning);
        const int64_t n = FStream->Read(out + done, Count - done);
        if (n <= 0) break;
        FPosition += n;
        done += n;
        FMustCheck = true;
        continue;
      }
      Refresh();
      if (FBufPos >= FBufSize) break;
    }
    const int64_t n = std::min(Count - done, FBufSize - FBufPos);
    std::memcpy(out + done, FBuffer.get() + FBufPos, static_cast<size_t>(n));
    FBufPos += n;
    FPosition += n;
    done += n;
  }
  return done;
}

int64_t TovBufferedReadStream::Write(const void*, int64_t) { throw EStreamError(kSCannotWriteToReadStream); }

int64_t TovBufferedReadStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent:
      if (Offset == 0) return FPosition;
      FPosition += Offset;
      break;
    case TSeekOrigin::soEnd: FPosition = FStream->GetSize() + Offset; break;
  }
  FPosition = std::max<int64_t>(0, FPosition);
  FMustCheck = true;
  return FPosition;
}

void TovBufferedReadStream::Refresh() {
  FBufPos = FPosition % kPageSize;
  const int64_t page = FPosition / kPageSize;
  if (page != FPage) {
    if (!FBuffer) FBuffer = std::make_unique_for_overwrite<char[]>(kPageSize);
    FPage = page;
    FStream->Seek(page * kPageSize, TSeekOrigin::soBeginning);
    // A wrapped stream may give fewer bytes than asked before its end, as a pipe does.
    FBufSize = 0;
    for (int64_t n; FBufSize < kPageSize && (n = FStream->Read(FBuffer.get() + FBufSize, kPageSize - FBufSize)) > 0;)
      FBufSize += n;
  }
  FMustCheck = false;
}

// ---- TovBufferedWriteStream ------------------------------------------------------------------

TovBufferedWriteStream::TovBufferedWriteStream(TStream& AStream)
    : FStream(&AStream), FBuffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

TovBufferedWriteStream::TovBufferedWriteStream(std::unique_ptr<TStream> AStream)
    : FOwned(std::move(AStream)), FStream(FOwned.get()), FBuffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

TovBufferedWriteStream::~TovBufferedWriteStream() {
  // A destructor cannot raise; Flush is the call that reports.
  try {
    if (FBufPos > 0) FStream->Write(FBuffer.get(), FBufPos);
  } catch (...) {
  }
}

int64_t TovBufferedWriteStream::Read(void*, int64_t) { throw EStreamError(kSCannotReadFromWriteStream); }

int64_t TovBufferedWriteStream::Write(const void* Buffer, int64_t Count) {
  const auto* in = static_cast<const char*>(Buffer);
  for (int64_t left = Count; left > 0;) {
    const int64_t n = std::min(left, kBufferSize - FBufPos);
    std::memcpy(FBuffer.get() + FBufPos, in, static_cast<size_t>(n));
    FBufPos += n;
    FPosition += n;
    in += n;
    left -= n;
    if (FBufPos == kBufferSize) Flush();
  }
  return std::max<int64_t>(0, Count);
}

int64_t TovBufferedWriteStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Origin == TSeekOrigin::soBeginning ? Offset == FPosition : Offset == 0) return FPosition;
  throw EStreamError(kSCannotSeekCodecStream);
}

void TovBufferedWriteStream::Flush() {
  const int64_t count = FBufPos;
  FBufPos = 0;
  if (count > 0 && FStream->Write(FBuffer.get(), count) != count) throw EStreamError(kSCannotWriteOutputStream);
}

}  // namespace vrd
