#include "veredav/Source/map/OrvanixBranch.h"

#include <algorithm>

#include "veredav/Source/map/MapMessages.h"

using namespace vrd::map_texts;

namespace vrd {

bool HoldsControlCharacter(std::u16string_view S) {
  for (const char16_t c : S)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  return false;
}

String BranchNameRefusal(std::u16string_view ABranch) {
  if (HoldsControlCharacter(ABranch)) return kSBranchControlCharacter;
  if (ABranch.find(u'\\') != std::u16string_view::npos) return kSBranchOutsideRoot;
  for (size_t start = 0;;) {
    const size_t slash = ABranch.find(u'/', start);
    const std::u16string_view part = ABranch.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
    if (part.empty() || part == u"." || part == u"..") return kSBranchOutsideRoot;
    if (slash == std::u16string_view::npos) return String();
    start = slash + 1;
  }
}

String SchemeFileNameIn(std::u16string_view ABranch) {
  for (size_t start = 0; start <= ABranch.size();) {
    const size_t slash = std::min(ABranch.find(u'/', start), ABranch.size());
    const std::u16string_view part = ABranch.substr(start, slash - start);
    for (const char16_t* name : {kSKeyboxFileName, kSContextFileName, kSGlobalFileName})
      if (SameText(part, name)) return String(part);
    start = slash + 1;
  }
  return String();
}

String LocalKeyboxPrefixRefusal(std::u16string_view APrefix) {
  const bool leaves = APrefix.find(u'/') != std::u16string_view::npos ||
                      APrefix.find(u'\\') != std::u16string_view::npos ||
                      APrefix.find(u"..") != std::u16string_view::npos;
  return leaves || HoldsControlCharacter(APrefix) ? String(kSPrefixNotAFileName) : String();
}

}  // namespace vrd
