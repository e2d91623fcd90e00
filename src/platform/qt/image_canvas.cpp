/*
 * Holds the canvas as a 32-bit RGB QImage and draws on it: filled rectangles and lines, both
 * clipped to the image, and bitmaps copied row by row through blit. Texture bitmaps are decoded
 * once, kept by name and drawn later by that name. Regions can be read out as BMP bytes, and BMP
 * bytes can be drawn back at any point. Every pixel written gets an opaque alpha byte, and pixel()
 * masks that byte off again. present() only runs the callback that was set.
 */
#include "platform/qt/image_canvas.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

void ImageCanvas::resize(int width, int height) {
    // Negative sizes become 0, giving a null image: width() and height() then report 0, and each
    // drawing call returns before touching a pixel.
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void ImageCanvas::clear() { image_.fill(Qt::black); }

void ImageCanvas::fillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    // Corners may come in either order and both are included: fillRect(5, 2, 3, 4) fills columns 3
    // to 5 of rows 2 to 4.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image_.width() - 1);
    y1 = std::min(y1, image_.height() - 1);
    // Nothing of the rectangle lies on the canvas, e.g. x0 = 120 on a 100-wide image gives x0 > x1
    // = 99.
    if (x0 > x1 || y0 > y1) return;
    // The colour gets an alpha of 0xFF, so each written pixel is opaque.
    const QRgb c = 0xFF000000u | colour;
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x0, row + x1 + 1, c);
    }
}

void ImageCanvas::drawLine(int x0, int y0, int x1, int y1, Rgb colour) {
    const int w = image_.width(), h = image_.height();
    if (w <= 0 || h <= 0) return;
    // Both ends lie beyond the same edge, so no part of the segment can cross the canvas.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h)) return;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    if (!inside(x0, y0) || !inside(x1, y1)) {
        // Cut the segment to the canvas first (Liang-Barsky): an overlay line may run millions of
        // pixels beyond it, and walking those would stall the repaint.
        const double fx = x0, fy = y0, ddx = double(x1) - x0, ddy = double(y1) - y0;
        double t0 = 0.0, t1 = 1.0;
        const double p[4] = {-ddx, ddx, -ddy, ddy};
        // One entry per edge (left, right, top, bottom) of the box 0..w-1 by 0..h-1. With w = 100,
        // (-50, 10) to (50, 10): t = -50 / -100 = 0.5 raises t0, so the start becomes x = -50 +
        // 0.5 * 100 = 0.
        const double q[4] = {fx, (w - 1) - fx, fy, (h - 1) - fy};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                // A zero p means the segment runs parallel to that edge; with q < 0 it lies wholly
                // outside it.
                if (q[i] < 0.0) return;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0.0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        // The entering parameter passed the leaving one: the segment misses the canvas.
        if (t0 > t1) return;
        const int nx0 = static_cast<int>(std::lround(fx + t0 * ddx)), ny0 = static_cast<int>(std::lround(fy + t0 * ddy));
        const int nx1 = static_cast<int>(std::lround(fx + t1 * ddx)), ny1 = static_cast<int>(std::lround(fy + t1 * ddy));
        x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    }
    // Bresenham between the (clipped) ends, both included.
    const QRgb c = 0xFF000000u | colour;
    // The differences are taken in long. dy is kept negative so that a single err term drives both
    // axes in every octant.
    const long dx = std::labs(long(x1) - x0), dy = -std::labs(long(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
        // Rounding the clipped ends may leave a point just off the canvas, so each point is
        // checked before it is written.
        if (inside(x0, y0)) reinterpret_cast<QRgb*>(image_.scanLine(y0))[x0] = c;
        if (x0 == x1 && y0 == y1) break;
        const long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

bool ImageCanvas::hasBitmap(const std::string& name) const { return bitmapCache_.count(name) != 0; }

void ImageCanvas::storeBitmap(const std::string& name, const std::string& bytes) {
    QImage img;
    // Bytes that do not decode still leave an entry under the name: hasBitmap then reports true,
    // while drawBitmap returns false for the null image.
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) img = QImage();
    bitmapCache_[name] = img.convertToFormat(QImage::Format_RGB32);
}

bool ImageCanvas::drawBitmap(const std::string& name, int x, int y) {
    const auto it = bitmapCache_.find(name);
    if (it == bitmapCache_.end() || it->second.isNull()) return false;
    blit(it->second, x, y);
    return true;
}

std::string ImageCanvas::bitmapBytes(int x0, int y0, int x1, int y1) const {
    // The corners may come in either order and both are included: (10, 5) and (7, 8) give a 4 by 4
    // region at (7, 5). It is saved as 24-bit BMP.
    const QImage part = image_.copy(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1)
                            .convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure to open the buffer or to write the BMP yields an empty string.
    if (!buffer.open(QIODevice::WriteOnly) || !part.save(&buffer, "BMP")) return {};
    return bytes.toStdString();
}

bool ImageCanvas::loadBitmapBytes(const std::string& bytes, int x, int y) {
    QImage img;
    // The bytes are wrapped without a copy for the length of the call. Only BMP data is accepted.
    if (!img.loadFromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP"))
        return false;
    // A picture that could not be converted (no memory for it) is not drawn: the canvas under it
    // is no pixel of the file.
    const QImage picture = img.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return false;
    blit(picture, x, y);
    return true;
}

void ImageCanvas::blit(const QImage& source, int x, int y) {
    // Row copies, clipped: a painter per texture square made texture repaints slow.
    const int x0 = std::max(x, 0), x1 = std::min(x + source.width(), image_.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + source.height(), image_.height());
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        // Offsets into the source follow from the clipping. With x = -3, source columns start at 3
        // and land at canvas column 0. The source must be 32-bit, which both callers ensure by
        // converting first.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row - y)) + (x0 - x);
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(row)) + x0;
        for (int n = 0; n < x1 - x0; ++n) to[n] = 0xFF000000u | from[n];
    }
}

Rgb ImageCanvas::pixel(int x, int y) const {
    // Off the canvas the result is 0. Otherwise the alpha byte is masked off, leaving the 0xRRGGBB
    // colour.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return image_.pixel(x, y) & 0xFFFFFFu;
}

void ImageCanvas::present() {
    // With no callback set, present does nothing.
    if (onPresent_) onPresent_();
}

}  // namespace platform
