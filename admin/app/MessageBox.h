#pragma once
// The message boxes of the tool: a text with an OK button, and a question with Yes and No,
// shown modally under the application's title.
#include <cstdint>
#include <functional>

#include "veredav/platform/Strings.h"

class QMessageBox;
class QString;
class QWidget;

namespace vrd {

// The application's title, the caption of its message boxes.
const String& ApplicationTitle();
void SetApplicationTitleText(const String& ATitle);

void ShowMessage(const String& AText);

// A question with the buttons Yes and No over AParent (not owned): true for Yes.
bool AskYesNoMessage(QWidget* AParent, const String& AQuestion);

// The width at which a window's frame shows ATitle whole: the title in the frame's bold font,
// with room for the frame's icon and its buttons beside it.
int32_t WidthForWindowTitle(const QString& ATitle);
// Keeps ABox at least as wide as its title asks; the box sizes itself to its text otherwise.
void FitMessageBoxToTitle(QMessageBox& ABox);

// Replaces the message box (tests record the texts instead); an empty handler restores it.
// Returns the previous handler.
using TShowMessageHandler = std::function<void(const String& AText)>;
TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler);

}  // namespace vrd
