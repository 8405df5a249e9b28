// What a keyed document takes from the key that owns it and the map it belongs to. A
// document made directly has neither: its texts name no key and no event is called.
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvaneKey.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"

using namespace vrd::map_texts;

namespace vrd {

void TOrvaneXmlDoc::AttachTo(TOrvanix& AOrvanix, TOrvaneKey* AOrvaneKey) {
  FOrvanix = &AOrvanix;
  FOrvaneKey = AOrvaneKey;
}

void TOrvaneXmlDoc::NoteFileNotFound() { FLastError = FileError(kSVerbLocate, kSFileNotFound); }

TErrorDetailAllowedSet TOrvaneXmlDoc::ErrorDetailInUse() const {
  return FOrvanix != nullptr ? FOrvanix->GetErrorDetailAllowed() : FErrorDetailAllowed;
}

int32_t TOrvaneXmlDoc::GetKeyIndex() const { return FOrvaneKey != nullptr ? FOrvaneKey->GetKeyIndex() : -1; }

std::optional<String> TOrvaneXmlDoc::KeyDescription() const {
  if (FOrvaneKey == nullptr) return std::nullopt;
  return FOrvaneKey->GetKeyedDetail().KeyDesc;
}

void TOrvaneXmlDoc::DoKeyedFileReloaded() {
  if (FOrvanix != nullptr && FOrvanix->GetOnKeyedFileReloaded()) FOrvanix->GetOnKeyedFileReloaded()(FOrvaneKey);
}

}  // namespace vrd
