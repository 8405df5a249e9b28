#pragma once
// Memory for the trees a document builds in bulk.
//
// Nodes, their attribute buffers and their lists of children are pieces: each is preceded by a
// header that names the block it was carved from, or no block for a piece from the heap, so
// whoever frees a piece need not know where it came from. While a document reads a tree its
// pieces come from its arena, a bump allocator over large blocks; at any other time they come
// from the heap, one allocation each.
//
// A block belongs jointly to the pieces carved from it and, while it is the one being carved,
// to its arena: the last of them to let go frees it. So a node may outlive its document, move
// to another document or be freed on its own. A piece released within a block is not reused;
// the block's memory returns when all its pieces are gone.
#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vrd {

class TXmlArena {
 public:
  TXmlArena() = default;
  // Lets go of the current block, which is freed with its last piece.
  ~TXmlArena();
  TXmlArena(const TXmlArena&) = delete;
  TXmlArena& operator=(const TXmlArena&) = delete;

  // A piece of ASize bytes aligned to 8, from the arena when AArena is set, else from the heap.
  // Raises std::bad_alloc.
  static void* Allocate(TXmlArena* AArena, size_t ASize) {
    if (AArena && ASize <= kLargestPiece &&
        static_cast<size_t>(AArena->FEnd - AArena->FNext) >= kHeader + RoundUp8(ASize))
      return AArena->Carve(ASize);
    return AllocateElsewhere(AArena, ASize);
  }
  // Frees a piece that Allocate gave, of the ASize it was asked for (0 when unknown); null is
  // ignored.
  static void Release(void* APiece, size_t ASize) noexcept {
    if (APiece) ReleasePiece(APiece, ASize);
  }

  // While one lives, the pieces this thread releases are counted here and taken from their
  // blocks' counts a block at a time, when the batch ends or a piece of another block comes: a
  // tree freed at once costs an atomic operation per block rather than per piece. Batches
  // nest; the outermost one settles.
  class TReleaseBatch {
   public:
    TReleaseBatch() noexcept;
    ~TReleaseBatch();
    TReleaseBatch(const TReleaseBatch&) = delete;
    TReleaseBatch& operator=(const TReleaseBatch&) = delete;
  };

 private:
  struct TBlock;
  static constexpr size_t kHeader = sizeof(void*);
  static constexpr size_t kFirstBlock = 4096;
  static constexpr size_t kLastBlock = 32 * 1024;
  // Larger pieces come from the heap: they would waste too much of a block's end.
  static constexpr size_t kLargestPiece = kLastBlock / 16 - kHeader;

  static constexpr size_t RoundUp8(size_t N) { return (N + 7) & ~size_t(7); }

  struct TPendingReleases;
  static TPendingReleases& Pending() noexcept;
  static void Settle(TBlock* ABlock, int64_t ACount) noexcept;

  // From the current block, which has room for it.
  void* Carve(size_t ASize) {
    char* piece = FNext;
    const size_t need = kHeader + RoundUp8(ASize);
    FNext += need;
    ++FHandedOut;
    ASAN_UNPOISON_MEMORY_REGION(piece, need);
    std::memcpy(piece, &FBlock, kHeader);
    return piece + kHeader;
  }
  static void ReleasePiece(void* APiece, size_t ASize) noexcept;
  // From a new block, or from the heap.
  static void* AllocateElsewhere(TXmlArena* AArena, size_t ASize);
  // A block with room for ANeed bytes.
  void NewBlock(size_t ANeed);
  void Retire() noexcept;
  static void FreeBlock(TBlock* ABlock) noexcept;

  TBlock* FBlock = nullptr;  // the block being carved; see TBlock::Live
  char* FNext = nullptr;
  char* FEnd = nullptr;
  int64_t FHandedOut = 0;  // pieces carved from FBlock
  size_t FNextSize = kFirstBlock;
};

}  // namespace vrd
