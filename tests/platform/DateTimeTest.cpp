/*
 * Tests the date-time serial: whole days counted from 1899-12-30, with the fraction giving the
 * time of day. Encoding and decoding must round-trip over years 1 to 9999. The Try forms return
 * false on invalid input and leave their output untouched, while the plain forms throw
 * EConvertError. Before the epoch the fraction counts away from zero, and decoding rounds to the
 * nearest millisecond, which can carry into the next day. SystemTimeBias comes from
 * TimeBiasOverride while one is alive, and otherwise from the TZ setting.
 */
#include "veredav/platform/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

struct DateCase {
  int Year, Month, Day;
  double Serial;
};

TEST(EncodeDate, CountsDaysFromTheEpochBothWays) {
  // 1900-03-01 is 61 because 1900 is not leap: 1899-12-30 is 0, 1900-01-01 is 2, and adding 31
  // days of January and 28 of February gives 61.
  const DateCase cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},       {1899, 12, 29, -1},       {1900, 1, 1, 2},
      {1900, 3, 1, 61},      {1970, 1, 1, 25569},     {2000, 2, 29, 36585},     {2000, 3, 1, 36586},
      {1, 1, 1, -693593},    {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},   {2024, 12, 31, 45657},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Serial);
    int y, m, d;
    DecodeDate(c.Serial, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
  }
}

TEST(EncodeDate, RejectsImpossibleDates) {
  const int bad[][3] = {{1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2023, 4, 31}, {2023, 13, 1},
                        {2023, 0, 1},  {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1}};
  for (const auto& b : bad) {
    // Preset to 42 to show that a failed TryEncodeDate leaves its output as it was.
    TDateTime r = 42;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], r)) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(r, 42);
  }
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
  }
}

TEST(IsLeapYear, FollowsTheGregorianRule) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  EXPECT_THROW(DaysInAMonth(2023, 13), EArgumentOutOfRangeException);
  EXPECT_THROW(DaysInAMonth(2023, 0), EArgumentOutOfRangeException);
}

TEST(EncodeTime, IsTheFractionOfTheDay) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // One millisecond is 1/MSecsPerDay of a day.
  EXPECT_EQ(EncodeTime(0, 0, 0, 1), 1.0 / MSecsPerDay);
  int h, m, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, m, s, ms);
  EXPECT_EQ((std::array{h, m, s, ms}), (std::array{23, 59, 59, 999}));
  const int bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& b : bad) {
    TDateTime r;
    EXPECT_FALSE(TryEncodeTime(b[0], b[1], b[2], b[3], r));
  }
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// A date-time and its year, month, day, hour, minute, second and millisecond.
struct DecodeCase {
  double D;
  std::array<int, 7> Want;
};

void ExpectDecodes(const DecodeCase& C) {
  SCOPED_TRACE(C.D);
  std::array<int, 7> got;
  DecodeDateTime(C.D, got[0], got[1], got[2], got[3], got[4], got[5], got[6]);
  EXPECT_EQ(got, C.Want);
}

// Before the epoch the fraction is the time of the absolute value.
TEST(DecodeDateTime, NegativeValues) {
  // The whole part picks the day (-1 is 1899-12-29) and the fraction 0.25 is six hours, counted
  // away from zero: -1 - 0.25.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeDateTime(1800, 1, 1, 18, 0, 0, 0), EncodeDate(1800, 1, 1) - 0.75);
  const DecodeCase cases[] = {
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {-1.75, {1899, 12, 29, 18, 0, 0, 0}},
      {-0.5, {1899, 12, 30, 12, 0, 0, 0}},
      {-2.0, {1899, 12, 28, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

TEST(DecodeDateTime, RoundsToTheMillisecond) {
  const double ms = 1.0 / MSecsPerDay;
  const DecodeCase cases[] = {
      {EncodeDate(2020, 6, 1) + 0.5 + 0.4 * ms, {2020, 6, 1, 12, 0, 0, 0}},
      {EncodeDate(2020, 6, 1) + 0.5 + 0.6 * ms, {2020, 6, 1, 12, 0, 0, 1}},
      {EncodeDate(2020, 12, 31) + 1 - 0.4 * ms, {2021, 1, 1, 0, 0, 0, 0}},
      {EncodeDate(2020, 12, 31) + 1 - 0.6 * ms, {2020, 12, 31, 23, 59, 59, 999}},
      {EncodeDate(2000, 2, 28) + 1 - 0.1 * ms, {2000, 2, 29, 0, 0, 0, 0}},
      // before the epoch the next day is one nearer to it
      {-1 - (1 - 0.4 * ms), {1899, 12, 30, 0, 0, 0, 0}},
      {EncodeDateTime(2021, 3, 4, 5, 6, 7, 8), {2021, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

TEST(DecodeDate, RejectsValuesOutsideTheCalendar) {
  // 2958466 is one day past 9999-12-31 and -693594 one day before 0001-01-01.
  for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.0}) {
    int y, m, dd;
    EXPECT_THROW(DecodeDate(d, y, m, dd), EConvertError) << d;
    // The reused variables only receive output; the check is that the call throws.
    EXPECT_THROW(DecodeTime(d, y, m, dd, y), EConvertError) << d;
  }
}

TEST(Now, IsTheLocalClock) {
  const time_t t = time(nullptr);
  tm local{};
  // The expected date comes from the C library's local time; tm_year counts from 1900 and tm_mon
  // from 0.
  localtime_r(&t, &local);
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  // a run across midnight may see the next day
  const TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_GE(EncodeDate(y, m, d), expected);
  EXPECT_LE(EncodeDate(y, m, d), expected + 1);
}

TEST(SystemTimeBias, ProviderFixesIt) {
  for (int bias : {0, -60, 300}) {
    // The override holds only for one pass of the loop.
    TimeBiasOverride fixed(bias);
    EXPECT_EQ(SystemTimeBias(), bias);
  }
}

// Sets TZ for a scope and puts back the earlier value, or its absence, when destroyed; tzset makes
// the C library read the change.
class TimeZone {
 public:
  explicit TimeZone(const char* Tz) {
    if (const char* old = getenv("TZ")) FSaved = old;
    setenv("TZ", Tz, 1);
    tzset();
  }
  ~TimeZone() {
    if (FSaved) setenv("TZ", FSaved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> FSaved;
};

TEST(SystemTimeBias, WithoutProviderFollowsTheSystem) {
  // POSIX zone texts give the offset west of Greenwich, as the bias does.
  {
    TimeZone tz("XST5");
    EXPECT_EQ(SystemTimeBias(), 300);
  }
  {
    TimeZone tz("XST-1");
    EXPECT_EQ(SystemTimeBias(), -60);
    // A live override takes precedence over TZ.
    TimeBiasOverride fixed(0);
    EXPECT_EQ(SystemTimeBias(), 0);
  }
  TimeZone tz("UTC0");
  EXPECT_EQ(SystemTimeBias(), 0);
}

}  // namespace
}  // namespace vrd
