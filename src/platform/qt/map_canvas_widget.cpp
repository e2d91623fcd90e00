#include "platform/qt/map_canvas_widget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#if BM_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "platform/window.h"

namespace platform {

namespace {

// Where the window system has the pointer now, in the screen's pixels from the top left of the
// widget's top-level window; nullopt where it cannot be asked (not on X).
std::optional<QPoint> pointerInWindow(const QWidget& widget) {
#if BM_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const QWindow* window = widget.window()->windowHandle();
    if (!x11 || !x11->connection() || !window) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto cookie = xcb_query_pointer(connection, static_cast<xcb_window_t>(window->winId()));
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
    if (!reply) return std::nullopt;
    const std::optional<QPoint> at =
        reply->same_screen ? std::optional<QPoint>(QPoint(reply->win_x, reply->win_y)) : std::nullopt;
    std::free(reply);
    return at;
#else
    (void)widget;
    return std::nullopt;
#endif
}

// For each screen pixel from `first` on, `count` of them, the canvas pixel it shows along one
// axis (kept within the canvas: a screen pixel at the edge may lie partly outside it).
template <typename Rule>
std::vector<int> pixelTable(int first, int count, int size, Rule rule) {
    std::vector<int> table(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) table[static_cast<std::size_t>(i)] = std::clamp(rule(first + i), 0, size - 1);
    return table;
}

}  // namespace

MapCanvasWidget::MapCanvasWidget(ImageCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setMouseTracking(true);   // moves without a button update the status text
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchParent();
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

int MapCanvasWidget::canvasPixel(int screenPixel, qreal ratio, int offset) {
    return int(std::floor(screenPixel / ratio - offset));
}

QPoint MapCanvasWidget::offsetInWindow() const { return mapTo(window(), QPoint(0, 0)); }

void MapCanvasWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1.0)
        p.drawImage(event->rect().topLeft(), canvas_.image(), event->rect());
    else
        paintScaled(p, event->rect(), ratio);
}

// The area is drawn pixel for pixel of the screen, each showing the canvas pixel that holds its
// top left corner: the same rule names the canvas pixel under the pointer, so a square is acted
// on where it is drawn. (Qt's own scaling picks the pixel at each screen pixel's centre, and the
// positions it reports are rounded: at a fraction of a pixel the two disagree.)
void MapCanvasWidget::paintScaled(QPainter& p, const QRect& area, qreal ratio) {
    const QImage& image = canvas_.image();
    if (image.isNull() || area.isEmpty()) return;
    const QPoint offset = offsetInWindow();
    // The screen pixels of the window that the area covers, whole or in part.
    const int left = int(std::floor((offset.x() + area.left()) * ratio));
    const int top = int(std::floor((offset.y() + area.top()) * ratio));
    const int right = int(std::ceil((offset.x() + area.right() + 1) * ratio));
    const int bottom = int(std::ceil((offset.y() + area.bottom() + 1) * ratio));
    const auto columns = pixelTable(left, right - left, image.width(),
                                    [&](int d) { return canvasPixel(d, ratio, offset.x()); });
    const auto rows = pixelTable(top, bottom - top, image.height(),
                                 [&](int d) { return canvasPixel(d, ratio, offset.y()); });
    QImage screen(right - left, bottom - top, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = 0; x < screen.width(); ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
    // One pixel of this image to one of the screen, at the screen pixel it was made for.
    screen.setDevicePixelRatio(ratio);
    p.drawImage(QPointF(left / ratio - offset.x(), top / ratio - offset.y()), screen);
}

std::optional<MapCanvasWidget::PointerPixel> MapCanvasWidget::pointerPixel(QPoint reported) const {
    const qreal ratio = devicePixelRatioF();
    const std::optional<QPoint> pointer = pointerInWindow(*this);
    if (!pointer) return std::nullopt;
    const QPoint offset = offsetInWindow();
    const auto covers = [ratio](int d, int from, int size) { return d + 1 > from * ratio && d < (from + size) * ratio; };
    const bool onCanvas = covers(pointer->x(), offset.x(), canvas_.width()) &&
                          covers(pointer->y(), offset.y(), canvas_.height());
    // A screen pixel the canvas covers only in part is drawn with the canvas's edge pixel (see
    // pixelTable): the pointer there acts on that pixel too.
    const auto under = [&](int d, int from, int size) {
        const int pixel = canvasPixel(d, ratio, from);
        return onCanvas ? std::clamp(pixel, 0, size - 1) : pixel;
    };
    const QPoint pixel(under(pointer->x(), offset.x(), canvas_.width()), under(pointer->y(), offset.y(), canvas_.height()));
    const QPoint off = pixel - reported;
    if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) return std::nullopt;
    return PointerPixel{pixel, onCanvas};
}

QPoint MapCanvasWidget::pixelUnderPointer(const QMouseEvent& event) const {
    const QPoint reported = event.position().toPoint();
    if (devicePixelRatioF() == 1.0) return reported;
    // The window system is asked which screen pixel the pointer is on; the answer is taken while
    // it lies within a pixel of the one Qt reported (the pointer has not moved on since).
    const auto pointer = pointerPixel(reported);
    return pointer ? pointer->pixel : reported;
}

bool MapCanvasWidget::takeNeighbours(QWidget& around, QMouseEvent& event) {
    if (!callback_ || devicePixelRatioF() == 1.0) return false;
    const bool press = event.type() == QEvent::MouseButtonPress;
    if (press && event.button() != Qt::LeftButton && event.button() != Qt::RightButton) return false;
    // A move with no button down: a press's release went elsewhere (a dialog the press opened).
    if (event.type() == QEvent::MouseMove && event.buttons() == Qt::NoButton) taking_ = false;
    const QPoint reported = mapFrom(&around, event.position().toPoint());
    const auto pointer = pointerPixel(reported);
    if (!taking_ && !(pointer && pointer->onCanvas)) return false;
    if (press) taking_ = true;
    if (event.type() == QEvent::MouseButtonRelease && event.buttons() == Qt::NoButton) taking_ = false;
    const QPoint pixel = pointer ? pointer->pixel : reported;
    callback_(keyState(event.buttons(), event.modifiers()), pixel.x(), pixel.y());
    return true;
}

bool MapCanvasWidget::event(QEvent* event) {
    if (event->type() == QEvent::ParentAboutToChange) {
        for (QWidget* around : watched_)
            if (around) around->removeEventFilter(this);
        watched_.clear();
        taking_ = false;
    }
    if (event->type() == QEvent::ParentChange) watchParent();
    return QWidget::event(event);
}

void MapCanvasWidget::watchParent() {
    if (!watched_.empty()) return;
    // The scroll area's viewport and the scroll area itself, whose frame borders the canvas.
    for (QWidget* around = parentWidget(); around && watched_.size() < 2; around = around->parentWidget()) {
        watched_.emplace_back(around);
        around->installEventFilter(this);
        around->setMouseTracking(true);   // its moves without a button update the status text too
    }
}

bool MapCanvasWidget::eventFilter(QObject* watched, QEvent* event) {
    const bool pointer = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                         event->type() == QEvent::MouseButtonRelease;
    if (pointer)
        for (QWidget* around : watched_)
            if (around && around == watched) return takeNeighbours(*around, *static_cast<QMouseEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void MapCanvasWidget::report(QMouseEvent* event) {
    if (!callback_) return;
    const QPoint pixel = pixelUnderPointer(*event);
    callback_(keyState(event->buttons(), event->modifiers()), pixel.x(), pixel.y());
}

void MapCanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) report(event);
}

void MapCanvasWidget::mouseMoveEvent(QMouseEvent* event) { report(event); }

// A release is told like a move with the released button's bit clear, so that a handler waiting
// for the button to come up sees it even when the pointer did not move.
void MapCanvasWidget::mouseReleaseEvent(QMouseEvent* event) { report(event); }

}  // namespace platform
