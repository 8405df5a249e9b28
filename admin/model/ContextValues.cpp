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
  while (p < end) {
    const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
    if (FInValue) {
      FValue.append(p, quote != nullptr ? quote : end);
      if (quote == nullptr) break;
      FInValue = false;
      AddValue();
      FResume = FWritten + (quote - data) + 1;
    } else {
      if (quote == nullptr) break;
      FInValue = OpensValue(data, quote - data);
    }
    p = quote + 1;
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
