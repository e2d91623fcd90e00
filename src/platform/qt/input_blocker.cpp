/*
 * Blocks input with a nesting counter. The first begin() installs an application-wide event filter
 * and, in a GUI application, a wait cursor. The matching last end() first processes the queued
 * events while the filter still drops user input, and only then removes the filter and restores
 * the cursor.
 */
#include "platform/qt/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QCursor>
#include <QGuiApplication>

namespace platform {

InputBlocker::~InputBlocker() {
    if (depth_ > 0) {
        // Setting the depth to 1 lets a single end() unwind any nesting still open.
        depth_ = 1;
        end();
    }
}

void InputBlocker::begin() {
    // Only the step from 0 to 1 installs anything; deeper calls only count.
    if (depth_++ > 0) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    // A core-only application gets the filter but no cursor.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void InputBlocker::end() {
    // An end() without a matching begin() is ignored.
    if (depth_ == 0 || --depth_ > 0) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Whatever the window system still holds from the busy time is read and dropped now.
    ++depth_;
    QCoreApplication::processEvents();
    --depth_;
    app->removeEventFilter(this);
    // Pairs with the setOverrideCursor of begin().
    if (qobject_cast<QGuiApplication*>(app)) QGuiApplication::restoreOverrideCursor();
}

bool InputBlocker::isUserInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the event, so no widget receives it.
    if (depth_ > 0 && isUserInput(event)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
