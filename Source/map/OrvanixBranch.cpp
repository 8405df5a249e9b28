#include "Source/map/OrvanixBranch.h"

#include "Source/map/MapMessages.h"

namespace vrd {

String BranchNameRefusal(std::u16string_view ABranch) {
  if (ABranch.find_first_of(std::u16string_view(u"\\\0", 2)) != std::u16string_view::npos) return kSBranchOutsideRoot;
  for (size_t start = 0;;) {
    const size_t slash = ABranch.find(u'/', start);
    const std::u16string_view part = ABranch.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
    if (part.empty() || part == u"." || part == u"..") return kSBranchOutsideRoot;
    if (slash == std::u16string_view::npos) return String();
    start = slash + 1;
  }
}

}  // namespace vrd
