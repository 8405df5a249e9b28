#include "veredav/Source/xml/XmlArena.h"

#ifndef VRD_XML_ARENA_POISONS
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace vrd {

// Live counts the pieces not yet released, plus kCarving while the arena holds the block: a
// release then never brings it to zero, and the arena adds its own pieces only when it lets go
// (LetGo), so carving costs no atomic operation.
struct TXmlArena::TBlock {
  static constexpr int64_t kCarving = int64_t(1) << 62;
  std::atomic<int64_t> Live{kCarving};
  size_t Size;
  TXmlArena* Owner;      // while it holds the block
  TBlock* Older;         // the arena's block before this one
  int64_t Carved = 0;    // pieces carved, once the arena has moved on to a newer block

  TBlock(size_t ASize, TXmlArena* AOwner, TBlock* AOlder) : Size(ASize), Owner(AOwner), Older(AOlder) {}
};

struct TXmlArena::TPendingReleases {
  int Depth = 0;
  TBlock* Block = nullptr;
  int64_t Count = 0;
};

namespace {

// One block of the largest size that a dropped tree leaves to the next tree. The heap gives
// blocks upwards, and the kept one is the highest of its tree: with it in use, the memory of
// the others stays with the heap for the next tree instead of going back to the system, to be
// faulted in again page by page.
// One for the process, not one per thread: what a thread's end frees keeps a module that holds
// it loaded until that thread ends, dlclose or not, and a static is freed when the module
// leaves. Plain values, so that they can be read at any time, even after the static is gone (a
// document that lives until the program ends may be dropped after it). KeptBlockGone: the
// block was freed with the static, and none is kept any more.
constinit std::atomic<void*> KeptBlockMemory{nullptr};
constinit std::atomic<bool> KeptBlockGone{false};

struct TKeptBlockRelease {
  ~TKeptBlockRelease() {
    KeptBlockGone.store(true, std::memory_order_relaxed);
    ::operator delete(KeptBlockMemory.exchange(nullptr, std::memory_order_acq_rel));
  }
} KeptBlockRelease;

}  // namespace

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

TXmlArena::~TXmlArena() { LetGo(); }

TXmlArena* TXmlArena::OwnerOf(const TBlock* ABlock) noexcept { return ABlock->Owner; }

void TXmlArena::Spoil() noexcept {
  LetGo();
  FHeapTexts.clear();
}

void TXmlArena::KeepHeapText(std::string* AText) { FHeapTexts.push_back(AText); }

void TXmlArena::Drop() noexcept {
  for (std::string* text : FHeapTexts) std::string().swap(*text);
  FHeapTexts.clear();
  TPendingReleases& pending = Pending();
  if (FBlock && !FBlock->Older && FBlock->Size == kFirstBlock) {
    // The next tree of a small document (the first read after the root level a document starts
    // with, say) takes no block from the heap.
    if (pending.Block == FBlock) {
      pending.Block = nullptr;
      pending.Count = 0;
    }
    FBlock->Live.store(TBlock::kCarving, std::memory_order_relaxed);
    FNext = reinterpret_cast<char*>(FBlock) + RoundUp8(sizeof(TBlock));
    FHandedOut = 0;
    FNextSize = std::min(2 * kFirstBlock, kLastBlock);
    ASAN_POISON_MEMORY_REGION(FNext, static_cast<size_t>(FEnd - FNext));
    return;
  }
  // Oldest first, in the order the heap gave them: freed the other way round, each block would
  // be handed back to the system on its own, and taken again by the next tree.
  TBlock* oldest = nullptr;
  for (TBlock* block = FBlock; block != nullptr;) {
    TBlock* older = block->Older;
    block->Older = oldest;
    oldest = block;
    block = older;
  }
  TBlock* keep = nullptr;
  for (TBlock* block = oldest; block != nullptr; block = block->Older)
    if (block->Size == kLastBlock && std::less<TBlock*>()(keep, block)) keep = block;
  for (TBlock* block = oldest; block != nullptr;) {
    TBlock* older = block->Older;  // now the next newer one
    if (pending.Block == block) {
      pending.Block = nullptr;
      pending.Count = 0;
    }
    if (block == keep && !KeptBlockGone.load(std::memory_order_relaxed)) {
      ASAN_UNPOISON_MEMORY_REGION(block, block->Size);
      block->~TBlock();
      ASAN_POISON_MEMORY_REGION(block, kLastBlock);
      ::operator delete(KeptBlockMemory.exchange(block, std::memory_order_acq_rel));
    } else {
      FreeBlock(block);
    }
    block = older;
  }
  FBlock = nullptr;
  FNext = FEnd = nullptr;
  FHandedOut = 0;
}

void* TXmlArena::AllocateElsewhere(TXmlArena* AArena, size_t ASize) {
  if (ASize > std::numeric_limits<size_t>::max() / 2) throw std::bad_alloc();
  if (AArena && ASize <= kLargestPiece) {
    AArena->NewBlock(kHeader + RoundUp8(ASize));
    return AArena->Carve(ASize);
  }
  if (AArena) return AArena->CarveOwnBlock(ASize);
  char* piece = static_cast<char*>(::operator new(kHeader + ASize));
  std::memset(piece, 0, kHeader);
  return piece + kHeader;
}

void TXmlArena::NewBlock(size_t ANeed) {
  while (FNextSize < RoundUp8(sizeof(TBlock)) + ANeed) FNextSize *= 2;
  void* memory;
  void* kept = FNextSize == kLastBlock ? KeptBlockMemory.exchange(nullptr, std::memory_order_acq_rel) : nullptr;
  if (kept) {
    memory = kept;
    ASAN_UNPOISON_MEMORY_REGION(memory, kLastBlock);
  } else {
    memory = ::operator new(FNextSize);
  }
  if (FBlock) FBlock->Carved = FHandedOut;
  FHandedOut = 0;
  FBlock = new (memory) TBlock(FNextSize, this, FBlock);
  FNext = static_cast<char*>(memory) + RoundUp8(sizeof(TBlock));
  FEnd = static_cast<char*>(memory) + FNextSize;
  FNextSize = std::min(2 * FNextSize, kLastBlock);
  ASAN_POISON_MEMORY_REGION(FNext, static_cast<size_t>(FEnd - FNext));
}

void* TXmlArena::CarveOwnBlock(size_t ASize) {
  // The block being carved stays the newest; the new one goes behind it.
  if (!FBlock) NewBlock(0);
  const size_t start = RoundUp8(sizeof(TBlock));
  const size_t size = start + kHeader + RoundUp8(ASize);
  void* memory = ::operator new(size);
  auto* block = new (memory) TBlock(size, this, FBlock->Older);
  block->Carved = 1;
  FBlock->Older = block;
  char* piece = static_cast<char*>(memory) + start;
  std::memcpy(piece, &block, kHeader);
  return piece + kHeader;
}

void TXmlArena::LetGo() noexcept {
  if (FBlock) FBlock->Carved = FHandedOut;
  for (TBlock* block = FBlock; block != nullptr;) {
    TBlock* older = block->Older;
    block->Owner = nullptr;
    Settle(block, TBlock::kCarving - block->Carved);
    block = older;
  }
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
