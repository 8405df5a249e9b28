/*
 * Flattens a class's chain of property tables into one list: the parent tables are walked
 * recursively first, so inherited properties come before the class's own.
 */
#include "veredav/Source/map/PropertyInfo.h"

namespace vrd {

std::vector<TPropertyInfo> GetPropertyInfos(const TPropertyTable& Table) {
  // The recursion stops at the base table, whose Parent is null.
  std::vector<TPropertyInfo> infos = Table.Parent != nullptr ? GetPropertyInfos(*Table.Parent)
                                                             : std::vector<TPropertyInfo>();
  infos.insert(infos.end(), Table.Own.begin(), Table.Own.end());
  return infos;
}

bool PropertyIsReadable(const TPropertyInfo& Info) { return Info.Readable; }

}  // namespace vrd
