// Helpers that keep windows legible: wide enough for their titles and on their screen.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QMessageBox;
class QWidget;

namespace platform {

// Width a window needs so that the window manager's title bar shows `title` whole: the text in
// a bold face of the application font, and room for the bar's icon and buttons.
int titleBarWidth(const QString& title);

// A message box at least as wide as its title needs.
void fitTitle(QMessageBox& box);

// Maximised or full screen: sized by the window manager, which a resize or a move would undo.
bool maximised(const QWidget& window);

// The part of the window's screen that a frame placed there in logical pixels is sure to lie on:
// the available geometry, and where a logical pixel is not one pixel of the screen (a scale
// factor), less one logical pixel at the top and left and two at the right and bottom. Qt rounds
// the window manager's frame margins, the window's position, its size and the screen's own
// logical size each on its own, so a frame that fits exactly in logical pixels may stick out by
// a pixel or two of the screen.
QRect roomOnScreen(const QWidget& window);

// The window has the size `given` (of logical pixels), as far as the rounding to the screen's
// pixels tells: under a scale factor a size comes back from the window system a pixel off.
bool hasSize(const QWidget& window, QSize given);

// The largest size a window placed by centreOnParent may have for its frame to lie on the
// parent's screen (an invalid size where there is no parent to go by).
QSize dialogRoom(const QWidget& window);

// Places a window of fixed size, before it is shown, centred on its parent's window and within
// the parent's screen. Placed by us, not left to the window manager, which may put a dialog
// wherever it likes (at the screen's top left, say) when the position is only a suggestion.
void centreOnParent(QWidget& window);

}  // namespace platform
