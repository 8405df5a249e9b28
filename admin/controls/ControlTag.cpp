/*
 * Keeps an integer tag as a dynamic "Tag" property, widened to qlonglong; an unset property
 * converts to 0.
 */
#include "veredav/admin/controls/ControlTag.h"

#include <QVariant>

namespace vrd {

namespace {
constexpr const char* TagProperty = "Tag";
}

intptr_t GetControlTag(const QObject* AObject) {
  return static_cast<intptr_t>(AObject->property(TagProperty).toLongLong());
}

void SetControlTag(QObject* AObject, intptr_t ATag) {
  AObject->setProperty(TagProperty, QVariant::fromValue(static_cast<qlonglong>(ATag)));
}

}  // namespace vrd
