/*
 * Runs the engine's DFA matcher for TvrlRegExCustomDfa on UTF-16 or 8-bit targets. It uses the
 * component's kept workspace, or a fresh one per call in thread-safe mode, and turns the result
 * into a pair count.
 */
#include "veredav/regex/RegExCustomDfa.h"

#include <algorithm>

#include "veredav/regex/PcreUtf16.h"

namespace vrd {

TvrlRegExCustomDfa::TvrlRegExCustomDfa(TComponent* AOwner) : TvrlRegExSingle(AOwner) {}

void TvrlRegExCustomDfa::SetWorkSpaceSize(int32_t AValue) {
  FWorkSpaceSize = std::max(AValue, kMinWorkSpaceSize);
  // Resizing replaces an existing workspace with zeros, which drops its earlier state; an unused
  // one waits for the next match.
  if (!FWorkSpace.empty()) FWorkSpace.assign(static_cast<size_t>(FWorkSpaceSize), 0);
}

void TvrlRegExCustomDfa::Clear() {
  FOutputVectorSize = kDefaultVectorSize;
  FWorkSpaceSize = kDefaultVectorSize;
  FWorkSpace = {};
  TvrlRegExSingle::Clear();
}

int TvrlRegExCustomDfa::RunMatcher(const TRegExPattern& ASlot, TRegExTarget& ATarget, int32_t AEnd,
                                   int32_t AStart, int AOptions, int* AGroups, int32_t AOVecSize, int32_t& APairs) {
  std::vector<int> own;
  // In thread-safe mode each call fills its own vector and discards it afterwards.
  std::vector<int>& workspace = GetThreadSafe() ? own : FWorkSpace;
  if (workspace.empty()) workspace.assign(static_cast<size_t>(FWorkSpaceSize), 0);
  const int size = static_cast<int>(workspace.size());
  const int rc = ATarget.IsUtf16() ? PcreDfaExecUtf16(ASlot.Code, &ASlot.Extra, ATarget, AEnd, AStart, AOptions,
                                                      AGroups, AOVecSize, workspace.data(), size)
                                   : ASlot.Code.DfaExec(&ASlot.Extra, ATarget.PTarget, AEnd, AStart, AOptions, AGroups,
                                                        AOVecSize, workspace.data(), size);
  // 0: more matches than the vector holds.
  APairs = rc == 0 ? AOVecSize / 2 : rc;
  // For example, a result of 0 with AOVecSize 64 reports 32 pairs.
  return rc;
}

}  // namespace vrd
