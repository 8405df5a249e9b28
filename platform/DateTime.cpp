/*
 * Converts between calendar dates and times and TDateTime, a day count from 1899-12-30 whose
 * fraction holds the time of day. Encoding maps a date through a civil-day formula with shifted
 * offsets and adds the time as a fraction of MSecsPerDay. Decoding splits the value into a day and
 * rounded milliseconds, then reverses the formula. Now reads the real-time clock as local time.
 * SystemTimeBias asks an installed provider, held under a mutex, or else the operating system.
 */
#include "veredav/platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

// Days from 1899-12-30 of a proleptic Gregorian date (valid for years 1..9999).
int64_t DaysFromCivil(int y, int m, int d) {
  // January and February count as months of the year before, so a leap day falls at the end of the
  // shifted year; 2000-02-29 is taken with y = 1999.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 makes 1970-01-01 day 0 of the March-based count, and 25569 moves day 0 to 1899-12-30.
  return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  // Undoes the shifts in DaysFromCivil, giving days counted from 0000-03-01.
  z -= 25569;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 0001-01-01 and the day after 9999-12-31.
constexpr double kMinDay = -693593;
constexpr double kEndDay = 2958466;

// Splits D into its day number and the milliseconds of its time of day, rounded.
void SplitDateTime(TDateTime D, int64_t& Day, int64_t& MSec) {
  // The test is written negated so that a NaN also fails it.
  if (!(D > kMinDay - 1 && D < kEndDay)) throw EConvertError(SDateDecodeError);
  const double day = std::trunc(D);
  Day = static_cast<int64_t>(day);
  // The time is taken from the absolute fraction, because days before 1899-12-30 carry it as a
  // positive fraction: -1.25 gives Day -1 and 21,600,000 ms (06:00).
  MSec = std::llround(std::fabs(D - day) * MSecsPerDay);
  // A fraction that rounds up to a whole day, such as 23:59:59.9996, becomes 0 ms of the day
  // after.
  if (MSec >= MSecsPerDay) {
    MSec -= MSecsPerDay;
    ++Day;
  }
}

std::mutex gBiasMutex;
std::function<int()> gBiasProvider;

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInAMonth(int Year, int Month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) throw EArgumentOutOfRangeException(SArgumentOutOfRange);
  return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
    return false;
  Result = static_cast<double>(DaysFromCivil(Year, Month, Day));
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  // 12:00:00.000 gives 43,200,000 / 86,400,000 = 0.5. The largest total, 86,399,999, fits in an
  // int.
  Result = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime r;
  if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError(SDateEncodeError);
  return r;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime r;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, r)) throw EConvertError(STimeEncodeError);
  return r;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
  const TDateTime d = EncodeDate(Year, Month, Day);
  const TDateTime t = EncodeTime(Hour, Min, Sec, MSec);
  // Before day 0 the time is subtracted, keeping it on the absolute fraction: day -1 at 06:00
  // gives -1.25.
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime D, int& Year, int& Month, int& Day) {
  int64_t day, ms;
  SplitDateTime(D, day, ms);
  CivilFromDays(day, Year, Month, Day);
}

void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec) {
  int64_t day, ms;
  SplitDateTime(D, day, ms);
  MSec = static_cast<int>(ms % 1000);
  ms /= 1000;
  Sec = static_cast<int>(ms % 60);
  ms /= 60;
  Min = static_cast<int>(ms % 60);
  Hour = static_cast<int>(ms / 60);
}

void DecodeDateTime(TDateTime D, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec) {
  DecodeDate(D, Year, Month, Day);
  DecodeTime(D, Hour, Min, Sec, MSec);
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // A leap second (tm_sec 60) is held at 59, because EncodeTime would reject 60.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                    static_cast<int>(ts.tv_nsec / 1000000));
}

int SystemTimeBias() {
  std::function<int()> provider;
  {
    std::lock_guard<std::mutex> lock(gBiasMutex);
    // The provider is copied and then called outside the lock, so a provider that calls
    // SetTimeBiasProvider does not deadlock.
    provider = gBiasProvider;
  }
  if (provider) return provider();
  const time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  // tm_gmtoff is seconds east of UTC, so +3600 gives a bias of -60.
  return static_cast<int>(-local.tm_gmtoff / 60);
}

void SetTimeBiasProvider(std::function<int()> Provider) {
  std::lock_guard<std::mutex> lock(gBiasMutex);
  gBiasProvider = std::move(Provider);
}

}  // namespace vrd
