#pragma once
// Growable output buffers of the replacement and build operations: a string with a separate
// used length, grown to (need + need / 2 + 3) with the two low bits cleared when a piece does
// not fit. Finish cuts the string to the used length.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vrd {

template <typename Char>
class TGrowableBuffer {
 public:
  // Makes room for ACount units without growing again.
  void Presize(size_t ACount) {
    if (ACount > FText.size()) FText.resize(ACount);
  }
  void Append(std::basic_string_view<Char> APiece) {
    if (!APiece.empty()) std::memcpy(Extend(APiece.size()), APiece.data(), APiece.size() * sizeof(Char));
  }
  void Append(const Char* AData, size_t ACount) { Append(std::basic_string_view<Char>(AData, ACount)); }
  // ACount units stored at any alignment.
  void AppendRaw(const void* AUnits, size_t ACount) {
    if (ACount > 0) std::memcpy(Extend(ACount), AUnits, ACount * sizeof(Char));
  }

  size_t GetUsed() const { return FUsed; }
  // The whole string, longer than the used length while not finished.
  const std::basic_string<Char>& GetText() const { return FText; }
  std::basic_string<Char> Finish() {
    FText.resize(FUsed);
    FUsed = 0;
    return std::move(FText);
  }

 private:
  // Where the next ACount units go, which now count as used.
  Char* Extend(size_t ACount) {
    const size_t need = FUsed + ACount;
    if (need > FText.size()) FText.resize((need + need / 2 + 3) & ~size_t{3});
    Char* at = FText.data() + FUsed;
    FUsed = need;
    return at;
  }

  std::basic_string<Char> FText;
  size_t FUsed = 0;
};

using TByteOutputBuffer = TGrowableBuffer<char>;
using TUtf16OutputBuffer = TGrowableBuffer<char16_t>;

}  // namespace vrd
