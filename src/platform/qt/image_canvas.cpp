#include "platform/qt/image_canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace platform {

void ImageCanvas::resize(int width, int height) {
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void ImageCanvas::clear() { image_.fill(Qt::black); }

void ImageCanvas::fillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image_.width() - 1);
    y1 = std::min(y1, image_.height() - 1);
    if (x0 > x1 || y0 > y1) return;
    const QRgb c = 0xFF000000u | colour;
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x0, row + x1 + 1, c);
    }
}

void ImageCanvas::drawLine(int x0, int y0, int x1, int y1, Rgb colour) {
    // Bresenham, every pixel clipped: lines may start far outside the canvas.
    const QRgb c = 0xFF000000u | colour;
    long dx = std::labs(long(x1) - x0), dy = -std::labs(long(y1) - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    const int w = image_.width(), h = image_.height();
    // Skip lines entirely outside the canvas without walking them.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h)) return;
    long steps = 0, maxSteps = dx - dy + 1;
    while (steps++ <= maxSteps) {
        if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) reinterpret_cast<QRgb*>(image_.scanLine(y0))[x0] = c;
        if (x0 == x1 && y0 == y1) break;
        long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

bool ImageCanvas::drawBitmapFile(const std::string& path, int x, int y) {
    const QString key = QString::fromStdString(path);
    auto it = bitmapCache_.find(key);
    if (it == bitmapCache_.end()) {
        QImage img;
        if (!img.load(key)) img = QImage();
        it = bitmapCache_.insert(key, img.convertToFormat(QImage::Format_RGB32));
    }
    if (it->isNull()) return false;
    QPainter p(&image_);
    p.drawImage(x, y, *it);
    return true;
}

bool ImageCanvas::saveBitmap(const std::string& path, int x0, int y0, int x1, int y1) {
    if (path.empty()) return false;
    QImage part = image_.copy(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1)
                      .convertToFormat(QImage::Format_RGB888);
    return part.save(QString::fromStdString(path), "BMP");
}

bool ImageCanvas::loadBitmap(const std::string& path, int x, int y) {
    if (path.empty()) return false;
    QImage img;
    if (!img.load(QString::fromStdString(path))) return false;
    QPainter p(&image_);
    p.drawImage(x, y, img.convertToFormat(QImage::Format_RGB32));
    return true;
}

Rgb ImageCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return image_.pixel(x, y) & 0xFFFFFFu;
}

void ImageCanvas::present() {
    if (onPresent_) onPresent_();
}

}  // namespace platform
