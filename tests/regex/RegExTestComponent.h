/*
 * A test component that exposes TvrlRegExBase's protected pattern operations and its pattern
 * store. Add, Add8 and AddA all route through the private Compile, which calls CompilePattern,
 * keeps the status in LastStatus and returns the ID it produced. FSingle decides what
 * IsSinglePattern reports, so a test switches modes by setting it.
 */
#pragma once
// A minimal component over TvrlRegExBase that opens its protected operations to the tests.
#include <string>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExBase.h"

namespace vrd {

class TTestRegEx final : public TvrlRegExBase {
 public:
  explicit TTestRegEx(TComponent* AOwner = nullptr) : TvrlRegExBase(AOwner) {}
  std::u16string_view ClassName() const override { return u"TTestRegEx"; }
  bool IsSinglePattern() const override { return FSingle; }

  using TvrlRegExBase::CheckPatternID;
  using TvrlRegExBase::CompilePattern;
  using TvrlRegExBase::GetMatch;
  using TvrlRegExBase::GetMatches;
  using TvrlRegExBase::GetMatchWithPrepare;
  using TvrlRegExBase::GetPattern;
  using TvrlRegExBase::GetPattern8;
  using TvrlRegExBase::GetPatternA;
  using TvrlRegExBase::GetPatternEncoding;
  using TvrlRegExBase::GetPatternInfo;
  using TvrlRegExBase::GetPatternMatchLimit;
  using TvrlRegExBase::GetPatternMatchLimitRecursion;
  using TvrlRegExBase::GetPatternNamedGroupCount;
  using TvrlRegExBase::GetPatternNamedGroupNames;
  using TvrlRegExBase::GetPatternNamedGroupNames8;
  using TvrlRegExBase::GetPatternNamedGroupNamesA;
  using TvrlRegExBase::GetPatternNamedGroupNumbers;
  using TvrlRegExBase::GetPatternOptions;
  using TvrlRegExBase::IsMatch;
  using TvrlRegExBase::IsMatch8;
  using TvrlRegExBase::IsMatchA;
  using TvrlRegExBase::IsMatchBuf;
  using TvrlRegExBase::PatternGroupNumberFromName;
  using TvrlRegExBase::PatternGroupNumberFromName8;
  using TvrlRegExBase::PatternGroupNumberFromNameA;
  using TvrlRegExBase::RemovePattern;
  using TvrlRegExBase::ReplaceBuf;
  using TvrlRegExBase::ReplaceBuf8;

  // AID is used as a direct index into FPattern, so it must name an existing slot.
  const TRegExPattern& SlotOf(int32_t AID) const { return FPattern[AID]; }
  int32_t PatternCount() const { return FPatternCount; }
  int32_t Capacity() const { return FPattern.GetCapacity(); }

  // Compiles with the defaults, or the given options; returns the ID (-1 on failure).
  int32_t Add(const String& APattern, TPatternOptions AOptions = {TPatternOption::poUseDefault}) {
    // The UTF-16 pattern goes in the wide argument and the UTF-8 one stays empty. Add8 and AddA do
    // the opposite, and AddA passes the caller's encoding for the narrow text.
    return Compile({}, APattern, AOptions, TRegExEncoding::rceUTF16);
  }
  int32_t Add8(const Utf8String& APattern, TPatternOptions AOptions = {TPatternOption::poUseDefault}) {
    return Compile(APattern, {}, AOptions, TRegExEncoding::rceUTF8);
  }
  int32_t AddA(const std::string& APattern, TRegExEncoding AEncoding,
               TPatternOptions AOptions = {TPatternOption::poUseDefault}) {
    return Compile(APattern, {}, AOptions, AEncoding);
  }
  // Overwritten by every Add, Add8 and AddA call.
  TPatternStatus LastStatus;

  bool FSingle = false;

 private:
  int32_t Compile(const Utf8String& AText, const String& ATextW, TPatternOptions AOptions, TRegExEncoding AEncoding) {
    const bool defaults = IsDefaultPatternOptions(AOptions);
    // Default options take both the bits and auto-study from the component's defaults. Any other
    // set derives both from AOptions.
    const uint32_t bits = defaults ? FDefaultCompileOptionBits : GetCompileOptionBits(AOptions);
    const bool study = defaults ? FDefaultAutoStudy : PatternOptionsAutoStudy(AOptions);
    // Add returns -2 if CompilePattern leaves the ID unassigned.
    int32_t id = -2;
    CompilePattern(AText, ATextW, bits, study, AEncoding, id, LastStatus);
    return id;
  }
};

}  // namespace vrd
