#include "veredav/Source/xml/XmlParser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Start tags are scanned with AVX2, BMI and the carry-less multiplication where the processor has
// them (see XmlStartTagScan.inc).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VRD_HAVE_WIDE_SCAN 1
#else
#define VRD_HAVE_WIDE_SCAN 0
#endif

#include "veredav/Source/xml/CodecStreams.h"
#include "veredav/Source/xml/OV_UTF8StringUtils.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

constexpr size_t kPieceSize = 65536;

constexpr bool IsQuote(char C) { return C == '"' || C == '\''; }

// Byte classes for the scanning loops.
enum : uint8_t { kPlain = 0, kBlank = 1, kQuote = 2, kEnd = 4, kNul = 8 };

struct TByteClasses {
  uint8_t Of[256];
};

// Blanks and quotes; AEnd and NUL marked as such.
constexpr TByteClasses MakeClasses(char AEnd) {
  TByteClasses c{};
  for (char b : {'\t', '\n', '\r', ' '}) c.Of[static_cast<uint8_t>(b)] = kBlank;
  c.Of[static_cast<uint8_t>('"')] = c.Of[static_cast<uint8_t>('\'')] = kQuote;
  c.Of[static_cast<uint8_t>(AEnd)] |= kEnd;
  c.Of[0] |= kNul;
  return c;
}

constexpr TByteClasses kTagClasses = MakeClasses('>');

inline uint8_t ClassOf(const TByteClasses& AClasses, char C) { return AClasses.Of[static_cast<uint8_t>(C)]; }

constexpr bool IsLow(char C) { return static_cast<unsigned char>(C) <= 0x20; }

bool AllLow(std::string_view S) { return std::all_of(S.begin(), S.end(), IsLow); }

// Eight bytes at a time: a word's first byte in memory is its lowest on this byte order.
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

inline uint64_t LoadWord(const char* P) {
  uint64_t w;
  std::memcpy(&w, P, sizeof w);
  return w;
}
// High bits set from the first byte of W that equals C on (later bits may be false alarms).
inline uint64_t BytesEqual(uint64_t W, char C) {
  const uint64_t x = W ^ (kOnes * static_cast<uint8_t>(C));
  return (x - kOnes) & ~x & kHighs;
}
inline size_t FirstFlagged(uint64_t AMask) { return static_cast<size_t>(std::countr_zero(AMask)) / 8; }

// The first C in [P, E), or null; short distances without a call.
inline const char* FindByte(const char* P, const char* E, char C) {
#if defined(__SSE2__)
  // Broadcast through a register: _mm_set1_epi8 of a variable may go through memory, where a
  // byte stored and read back wider stalls.
  const __m128i c = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(0x01010101u * static_cast<uint8_t>(C))), 0);
  for (int k = 0; k < 4 && E - P >= 16; ++k, P += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))))
      return P + std::countr_zero(m);
  }
#endif
  if constexpr (kWordScan) {
    for (int k = 0; k < 8 && E - P >= 8; ++k, P += 8)
      if (const uint64_t m = BytesEqual(LoadWord(P), C)) return P + FirstFlagged(m);
  }
  if (E - P < 16) {
    for (; P < E; ++P)
      if (*P == C) return P;
    return nullptr;
  }
  return static_cast<const char*>(std::memchr(P, C, static_cast<size_t>(E - P)));
}

// The first byte in [P, E) that ends a name in a start tag, or E: a byte of code 0x20 and below,
// a quote, ">" or AEnd ("/" after an element's name, "=" after an attribute's).
template <char AEnd>
inline const char* SkipTagName(const char* P, const char* E) {
#if defined(__SSE2__)
  for (; E - P >= 16; P += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
    const __m128i quote = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8(AEnd)));
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low, quote), ends))))
      return P + std::countr_zero(m);
  }
#endif
  for (; P < E; ++P)
    if (IsLow(*P) || IsQuote(*P) || *P == '>' || *P == AEnd) return P;
  return E;
}

#if defined(__SSE2__)
// The bytes of V that end an attribute's name (code 0x20 and below, quotes, ">" and "="), and
// its double and single quotes.
struct TNameStops {
  __m128i Stops, Doubles, Singles;
};
inline TNameStops NameStopsOf(__m128i V) {
  const __m128i dq = _mm_cmpeq_epi8(V, _mm_set1_epi8('"'));
  const __m128i sq = _mm_cmpeq_epi8(V, _mm_set1_epi8('\''));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(V, _mm_set1_epi8(' ')), V);
  const __m128i gtEq = _mm_or_si128(_mm_cmpeq_epi8(V, _mm_set1_epi8('>')), _mm_cmpeq_epi8(V, _mm_set1_epi8('=')));
  return {_mm_or_si128(_mm_or_si128(low, gtEq), _mm_or_si128(dq, sq)), dq, sq};
}
inline unsigned BitsOf(__m128i AMatches) { return static_cast<unsigned>(_mm_movemask_epi8(AMatches)); }
#endif

#if defined(__SSE2__)
// Bits of the 16 bytes of V that may end a name in a start tag: code 0x27 and below (white space,
// the quotes and "!#$%&") and "<=>?", in five operations. Every byte that ends a name is among
// them; a name with one of the others in it is left to the exact scans.
inline unsigned RoughNameStops(__m128i V) {
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(V, _mm_set1_epi8(0x27)), V);
  const __m128i angles =
      _mm_cmpeq_epi8(_mm_and_si128(V, _mm_set1_epi8(static_cast<char>(0xFC))), _mm_set1_epi8(0x3C));
  return BitsOf(_mm_or_si128(low, angles));
}
#endif

// Whether C ends an element's name in a start tag, as SkipTagName<'/'> has it.
constexpr bool EndsElementName(char C) { return IsLow(C) || IsQuote(C) || C == '>' || C == '/'; }

// The end of an element's name from P as SkipTagName<'/'> finds it; a short name is seen in one
// 16-byte compare.
inline const char* SkipElementName(const char* P, const char* E) {
#if defined(__SSE2__)
  if (E - P > 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    if (const unsigned stops = RoughNameStops(v) | BitsOf(_mm_cmpeq_epi8(v, _mm_set1_epi8('/'))))
      if (const char* end = P + std::countr_zero(stops); EndsElementName(*end)) return end;
  }
#endif
  return SkipTagName<'/'>(P, E);
}

// An attribute written name="value" or name='value' from P: the byte after the closing quote,
// or null for another shape or when the window ends first. A short attribute is seen in one
// 16-byte compare.
inline const char* SkipAttribute(const char* P, const char* E) {
#if defined(__SSE2__)
  constexpr int kWidth = 16;
  if (E - P > kWidth) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const TNameStops found = NameStopsOf(v);
    const unsigned stops = BitsOf(found.Stops);
    if (stops != 0) {
      // The first stop must be "=" and the byte after it a quote; the bits tell, without reading
      // the bytes again.
      const unsigned eqs = BitsOf(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')));
      const unsigned doubles = BitsOf(found.Doubles);
      const unsigned singles = BitsOf(found.Singles);
      const unsigned first = stops & (0u - stops);
      if (first == 1 || (eqs & first) == 0) return nullptr;
      const int eq = std::countr_zero(first);
      char quote;
      unsigned same;
      if ((doubles & (first << 1)) != 0) {
        quote = '"';
        same = doubles;
      } else if ((singles & (first << 1)) != 0) {
        quote = '\'';
        same = singles;
      } else if (eq == kWidth - 1 && IsQuote(P[kWidth])) {
        quote = P[kWidth];
        same = 0;
      } else {
        return nullptr;
      }
      const int from = eq + 2;
      if (from < kWidth && (same >>= from) != 0) return P + from + std::countr_zero(same) + 1;
      const char* close = FindByte(P + std::max(from, kWidth), E, quote);
      return close ? close + 1 : nullptr;
    }
  }
#endif
  // A long name, or the window's last bytes.
  const char* eq = SkipTagName<'='>(P, E);
  if (eq == P || E - eq < 2 || *eq != '=' || !IsQuote(eq[1])) return nullptr;
  const char* close = FindByte(eq + 2, E, eq[1]);
  return close ? close + 1 : nullptr;
}

// SkipAttribute's result for the common attribute, a name shorter than 16 bytes and a value
// shorter than 64, with fewer operations: null where SkipAttribute has to decide. The window
// must hold kQuickAttributeRoom bytes from P, so that no read needs a check.
constexpr ptrdiff_t kQuickAttributeRoom = 16 + 2 + 64;
inline const char* QuickAttribute(const char* P) {
#if defined(__SSE2__)
  const unsigned stops = RoughNameStops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
  // The first byte that may end the name must be a "=" after at least one byte: then it is the
  // first that does end it.
  if (stops == 0) return nullptr;
  const int eq = std::countr_zero(stops);
  if (eq == 0 || P[eq] != '=') return nullptr;
  __m128i quote;
  if (P[eq + 1] == '"')
    quote = _mm_set1_epi8('"');
  else if (P[eq + 1] == '\'')
    quote = _mm_set1_epi8('\'');
  else
    return nullptr;
  const char* v = P + eq + 2;
  for (int k = 0; k < 4; ++k, v += 16)
    if (const unsigned m = BitsOf(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)), quote)))
      return v + std::countr_zero(m) + 1;
#else
  (void)P;
#endif
  return nullptr;
}

// What ScanStartTag finds in a start tag of the common shape: the name's length, the attribute
// items (up to kMaxItems, left uninitialised beyond Count), whether each item stands after one
// blank, whether the tag is an empty-element tag, and the tag's length after "<".
struct TStartTagScan {
  static constexpr size_t kMaxItems = 32;
  size_t NameLength;
  size_t Count;
  size_t Length;
  bool Spaced;
  bool Empty;
  union TItems {
    TItems() {}
    std::string_view At[kMaxItems];
  } Items;
};

// Whether the processor runs the wide scanning, asked once.
bool WideScanSupported() {
#if VRD_HAVE_WIDE_SCAN
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("pclmul");
  }();
  return supported;
#else
  return false;
#endif
}
// Whether start tags are scanned the wide way: where the processor can, unless the tests say.
bool gWideScan = WideScanSupported();

// The text before the first "<" of a window when that "<" lies in its first 16 bytes: its length,
// whether it holds a CR, and whether all its bytes are of code 0x20 and below.
struct TShortText {
  size_t Length;
  bool HasCR;
  bool AllLow;
};
inline bool ShortText(std::string_view W, TShortText& T) {
#if defined(__SSE2__)
  if (W.size() < 16) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(W.data()));
  const auto lt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
  if (lt == 0) return false;
  const unsigned before = (lt & (0u - lt)) - 1;  // the bits below the first "<"
  const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v)));
  const auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  T = {static_cast<size_t>(std::countr_zero(lt)), (cr & before) != 0, (low & before) == before};
  return true;
#else
  (void)W;
  (void)T;
  return false;
#endif
}

// S without the bytes of code 0x20 and below at both ends: Utf8Trim for valid UTF-8, and bytes
// that are not UTF-8 stay as they are.
std::string_view TrimLow(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && IsLow(S[b])) ++b;
  while (e > b && IsLow(S[e - 1])) --e;
  return S.substr(b, e - b);
}

// The tokens of an attribute text: views into the text, or into Joined where tokens were
// put together.
struct TTokens {
  TTokens() { Items.reserve(16); }
  std::vector<std::string_view> Items;
  std::list<std::string> Joined;  // an empty list takes no memory; its texts never move

  void Clear() {
    Items.clear();
    if (!Joined.empty()) Joined.clear();
  }
  // Each token for which AJoins(token before, token) holds is appended to the token before it
  // (as that stands before any joining) and removed, in one pass.
  template <typename F>
  void JoinWherever(F&& AJoins) {
    size_t out = 0;
    std::string* joined = nullptr;  // the text of Items[out - 1] while it is being joined
    for (size_t k = 0; k < Items.size(); ++k) {
      const std::string_view item = Items[k];
      if (k == 0 || !AJoins(Items[k - 1], item)) {
        joined = nullptr;
        Items[out++] = item;
        continue;
      }
      if (joined == nullptr) {
        joined = &Joined.emplace_back(Items[out - 1]);
      }
      joined->append(item);
      Items[out - 1] = *joined;
    }
    Items.resize(out);
  }
};

// From the last token back to the second, "=..." joins the token before it; then, the same way, a
// quoted token joins a token before it that holds "=". Going back, each decision looks at a token
// and the one before it as they stand before the pass, so each pass is one walk forward.
void JoinTokens(TTokens& T) {
  T.JoinWherever([](std::string_view, std::string_view AItem) { return AItem.front() == '='; });
  T.JoinWherever([](std::string_view ABefore, std::string_view AItem) {
    return IsQuote(AItem.front()) && ABefore.find('=') != std::string_view::npos;
  });
}

// Splits S at white space outside quotes, then, with AJoin, joins "=" and quoted values to their
// tokens. The declarations of a DOCTYPE hold no "=" outside their literals: there the literals
// stay tokens of their own.
void Tokenize(std::string_view S, TTokens& T, bool AJoin = true) {
  T.Clear();
  bool mayJoin = false;
  size_t i = 0;
  const size_t n = S.size();
  while (i < n) {
    while (i < n && IsXmlWhiteSpace(S[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n) {
      const uint8_t c = ClassOf(kTagClasses, S[i]) & (kBlank | kQuote);
      if (c == kPlain) {
        ++i;
      } else if (c == kBlank) {
        break;
      } else {
        const size_t close = S.find(S[i], i + 1);
        i = close == std::string_view::npos ? n : close + 1;
      }
    }
    if (!T.Items.empty() && (S[start] == '=' || IsQuote(S[start]))) mayJoin = true;
    T.Items.push_back(S.substr(start, i - start));
  }
  if (mayJoin && AJoin) JoinTokens(T);
}

// The tokens are used up before anything else is parsed, so one list serves a whole read: the
// outermost scope of a thread makes it, the ones inside use it. Only a plain pointer is kept
// per thread: what a thread's end frees keeps a module that holds it loaded until then,
// dlclose or not.
thread_local TTokens* tTokens = nullptr;

class TTokensScope {
 public:
  TTokensScope() {
    if (tTokens == nullptr) tTokens = &FOwn.emplace();
  }
  ~TTokensScope() {
    if (FOwn) tTokens = nullptr;
  }
  TTokensScope(const TTokensScope&) = delete;
  TTokensScope& operator=(const TTokensScope&) = delete;
  TTokens& Tokens() const { return *tTokens; }

 private:
  std::optional<TTokens> FOwn;
};

// The bytes AStart..AEnd-1 (1-based) of AText after TrimPositions; empty when that fails.
std::string_view TrimmedRange(std::string_view AText, int64_t AStart, int64_t AEnd) {
  if (!xmlparse::TrimPositions(AText, AStart, AEnd)) return {};
  return AText.substr(static_cast<size_t>(AStart - 1), static_cast<size_t>(AEnd - AStart));
}

// Ends with ARest the bytes of APrefix followed by [AFrom, ATo)?
bool EndsWith(std::string_view APrefix, const char* AFrom, const char* ATo, std::string_view ARest) {
  const size_t r = ARest.size();
  const auto near = static_cast<size_t>(ATo - AFrom);
  if (near + APrefix.size() < r) return false;
  for (size_t k = 0; k < r; ++k) {
    const size_t back = r - k;  // position counted from the end, 1 = last byte
    const char c = back <= near ? ATo[-static_cast<std::ptrdiff_t>(back)] : APrefix[APrefix.size() - (back - near)];
    if (c != ARest[k]) return false;
  }
  return true;
}

// Reads up to EndText, AValue as ReadStringUntil describes. The bytes of ASurplus come first.
bool ReadUntil(TovParseSource& S, std::string_view ASurplus, std::string_view EndText, bool ASkipQuotes,
               std::string_view& AValue) {
  TovStringBuilder& built = S.Builder();
  built.Clear();
  const char last = EndText.back();
  const std::string_view rest = EndText.substr(0, EndText.size() - 1);
  const TByteClasses own = last == '>' ? kTagClasses : MakeClasses(last);
  // The classes that stop the plain scan.
  const uint8_t stops = kEnd | (ASkipQuotes ? kQuote : 0);
  char quote = 0;
  // Scans [P, E) and gives the end byte found, or E. Leaves Quote as it stands at the stop.
  const auto scan = [&](const char* P, const char* E, std::string_view Before, bool& AtNul) -> const char* {
    AtNul = false;
    const char* from = P;
    const bool nul = S.WindowHasNul();
    const uint8_t stop = stops | (nul ? kNul : 0);
    while (P < E) {
      if (quote != 0) {
        const void* close = std::memchr(P, quote, static_cast<size_t>(E - P));
        const char* until = close ? static_cast<const char*>(close) : E;
        if (nul) {
          if (const void* z = std::memchr(P, 0, static_cast<size_t>(until - P))) {
            AtNul = true;
            return static_cast<const char*>(z);
          }
        }
        if (!close) return E;
        quote = 0;
        P = until + 1;
        continue;
      }
      while (P < E && (ClassOf(own, *P) & stop) == 0) ++P;
      if (P == E) break;
      const uint8_t c = ClassOf(own, *P);
      if ((c & kNul) && nul) {
        AtNul = true;
        return P;
      }
      if ((c & kEnd) && EndsWith(Before, from, P, rest)) return P;
      if ((c & kQuote) && ASkipQuotes) quote = *P;
      ++P;
    }
    return E;
  };
  bool atNul = false;
  if (!ASurplus.empty()) {
    const char* stop = scan(ASurplus.data(), ASurplus.data() + ASurplus.size(), {}, atNul);
    if (stop != ASurplus.data() + ASurplus.size()) {
      if (atNul) return false;
      built.AddString(ASurplus.substr(0, static_cast<size_t>(stop - ASurplus.data()) - rest.size()));
      AValue = built.View();
      return true;
    }
    built.AddString(ASurplus);
  }
  for (;;) {
    const std::string_view w = S.Window();
    if (w.empty()) return false;
    const char* stop = scan(w.data(), w.data() + w.size(), built.View(), atNul);
    const auto taken = static_cast<size_t>(stop - w.data());
    if (stop == w.data() + w.size()) {
      built.AddString(w);
      S.Skip(taken);
      continue;
    }
    S.Skip(taken + 1);
    if (atNul) return false;
    if (built.GetLength() == 0) {
      AValue = w.substr(0, taken - rest.size());
    } else {
      built.AddString(w.substr(0, taken));
      AValue = built.View().substr(0, built.GetLength() - rest.size());
    }
    return true;
  }
}

}  // namespace

// ---- TovParseSource ----------------------------------------------------------------------

TovParseSource::TovParseSource(TStream& AStream) : FStream(AStream) {
  if ((FCodec = dynamic_cast<TovCodecStream*>(&AStream)) != nullptr) {
    FMode = TMode::Codec;
    FNulIsEnd = true;
  } else if ((FMemory = dynamic_cast<TMemoryStream*>(&AStream)) != nullptr) {
    FMode = TMode::Memory;
    const int64_t size = FMemory->GetSize();
    FBase = std::min(FMemory->GetPosition(), size);
    FBegin = FCur = FMemory->Memory() + FBase;
    FEnd = FMemory->Memory() + size;
  } else {
    FMode = TMode::Pieces;
    FBase = AStream.GetPosition();
  }
}

TovParseSource::~TovParseSource() {
  try {
    Sync();
  } catch (...) {  // a destructor cannot report; the reading already ended
  }
}

bool TovParseSource::Refill() {
  switch (FMode) {
    case TMode::Codec: {
      Sync();
      const std::string_view run = FCodec->PeekRun();
      FBegin = FCur = run.data();
      FEnd = run.data() + run.size();
      FWindowHasNul = !run.empty() && std::memchr(FCur, 0, run.size()) != nullptr;
      break;
    }
    case TMode::Memory: break;
    case TMode::Pieces: {
      FBase += FEnd - FBegin;
      FPiece.resize(kPieceSize);
      FStream.Seek(FBase, TSeekOrigin::soBeginning);
      const int64_t got = std::max<int64_t>(0, FStream.Read(FPiece.data(), static_cast<int64_t>(kPieceSize)));
      FBegin = FCur = FPiece.data();
      FEnd = FBegin + got;
      break;
    }
  }
  return FCur != FEnd;
}

bool TovParseSource::Unread(std::string_view ABytes) {
  const size_t n = ABytes.size();
  if (n == 0) return true;
  if (static_cast<size_t>(FCur - FBegin) < n || std::memcmp(FCur - n, ABytes.data(), n) != 0) return false;
  FCur -= n;
  return true;
}

void TovParseSource::StepBackOutOfWindow(int N) {
  switch (FMode) {
    case TMode::Codec:
      Sync();
      FCodec->Seek(-N, TSeekOrigin::soCurrent);
      FBegin = FCur = FEnd = nullptr;
      break;
    case TMode::Memory: FCur = FBegin; break;
    case TMode::Pieces:
      FBase = std::max<int64_t>(0, FBase + (FCur - FBegin) - N);
      FBegin = FCur = FEnd = FPiece.data();
      break;
  }
}

void TovParseSource::Sync() {
  switch (FMode) {
    case TMode::Codec:
      FCodec->SkipRun(static_cast<size_t>(FCur - FBegin));
      FBegin = FCur;
      break;
    case TMode::Memory:
    case TMode::Pieces: FStream.Seek(FBase + (FCur - FBegin), TSeekOrigin::soBeginning); break;
  }
}

void TovParseSource::Forget() {
  Sync();
  if (FMode != TMode::Codec) return;
  FBegin = FCur = FEnd = nullptr;
  FWindowHasNul = false;
}

int64_t TovParseSource::Read(void* Buffer, int64_t Count) {
  auto* out = static_cast<char*>(Buffer);
  int64_t done = 0;
  char ch;
  while (done < Count && ReadChar(ch)) out[done++] = ch;
  return done;
}

int64_t TovParseSource::Write(const void*, int64_t) { throw EStreamError(kSParseSourceReadOnly); }

int64_t TovParseSource::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Origin == TSeekOrigin::soCurrent && Offset == 0) {
    if (FMode != TMode::Codec) return FBase + (FCur - FBegin);
    Sync();
    return FCodec->GetPosition();
  }
  if (Origin == TSeekOrigin::soCurrent && (Offset == -1 || Offset == -2)) {
    StepBack(static_cast<int>(-Offset));
    return GetPosition();
  }
  if (Origin == TSeekOrigin::soEnd && Offset == 0) return GetSize();
  throw EStreamError(kSCannotSeekCodecStream);
}

// ---- TovSurplusReader, TovStringBuilder --------------------------------------------------

int TovSurplusReader::ReadChar(char& Ch) {
  if (!FSurplus.empty()) {
    Ch = FSurplus.front();
    FSurplus.erase(0, 1);
    return 1;
  }
  return FStream.ReadChar(Ch) ? 1 : 0;
}

bool TovSurplusReader::SkipBlanksAndRead(char& Ch) {
  while (!FSurplus.empty()) {
    ReadChar(Ch);
    if (!IsXmlWhiteSpace(Ch)) return true;
  }
  for (;;) {
    const std::string_view w = FStream.Window();
    if (w.empty()) return false;
    size_t i = 0;
    while (i < w.size() && IsXmlWhiteSpace(w[i])) ++i;
    FStream.Skip(i);
    if (i < w.size()) return FStream.ReadChar(Ch);
  }
}

TovStringBuilder::TovStringBuilder() : FData(static_cast<char*>(std::malloc(64))), FCapacity(64) {
  if (!FData) throw std::bad_alloc();
}

TovStringBuilder::~TovStringBuilder() { std::free(FData); }

void TovStringBuilder::Grow(size_t AMore) {
  if (AMore > SIZE_MAX / 2 - FCurrentIdx) throw std::bad_alloc();
  size_t size = FCapacity;
  while (size < FCurrentIdx + AMore) size *= 2;
  void* grown = std::realloc(FData, size);
  if (!grown) throw std::bad_alloc();
  FData = static_cast<char*>(grown);
  FCapacity = size;
}

void TovStringBuilder::AddString(std::string_view S) {
  if (S.size() > FCapacity - FCurrentIdx) Grow(S.size());
  if (!S.empty()) std::memcpy(FData + FCurrentIdx, S.data(), S.size());
  FCurrentIdx += S.size();
}

Utf8String TovStringBuilder::StringCopy(size_t AFirst, size_t ALength) const {
  if (AFirst < 1 || AFirst > FCurrentIdx) return {};
  return Utf8String(View().substr(AFirst - 1, ALength));
}

// ---- The routines ------------------------------------------------------------------------

namespace xmlparse {

int ReadOpenTag(TovSurplusReader& AReader) {
  unsigned candidates = (1u << kXmlTagRowCount) - 1;
  int result = kXmlTagNormal;
  char read[16];
  size_t k = 0;
  char ch;
  while (AReader.ReadChar(ch) == 1) {
    read[k++] = ch;  // byte k of the opening texts, counted from 0 with "<"
    bool matched = false;
    for (int row = kXmlTagRowCount - 1; row >= 0; --row) {
      const unsigned bit = 1u << row;
      const std::string_view open = XmlTagTable[row].Open;
      if ((candidates & bit) == 0 || open.size() < k + 1) continue;
      if (open[k] != ch) {
        candidates &= ~bit;
        continue;
      }
      matched = true;
      if (open.size() == k + 1) result = row;
    }
    if (!matched) {
      const size_t after = XmlTagTable[result].Open.size() - 1;
      AReader.SetSurplus(std::string_view(read + after, k - after));
      return result;
    }
  }
  return result;
}

bool ReadStringUntil(TovSurplusReader& AReader, std::string_view EndText, std::string_view& AValue,
                     bool ASkipQuotes) {
  TovParseSource& source = AReader.Stream();
  // The look-ahead bytes are the last ones read: when the window still holds them, reading
  // simply goes on from there.
  const Utf8String& surplus = AReader.GetSurplus();
  if (surplus.empty() || source.Unread(surplus)) {
    AReader.SetSurplus({});
    return ReadUntil(source, {}, EndText, ASkipQuotes, AValue);
  }
  const Utf8String held = surplus;
  AReader.SetSurplus({});
  return ReadUntil(source, held, EndText, ASkipQuotes, AValue);
}

bool ReadQuotedUntil(TovParseSource& S, char ATerminator, std::string_view& AValue) {
  return ReadUntil(S, {}, std::string_view(&ATerminator, 1), true, AValue);
}

bool TrimPositions(std::string_view AText, int64_t& AStart, int64_t& AEnd) {
  AStart = std::max<int64_t>(1, AStart);
  AEnd = std::min<int64_t>(static_cast<int64_t>(AText.size()) + 1, AEnd);
  if (AStart >= AEnd) return false;
  while (AStart < AEnd && IsXmlWhiteSpace(AText[static_cast<size_t>(AStart - 1)])) ++AStart;
  while (AStart < AEnd && IsXmlWhiteSpace(AText[static_cast<size_t>(AEnd - 2)])) --AEnd;
  return AStart < AEnd;
}

void ParseAttributes(std::string_view AText, int64_t AStart, int64_t AEnd, std::vector<Utf8String>& AList) {
  const std::string_view range = TrimmedRange(AText, AStart, AEnd);
  if (range.empty()) return;
  const TTokensScope scope;
  TTokens& tokens = scope.Tokens();
  Tokenize(range, tokens);
  AList.assign(tokens.Items.begin(), tokens.Items.end());
}

void ParseTag(TUtf8XmlNode& ANode, std::string_view AText, int64_t AStart, int64_t AEnd);

bool UseWideScan(bool AWide) {
  gWideScan = AWide && WideScanSupported();
  return gWideScan;
}

}  // namespace xmlparse

// ---- The reader of nodes -----------------------------------------------------------------

namespace {

// Sets a flag of the source for the reading of one node and gives it back afterwards.
template <bool (TovParseSource::*Get)() const, void (TovParseSource::*Set)(bool)>
class TFlagScope {
 public:
  TFlagScope(TovParseSource& ASource, bool AValue) : FSource(ASource), FWas((ASource.*Get)()) { (ASource.*Set)(AValue); }
  ~TFlagScope() { (FSource.*Set)(FWas); }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  TovParseSource& FSource;
  bool FWas;
};

}  // namespace

// Reads nodes for TUtf8XmlNode::ReadFromStream and TUtf8OvXml::ParseDocType.
class TXmlParser {
 public:
  // While one lives, ADocument's new nodes come from its arena.
  class TReadingTree {
   public:
    explicit TReadingTree(TUtf8OvXml* ADocument) : FWas(TUtf8OvXml::FReadingTree) {
      TUtf8OvXml::FReadingTree = ADocument;
    }
    ~TReadingTree() { TUtf8OvXml::FReadingTree = FWas; }
    TReadingTree(const TReadingTree&) = delete;
    TReadingTree& operator=(const TReadingTree&) = delete;

   private:
    TUtf8OvXml* FWas;  // not owned
  };

  static void ReadNode(TUtf8XmlNode& N, TovParseSource& S, int ADepth);
  static void ReadDocType(TUtf8XmlNode& N, TovParseSource& S);
  // A handler may keep nodes, or make them, outside the tree: the tree is not dropped at once.
  static void Spoil(const TUtf8XmlNode& N) {
    if (TXmlArena* arena = TUtf8OvXml::NodeArena(N.FDocument)) arena->Spoil();
  }
  static void SetTag(TUtf8XmlNode& N, std::string_view AText, int64_t AStart, int64_t AEnd);
  // Reads the children of N that follow in the window and are elements whose start tag has the
  // common shape (see QuickStartTag), each after nothing but white space, as ReadContent would
  // read them where N's document has no handler, N keeps no white space and no text waits to be
  // stored; ACount grows by one for each. Gives null when it stops, having read nothing of it, at
  // anything else; N when it has read N's close tag, written with N's name as it stands, that
  // follows at once or after white space behind the children it read (N's content is then read
  // whole); or the child whose start tag it read last when that child's content is more than text
  // alone, for the caller to read (so that the scanning's room is not held while it does).
  static TUtf8XmlNode* QuickChildren(TUtf8XmlNode& N, TovParseSource& S, int ADepth, size_t& ACount);
  // One of them: its start tag, which ScanStartTag found in the window of S after ASkip bytes
  // (the white space and "<"), read as ReadElement reads it; the child, and whether it is empty.
  [[gnu::always_inline]] static inline TUtf8XmlNode& TakeChildElement(TUtf8XmlNode& N, TovParseSource& S, size_t ASkip,
                                                                      const TStartTagScan& T, int ADepth,
                                                                      bool& AEmpty);
  // The content of N, an element just started, when it is text alone up to the close tag written
  // with N's name as it stands, all in the window: stored as ReadContent stores it, and the close
  // tag read. False, nothing read, otherwise.
  [[gnu::always_inline]] static inline bool QuickTextContent(TUtf8XmlNode& N, TovParseSource& S);
  // Whether AAt, in the window of S, starts N's close tag written with N's name as it stands; then
  // the tag is read up to there and through it.
  [[gnu::always_inline]] static inline bool QuickCloseOf(const TUtf8XmlNode& N, TovParseSource& S, const char* AAt);
  // The start tag that ScanStartTag found in the window of S, read into N.
  [[gnu::always_inline]] static inline bool TakeStartTag(TUtf8XmlNode& N, TovParseSource& S, const TStartTagScan& T,
                                                         bool& AEmpty);

 private:
  static void AddAttributes(TUtf8XmlNode& N, const TTokens& ATokens, size_t AFirst);
  static void RefuseJoinOnceWritten(const TUtf8XmlNode& N);
  static bool QuickStartTag(TUtf8XmlNode& N, TovParseSource& S, bool& AEmpty);
  static void ReadHead(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth);
  // An element whose "<" has been read, with the name's first byte next: the rest of ReadNode.
  [[gnu::always_inline]] static inline void ReadElement(TUtf8XmlNode& N, TovParseSource& S, int ADepth);
  // The two ways on of ReadElement, kept out of the loop it is inlined into: from the start tag
  // on, AQuick as ReadTag takes it, and from the content on, the start tag read.
  static void ReadElementTag(TUtf8XmlNode& N, TovParseSource& S, int ADepth, bool AQuick);
  static void ReadElementContent(TUtf8XmlNode& N, TovParseSource& S, int ADepth);
  // Reads through AReadBody(reader) with ADepth as the source's depth, then reports the node
  // finished, also when the reading fails.
  template <typename F>
  static void Reading(TUtf8XmlNode& N, TovParseSource& S, int ADepth, F&& AReadBody);
  // The start tag of an element, a declaration or a stylesheet (the tag table's ARow) and an
  // element's content; AQuick: an element whose name comes next.
  static void ReadTag(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth, const TXmlTagRow& ARow,
                      bool AQuick);
  static void ReadContent(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth);
  // A new last child of N, of N's class, from the arena of N's document; the run of QuickChildren
  // has it inline, the rest of the reading takes the call.
  [[gnu::always_inline]] static inline TUtf8XmlNode& NewChildInline(TUtf8XmlNode& N, int ADepth);
  static TUtf8XmlNode& NewChild(TUtf8XmlNode& N, int ADepth);
  static constexpr size_t kReserveLimit = 64;
  static inline void Finished(TUtf8XmlNode& N, TovParseSource& S);
  static bool Aborted(const TUtf8XmlNode& N) { return N.FDocument && N.FDocument->GetAbortParsing(); }
  // Whether a handler of N's document sees nodes as they are read.
  static bool Watched(const TUtf8XmlNode& N) {
    const TUtf8OvXml* doc = N.FDocument;
    return doc && (doc->GetOnNodeNew() || doc->GetOnNodeLoaded() || doc->GetOnProgress());
  }
  static void NodeNew(TUtf8XmlNode& N) {
    if (N.FDocument && !N.FDocument->GetAbortParsing() && N.FDocument->GetOnNodeNew()) {
      Spoil(N);
      N.FDocument->DoNodeNew(&N);
    }
  }
};

void TXmlParser::SetTag(TUtf8XmlNode& N, std::string_view AText, int64_t AStart, int64_t AEnd) {
  const std::string_view range = TrimmedRange(AText, AStart, AEnd);
  const TTokensScope scope;
  TTokens& tokens = scope.Tokens();
  tokens.Clear();
  if (!range.empty()) Tokenize(range, tokens);
  // A quoted token after one that holds "=" would join it when read again ('a="1" "2"' is
  // written so and read back as 'a="1""2"'): such a tag is refused.
  for (size_t k = 1; k < tokens.Items.size(); ++k)
    if (IsQuote(tokens.Items[k].front()) && tokens.Items[k - 1].find('=') != std::string_view::npos)
      throw EFilerError(Format8(kSValueWithoutName, {N.FElementType == TXmlElementType::xeDeclaration ? "xml"
                                                     : N.FElementType == TXmlElementType::xeStylesheet
                                                         ? "xml-stylesheet"
                                                         : tokens.Items.front()}));
  size_t first = 0;
  switch (N.FElementType) {
    case TXmlElementType::xeDeclaration: N.FName = "xml"; break;
    case TXmlElementType::xeStylesheet: {
      N.FName = "xml-stylesheet";
      AStart = std::max<int64_t>(1, AStart);
      AEnd = std::min<int64_t>(static_cast<int64_t>(AText.size()) + 1, AEnd);
      // Bytes that are not UTF-8 stay as the attributes keep them.
      N.StoreValue(AStart < AEnd ? TrimLow(AText.substr(static_cast<size_t>(AStart - 1),
                                                        static_cast<size_t>(AEnd - AStart)))
                                 : std::string_view());
      break;
    }
    default:
      // After "<" and white space a name may begin with "!" or "?", which would open other
      // markup when written back.
      if (tokens.Items.empty() || tokens.Items.front().front() == '!' || tokens.Items.front().front() == '?')
        throw EFilerError(kSMissingElementName);
      N.FName = tokens.Items.front();
      N.KeepName();
      first = 1;
      break;
  }
  AddAttributes(N, tokens, first);
  if (N.FElementType == TXmlElementType::xeDeclaration) RefuseJoinOnceWritten(N);
}

// A declaration is written without its empty items ('a="1" b "2"=x' as 'a="1" "2"=x'), and
// what the dropping puts together must not join when read again: a quoted item right after
// one that holds "=" is refused as it is in the tag read.
void TXmlParser::RefuseJoinOnceWritten(const TUtf8XmlNode& N) {
  const auto quoted = [](std::string_view AItem) { return !AItem.empty() && IsQuote(AItem.front()); };
  const TovUTF8StringList& items = N.FAttributes;
  // No item to join after the first one: the common case, where the values are left unread.
  if (items.GetCount() < 2 || std::none_of(std::next(items.begin()), items.end(), quoted)) return;
  std::string_view kept;  // the last item the writing keeps
  for (std::string_view item : items) {
    if (TUtf8XmlNode::AttributeItemValue(item).empty()) continue;
    if (quoted(item) && kept.find('=') != std::string_view::npos)
      throw EFilerError(Format8(kSValueWithoutName, {"xml"}));
    kept = item;
  }
}

void TXmlParser::AddAttributes(TUtf8XmlNode& N, const TTokens& ATokens, size_t AFirst) {
  const size_t count = ATokens.Items.size();
  if (AFirst < count)
    N.FAttributes.AddItems(ATokens.Items.data() + AFirst, count - AFirst, TUtf8OvXml::NodeArena(N.FDocument));
}

inline bool TXmlParser::TakeStartTag(TUtf8XmlNode& N, TovParseSource& S, const TStartTagScan& T, bool& AEmpty) {
  const std::string_view name(S.Window().data(), T.NameLength);
  const std::string_view* const items = T.Items.At;
  const size_t count = T.Count;
  AEmpty = T.Empty;
  // The size handed to the callback may exceed the one asked for: the name's own is used.
  N.FName.resize_and_overwrite(name.size(), [&](char* ATo, size_t) {
    CopyBytesInline(ATo, name.data(), name.size());
    return name.size();
  });
  S.Skip(T.Length);
  N.KeepName();
  if (count == 0) return true;
  TXmlArena* arena = TUtf8OvXml::NodeArena(N.FDocument);
  if (T.Spaced) {
    const std::string_view& last = items[count - 1];
    N.FAttributes.AddSpannedItems(
        std::string_view(items[0].data(), static_cast<size_t>(last.data() + last.size() - items[0].data())), items,
        count, arena);
  } else {
    N.FAttributes.AddItems(items, count, arena);
  }
  return true;
}

inline TUtf8XmlNode& TXmlParser::NewChildInline(TUtf8XmlNode& N, int ADepth) {
  if (ADepth + 1 > XmlMaxNestingDepth) throw EFilerError(Format8(kSNestingTooDeep, {XmlMaxNestingDepth, N.FName}));
  TXmlArena* arena = TUtf8OvXml::NodeArena(N.FDocument);
  std::unique_ptr<TUtf8XmlNode> child = TUtf8XmlNode::NewChildOf(N, arena);
  TUtf8XmlNode& result = *child;
  if (N.FNodes.Empty()) {
    // Siblings tend to have as many children as each other: room for as many as the most of the
    // two before, up to a limit, so that no text makes a node hold much more than it has.
    const TUtf8XmlNode* parent = N.FParent;
    const size_t count = parent ? parent->FNodes.Size() : 0;
    if (count >= 2 && parent->FNodes[count - 1].get() == &N) {
      size_t room = parent->FNodes[count - 2]->FNodes.Size();
      if (count >= 3) room = std::max(room, parent->FNodes[count - 3]->FNodes.Size());
      N.FNodes.Reserve(std::min(room, kReserveLimit), arena);
    }
  }
  N.FNodes.PushBack(std::move(child), arena);
  return result;
}

inline TUtf8XmlNode& TXmlParser::TakeChildElement(TUtf8XmlNode& N, TovParseSource& S, size_t ASkip,
                                                  const TStartTagScan& T, int ADepth, bool& AEmpty) {
  S.Skip(ASkip);
  TUtf8XmlNode& child = NewChildInline(N, ADepth);
  child.FElementType = XmlTagTable[kXmlTagNormal].Kind;
  TakeStartTag(child, S, T, AEmpty);
  return child;
}

inline bool TXmlParser::QuickCloseOf(const TUtf8XmlNode& N, TovParseSource& S, const char* AAt) {
  const std::string_view w = S.Window();
  const std::string_view name = N.FName;
  if (static_cast<size_t>(w.data() + w.size() - AAt) < name.size() + 3 || AAt[0] != '<' || AAt[1] != '/' ||
      std::memcmp(AAt + 2, name.data(), name.size()) != 0 || AAt[2 + name.size()] != '>')
    return false;
  S.Skip(static_cast<size_t>(AAt - w.data()) + name.size() + 3);
  return true;
}

inline bool TXmlParser::QuickTextContent(TUtf8XmlNode& N, TovParseSource& S) {
  const std::string_view w = S.Window();
  if (S.WindowHasNul()) return false;
  const char* const lt = FindByte(w.data(), w.data() + w.size(), '<');
  if (!lt) return false;
  // Text before any child is stored whole, white space alone too.
  const std::string_view text(w.data(), static_cast<size_t>(lt - w.data()));
  if (!QuickCloseOf(N, S, lt)) return false;
  if (!text.empty()) N.StoreValue(text);
  return true;
}

namespace {
namespace scan_base {
#define VRD_SCAN_WIDE 0
#include "XmlStartTagScan.inc"
#undef VRD_SCAN_WIDE
}  // namespace scan_base

#if VRD_HAVE_WIDE_SCAN
// The same target in both pragmas; WideScanSupported asks the processor for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt,pclmul"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,pclmul")
#endif
namespace scan_wide {
#define VRD_SCAN_WIDE 1
#include "XmlStartTagScan.inc"
#undef VRD_SCAN_WIDE
}  // namespace scan_wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace

// The start tag of an element in its common shape, held whole by the window: the name, then
// attributes written name="value" or name='value', each after white space, then ">" or "/>". The
// tag is read, with the results of ReadStringUntil and ParseTag. False, nothing read, for any
// other shape: there the joining of tokens and the rest of the general rules come in.
inline bool TXmlParser::QuickStartTag(TUtf8XmlNode& N, TovParseSource& S, bool& AEmpty) {
#if VRD_HAVE_WIDE_SCAN
  if (gWideScan) return scan_wide::QuickStartTagOf(N, S, AEmpty);
#endif
  return scan_base::QuickStartTagOf(N, S, AEmpty);
}

TUtf8XmlNode& TXmlParser::NewChild(TUtf8XmlNode& N, int ADepth) { return NewChildInline(N, ADepth); }

TUtf8XmlNode* TXmlParser::QuickChildren(TUtf8XmlNode& N, TovParseSource& S, int ADepth, size_t& ACount) {
#if VRD_HAVE_WIDE_SCAN
  if (gWideScan) return scan_wide::QuickChildrenOf(N, S, ADepth, ACount);
#endif
  return scan_base::QuickChildrenOf(N, S, ADepth, ACount);
}

namespace {

// A close tag held whole by the window, with no quote in it: its text, and the tag is read.
bool QuickCloseTag(TovParseSource& S, std::string_view& AText) {
  const std::string_view w = S.Window();
#if defined(__SSE2__)
  // A name of up to 15 bytes and its ">" in one compare: the first of ">", a quote and NUL
  // must be the ">".
  if (w.size() >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()));
    __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')),
                                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
    if (S.WindowHasNul()) stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(stop))) {
      const auto i = static_cast<size_t>(std::countr_zero(m));
      if (w[i] != '>') return false;
      AText = w.substr(0, i);
      S.Skip(i + 1);
      return true;
    }
  }
#endif
  const uint8_t stops = kEnd | kQuote | (S.WindowHasNul() ? kNul : 0);
  size_t i = 0;
  while (i < w.size() && (ClassOf(kTagClasses, w[i]) & stops) == 0) ++i;
  if (i == w.size() || w[i] != '>') return false;
  AText = w.substr(0, i);
  S.Skip(i + 1);
  return true;
}

}  // namespace

void xmlparse::ParseTag(TUtf8XmlNode& ANode, std::string_view AText, int64_t AStart, int64_t AEnd) {
  TXmlParser::SetTag(ANode, AText, AStart, AEnd);
}

void TXmlParser::Finished(TUtf8XmlNode& N, TovParseSource& S) {
  TUtf8OvXml* doc = N.FDocument;
  if (!doc || doc->GetAbortParsing() || !(doc->GetOnProgress() || doc->GetOnNodeLoaded())) return;
  Spoil(N);
  if (doc->GetOnProgress()) doc->DoProgress(S.GetPosition());
  if (doc->GetOnNodeLoaded()) doc->DoNodeLoaded(&N);
}

template <typename F>
void TXmlParser::Reading(TUtf8XmlNode& N, TovParseSource& S, int ADepth, F&& AReadBody) {
  TovSurplusReader reader(S);
  const int outer = S.Depth();
  S.SetDepth(ADepth);
  try {
    AReadBody(reader);
  } catch (...) {
    S.SetDepth(outer);
    Finished(N, S);
    throw;
  }
  S.SetDepth(outer);
  Finished(N, S);
}

void TXmlParser::ReadNode(TUtf8XmlNode& N, TovParseSource& S, int ADepth) {
  if (Aborted(N)) return;
  // IsClear without a call: most nodes read are new.
  if (!N.FName.empty() || N.FValueData || N.FAttributes.GetCount() > 0 || !N.FNodes.Empty()) N.Clear();
  Reading(N, S, ADepth, [&](TovSurplusReader& R) { ReadHead(N, S, R, ADepth); });
}

void TXmlParser::ReadElement(TUtf8XmlNode& N, TovParseSource& S, int ADepth) {
  if (Aborted(N)) return;
  N.FElementType = XmlTagTable[kXmlTagNormal].Kind;
  bool quick = true;
  if (!Watched(N)) {
    // With no handler to see the node, a start tag of the common shape is read before the steps
    // that are there for the handlers: an element without content needs none of them. Any other
    // shape takes the general way at once.
    bool empty = false;
    if (QuickStartTag(N, S, empty)) {
      if (!empty && !Aborted(N)) ReadElementContent(N, S, ADepth);
      return;
    }
    quick = false;
  }
  ReadElementTag(N, S, ADepth, quick);
}

void TXmlParser::ReadElementTag(TUtf8XmlNode& N, TovParseSource& S, int ADepth, bool AQuick) {
  Reading(N, S, ADepth, [&](TovSurplusReader& R) { ReadTag(N, S, R, ADepth, XmlTagTable[kXmlTagNormal], AQuick); });
}

void TXmlParser::ReadElementContent(TUtf8XmlNode& N, TovParseSource& S, int ADepth) {
  Reading(N, S, ADepth, [&](TovSurplusReader& R) { ReadContent(N, S, R, ADepth); });
}

// Whether a "<!" or "<?" node whose text is AText, written back as ARow opens it, would be read
// as markup of another kind: the bytes that kept it from being so (a NUL the reading drops)
// are not written.
namespace {
bool OpensOtherMarkup(const TXmlTagRow& ARow, std::string_view AText) {
  if (ARow.Kind != TXmlElementType::xeExclam && ARow.Kind != TXmlElementType::xeQuestion) return false;
  for (const TXmlTagRow& other : XmlTagTable)
    if (&other != &ARow && other.Open.size() > ARow.Open.size() && other.Open.starts_with(ARow.Open) &&
        AText.starts_with(other.Open.substr(ARow.Open.size())))
      return true;
  return false;
}
}  // namespace

void TXmlParser::ReadHead(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth) {
  char ch;
  if (!R.ReadCharSkipBlanks(ch) || ch != '<') return;
  // An element's name begins right after "<": its first byte would be the look-ahead that
  // the start tag's reading takes back at once, so it is not read here.
  const std::string_view w = S.Window();
  const bool element = !w.empty() && w[0] != '!' && w[0] != '?' && !(w[0] == 0 && S.WindowHasNul());
  const TXmlTagRow& row = XmlTagTable[element ? kXmlTagNormal : xmlparse::ReadOpenTag(R)];
  N.FElementType = row.Kind;
  std::string_view text;
  switch (row.Kind) {
    case TXmlElementType::xeComment:
    case TXmlElementType::xeCData:
    case TXmlElementType::xeExclam:
    case TXmlElementType::xeQuestion:
      N.FName = row.Kind == TXmlElementType::xeComment ? "Comment"
                : row.Kind == TXmlElementType::xeCData ? "CData"
                                                       : kSSpecialNodeName;
      NodeNew(N);
      if (Aborted(N)) return;
      // Inside a DOCTYPE's subset a declaration's literals may hold ">".
      if (xmlparse::ReadStringUntil(R, row.Close, text, row.Kind == TXmlElementType::xeExclam && S.InSubset())) {
        if (OpensOtherMarkup(row, text)) {
          const Utf8String written = Utf8String(row.Open) + Utf8String(text.substr(0, 16));
          throw EFilerError(Format8(kSMarkupOfAnotherKind, {written}));
        }
        N.StoreValue(text);
      }
      return;
    case TXmlElementType::xeDeclaration:
    case TXmlElementType::xeStylesheet: {
      // Only the target "xml" itself (and "xml-stylesheet") ends at white space or "?>": a
      // target that merely begins so ("xml-model") is a processing instruction like any other.
      const Utf8String& ahead = R.GetSurplus();
      if (ahead.empty() || IsXmlWhiteSpace(ahead.front()) || ahead.front() == '?') break;
      N.FElementType = TXmlElementType::xeQuestion;
      N.FName = kSSpecialNodeName;
      NodeNew(N);
      if (Aborted(N)) return;
      if (xmlparse::ReadStringUntil(R, "?>", text, false)) {
        Utf8String value(row.Open.substr(2));
        value += text;
        N.StoreValue(value);
      }
      return;
    }
    case TXmlElementType::xeDoctype:
      N.FName = "DTD";
      NodeNew(N);
      if (N.FDocument && !Aborted(N)) N.FDocument->ParseDocType(&N, S);
      return;
    case TXmlElementType::xeElement:
    case TXmlElementType::xeAttList:
    case TXmlElementType::xeEntity:
    case TXmlElementType::xeNotation: {
      if (xmlparse::ReadQuotedUntil(S, '>', text)) {
        const TTokensScope scope;
        TTokens& tokens = scope.Tokens();
        Tokenize(text, tokens, false);
        if (!tokens.Items.empty()) {
          N.FName = tokens.Items.front();
          N.KeepName();
        }
        Utf8String rest;
        for (size_t i = 1; i < tokens.Items.size(); ++i) {
          rest += tokens.Items[i];
          rest += "\r\n";
        }
        N.StoreValue(Utf8Trim(rest));
      }
      NodeNew(N);
      return;
    }
    default: break;
  }
  ReadTag(N, S, R, ADepth, row, element);
}

void TXmlParser::ReadTag(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth, const TXmlTagRow& ARow,
                         bool AQuick) {
  bool empty = ARow.Kind != TXmlElementType::xeNormal;
  if (!AQuick || !QuickStartTag(N, S, empty)) {
    std::string_view text;
    // A stylesheet is a processing instruction: its data runs to the first "?>", whatever quotes
    // it holds, and its attributes are read from that data.
    const bool skipQuotes = ARow.Kind != TXmlElementType::xeStylesheet;
    if (xmlparse::ReadStringUntil(R, ARow.Close, text, skipQuotes) && ARow.Kind == TXmlElementType::xeNormal &&
        !text.empty() && text.back() == '/') {
      text.remove_suffix(1);
      empty = true;
    }
    SetTag(N, text, 1, static_cast<int64_t>(text.size()) + 1);
  }
  NodeNew(N);
  if (empty || Aborted(N)) return;
  ReadContent(N, S, R, ADepth);
}

void TXmlParser::ReadContent(TUtf8XmlNode& N, TovParseSource& S, TovSurplusReader& R, int ADepth) {
  std::string& text = S.CharData();
  text.clear();
  bool hasSubtags = false, hasCR = false, firstInValue = false, madeCharData = false;
  // A white-space run between child markup is dropped unless it stands between text and text:
  // after a run with more than white space (seenText), such runs become character data at once,
  // from index pendingFrom on, and are deleted again when no more text follows.
  bool seenText = false;
  int pendingFrom = -1;
  bool preserve = S.PreserveSpace();
  if (N.GetAttributeCount() > 0 && N.HasAttribute("xml:space"))
    preserve = N.GetAttributeByName("xml:space") == "preserve";
  const TFlagScope<&TovParseSource::PreserveSpace, &TovParseSource::SetPreserveSpace> spaceScope(S, preserve);
  const auto missing = [&](const char* AMessage) { return EFilerError(Format8(AMessage, {N.FName})); };
  // The buffered text becomes the value (the first run, while there is no child yet) or a
  // character-data child. White space alone is kept under preserve, at the end only when there
  // is no child markup, and before a child only after text.
  const auto flush = [&](bool AAtEnd) {
    if (text.empty()) return;
    const bool blank = AllLow(text);
    if (!blank || preserve || (AAtEnd ? !hasSubtags : seenText)) {
      if (!firstInValue && N.GetNodeCount() == 0) {
        N.StoreValue(text);
        firstInValue = true;
      } else {
        if (blank && !preserve && pendingFrom < 0) pendingFrom = N.GetNodeCount();
        TUtf8XmlNode& data = NewChild(N, ADepth);
        data.FElementType = TXmlElementType::xeCharData;
        data.StoreValue(text);
        madeCharData = true;
      }
      if (!blank) {
        seenText = true;
        pendingFrom = -1;
      }
    }
    text.clear();
  };
  // After a child, white space alone up to the next tag is dropped by the next flush: it need
  // not be kept.
  const auto mayDrop = [&] { return hasSubtags && !seenText && !preserve && text.empty(); };
  // Child elements after white space alone, the common content, are read in a run of their own;
  // the white space before them would be dropped.
  const bool quickChildren = !preserve && !Watched(N);
  while (!Aborted(N)) {
    if (quickChildren && text.empty() && !seenText && R.GetSurplus().empty()) {
      size_t count = 0;
      TUtf8XmlNode* open;
      while ((open = QuickChildren(N, S, ADepth, count)) && open != &N) ReadElementContent(*open, S, ADepth + 1);
      // No text, no white space kept: the rest of the reading would leave N as it is.
      if (open == &N) return;
      if (count > 0) {
        hasSubtags = true;
        hasCR = false;
      }
    }
    for (;;) {
      const std::string_view w = S.Window();
      if (w.empty()) throw missing(kSMissingCloseTag);
      if (TShortText t; !S.WindowHasNul() && ShortText(w, t)) {
        hasCR = hasCR || t.HasCR;
        if (!(mayDrop() && t.AllLow)) text.append(w.substr(0, t.Length));
        S.Skip(t.Length + 1);
        break;
      }
      const char* lt = FindByte(w.data(), w.data() + w.size(), '<');
      size_t length = lt ? static_cast<size_t>(lt - w.data()) : w.size();
      const void* nul = S.WindowHasNul() ? std::memchr(w.data(), 0, length) : nullptr;
      if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - w.data());
      if (length > 0) {
        const std::string_view run = w.substr(0, length);
        hasCR = hasCR || FindByte(run.data(), run.data() + length, '\r') != nullptr;
        if (!(lt && !nul && mayDrop() && AllLow(run))) text.append(run);
      }
      S.Skip(length + (lt || nul ? 1 : 0));
      if (nul) throw missing(kSMissingCloseTag);
      if (lt) break;
    }
    // An element's name right after the "<": the child reads on from there.
    const std::string_view next = S.Window();
    const bool element = R.GetSurplus().empty() && !next.empty() && static_cast<unsigned char>(next[0]) > ' ' &&
                         next[0] != '/' && next[0] != '!' && next[0] != '?';
    if (!element) {
      char ch;
      if (!R.ReadCharSkipBlanks(ch)) throw missing(kSMissingDataAfterLt);
      if (ch == '/') {
        std::string_view close;
        if (!QuickCloseTag(S, close) && !xmlparse::ReadStringUntil(R, ">", close, true))
          throw missing(kSMissingGtInCloseTag);
        // The name as the start tag wrote it, the common case, needs no comparing of cases.
        const std::string_view closeName = TrimLow(close);
        if (closeName != std::string_view(N.FName) && Utf8CompareText(closeName, N.FName) != 0)
          throw missing(kSIncorrectCloseTag);
        break;
      }
    }
    flush(false);
    hasCR = false;
    hasSubtags = true;
    if (!element) S.StepBack(2);
    TUtf8XmlNode& child = NewChild(N, ADepth);
    if (element) {
      ReadElement(child, S, ADepth + 1);
    } else {
      ReadNode(child, S, ADepth + 1);
      // "<" and white space before anything but markup: a start tag without a name, which no
      // writing could give back.
      if (child.IsClear() && child.FElementType == TXmlElementType::xeNormal && !Aborted(N))
        throw EFilerError(kSMissingElementName);
    }
    if (child.FElementType == TXmlElementType::xeComment && N.FDocument && N.FDocument->GetDropCommentsOnParse())
      N.NodeDelete(N.GetNodeCount() - 1);
  }
  flush(true);
  if (pendingFrom >= 0) {
    for (int i = N.GetNodeCount() - 1; i >= pendingFrom; --i)
      if (N.GetNodes(i)->FElementType == TXmlElementType::xeCharData) N.NodeDelete(i);
  }
  if (hasSubtags && hasCR && !preserve) {
    // Only the last text loses its trailing line ends and blanks (tab is kept): the white space
    // after an earlier one stands between text and text.
    const auto trimEnd = [](TUtf8XmlNode& V) {
      const std::string_view value = V.GetValueDirect();
      size_t n = value.size();
      while (n > 0 && (value[n - 1] == '\n' || value[n - 1] == '\r' || value[n - 1] == ' ')) --n;
      V.StoreValue(value.substr(0, n));
    };
    // Without event handlers only the reading above adds children, so the search is needed only
    // when it made character data.
    TUtf8XmlNode* last = nullptr;
    if (madeCharData || Watched(N))
      for (int i = N.GetNodeCount() - 1; i >= 0 && !last; --i)
        if (N.GetNodes(i)->FElementType == TXmlElementType::xeCharData) last = N.GetNodes(i);
    if (last) trimEnd(*last);
    else if (firstInValue) trimEnd(N);
  }
}

void TXmlParser::ReadDocType(TUtf8XmlNode& N, TovParseSource& S) {
  TovStringBuilder& head = S.Builder();
  head.Clear();
  char ch = 0;
  bool more;
  // The literals of the external identifier may hold ">" and "[". Line ends read as LF, CR LF
  // and CR alone alike; outside the literals they only part the tokens.
  char quote = 0;
  bool afterCR = false;
  while ((more = S.ReadChar(ch)) && (quote != 0 || (ch != '>' && ch != '['))) {
    if (quote == 0 && IsQuote(ch))
      quote = ch;
    else if (ch == quote)
      quote = 0;
    if (ch == '\n' && afterCR) {
      afterCR = false;
      continue;
    }
    afterCR = ch == '\r';
    head.AddChar(afterCR ? '\n' : ch);
  }
  // A literal the input ends in (or a NUL, in a codec's text) could not be written back.
  if (quote != 0) throw EFilerError(kSUnterminatedDoctypeLiteral);
  const TTokensScope scope;
  TTokens& tokens = scope.Tokens();
  Tokenize(head.View(), tokens, false);
  if (!tokens.Items.empty()) {
    N.FName = tokens.Items.front();
    N.KeepName();
  }
  // The tokens one blank apart: a literal keeps its own characters.
  Utf8String rest;
  for (size_t i = 1; i < tokens.Items.size(); ++i) {
    if (i > 1) rest += ' ';
    rest += tokens.Items[i];
  }
  N.StoreValue(TrimWhiteSpace(rest));
  if (!more || ch != '[') return;
  const int depth = S.Depth();
  const TFlagScope<&TovParseSource::InSubset, &TovParseSource::SetInSubset> subsetScope(S, true);
  // Children up to the "]"; an empty subset ("[]", "[ ]") has none.
  do {
    if (!S.ReadChar(ch)) return;
  } while (IsXmlWhiteSpace(ch));
  while (ch != ']') {
    TUtf8XmlNode& child = NewChild(N, depth);
    if (ch == '<') {
      S.StepBack(1);
      ReadNode(child, S, depth + 1);
      // An aborted child reads nothing: going on would make empty children without end.
      if (Aborted(N)) return;
    } else {
      // Parameter-entity references ("%name;"), and whatever else stands between the
      // declarations, are kept as character data, up to the next markup or the "]".
      Utf8String run(1, ch);
      while (S.ReadChar(ch) && ch != '<' && ch != ']') run += ch;
      const bool ended = ch != '<' && ch != ']';
      if (!ended) S.StepBack(1);
      child.FElementType = TXmlElementType::xeCharData;
      while (IsXmlWhiteSpace(run.back())) run.pop_back();
      child.StoreValue(run);
      if (ended) return;
    }
    do {
      if (!S.ReadChar(ch)) return;
    } while (IsXmlWhiteSpace(ch));
  }
  while (S.ReadChar(ch) && ch != '>') {
  }
}

// ---- The entry points --------------------------------------------------------------------

void TUtf8XmlNode::ReadFromStream(TStream& S) {
  NoteChange();
  const TXmlParser::TReadingTree reading(FDocument);
  // The document's tree drops at once only what its own reading put into it: the nodes it reads
  // in turn as the last of its root level.
  const TUtf8XmlNode* container = FDocument ? FDocument->GetRootNodeList() : nullptr;
  if (!(container && FParent == container && container->GetNodes(container->GetNodeCount() - 1) == this))
    TXmlParser::Spoil(*this);
  const TTokensScope tokens;
  if (auto* source = dynamic_cast<TovParseSource*>(&S)) {
    TXmlParser::ReadNode(*this, *source, source->Depth() + 1);
    return;
  }
  TovParseSource source(S);
  TXmlParser::ReadNode(*this, source, std::max(0, GetTreeDepth()));
}

void TUtf8XmlNode::ReadFromString(std::string_view S) {
  TovUTF8StringStream stream(S);
  ReadFromStream(stream);
}

void TUtf8OvXml::ParseDocType(TUtf8XmlNode* ANode, TStream& S) {
  if (auto* source = dynamic_cast<TovParseSource*>(&S)) {
    TXmlParser::ReadDocType(*ANode, *source);
    return;
  }
  TovParseSource source(S);
  source.SetDepth(std::max(0, ANode->GetTreeDepth()));
  TXmlParser::ReadDocType(*ANode, source);
}

}  // namespace vrd
