// What a keyed document takes from the key that owns it and the map it belongs to. A
// document made directly has neither: its texts name no key and no event is called.
#include "Source/map/OrvaneXmlDoc.h"

namespace vrd {

std::optional<String> TOrvaneXmlDoc::KeyDescription() const { return std::nullopt; }

void TOrvaneXmlDoc::DoKeyedFileReloaded() {}

}  // namespace vrd
