#include "veredav/admin/model/ContextValues.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "veredav/Source/xml/XmlDocument.h"

namespace vrd {

namespace {

// "context=\"" with the white space before it.
constexpr char kOpening[] = "context=\"";
constexpr int64_t kOpeningLength = sizeof(kOpening) - 1;
constexpr int64_t kLookBack = kOpeningLength + 1;

bool IsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

// Letters in either case, the rest exactly.
bool SameOpening(const char* ABytes) {
  for (int64_t i = 0; i < kOpeningLength; ++i) {
    const char c = kOpening[i];
    const char b = ABytes[i];
    if (c >= 'a' && c <= 'z' ? (b | 0x20) != c : b != c) return false;
  }
  return true;
}

// The first double quote from AFrom on, before AEnd, that stands after "=" and a "t" in either
// case, as the quote of an opening does (AEnd when there is none). The two bytes before AFrom
// are read. Few of a document's quotes follow such an "=", so the three bytes are looked for
// together, sixteen positions at a time, and only their matches go to OpensValue.
const char* NextCandidate(const char* AFrom, const char* AEnd) {
  const char* p = AFrom;
#ifdef __SSE2__
  const auto load = [](const char* At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At)); };
  const __m128i quote = _mm_set1_epi8('"'), equals = _mm_set1_epi8('='), letter = _mm_set1_epi8('t'),
                lower = _mm_set1_epi8(0x20);
  const auto hits = [&](const char* At) {
    return _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(At), quote), _mm_cmpeq_epi8(load(At - 1), equals)),
                         _mm_cmpeq_epi8(_mm_or_si128(load(At - 2), lower), letter));
  };
  const auto bits = [](__m128i AHits) { return static_cast<unsigned>(_mm_movemask_epi8(AHits)); };
  // Two blocks at a time, with one test for both.
  for (; AEnd - p >= 32; p += 32) {
    const __m128i first = hits(p), second = hits(p + 16);
    if (bits(_mm_or_si128(first, second)) != 0)
      return p + __builtin_ctz(bits(first) | bits(second) << 16);
  }
  for (; AEnd - p >= 16; p += 16)
    if (const unsigned found = bits(hits(p)); found != 0) return p + __builtin_ctz(found);
#endif
  for (; p < AEnd; ++p)
    if (*p == '"' && p[-1] == '=' && (p[-2] | 0x20) == 't') return p;
  return AEnd;
}

}  // namespace

TContextValueCollector::TContextValueCollector() {
  FValues.SetSorted(true);
  FValues.SetDuplicates(TDuplicates::dupIgnore);
}

int64_t TContextValueCollector::Read(void*, int64_t) { return 0; }

int64_t TContextValueCollector::Seek(int64_t, TSeekOrigin) { return FWritten; }

bool TContextValueCollector::OpensValue(const char* AData, int64_t AQuote) const {
  // The white space stands kOpeningLength bytes before the quote.
  const int64_t start = AQuote + 1 - kLookBack;
  if (FWritten + start < FResume) return false;
  if (start >= 0) return IsSpace(AData[start]) && SameOpening(AData + start + 1);
  if (static_cast<int64_t>(FTail.size()) < -start) return false;
  char window[kLookBack];
  const int64_t fromTail = -start;
  std::memcpy(window, FTail.data() + FTail.size() - static_cast<size_t>(fromTail), static_cast<size_t>(fromTail));
  std::memcpy(window + fromTail, AData, static_cast<size_t>(AQuote + 1));
  return IsSpace(window[0]) && SameOpening(window + 1);
}

void TContextValueCollector::AddValue() {
  if (FSeen.insert(FValue).second) FValues.Add(Utf8ToUtf16(FValue));
  FValue.clear();
}

int64_t TContextValueCollector::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const char* data = static_cast<const char*>(Buffer);
  const char* end = data + Count;
  const char* p = data;
  while (p < end) {
    if (FInValue) {
      const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
      FValue.append(p, quote != nullptr ? quote : end);
      if (quote == nullptr) break;
      FInValue = false;
      AddValue();
      FResume = FWritten + (quote - data) + 1;
      p = quote + 1;
      continue;
    }
    // A quote among the first two bytes has its "=" or "t" in the bytes before the piece:
    // OpensValue looks at them in FTail.
    if (p < data + 2) {
      if (*p == '"' && OpensValue(data, p - data)) FInValue = true;
      ++p;
      continue;
    }
    const char* quote = NextCandidate(p, end);
    if (quote == end) break;
    p = quote + 1;
    if (OpensValue(data, quote - data)) FInValue = true;
  }
  // Keep the last bytes for an opening that the next piece completes.
  if (Count >= kLookBack) {
    FTail.assign(end - kLookBack, end);
  } else {
    FTail.append(data, end);
    if (FTail.size() > static_cast<size_t>(kLookBack)) FTail.erase(0, FTail.size() - kLookBack);
  }
  FWritten += Count;
  return Count;
}

TStringList DocumentContextValues(TUtf8OvXml& ADocument) {
  TContextValueCollector collector;
  ADocument.WriteToStream(collector);
  return std::move(collector.Values());
}

}  // namespace vrd
