// The map window's content: shows an ImageCanvas pixel for pixel and reports mouse events.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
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
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    // The canvas pixel drawn at the pointer's screen pixel, asked of the window system, and
    // whether the canvas covers that screen pixel at least in part; nullopt where it can't be
    // asked, or where its answer lies more than a pixel from `reported` (the pointer has moved on).
    struct PointerPixel {
        QPoint pixel;
        bool onCanvas = false;
    };
    std::optional<PointerPixel> pointerPixel(QPoint reported) const;
    // The canvas pixel drawn where the pointer is. Qt gives a widget the pointer's position
    // rounded to a whole logical pixel, which under a scale factor may be the next pixel over
    // from the one drawn at the pointer's screen pixel.
    QPoint pixelUnderPointer(const QMouseEvent& event) const;
    // Qt also picks the widget by that rounded position: on a screen pixel the canvas covers only
    // in part (its last row at scale 2) the pointer's events go to the widget around it. Those
    // are the canvas's (from a press there to its release, as Qt keeps a press's events together).
    bool takeNeighbours(QWidget& around, QMouseEvent& event);
    void watchParent();
    QPoint offsetInWindow() const;
    void paintScaled(QPainter& p, const QRect& area, qreal ratio);

    ImageCanvas& canvas_;
    std::function<void(int, int, int)> callback_;
    std::vector<QPointer<QWidget>> watched_;   // the widgets around it, whose pointer events it takes
    bool taking_ = false;          // a press the widget around it had is not yet released
};

}  // namespace platform
