#pragma once
// The exception of the regular-expression library and the forms in which it is raised.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/regex/RegExMessages.h"

namespace vrd {

class EvrlRegExError : public Exception {
 public:
  // The message is AMsg formatted with AArgs.
  EvrlRegExError(std::u16string_view AMsg, std::initializer_list<FormatArg> AArgs, TRegExError AErrType,
                 int32_t AErrOffset, TRegExMethod AErrMainSource, TRegExMethod AErrSubSource);
  static EvrlRegExError CreateEx(std::u16string_view AMsg, std::initializer_list<FormatArg> AArgs,
                                 TRegExError AErrType, int32_t AErrOffset, TRegExMethod AErrMainSource,
                                 TRegExMethod AErrSubSource) {
    return EvrlRegExError(AMsg, AArgs, AErrType, AErrOffset, AErrMainSource, AErrSubSource);
  }

  TRegExError ErrorType;
  int32_t ErrorOffset;  // in characters where the kind has one, else 0
  TRegExMethod ErrorMainMethod;
  TRegExMethod ErrorSubMethod;
};

// The message patterns of the three raising forms (the kind text still unformatted).
String RegExErrorPattern(TRegExError AKind, TRegExMethod AMethod);
String RegExErrorPattern(TRegExError AKind, TRegExMethod AMethod, std::u16string_view AClassName);
String RegExErrorPattern(TRegExError AKind, TRegExMethod AMainMethod, TRegExMethod ASubMethod,
                         std::u16string_view AClassName);

// Plain form: where no object is at hand.
[[noreturn]] void RaiseRegExError(TRegExError AKind, TRegExMethod AMethod,
                                  std::initializer_list<FormatArg> AArgs = {}, int32_t AOffset = 0);
// With the run-time class name of the reporting object.
[[noreturn]] void RaiseRegExErrorOnClass(TRegExError AKind, TRegExMethod AMethod, std::u16string_view AClassName,
                                         std::initializer_list<FormatArg> AArgs = {}, int32_t AOffset = 0);
// With the class and the inner operation that failed; equal methods give the class form.
[[noreturn]] void RaiseRegExErrorOnClass(TRegExError AKind, TRegExMethod AMainMethod, TRegExMethod ASubMethod,
                                         std::u16string_view AClassName,
                                         std::initializer_list<FormatArg> AArgs = {}, int32_t AOffset = 0);

// The ErrorMessage of a pattern status: the kind text filled with a text and an integer.
String PatternStatusMessage(TRegExError AKind, std::u16string_view AText, int32_t AValue);

}  // namespace vrd
