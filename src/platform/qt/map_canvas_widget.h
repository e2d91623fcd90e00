// The map window's content: shows an ImageCanvas pixel for pixel and reports mouse events.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/qt/image_canvas.h"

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
    void report(QMouseEvent* event);

    ImageCanvas& canvas_;
    std::function<void(int, int, int)> callback_;
};

}  // namespace platform
