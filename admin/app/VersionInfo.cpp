/*
 * Finds the file the running code comes from and reads its version. The version comes from a
 * replaceable reader routine or, while none is set, from the version the build compiles in.
 * CachedVersionInfo keeps a single result, that of the last kind asked for, and a request for
 * another kind reads again. SetVersionInfoReader swaps the routine and empties the cache, so the
 * next request reads through the new one.
 */
#include "veredav/admin/app/VersionInfo.h"

#include "veredav/Source/map/ProcessEnvironment.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// vcsFailed remembers a read that gave nothing, so the same kind is not read again.
enum class TVersionCacheState { vcsNotRead, vcsFailed, vcsRead };

struct TVersionCache {
  std::optional<TFixedFileInfo> Info;
  std::optional<int32_t> Kind;
  TVersionCacheState State = TVersionCacheState::vcsNotRead;
};

TVersionCache& Cache() {
  static TVersionCache cache;
  return cache;
}

// Major and minor fill the high and low halves of MS, and patch and tweak those of LS. A build of
// 0.0.x.y gives MS 0, which FormatFileVersion reports as unknown.
std::optional<TFixedFileInfo> CompiledInVersion() {
  const TFixedFileInfo info{(uint32_t{VEREDAV_VERSION_MAJOR} << 16) | VEREDAV_VERSION_MINOR,
                            (uint32_t{VEREDAV_VERSION_PATCH} << 16) | VEREDAV_VERSION_TWEAK};
  return info;
}

TVersionInfoReader& Reader() {
  static TVersionInfoReader reader;
  return reader;
}

}  // namespace

String ModuleFileName() {
  const String library = LibraryFileName();
  return library.empty() ? ProgramFileName() : library;
}

String StripLongPathPrefix(const String& APath) {
  const std::u16string_view prefix = kSLongPathPrefix;
  if (!APath.starts_with(prefix)) return APath;
  String rest = APath.substr(prefix.size());
  const std::u16string_view unc = kSLongPathUnc;
  if (rest.size() >= unc.size() && SameText(std::u16string_view(rest).substr(0, unc.size()), unc))
    rest.replace(0, unc.size(), u"\\");
  return rest;
}

String ModulePath() { return StripLongPathPrefix(ModuleFileName()); }

String ProgramFileName(int32_t AKind) {
  if (AKind == kVersionOfExecutable) return ProgramFileName();
  return LibraryFileName().empty() ? ProgramFileName() : ModulePath();
}

std::optional<TFixedFileInfo> ReadVersionInfo(int32_t AKind) {
  if (Reader()) return Reader()(AKind);
  return CompiledInVersion();
}

std::optional<TFixedFileInfo> CachedVersionInfo(int32_t AKind) {
  TVersionCache& cache = Cache();
  // Example: requests for kinds 1, 1, 0, 1 read three times, and only the second is served from
  // the cache.
  if (cache.Kind != AKind) cache.State = TVersionCacheState::vcsNotRead;
  cache.Kind = AKind;
  if (cache.State == TVersionCacheState::vcsNotRead) {
    cache.Info = ReadVersionInfo(AKind);
    cache.State = cache.Info ? TVersionCacheState::vcsRead : TVersionCacheState::vcsFailed;
  }
  return cache.State == TVersionCacheState::vcsRead ? cache.Info : std::nullopt;
}

String FormatFileVersion(const std::optional<TFixedFileInfo>& AInfo, bool AShortForm) {
  if (!AInfo || AInfo->dwFileVersionMS == 0) return kSVersionUnknown;
  const int32_t ms = static_cast<int32_t>(AInfo->dwFileVersionMS);
  const int32_t ls = static_cast<int32_t>(AInfo->dwFileVersionLS);
  // The words are cast to int32_t, and the mask after the shift keeps each half non-negative: MS
  // 0x80000001 still gives 32768 and 1.
  if (AShortForm) return Format(kSVersionShort, {(ms >> 16) & 0xFFFF, ms & 0xFFFF});
  return Format(kSVersionLong, {(ms >> 16) & 0xFFFF, ms & 0xFFFF, (ls >> 16) & 0xFFFF, ls & 0xFFFF});
}

String FileVersionText(bool AShortForm, int32_t AKind) { return FormatFileVersion(CachedVersionInfo(AKind), AShortForm); }

TVersionInfoReader SetVersionInfoReader(TVersionInfoReader AReader) {
  TVersionInfoReader previous = std::move(Reader());
  Reader() = std::move(AReader);
  Cache() = TVersionCache();
  return previous;
}

}  // namespace vrd
