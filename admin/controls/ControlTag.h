#pragma once
// The integer tag of a control or a menu item, kept as the object's "Tag" property; 0 when unset.
#include <QObject>
#include <cstdint>

namespace vrd {

intptr_t GetControlTag(const QObject* AObject);
void SetControlTag(QObject* AObject, intptr_t ATag);

}  // namespace vrd
