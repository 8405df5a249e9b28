#pragma once
// Our parser in the parse benchmark: a document loaded from memory through the codec stream, as
// a file is loaded.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "veredav/Source/xml/XmlDocument.h"

namespace vrd::bench {

// Reads bytes held elsewhere, without a copy.
class TBorrowedStream : public TStream {
 public:
  explicit TBorrowedStream(std::string_view ABytes) : FBytes(ABytes) {}
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(FBytes.size()) - FPosition, 0, Count);
    std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                         : Origin == TSeekOrigin::soCurrent ? FPosition
                                                            : static_cast<int64_t>(FBytes.size());
    FPosition = std::max<int64_t>(0, base + Offset);
    return FPosition;
  }

 private:
  std::string_view FBytes;
  int64_t FPosition = 0;
};

inline std::unique_ptr<TUtf8OvXml> ParseWithOurs(const std::string& Doc) {
  auto d = std::make_unique<TUtf8OvXml>();
  TBorrowedStream stream(Doc);
  d->LoadFromStream(stream);
  if (!d->GetRoot()) std::abort();
  return d;
}

}  // namespace vrd::bench
