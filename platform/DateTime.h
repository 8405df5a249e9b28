#pragma once
// The date-time number: days since 1899-12-30 as the integral part, the time of day as the
// fraction (of the absolute value, for days before the epoch). Local clock time.
#include <cstdint>
#include <functional>

namespace vrd {

using TDateTime = double;

constexpr int64_t MSecsPerDay = 86400000;

bool IsLeapYear(int Year);
// Raises EArgumentOutOfRangeException for a month outside 1..12.
int DaysInAMonth(int Year, int Month);

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
// Raise EConvertError "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// Decoding rounds to the nearest millisecond, which may roll over into the next day. A
// value outside the years 1..9999 (or no number) raises EConvertError
// "Invalid argument to date decode".
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime D, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec);

// The current local date and time.
TDateTime Now();

// Minutes of UTC minus local time (positive west of Greenwich) as the operating system
// reports them now, or as the provider installed for tests says.
int SystemTimeBias();
// Installs a provider for SystemTimeBias; an empty function restores the system's.
void SetTimeBiasProvider(std::function<int()> Provider);

// Fixes the time bias for the lifetime of the guard (tests).
class TimeBiasOverride {
 public:
  explicit TimeBiasOverride(int Minutes) { SetTimeBiasProvider([Minutes] { return Minutes; }); }
  ~TimeBiasOverride() { SetTimeBiasProvider({}); }
  TimeBiasOverride(const TimeBiasOverride&) = delete;
  TimeBiasOverride& operator=(const TimeBiasOverride&) = delete;
};

}  // namespace vrd
