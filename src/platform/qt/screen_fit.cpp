/*
 * Keeps a top-level widget at the size the program asked for, within the room on its screen, while
 * the window manager's frame arrives late. apply records the request, fits once and starts a 50 ms
 * watch. On each tick, and on each Move, Resize or WindowStateChange event, the window is fitted
 * again if its frame size has changed. The watch ends after kWatchTicks ticks, or as soon as the
 * window no longer has one of the last sizes given to it or is maximised or minimised. While a fit
 * is running, fitting_ keeps the events caused by its own resize from starting another fit.
 */
#include "platform/qt/screen_fit.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

#include "platform/qt/window_fit.h"

namespace platform {

// Parenting to the window ties this object's lifetime to it, and the filter sees the window's own
// events.
ScreenFit::ScreenFit(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    watch_.setInterval(kWatchMilliseconds);
    connect(&watch_, &QTimer::timeout, this, [this] {
        refit();
        makeUpShortfall();
        // With 3000 ms and 50 ms ticks, following ends after 60 ticks; apply resets the count for
        // each new request.
        if (++ticks_ >= kWatchTicks) stop();
    });
}

void ScreenFit::apply(QSize requested) {
    requested_ = requested;
    // A new request drops any pixel that was added to make up an earlier request's shortfall.
    extra_ = QSize(0, 0);
    // A maximised window stays so: only its content changes.
    if (maximised(*window_)) {
        stop();
        return;
    }
    following_ = true;
    fit();
    ticks_ = 0;
    watch_.start();
}

bool ScreenFit::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) refit();
    // The event is never consumed, so the window still handles it as usual.
    return false;
}

QSize ScreenFit::frame() const { return window_->frameGeometry().size() - window_->geometry().size(); }

void ScreenFit::stop() {
    following_ = false;
    watch_.stop();
}

bool ScreenFit::ownSize() const {
    if (maximised(*window_) || window_->isMinimized()) return false;
    return std::any_of(given_.begin(), given_.end(), [this](QSize given) { return hasSize(*window_, given); });
}

void ScreenFit::give(QSize size) {
    given_.push_back(size);
    if (given_.size() > kSizesKept) given_.erase(given_.begin());
}

void ScreenFit::refit() {
    if (!following_ || fitting_) return;
    if (!ownSize()) {
        stop();
        return;
    }
    const QSize now = frame();
    // A null frame is read for a moment while the window moves, so it triggers no fit.
    if (!now.isNull() && now != frame_) fit();
}

void ScreenFit::makeUpShortfall() {
    const QRect now = window_->frameGeometry();
    const bool still = now == lastSeen_;
    lastSeen_ = now;
    if (!following_ || fitting_ || !still || frame().isNull() || !ownSize() || window_->devicePixelRatioF() == 1.0)
        return;
    const QSize given = window_->size(), asked = requested_ + extra_;
    QSize more = extra_;
    // For example, if 800 is asked and 799 is given, the width is asked again at 801; this happens
    // only once per axis, while extra_ is still zero.
    if (given.width() == asked.width() - 1 && extra_.width() == 0) more.setWidth(1);
    if (given.height() == asked.height() - 1 && extra_.height() == 0) more.setHeight(1);
    if (more == extra_) return;
    extra_ = more;
    fit();
}

void ScreenFit::fit() {
    fitting_ = true;   // the events of its own resize are no one else's
    place();
    give(window_->size());   // as the window took it, within its least and greatest size
    fitting_ = false;
}

void ScreenFit::place() {
    if (!frame().isNull()) frame_ = frame();
    const QRect available = roomOnScreen(*window_);
    if (!available.isValid()) {
        window_->resize(requested_);
        return;
    }
    // For example, with an available area of 1920x1040 and a frame of 4x30, the content is capped
    // at 1916x1010.
    const QSize size = (requested_ + extra_).boundedTo(available.size() - frame_);
    const QRect frameRect(window_->frameGeometry().topLeft(), size + frame_);
    if (available.contains(frameRect)) {
        window_->resize(size);
        return;
    }
    // A window manager may have placed the frame where it does not fit: moved back in. The
    // content's position is given, as the frame's would be taken before it is known.
    QPoint at = frameRect.topLeft();
    at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - frameRect.width()));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - frameRect.height()));
    // The margin turns the clamped frame corner into the content corner that setGeometry expects.
    const QPoint margin = window_->geometry().topLeft() - window_->frameGeometry().topLeft();
    window_->setGeometry(QRect(at + margin, size));
}

}  // namespace platform
