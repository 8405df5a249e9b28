/*
 * Keeps the library's process-wide state in one function-local static, which is built on the first
 * call to RegExModule or RegExModuleStart and destroyed at process exit.
 */
#include "veredav/regex/RegExModule.h"

#include "veredav/platform/CodePages.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExSingle.h"

namespace vrd {

namespace {

constexpr int kCodePageUtf16 = 1200;

constexpr std::array<int, kRegExEncodingCount> kFixedCodePages = {
    CP_UTF8, kCodePageUtf16, CP_ACP, 1256, 1257, 1251, 1253, 1255, 1252, 1250, 874, 1254, 1258, CP_ACP,
};

}  // namespace

TRegExModuleState::TRegExModuleState() : CodePages(kFixedCodePages), LiveTables(BuiltInCharTables()) {
  CodePages[static_cast<size_t>(TRegExEncoding::rceWindowsUserLocaleCodePage)] = GetSystemCodePage();
}

TRegExModuleState::~TRegExModuleState() = default;

TRegExModuleState& RegExModule() {
  // C++ runs this constructor once, even when several threads make the first call together.
  static TRegExModuleState state;
  return state;
}

void RegExModuleStart() { RegExModule(); }

}  // namespace vrd
