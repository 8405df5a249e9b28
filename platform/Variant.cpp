/*
 * Implements TVariant: a type tag, with the value held in FInt, FDouble or FText depending on that
 * tag. ToString and FromText use the anonymous-namespace helpers for the currency and date-time
 * text forms. The typed reads check the tag and throw through InvalidCast when it does not fit.
 * Currency is kept as an integer count of 1/10000 units, so its text form is exact decimal
 * arithmetic rather than floating formatting.
 */
#include "veredav/platform/Variant.h"

#include <cmath>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

constexpr int64_t kCurrencyScale = 10000;

String CurrToStr(int64_t Scaled) {
  const bool negative = Scaled < 0;
  // Negating in unsigned arithmetic also gives the magnitude of INT64_MIN, which signed negation
  // cannot represent.
  const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(Scaled) : static_cast<uint64_t>(Scaled);
  String s = Utf8ToUtf16(std::to_string(magnitude / kCurrencyScale));
  if (negative) s.insert(s.begin(), u'-');
  uint64_t frac = magnitude % kCurrencyScale;
  if (frac != 0) {
    // The fraction is formatted as four digits and trailing zeros are then dropped. Example:
    // -12500 gives whole part 1 and fraction 2500, so the digits are "2500", trimmed to "25", and
    // the result is "-1.25".
    String digits = Format(u"%.4d", {static_cast<int64_t>(frac)});
    while (digits.back() == u'0') digits.pop_back();
    s += u'.';
    s += digits;
  }
  return s;
}

bool TryStrToCurr(std::u16string_view S, int64_t& Scaled) {
  double d;
  if (!TryStrToFloat(S, d)) return false;
  const double scaled = std::round(d * kCurrencyScale);
  // 2^63 is exactly representable; everything below it fits.
  if (!(std::fabs(scaled) < 9223372036854775808.0)) return false;
  Scaled = static_cast<int64_t>(scaled);
  return true;
}

String DateTimeToStr(TDateTime D) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(D, y, m, d, h, n, s, ms);
  String text = Format(u"%.4d-%.2d-%.2d", {y, m, d});
  // At exactly midnight only the date is written.
  if (h == 0 && n == 0 && s == 0 && ms == 0) return text;
  text += Format(u" %.2d:%.2d:%.2d", {h, n, s});
  if (ms != 0) text += Format(u".%.3d", {ms});
  return text;
}

// Reads 1 to MaxDigits decimal digits at S[I].
bool ReadNumber(std::u16string_view S, size_t& I, size_t MaxDigits, int& V) {
  const size_t start = I;
  V = 0;
  while (I < S.size() && I - start < MaxDigits && S[I] >= u'0' && S[I] <= u'9') V = V * 10 + (S[I++] - u'0');
  return I > start;
}

bool ReadChar(std::u16string_view S, size_t& I, char16_t C) {
  if (I >= S.size() || S[I] != C) return false;
  ++I;
  return true;
}

bool ReadDate(std::u16string_view S, size_t& I, TDateTime& D) {
  int y, m, d;
  return ReadNumber(S, I, 4, y) && ReadChar(S, I, u'-') && ReadNumber(S, I, 2, m) && ReadChar(S, I, u'-') &&
         ReadNumber(S, I, 2, d) && TryEncodeDate(y, m, d, D);
}

bool ReadTime(std::u16string_view S, size_t& I, TDateTime& T) {
  int h, n, s = 0, ms = 0;
  if (!ReadNumber(S, I, 2, h) || !ReadChar(S, I, u':') || !ReadNumber(S, I, 2, n)) return false;
  if (ReadChar(S, I, u':')) {
    if (!ReadNumber(S, I, 2, s)) return false;
    if (ReadChar(S, I, u'.')) {
      const size_t start = I;
      if (!ReadNumber(S, I, 3, ms)) return false;
      // Fewer than three digits are scaled as a decimal fraction: ".5" reads 5 and is multiplied
      // by 10 twice to give 500 ms.
      for (size_t k = I - start; k < 3; ++k) ms *= 10;
    }
  }
  return TryEncodeTime(h, n, s, ms, T);
}

bool TryStrToDateTime(std::u16string_view Text, TDateTime& Result) {
  const String s = Trim(Text);
  size_t i = 0;
  TDateTime date = 0, time = 0;
  if (ReadDate(s, i, date)) {
    // After a date, the text must either end or continue with one space and a time.
    if (i < s.size() && !(ReadChar(s, i, u' ') && ReadTime(s, i, time))) return false;
  } else {
    // A failed ReadDate may have advanced i; "12:30" stops after "12", so parsing restarts at 0
    // for the time-only form.
    i = 0;
    if (!ReadTime(s, i, time)) return false;
  }
  if (i != s.size()) return false;
  // For a negative day count, the time is subtracted so that the fraction's magnitude still
  // carries the time of day.
  Result = date >= 0 ? date + time : date - time;
  return true;
}

// Being [[noreturn]] lets AsDouble's default branch end without a return.
[[noreturn]] void InvalidCast() { throw EInvalidCast(SInvalidVarCast); }

}  // namespace

String VarTypeName(TVarType AType) {
  switch (AType) {
    case TVarType::varEmpty: return u"Empty";
    case TVarType::varInteger: return u"Integer";
    case TVarType::varInt64: return u"Int64";
    case TVarType::varDouble: return u"Double";
    case TVarType::varCurrency: return u"Currency";
    case TVarType::varDate: return u"TDateTime";
    case TVarType::varBoolean: return u"Boolean";
    case TVarType::varUString: return u"UnicodeString";
  }
  return String();
}

TVariant TVariant::FromCurrency(int64_t AScaled) {
  TVariant v;
  v.FType = TVarType::varCurrency;
  v.FInt = AScaled;
  return v;
}

TVariant TVariant::FromDateTime(TDateTime V) {
  TVariant v;
  v.FType = TVarType::varDate;
  v.FDouble = V;
  return v;
}

bool TVariant::FromText(std::u16string_view Text, TVarType AType, TVariant& Result) {
  // take stores the value and returns true, so each case reads as parse && store, and Result is
  // left untouched when parsing fails.
  auto take = [&Result](TVariant V) {
    Result = std::move(V);
    return true;
  };
  int32_t i32;
  int64_t i64;
  double d;
  switch (AType) {
    case TVarType::varEmpty: return take(TVariant());
    case TVarType::varInteger: return TryStrToInt(Text, i32) && take(TVariant(i32));
    case TVarType::varInt64: return TryStrToInt64(Text, i64) && take(TVariant(i64));
    case TVarType::varDouble: return TryStrToFloat(Text, d) && take(TVariant(d));
    case TVarType::varCurrency: return TryStrToCurr(Text, i64) && take(FromCurrency(i64));
    // The double d receives the TDateTime result here.
    case TVarType::varDate: return TryStrToDateTime(Text, d) && take(FromDateTime(d));
    case TVarType::varBoolean:
      if (SameText(Text, u"True")) return take(TVariant(true));
      return SameText(Text, u"False") && take(TVariant(false));
    case TVarType::varUString: return take(TVariant(Text));
  }
  return false;
}

int64_t TVariant::AsInt64() const {
  if (FType != TVarType::varInteger && FType != TVarType::varInt64) InvalidCast();
  return FInt;
}

double TVariant::AsDouble() const {
  switch (FType) {
    case TVarType::varInteger:
    case TVarType::varInt64: return static_cast<double>(FInt);
    case TVarType::varCurrency: return static_cast<double>(FInt) / kCurrencyScale;
    case TVarType::varDouble:
    case TVarType::varDate: return FDouble;
    default: InvalidCast();
  }
}

int64_t TVariant::AsCurrency() const {
  if (FType != TVarType::varCurrency) InvalidCast();
  return FInt;
}

TDateTime TVariant::AsDateTime() const {
  if (FType != TVarType::varDate) InvalidCast();
  return FDouble;
}

bool TVariant::AsBoolean() const {
  if (FType != TVarType::varBoolean) InvalidCast();
  return FInt != 0;
}

String TVariant::ToString() const {
  switch (FType) {
    case TVarType::varEmpty: return String();
    case TVarType::varInteger:
    case TVarType::varInt64: return IntToStr(FInt);
    case TVarType::varDouble: return FloatToStr(FDouble);
    case TVarType::varCurrency: return CurrToStr(FInt);
    case TVarType::varDate: return DateTimeToStr(FDouble);
    // Booleans are stored in FInt as 1 or 0.
    case TVarType::varBoolean: return FInt != 0 ? u"True" : u"False";
    case TVarType::varUString: return FText;
  }
  return String();
}

bool TVariant::operator==(const TVariant& O) const {
  if (FType != O.FType) return false;
  switch (FType) {
    case TVarType::varEmpty: return true;
    case TVarType::varDouble:
    case TVarType::varDate: return FDouble == O.FDouble;
    case TVarType::varUString: return FText == O.FText;
    // Integer, Int64, Currency and Boolean all compare their FInt. The floating tags use double
    // ==, under which NaN never equals itself.
    default: return FInt == O.FInt;
  }
}

}  // namespace vrd
