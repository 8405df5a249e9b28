#pragma once
// TvrlRegExCustomDfa: a single-pattern component that matches with the engine's DFA matcher.
// A match reports every match length at one start, longest first, instead of groups: pair i of
// a result is the i-th match, and GroupCount is the number of matches (or the pairs that fit in
// OutputVectorSize when there are more). It takes moDfaRestart and moDfaShortest; the
// component's match limits do not apply to it. The workspace is kept from one match to the
// next, which moDfaRestart needs; in thread-safe mode each match has a workspace of its own
// (so there is no restart).
#include <cstdint>
#include <vector>

#include "veredav/regex/RegExSingle.h"

namespace vrd {

class TvrlRegExCustomDfa : public TvrlRegExSingle {
 public:
  static constexpr int32_t kDefaultVectorSize = 64;
  static constexpr int32_t kMinWorkSpaceSize = 32;

  explicit TvrlRegExCustomDfa(TComponent* AOwner);
  std::u16string_view ClassName() const override { return regex_texts::kClassNameRegExCustomDfa; }

  // In integers: every prepared result gets this vector size.
  int32_t GetOutputVectorSize() const { return FOutputVectorSize; }
  void SetOutputVectorSize(int32_t AValue) { FOutputVectorSize = AValue; }
  // In integers; at least kMinWorkSpaceSize (smaller values are raised to it).
  int32_t GetWorkSpaceSize() const { return FWorkSpaceSize; }
  void SetWorkSpaceSize(int32_t AValue);

  // Both sizes back to their defaults and the workspace freed, then ClearPatterns and
  // ResetDefaults.
  void Clear() override;

 protected:
  bool IsDfa() const override { return true; }
  int32_t GetOVectorSize(int32_t /*APatternID*/, bool /*ACapturing*/) const override { return FOutputVectorSize; }
  int RunMatcher(const TRegExPattern& ASlot, TRegExTarget& ATarget, int32_t AEnd, int32_t AStart, int AOptions,
                 int* AGroups, int32_t AOVecSize, int32_t& APairs) override;

 private:
  int32_t FOutputVectorSize = kDefaultVectorSize;
  int32_t FWorkSpaceSize = kDefaultVectorSize;
  std::vector<int> FWorkSpace;  // empty until the first match
};

}  // namespace vrd
