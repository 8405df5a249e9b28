#include "Source/xml/XmlArena.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vrd {

// Live counts the pieces not yet released, plus kCarving while the arena carves from the block:
// a release then never brings it to zero, and the arena adds its own pieces only when it lets
// go (Retire), so carving costs no atomic operation.
struct TXmlArena::TBlock {
  static constexpr int64_t kCarving = int64_t(1) << 62;
  std::atomic<int64_t> Live{kCarving};
  size_t Size;

  explicit TBlock(size_t ASize) : Size(ASize) {}
};

namespace {

constexpr size_t RoundUp8(size_t N) { return (N + 7) & ~size_t(7); }

}  // namespace

TXmlArena::~TXmlArena() { Retire(); }

void* TXmlArena::Allocate(TXmlArena* AArena, size_t ASize) {
  if (ASize > std::numeric_limits<size_t>::max() / 2) throw std::bad_alloc();
  if (AArena && kHeader + RoundUp8(ASize) <= kLargestPiece) return AArena->Carve(ASize);
  char* piece = static_cast<char*>(::operator new(kHeader + ASize));
  std::memset(piece, 0, kHeader);
  return piece + kHeader;
}

void* TXmlArena::Carve(size_t ASize) {
  const size_t need = kHeader + RoundUp8(ASize);
  if (static_cast<size_t>(FEnd - FNext) < need) NewBlock(need);
  char* piece = FNext;
  FNext += need;
  ++FHandedOut;
  ASAN_UNPOISON_MEMORY_REGION(piece, need);
  std::memcpy(piece, &FBlock, kHeader);
  return piece + kHeader;
}

void TXmlArena::NewBlock(size_t ANeed) {
  while (FNextSize < RoundUp8(sizeof(TBlock)) + ANeed) FNextSize *= 2;
  void* memory = ::operator new(FNextSize);
  Retire();
  FBlock = new (memory) TBlock(FNextSize);
  FNext = static_cast<char*>(memory) + RoundUp8(sizeof(TBlock));
  FEnd = static_cast<char*>(memory) + FNextSize;
  FNextSize = std::min(2 * FNextSize, kLastBlock);
  ASAN_POISON_MEMORY_REGION(FNext, static_cast<size_t>(FEnd - FNext));
}

void TXmlArena::Retire() noexcept {
  if (!FBlock) return;
  const int64_t drop = TBlock::kCarving - FHandedOut;
  if (FBlock->Live.fetch_sub(drop, std::memory_order_acq_rel) == drop) FreeBlock(FBlock);
  FBlock = nullptr;
  FNext = FEnd = nullptr;
  FHandedOut = 0;
}

void TXmlArena::Release(void* APiece, size_t ASize) noexcept {
  if (!APiece) return;
  char* piece = static_cast<char*>(APiece) - kHeader;
  TBlock* block;
  std::memcpy(&block, piece, kHeader);
  if (!block) {
    ::operator delete(piece);
    return;
  }
  ASAN_POISON_MEMORY_REGION(piece, kHeader + RoundUp8(ASize));
  if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(block);
}

void TXmlArena::FreeBlock(TBlock* ABlock) noexcept {
  const size_t size = ABlock->Size;
  ASAN_UNPOISON_MEMORY_REGION(ABlock, size);
  ABlock->~TBlock();
  ::operator delete(ABlock);
}

}  // namespace vrd
