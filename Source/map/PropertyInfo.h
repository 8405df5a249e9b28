#pragma once
// The listing of a class's properties by name. Each class that is listed keeps a
// hand-written table of its own properties and points at its parent class's table.
#include <span>
#include <string_view>
#include <vector>

namespace vrd {

struct TPropertyInfo {
  std::u16string_view Name;
  bool Readable;  // the property has a read accessor
};

struct TPropertyTable {
  const TPropertyTable* Parent;  // the parent class's table (not owned); null at the base
  std::span<const TPropertyInfo> Own;
};

// Every property of the class, the inherited ones first, each class's in its table's order.
std::vector<TPropertyInfo> GetPropertyInfos(const TPropertyTable& Table);
bool PropertyIsReadable(const TPropertyInfo& Info);

}  // namespace vrd
