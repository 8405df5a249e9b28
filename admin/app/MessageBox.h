#pragma once
// The plain message box of the tool: a text and an OK button, shown modally.
#include <functional>

#include "veredav/platform/Strings.h"

namespace vrd {

// The application's title, the caption of its message boxes.
const String& ApplicationTitle();
void SetApplicationTitleText(const String& ATitle);

void ShowMessage(const String& AText);

// Replaces the message box (tests record the texts instead); an empty handler restores it.
// Returns the previous handler.
using TShowMessageHandler = std::function<void(const String& AText)>;
TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler);

}  // namespace vrd
