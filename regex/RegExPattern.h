#pragma once
// A pattern slot of a regex component, the status of a pattern-adding call and the engine's
// facts about a compiled pattern.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "veredav/platform/Strings.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExEncoding.h"
#include "veredav/regex/RegExMessages.h"

namespace vrd {

// One slot: free (no Code, tag 0) or compiled (tag > 0).
struct TRegExPattern {
  Utf8String Text;  // the text of a UTF-8 or Ansi pattern (empty for UTF-16)
  String TextW;     // the text of a UTF-16 pattern (empty otherwise)
  TRegExEncoding Encoding = TRegExEncoding::rceUTF8;
  TPcreCode Code;
  TPcreExtra Extra;  // study data, limits and callout data; may be empty
  uint32_t CompileOptionBitsUsed = 0;  // as requested, without the UTF-8 bit
  bool Studied = false;
  uint32_t MatchLimit = 0;  // the component's defaults at compile time
  uint32_t MatchLimitRecursion = 0;
  int32_t PatternTag = 0;
  int32_t OVectorSize = 0;  // in integers: (capturing groups + 1) * 3
  int32_t OVectorSizeNoCapture = 0;  // (highest back reference + 1) * 3
};

// The slots of a component, addressed by pattern ID. The capacity grows kGrowth slots at a
// time, and a slot never moves once made: a thread may match on one slot while another compiles
// into a new one (the component serialises the writers).
class TPatternSlotArray {
 public:
  static constexpr int32_t kGrowth = 20;

  int32_t GetCapacity() const { return FCapacity; }
  // 0 <= AIndex < GetCapacity().
  TRegExPattern& operator[](int32_t AIndex) { return *Locate(AIndex); }
  const TRegExPattern& operator[](int32_t AIndex) const { return *Locate(AIndex); }
  // kGrowth more slots.
  void Grow();
  // Frees every slot.
  void Clear();

 private:
  // Block k holds kGrowth << k slots, from index kGrowth * (2^k - 1) on; 27 blocks cover every
  // 32-bit index.
  static constexpr int kBlockCount = 27;
  TRegExPattern* Locate(int32_t AIndex) const;

  std::array<std::unique_ptr<TRegExPattern[]>, kBlockCount> FBlocks;
  int32_t FCapacity = 0;
  int32_t FAllocated = 0;  // slots in the blocks made so far
};

// The result of every pattern-adding call.
struct TPatternStatus {
  bool PatternOK = false;
  int32_t StoredPatternID = -1;
  TRegExError ErrorType = TRegExError::reeNone;
  String ErrorDetail;
  String ErrorMessage;
  int32_t ErrorCode = 0;  // the engine's compile error code, or the library's 65 and 66
  int32_t ErrorOffsetInCodeUnits = 0;
  int32_t ErrorOffsetInCodePoints = 0;
};

// Not OK, no error, texts empty, code and offsets 0; StoredPatternID stays.
void ResetPatternStatus(TPatternStatus& AStatus);
// Sets the kind, the detail and the kind's text filled with the detail and APosition.
void SetPatternStatusError(TPatternStatus& AStatus, TRegExError AKind, String ADetail, int32_t APosition = 0);

struct TPatternInfo {
  int32_t BackRefMax = 0;
  int32_t CapturingGroupCount = 0;
  uint32_t CompileOptionBits = 0;  // the engine's view, the UTF-8 bit included
  int32_t CompiledSize = 0;
  TRegExEncoding Encoding = TRegExEncoding::rceUTF8;
  int32_t FirstByte = 0;
  int32_t HasCrOrLf = 0;
  int32_t JChanged = 0;
  int32_t LastLiteralByte = 0;
  int32_t MinMatchLength = 0;
  int32_t NameCount = 0;
  int32_t NameEntrySize = 0;
  const unsigned char* NameTable = nullptr;  // into the compiled pattern; lives as long as it
  int32_t OkPartial = 0;
  uint32_t StudySize = 0;
};

// A callout of the engine; AResult starts at 0 and goes back to the engine: 0 continue,
// positive fail at this point, negative end the match with that result.
using TPcreCallOutEvent = std::function<void(const TPcreCalloutBlock& ABlock, int& AResult)>;

}  // namespace vrd
