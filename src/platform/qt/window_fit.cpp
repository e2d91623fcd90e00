#include "platform/qt/window_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <cstdlib>

namespace platform {

int titleBarWidth(const QString& title) {
    // Window managers draw the title in a bold face, often larger than the application's, beside
    // an icon and three buttons, each about a line high, with padding between.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 7 * metrics.height();
}

void fitTitle(QMessageBox& box) {
    // The box sizes itself from its layout's minimum width; a spacer of the title's width across
    // the bottom row raises that minimum.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

namespace {

// A logical pixel is exactly one pixel of the screen.
bool unscaled(const QWidget& window) { return window.devicePixelRatioF() == 1.0; }

}  // namespace

bool maximised(const QWidget& window) {
    return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

QRect roomOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return {};
    const QRect available = screen->availableGeometry();
    return unscaled(window) ? available : available.adjusted(1, 1, -2, -2);
}

bool hasSize(const QWidget& window, QSize given) {
    const QSize now = window.size();
    if (unscaled(window)) return now == given;
    return std::abs(now.width() - given.width()) <= 1 && std::abs(now.height() - given.height()) <= 1;
}

namespace {

const QWidget* visibleParent(const QWidget& window) {
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    return parent && parent->isVisible() ? parent : nullptr;
}

// The frame the window manager will draw around a window, taken to be its parent's.
QMargins frameOf(const QWidget& parent) {
    const QRect inner = parent.geometry(), outer = parent.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace

QSize dialogRoom(const QWidget& window) {
    const QWidget* parent = visibleParent(window);
    const QRect room = parent ? roomOnScreen(*parent) : QRect();
    if (!room.isValid()) return {};
    return room.marginsRemoved(frameOf(*parent)).size();
}

void centreOnParent(QWidget& window) {
    const QWidget* parent = visibleParent(window);
    if (!parent) return;   // nothing to centre on: the default placement
    const QMargins frame = frameOf(*parent);
    QRect placed(QPoint(), window.size().grownBy(frame));
    placed.moveCenter(parent->frameGeometry().center());
    if (const QRect room = roomOnScreen(*parent); room.isValid()) {
        placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
        placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
    }
    window.move(placed.topLeft());   // a window's position is its frame's
}

}  // namespace platform
