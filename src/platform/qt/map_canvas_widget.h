// The map window's content: shows an ImageCanvas pixel for pixel and reports mouse events.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/qt/image_canvas.h"

class QPainter;

namespace platform {

class MapCanvasWidget : public QWidget {
public:
    explicit MapCanvasWidget(ImageCanvas& canvas, QWidget* parent = nullptr);

    // Key state bits (see MouseKeys) and the canvas pixel of every press, move and release.
    void setMouseCallback(std::function<void(int keys, int x, int y)> callback) { callback_ = std::move(callback); }
    // Follows the canvas size after it was resized.
    void syncSize();

    // Key state bits from Qt's button and modifier state.
    static int keyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Under a scale factor: the canvas pixel that a pixel of the screen shows, along one axis;
    // `screenPixel` counts from the window's edge, `offset` is the canvas's (logical) offset in
    // the window. The drawing and the pointer both follow it.
    static int canvasPixel(int screenPixel, qreal ratio, int offset);
    void report(QMouseEvent* event);
    // The canvas pixel drawn where the pointer is. Qt gives a widget the pointer's position
    // rounded to a whole logical pixel, which under a scale factor may be the next pixel over
    // from the one drawn at the pointer's screen pixel.
    QPoint pixelUnderPointer(const QMouseEvent& event) const;
    QPoint offsetInWindow() const;
    void paintScaled(QPainter& p, const QRect& area, qreal ratio);

    ImageCanvas& canvas_;
    std::function<void(int, int, int)> callback_;
};

}  // namespace platform
