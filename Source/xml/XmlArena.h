#pragma once
// Memory for the trees a document builds in bulk.
//
// Nodes, their attribute buffers and their lists of children are pieces: each is preceded by a
// header that names the block it was carved from, or no block for a piece from the heap, so
// whoever frees a piece need not know where it came from. While a document reads a tree (or
// makes the root level it starts with) its pieces come from its arena, a bump allocator over large
// blocks (a piece too large for them gets a block of its own); at any other time they come from
// the heap, one allocation each.
//
// A block belongs jointly to the pieces carved from it and to its arena: the last of them to let
// go frees it. So a node may outlive its document, move to another document or be freed on its
// own. A piece released within a block is not reused; the block's memory returns when all its
// pieces are gone.
//
// A whole tree goes at once: the arena's blocks hold, apart from dead pieces, only the tree that
// its document read, as long as nothing has changed that. Drop then frees the blocks without a
// look at the pieces. Whatever could make a piece outlive the tree, or a piece hold memory from
// elsewhere (a node taken out of the tree, a child, attribute buffer or value from the heap, a
// node freed on its own whose name the arena keeps, a node given a tag, which its destructor
// forgets), calls Spoil first: the arena lets go of its blocks, which are then freed piece by
// piece as before, and starts anew. So a node class whose nodes come from an arena holds
// nothing a destructor must free beyond what TUtf8XmlNode holds.
// Under AddressSanitizer the pieces of a block stay poisoned until carved; elsewhere the
// sanitizer's header is not needed (nor always present).
#if defined(__SANITIZE_ADDRESS__)
#define VRD_XML_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VRD_XML_ARENA_POISONS 1
#endif
#endif
#ifdef VRD_XML_ARENA_POISONS
#include <sanitizer/asan_interface.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vrd {

class TXmlArena {
 public:
  TXmlArena() = default;
  // Lets go of the blocks, each freed with its last piece.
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

  // The arena that APiece (a piece Allocate gave) came from, while it holds the piece's block;
  // null for a piece from the heap or from blocks let go of.
  static TXmlArena* Owner(const void* APiece) noexcept {
    TBlock* block;
    std::memcpy(&block, static_cast<const char*>(APiece) - kHeader, kHeader);
    return block ? OwnerOf(block) : nullptr;
  }
  // The arena lets go of its blocks (see above) and carves new ones from then on. A null
  // APiece, or one Owner does not know, is ignored.
  static void Spoil(const void* APiece) noexcept {
    if (APiece)
      if (TXmlArena* arena = Owner(APiece)) arena->Spoil();
  }
  void Spoil() noexcept;
  // Whether the arena holds a block: without one, no piece is of this arena.
  bool HoldsBlocks() const noexcept { return FBlock != nullptr; }
  // AText, a member of a piece of this arena that holds memory from the heap, is emptied when
  // the arena drops its blocks. A text may be named more than once.
  void KeepHeapText(std::string* AText);
  // Frees the blocks at once, with no look at their pieces, which nobody may use any more;
  // empties the texts kept. A tree that took no more than the first block leaves that block to
  // the next tree of the arena, carved anew.
  void Drop() noexcept;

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
  static TXmlArena* OwnerOf(const TBlock* ABlock) noexcept;
  static constexpr size_t kHeader = sizeof(void*);
  static constexpr size_t kFirstBlock = 4096;
  static constexpr size_t kLastBlock = 32 * 1024;
  // Larger pieces get a block of their own: they would waste too much of a block's end.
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
#ifdef VRD_XML_ARENA_POISONS
    ASAN_UNPOISON_MEMORY_REGION(piece, need);
#endif
    std::memcpy(piece, &FBlock, kHeader);
    return piece + kHeader;
  }
  static void ReleasePiece(void* APiece, size_t ASize) noexcept;
  // From a new block, or from the heap.
  static void* AllocateElsewhere(TXmlArena* AArena, size_t ASize);
  // From a block that holds only this piece.
  void* CarveOwnBlock(size_t ASize);
  // A block with room for ANeed bytes.
  void NewBlock(size_t ANeed);
  // Lets go of every block.
  void LetGo() noexcept;
  static void FreeBlock(TBlock* ABlock) noexcept;

  TBlock* FBlock = nullptr;  // the block being carved, the newest; see TBlock::Live
  char* FNext = nullptr;
  char* FEnd = nullptr;
  int64_t FHandedOut = 0;  // pieces carved from FBlock
  size_t FNextSize = kFirstBlock;
  std::vector<std::string*> FHeapTexts;  // not owned: members of pieces
};

}  // namespace vrd
