#pragma once
// Process-wide state of the regular-expression library. It starts once, on first use (or
// through RegExModuleStart), and stops when the process ends.
#include <array>
#include <memory>
#include <mutex>

#include "veredav/regex/RegExCharTables.h"
#include "veredav/regex/RegExEncoding.h"

namespace vrd {

class TCharInfoTables;
class TvrlRegExSingle;

struct TRegExModuleState {
  TRegExModuleState();
  ~TRegExModuleState();

  // Code page of each encoding; the user-locale one is read once, here.
  std::array<int, kRegExEncodingCount> CodePages{};

  // Guards the table cache and the live locale tables.
  std::mutex CacheLock;
  // One slot per encoding from rceUTF8 to rceWindows1258_Vietnamese; a block stays until stop.
  std::array<std::unique_ptr<TCharInfoTables>, kRegExEncodingCount - 1> CharTableCache;
  TLocaleCharTables LiveTables;

  // The module's default single-pattern component (DefaultRegEx in RegExSingle.h), made on
  // first use; declared last so that it is freed first at stop.
  std::once_flag DefaultComponentOnce;
  std::unique_ptr<TvrlRegExSingle> DefaultComponent;
};

TRegExModuleState& RegExModule();
void RegExModuleStart();

}  // namespace vrd
