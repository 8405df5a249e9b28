#include "veredav/admin/model/ContextValues.h"

#include <cstring>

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
  // An opening's quote follows its "=": the search outside a value goes from one "=" to the
  // next, which a document holds half as often as quotes, and looks at the quote only after an
  // "=" that ends "context=".
  if (FEqualsAtEnd) {
    FEqualsAtEnd = false;
    if (data[0] == '"' && OpensValue(data, 0)) {
      FInValue = true;
      p = data + 1;
    }
  }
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
    const char* equals = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(end - p)));
    if (equals == nullptr) break;
    p = equals + 1;
    if (p == end) {
      FEqualsAtEnd = true;
      break;
    }
    // The letter before the "=" is the last of "context" (a quick test; OpensValue looks at
    // the whole opening, in this piece or with the bytes before it).
    const char last = equals > data ? equals[-1] : (FTail.empty() ? '\0' : FTail.back());
    if (*p == '"' && (last | 0x20) == 't' && OpensValue(data, p - data)) {
      FInValue = true;
      ++p;
    }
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
