#include "Source/xml/XmlArena.h"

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

struct TXmlArena::TPendingReleases {
  int Depth = 0;
  TBlock* Block = nullptr;
  int64_t Count = 0;
};

TXmlArena::TPendingReleases& TXmlArena::Pending() noexcept {
  thread_local TPendingReleases pending;
  return pending;
}

TXmlArena::TReleaseBatch::TReleaseBatch() noexcept { ++Pending().Depth; }

TXmlArena::TReleaseBatch::~TReleaseBatch() {
  TPendingReleases& pending = Pending();
  if (--pending.Depth > 0 || !pending.Block) return;
  Settle(pending.Block, pending.Count);
  pending.Block = nullptr;
  pending.Count = 0;
}

void TXmlArena::Settle(TBlock* ABlock, int64_t ACount) noexcept {
  if (ABlock->Live.fetch_sub(ACount, std::memory_order_acq_rel) == ACount) FreeBlock(ABlock);
}

TXmlArena::~TXmlArena() { Retire(); }

void* TXmlArena::AllocateElsewhere(TXmlArena* AArena, size_t ASize) {
  if (ASize > std::numeric_limits<size_t>::max() / 2) throw std::bad_alloc();
  if (AArena && ASize <= kLargestPiece) {
    AArena->NewBlock(kHeader + RoundUp8(ASize));
    return AArena->Carve(ASize);
  }
  char* piece = static_cast<char*>(::operator new(kHeader + ASize));
  std::memset(piece, 0, kHeader);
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
  Settle(FBlock, TBlock::kCarving - FHandedOut);
  FBlock = nullptr;
  FNext = FEnd = nullptr;
  FHandedOut = 0;
}

void TXmlArena::ReleasePiece(void* APiece, size_t ASize) noexcept {
  char* piece = static_cast<char*>(APiece) - kHeader;
  TBlock* block;
  std::memcpy(&block, piece, kHeader);
  if (!block) {
    ::operator delete(piece);
    return;
  }
  ASAN_POISON_MEMORY_REGION(piece, kHeader + RoundUp8(ASize));
  TPendingReleases& pending = Pending();
  if (pending.Depth == 0) {
    Settle(block, 1);
  } else if (pending.Block == block) {
    ++pending.Count;
  } else {
    if (pending.Block) Settle(pending.Block, pending.Count);
    pending.Block = block;
    pending.Count = 1;
  }
}

void TXmlArena::FreeBlock(TBlock* ABlock) noexcept {
  const size_t size = ABlock->Size;
  ASAN_UNPOISON_MEMORY_REGION(ABlock, size);
  ABlock->~TBlock();
  ::operator delete(ABlock);
}

}  // namespace vrd
