#pragma once
// Growable output buffers of the replacement and build operations: a string with a separate
// used length, grown to (need + need / 2 + 3) with the two low bits cleared when a piece does
// not fit. Finish cuts the string to the used length.
#include <cstddef>
#include <string>
#include <string_view>

namespace vrd {

template <typename Char>
class TGrowableBuffer {
 public:
  void Append(std::basic_string_view<Char> APiece) {
    const size_t need = FUsed + APiece.size();
    if (need > FText.size()) FText.resize((need + need / 2 + 3) & ~size_t{3});
    FText.replace(FUsed, APiece.size(), APiece);
    FUsed = need;
  }
  void Append(const Char* AData, size_t ACount) { Append(std::basic_string_view<Char>(AData, ACount)); }

  size_t GetUsed() const { return FUsed; }
  // The whole string, longer than the used length while not finished.
  const std::basic_string<Char>& GetText() const { return FText; }
  std::basic_string<Char> Finish() {
    FText.resize(FUsed);
    FUsed = 0;
    return std::move(FText);
  }

 private:
  std::basic_string<Char> FText;
  size_t FUsed = 0;
};

using TByteOutputBuffer = TGrowableBuffer<char>;
using TUtf16OutputBuffer = TGrowableBuffer<char16_t>;

}  // namespace vrd
