#include "veredav/Source/map/TypedValue.h"

#include "veredav/Source/map/MapMessages.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

constexpr size_t kShownChars = 40;

}  // namespace

TVariant TextToTypedValue(const String& Text, const TVariant& Default, String& ErrorMsg) {
  ErrorMsg.clear();
  // The empty tag names no type to convert to; the value read is kept rather than lost.
  if (Default.IsEmpty()) return TVariant(Text);
  TVariant result;
  if (TVariant::FromText(Text, Default.GetVarType(), result)) return result;
  const String shown = Text.size() > kShownChars ? Text.substr(0, kShownChars) + u"..." : Text;
  ErrorMsg = Format(kSErrorConvertingValue, {shown, VarTypeName(Default.GetVarType())});
  return Default;
}

}  // namespace vrd
