#pragma once
// Texts cross between the system's UTF-16 strings and Qt's here; ToQString goes the other way.
#include <QString>

#include "veredav/admin/controls/ValueListSupport.h"
#include "veredav/platform/Strings.h"

namespace vrd {

inline String Str(const QString& AText) { return AText.toStdU16String(); }

}  // namespace vrd
