// Code pages of the system's converter (iconv): encodings other than the built-in tables, known
// by name, each given a number of its own for the process's lifetime.
#include <iconv.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

constexpr size_t kInvalid = static_cast<size_t>(-1);

// A converter handle, closed with its owner.
struct THandle {
  iconv_t Cd = reinterpret_cast<iconv_t>(-1);
  THandle(const char* ATo, const char* AFrom) : Cd(iconv_open(ATo, AFrom)) {}
  ~THandle() {
    if (Valid()) iconv_close(Cd);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return Cd != reinterpret_cast<iconv_t>(-1); }
};

struct TEntry {
  std::string Name;  // as first asked for
  bool SingleByte = false;
  bool KeepsAscii = false;
  char32_t Ascii[128] = {};
  // Single-byte: the code point of each byte, kNoChar where the byte stands for none.
  std::vector<char32_t> Bytes;
};

constexpr char32_t kNoChar = 0xFFFFFFFF;

std::mutex gMutex;
std::vector<std::unique_ptr<TEntry>>& Entries() {
  static std::vector<std::unique_ptr<TEntry>> entries;
  return entries;
}

// The first character of [P, P + N) with a fresh converter state: its length, 0 when the bytes
// end inside it, kInvalid when they do not begin one. A shift sequence without a character
// after it counts as incomplete.
size_t DecodeOne(iconv_t ACd, const char* P, size_t N, char32_t& AChar) {
  iconv(ACd, nullptr, nullptr, nullptr, nullptr);
  char out[4];
  char* in = const_cast<char*>(P);
  size_t inLeft = N;
  char* to = out;
  size_t outLeft = sizeof out;
  const size_t r = iconv(ACd, &in, &inLeft, &to, &outLeft);
  const int e = errno;
  if (outLeft == 0) {
    AChar = static_cast<char32_t>(static_cast<unsigned char>(out[0])) |
            static_cast<char32_t>(static_cast<unsigned char>(out[1])) << 8 |
            static_cast<char32_t>(static_cast<unsigned char>(out[2])) << 16 |
            static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24;
    return static_cast<size_t>(in - P);
  }
  if (r != static_cast<size_t>(-1) || e == EINVAL) return 0;
  return kInvalid;
}

const TEntry* EntryOf(int CodePage) {
  const int index = CodePage - kConverterCodePageBase;
  std::lock_guard lock(gMutex);
  const auto& entries = Entries();
  return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].get() : nullptr;
}

const TEntry& EntryOrRaise(int CodePage) {
  const TEntry* entry = EntryOf(CodePage);
  if (entry == nullptr) throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  return *entry;
}

// Whether the encoding reads markup as ASCII: every printable ASCII byte and the white space
// stand for themselves (the backslash and the tilde may stand for another character, as in
// Shift_JIS), and neither an escape nor shift out or in shifts the state.
bool ReadsMarkupAsAscii(iconv_t ACd, TEntry& AEntry) {
  for (int b = 0; b < 128; ++b) {
    const char byte = static_cast<char>(b);
    char32_t c = 0;
    const size_t n = DecodeOne(ACd, &byte, 1, c);
    AEntry.Ascii[b] = n == 1 ? c : kNoChar;
    // Shift out and shift in (0x0E, 0x0F) must stand for themselves too.
    const bool needed = b == '\t' || b == '\n' || b == '\r' || b == 0x0E || b == 0x0F ||
                        (b >= 0x20 && b < 0x7F && b != '\\' && b != '~');
    if (needed && AEntry.Ascii[b] != static_cast<char32_t>(b)) return false;
  }
  static constexpr char kShifts[] = "\x1B$B\x1B(B";
  for (size_t at = 0; at < sizeof kShifts - 1; ++at) {
    char32_t c = 0;
    if (DecodeOne(ACd, kShifts + at, sizeof kShifts - 1 - at, c) != 1 || c != static_cast<unsigned char>(kShifts[at]))
      return false;
  }
  AEntry.KeepsAscii = true;
  for (int b = 0; b < 128; ++b) AEntry.KeepsAscii = AEntry.KeepsAscii && AEntry.Ascii[b] == static_cast<char32_t>(b);
  return true;
}

bool PlainName(std::string_view AName) {
  if (AName.empty() || AName.size() > 64) return false;
  for (char c : AName) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int ConverterCodePageOfName(std::string_view AName) {
  if (!PlainName(AName) || CodePageOfEncodingName(AName) != 0) return 0;
  const std::string name(AName);
  {
    std::lock_guard lock(gMutex);
    const auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (SameText8(entries[i]->Name, name)) return kConverterCodePageBase + static_cast<int>(i);
  }
  THandle from("UTF-32LE", name.c_str());
  THandle to(name.c_str(), "UTF-8");
  if (!from.Valid() || !to.Valid()) return 0;
  auto entry = std::make_unique<TEntry>();
  entry->Name = name;
  if (!ReadsMarkupAsAscii(from.Cd, *entry)) return 0;
  // Single-byte when no byte begins a longer character.
  entry->SingleByte = true;
  entry->Bytes.assign(256, kNoChar);
  for (int b = 0; b < 256 && entry->SingleByte; ++b) {
    const char byte = static_cast<char>(b);
    char32_t c = 0;
    const size_t n = DecodeOne(from.Cd, &byte, 1, c);
    if (n == 0) entry->SingleByte = false;
    if (n == 1) entry->Bytes[static_cast<size_t>(b)] = c;
  }
  if (!entry->SingleByte) entry->Bytes.clear();
  std::lock_guard lock(gMutex);
  auto& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (SameText8(entries[i]->Name, name)) return kConverterCodePageBase + static_cast<int>(i);
  entries.push_back(std::move(entry));
  return kConverterCodePageBase + static_cast<int>(entries.size() - 1);
}

bool IsConverterCodePage(int CodePage) { return EntryOf(CodePage) != nullptr; }

int EncodingCodePageOfName(std::string_view AName) {
  const int builtIn = CodePageOfEncodingName(AName);
  return builtIn != 0 ? builtIn : ConverterCodePageOfName(AName);
}

std::string ConverterEncodingName(int CodePage) { return EntryOrRaise(CodePage).Name; }

// ---- TCodePageDecoder ------------------------------------------------------------------------

struct TCodePageDecoder::THeld {
  const TEntry* Entry;
  THandle Handle;
  explicit THeld(const TEntry& AEntry) : Entry(&AEntry), Handle("UTF-32LE", AEntry.Name.c_str()) {}
};

TCodePageDecoder::TCodePageDecoder(int CodePage) : FHeld(std::make_unique<THeld>(EntryOrRaise(CodePage))) {
  if (!FHeld->Handle.Valid()) throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
}

TCodePageDecoder::~TCodePageDecoder() = default;

bool TCodePageDecoder::KeepsAscii() const { return FHeld->Entry->KeepsAscii; }

size_t TCodePageDecoder::Next(const char* P, size_t N, char32_t& AChar) const {
  if (N == 0) return 0;
  const auto b = static_cast<unsigned char>(*P);
  const TEntry& entry = *FHeld->Entry;
  if (b < 0x80 && entry.Ascii[b] != kNoChar) {
    AChar = entry.Ascii[b];
    return 1;
  }
  if (entry.SingleByte) {
    AChar = entry.Bytes[b];
    return AChar == kNoChar ? kInvalid : 1;
  }
  // Longer characters take at most a few bytes: a short piece is enough to tell.
  return DecodeOne(FHeld->Handle.Cd, P, std::min<size_t>(N, 16), AChar);
}

// ---- Conversions ---------------------------------------------------------------------------

Utf8String ConverterToUtf8(std::string_view Bytes, int CodePage) {
  const TCodePageDecoder decoder(CodePage);
  Utf8String out;
  out.reserve(Bytes.size());
  for (size_t at = 0; at < Bytes.size();) {
    char32_t c = 0;
    const size_t n = decoder.Next(Bytes.data() + at, Bytes.size() - at, c);
    if (n == 0 || n == kInvalid) {
      AppendUtf8(out, 0xFFFD);
      ++at;
      continue;
    }
    AppendUtf8(out, c);
    at += n;
  }
  return out;
}

std::string Utf8ToConverter(std::string_view S, int CodePage, bool* Lossy) {
  if (Lossy != nullptr) *Lossy = false;
  const TEntry& entry = EntryOrRaise(CodePage);
  THandle to(entry.Name.c_str(), "UTF-8");
  if (!to.Valid()) throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  std::string out(S.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(S.data());
  size_t inLeft = S.size();
  size_t used = 0;
  const auto put = [&](char C) {
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = C;
  };
  while (inLeft > 0) {
    char* at = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t r = iconv(to.Cd, &in, &inLeft, &at, &outLeft);
    used = static_cast<size_t>(at - out.data());
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // A character the encoding lacks, or a broken UTF-8 sequence: "?" for it.
    size_t pos = static_cast<size_t>(in - S.data());
    DecodeUtf8(S, pos);
    const size_t skip = std::max<size_t>(1, pos - static_cast<size_t>(in - S.data()));
    in += skip;
    inLeft -= std::min(inLeft, skip);
    put('?');
    if (Lossy != nullptr) *Lossy = true;
  }
  // The shift back to the initial state, where there is one.
  for (;;) {
    char* at = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t r = iconv(to.Cd, nullptr, nullptr, &at, &outLeft);
    used = static_cast<size_t>(at - out.data());
    if (r != static_cast<size_t>(-1) || errno != E2BIG) break;
    out.resize(out.size() * 2);
  }
  out.resize(used);
  return out;
}

}  // namespace vrd
