// Helpers that keep windows legible: wide enough for their titles.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace platform {

// Width a window needs so that the window manager's title bar shows `title` whole: the text in
// a bold face of the application font, and room for the bar's icon and buttons.
int titleBarWidth(const QString& title);

// A message box at least as wide as its title needs.
void fitTitle(QMessageBox& box);

// Places a window of fixed size, before it is shown, centred on its parent's window and within
// the parent's screen. Placed by us, not left to the window manager, which may put a dialog
// wherever it likes (at the screen's top left, say) when the position is only a suggestion.
void centreOnParent(QWidget& window);

}  // namespace platform
