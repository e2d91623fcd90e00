#include "platform/qt/map_canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/window.h"

namespace platform {

MapCanvasWidget::MapCanvasWidget(ImageCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setMouseTracking(true);   // moves without a button update the status text
    setAttribute(Qt::WA_OpaquePaintEvent);
    syncSize();
}

void MapCanvasWidget::syncSize() {
    setFixedSize(canvas_.width(), canvas_.height());
    update();
}

int MapCanvasWidget::keyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (buttons & Qt::LeftButton) keys |= kLeft;
    if (buttons & Qt::RightButton) keys |= kRight;
    if (modifiers & Qt::ShiftModifier) keys |= kShift;
    if (modifiers & Qt::ControlModifier) keys |= kCtrl;
    return keys;
}

void MapCanvasWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), canvas_.image(), event->rect());
}

void MapCanvasWidget::report(QMouseEvent* event) {
    if (!callback_) return;
    const QPoint pos = event->position().toPoint();
    callback_(keyState(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void MapCanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) report(event);
}

void MapCanvasWidget::mouseMoveEvent(QMouseEvent* event) { report(event); }

// A release is told like a move with the released button's bit clear, so that a handler waiting
// for the button to come up sees it even when the pointer did not move.
void MapCanvasWidget::mouseReleaseEvent(QMouseEvent* event) { report(event); }

}  // namespace platform
