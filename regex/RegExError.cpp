/*
 * Builds the message patterns of EvrlRegExError and raises the exception with them. A pattern
 * holds the kind's text in quotes, the reporting method and, in the class forms, the class and the
 * inner method. It keeps the kind text's placeholders, which the constructor fills from the
 * caller's arguments. Every inserted name has its % signs doubled, so formatting prints them as
 * they are.
 */
#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

// Names go into a message that is formatted afterwards.
String Literal(std::u16string_view S) { return StringReplaceAll(S, u"%", u"%%"); }

// Leaves the method name's quote open, so each form adds either the closing quote and full stop or
// its class part.
String Head(TRegExError AKind, TRegExMethod AMethod) {
  String s(u"\"");
  s += RegExErrorText(AKind);
  s += u"\" reported by Method \"";
  s += Literal(RegExMethodName(AMethod));
  return s;
}

}  // namespace

EvrlRegExError::EvrlRegExError(std::u16string_view AMsg, std::initializer_list<FormatArg> AArgs,
                               TRegExError AErrType, int32_t AErrOffset, TRegExMethod AErrMainSource,
                               TRegExMethod AErrSubSource)
    : Exception(Format(AMsg, AArgs)),
      ErrorType(AErrType),
      ErrorOffset(AErrOffset),
      ErrorMainMethod(AErrMainSource),
      ErrorSubMethod(AErrSubSource) {}

String RegExErrorPattern(TRegExError AKind, TRegExMethod AMethod) { return Head(AKind, AMethod) + u"\"."; }

String RegExErrorPattern(TRegExError AKind, TRegExMethod AMethod, std::u16string_view AClassName) {
  return Head(AKind, AMethod) + u"\" on Class \"" + Literal(AClassName) + u"\".";
}

String RegExErrorPattern(TRegExError AKind, TRegExMethod AMainMethod, TRegExMethod ASubMethod,
                         std::u16string_view AClassName) {
  // Equal methods give exactly the text of the class form, without a "when calling" part.
  if (AMainMethod == ASubMethod) return RegExErrorPattern(AKind, AMainMethod, AClassName);
  return Head(AKind, AMainMethod) + u"\" on Class \"" + Literal(AClassName) + u"\" when calling \"" +
         Literal(RegExMethodName(ASubMethod)) + u"\".";
}

void RaiseRegExError(TRegExError AKind, TRegExMethod AMethod, std::initializer_list<FormatArg> AArgs,
                     int32_t AOffset) {
  // The one method is recorded as both main and sub method.
  throw EvrlRegExError::CreateEx(RegExErrorPattern(AKind, AMethod), AArgs, AKind, AOffset, AMethod, AMethod);
}

void RaiseRegExErrorOnClass(TRegExError AKind, TRegExMethod AMethod, std::u16string_view AClassName,
                            std::initializer_list<FormatArg> AArgs, int32_t AOffset) {
  throw EvrlRegExError::CreateEx(RegExErrorPattern(AKind, AMethod, AClassName), AArgs, AKind, AOffset, AMethod,
                                 AMethod);
}

void RaiseRegExErrorOnClass(TRegExError AKind, TRegExMethod AMainMethod, TRegExMethod ASubMethod,
                            std::u16string_view AClassName, std::initializer_list<FormatArg> AArgs,
                            int32_t AOffset) {
  throw EvrlRegExError::CreateEx(RegExErrorPattern(AKind, AMainMethod, ASubMethod, AClassName), AArgs, AKind,
                                 AOffset, AMainMethod, ASubMethod);
}

String PatternStatusMessage(TRegExError AKind, std::u16string_view AText, int32_t AValue) {
  // No head here: the kind text itself is the pattern, with AText and AValue as its arguments.
  return Format(RegExErrorText(AKind), {AText, AValue});
}

}  // namespace vrd
