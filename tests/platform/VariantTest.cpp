/*
 * Checks TVariant, a tagged value. The tests cover which tag each constructor picks, the tag's
 * name, the ToString form, parsing text into a requested tag through FromText, and typed getters
 * that raise EInvalidCast on other tags. Equality compares tags as well as values.
 */
#include "veredav/platform/Variant.h"

#include <gtest/gtest.h>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

TEST(TVariant, TagsTypeNamesAndTextForms) {
  struct Case {
    TVariant Value;
    TVarType Type;
    const char16_t* Name;
    const char16_t* Text;
  };
  // int16_t widens to varInteger while uint32_t becomes varInt64. Currency is an integer scaled by
  // 10000 and printed without trailing zeros: -12345 gives "-1.2345" and 15000 gives "1.5". Dates
  // drop a midnight time and show milliseconds only when non-zero. A char string is read as UTF-8.
  const Case cases[] = {
      {TVariant(), TVarType::varEmpty, u"Empty", u""},
      {TVariant(-12), TVarType::varInteger, u"Integer", u"-12"},
      {TVariant(int16_t(7)), TVarType::varInteger, u"Integer", u"7"},
      {TVariant(int64_t(9000000000)), TVarType::varInt64, u"Int64", u"9000000000"},
      {TVariant(uint32_t(4000000000u)), TVarType::varInt64, u"Int64", u"4000000000"},
      {TVariant(1.5), TVarType::varDouble, u"Double", u"1.5"},
      {TVariant::FromCurrency(-12345), TVarType::varCurrency, u"Currency", u"-1.2345"},
      {TVariant::FromCurrency(1230000), TVarType::varCurrency, u"Currency", u"123"},
      {TVariant::FromCurrency(15000), TVarType::varCurrency, u"Currency", u"1.5"},
      {TVariant::FromDateTime(EncodeDate(2024, 2, 29)), TVarType::varDate, u"TDateTime", u"2024-02-29"},
      {TVariant::FromDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 9, 0)), TVarType::varDate, u"TDateTime",
       u"2024-02-29 13:05:09"},
      {TVariant::FromDateTime(EncodeDateTime(1899, 12, 29, 6, 0, 0, 250)), TVarType::varDate, u"TDateTime",
       u"1899-12-29 06:00:00.250"},
      {TVariant(true), TVarType::varBoolean, u"Boolean", u"True"},
      {TVariant(false), TVarType::varBoolean, u"Boolean", u"False"},
      {TVariant(u"text"), TVarType::varUString, u"UnicodeString", u"text"},
      {TVariant(u'x'), TVarType::varUString, u"UnicodeString", u"x"},
      {TVariant("caf\xC3\xA9"), TVarType::varUString, u"UnicodeString", u"caf\u00E9"},
  };
  for (const Case& c : cases) {
    // The expected text is streamed so a failing case names itself.
    EXPECT_EQ(c.Value.GetVarType(), c.Type) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(VarTypeName(c.Value.GetVarType()), c.Name);
    EXPECT_EQ(c.Value.ToString(), c.Text);
  }
}

TEST(TVariant, FromTextPerType) {
  struct Case {
    const char16_t* Text;
    TVarType Type;
    bool Ok;
    TVariant Expected;
  };
  // For integers FromText allows leading blanks and "$" hex ($1F is 31) and refuses trailing
  // blanks, a fraction and 2147483648, which varInt64 takes. Doubles need "." as the separator.
  // Currency rounds to four places, so 12.34567 gives 123457. Dates trim blanks, accept a time
  // alone and refuse February 29 of 2023 and hour 25. Booleans ignore case. varUString keeps the
  // text as it is.
  const Case cases[] = {
      {u"12", TVarType::varInteger, true, TVariant(12)},
      {u" -7", TVarType::varInteger, true, TVariant(-7)},
      {u"$1F", TVarType::varInteger, true, TVariant(31)},
      {u"12 ", TVarType::varInteger, false, {}},
      {u"1.0", TVarType::varInteger, false, {}},
      {u"2147483648", TVarType::varInteger, false, {}},
      {u"2147483648", TVarType::varInt64, true, TVariant(int64_t(2147483648))},
      {u"", TVarType::varInt64, false, {}},
      {u"1.25E2", TVarType::varDouble, true, TVariant(125.0)},
      {u"1,5", TVarType::varDouble, false, {}},
      {u"12.34567", TVarType::varCurrency, true, TVariant::FromCurrency(123457)},
      {u"0.1", TVarType::varCurrency, true, TVariant::FromCurrency(1000)},
      {u"1E300", TVarType::varCurrency, false, {}},
      {u"2024-02-29", TVarType::varDate, true, TVariant::FromDateTime(EncodeDate(2024, 2, 29))},
      {u" 2024-02-29 13:05 ", TVarType::varDate, true,
       TVariant::FromDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 0, 0))},
      {u"2024-02-29 13:05:09.5", TVarType::varDate, true,
       TVariant::FromDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 9, 500))},
      {u"1899-12-29 06:00:00.250", TVarType::varDate, true,
       TVariant::FromDateTime(EncodeDateTime(1899, 12, 29, 6, 0, 0, 250))},
      {u"12:30", TVarType::varDate, true, TVariant::FromDateTime(EncodeTime(12, 30, 0, 0))},
      {u"2023-02-29", TVarType::varDate, false, {}},
      {u"2024-02-29 25:00", TVarType::varDate, false, {}},
      {u"2024-02-29x", TVarType::varDate, false, {}},
      {u"true", TVarType::varBoolean, true, TVariant(true)},
      {u"FALSE", TVarType::varBoolean, true, TVariant(false)},
      {u"1", TVarType::varBoolean, false, {}},
      {u" any ", TVarType::varUString, true, TVariant(u" any ")},
      {u"ignored", TVarType::varEmpty, true, TVariant()},
  };
  for (const Case& c : cases) {
    // v starts as a string so a successful parse must overwrite it; on failure only the return
    // value is checked.
    TVariant v(u"unchanged");
    EXPECT_EQ(TVariant::FromText(c.Text, c.Type, v), c.Ok) << Utf16ToUtf8(c.Text);
    if (c.Ok) {
      EXPECT_TRUE(v == c.Expected) << Utf16ToUtf8(c.Text) << " gave " << Utf16ToUtf8(v.ToString());
    }
  }
}

TEST(TVariant, TypedReadsRefuseOtherTags) {
  // Integer and Currency read as Double (15000 gives 1.5), while String to Int64, Integer to
  // Boolean, Empty to Double and Double to DateTime raise.
  EXPECT_EQ(TVariant(int64_t(-5)).AsInt64(), -5);
  EXPECT_EQ(TVariant(3).AsDouble(), 3.0);
  EXPECT_EQ(TVariant::FromCurrency(15000).AsDouble(), 1.5);
  EXPECT_EQ(TVariant::FromCurrency(15000).AsCurrency(), 15000);
  EXPECT_TRUE(TVariant(true).AsBoolean());
  EXPECT_THROW(TVariant(u"1").AsInt64(), EInvalidCast);
  EXPECT_THROW(TVariant(1).AsBoolean(), EInvalidCast);
  EXPECT_THROW(TVariant().AsDouble(), EInvalidCast);
  EXPECT_THROW(TVariant(1.0).AsDateTime(), EInvalidCast);
  // Integer 1 and Int64 1 differ, as do double 1.0 and date 1.0, because the tags differ.
  EXPECT_FALSE(TVariant(1) == TVariant(int64_t(1)));
  EXPECT_FALSE(TVariant(1.0) == TVariant::FromDateTime(1.0));
}

}  // namespace
}  // namespace vrd
