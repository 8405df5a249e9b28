/*
 * Checks the text of a typed key value. ParseWholeNumber reads an optional minus sign and decimal
 * digits into an int64. KeyValueRefusal uses it for integer keys and gives a formatted message, or
 * the empty text when the value is accepted.
 */
#include "veredav/admin/model/ValueRules.h"

#include <limits>

#include "veredav/admin/model/ModelMessages.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

using namespace vrd::model_texts;

namespace vrd {

bool ParseWholeNumber(const String& AText, int64_t& AValue) {
  // Skips a leading minus sign; a lone "-" or empty text leaves nothing to read and fails.
  size_t at = !AText.empty() && AText[0] == u'-' ? 1 : 0;
  if (at == AText.size()) return false;
  int64_t value = 0;
  for (; at < AText.size(); ++at) {
    const char16_t c = AText[at];
    // The bound is checked before multiplying, so value * 10 + 9 never overflows int64.
    if (c < u'0' || c > u'9' || value > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
    value = value * 10 + (c - u'0');
  }
  AValue = AText[0] == u'-' ? -value : value;
  return true;
}

String KeyValueRefusal(TCustomDataType ADataType, const String& AKeyNickName, const String& AValue) {
  switch (ADataType) {
    case TCustomDataType::kdtInteger: {
      int64_t value = 0;
      return ParseWholeNumber(AValue, value) ? String() : Format(kSKeyValueNotWholeNumber, {AKeyNickName, AValue});
    }
    case TCustomDataType::kdtReal: {
      double value = 0;
      // Comparing with the trimmed text refuses surrounding blanks, e.g. " 1.5".
      const bool number = AValue == Trim(AValue) && TryStrToFloat(AValue, value);
      return number ? String() : Format(kSKeyValueNotNumber, {AKeyNickName, AValue});
    }
    case TCustomDataType::kdtBoolean:
      // Exact, case-sensitive match: "True" is refused.
      return AValue == u"true" || AValue == u"false" ? String() : Format(kSKeyValueNotBoolean, {AKeyNickName, AValue});
    case TCustomDataType::kdtString:
    case TCustomDataType::kdtSelect: break;
  }
  return String();
}

}  // namespace vrd
