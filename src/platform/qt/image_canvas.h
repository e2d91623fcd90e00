// A canvas held in a QImage; the Qt map window shows it, the scripted platform keeps it.
#pragma once

#include <functional>

#include <QImage>
#include <QString>
#include <unordered_map>

#include "platform/canvas.h"

namespace platform {

class ImageCanvas : public Canvas {
public:
    ImageCanvas() = default;
    void resize(int width, int height);
    const QImage& image() const { return image_; }

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void clear() override;
    void fillRect(int x0, int y0, int x1, int y1, Rgb colour) override;
    void drawLine(int x0, int y0, int x1, int y1, Rgb colour) override;
    bool hasBitmap(const std::string& name) const override;
    void storeBitmap(const std::string& name, const std::string& bytes) override;
    bool drawBitmap(const std::string& name, int x, int y) override;
    std::string bitmapBytes(int x0, int y0, int x1, int y1) const override;
    bool loadBitmapBytes(const std::string& bytes, int x, int y) override;
    Rgb pixel(int x, int y) const override;
    void present() override;

    // Called by present(); the Qt map window repaints itself from it.
    void setOnPresent(std::function<void()> f) { onPresent_ = std::move(f); }

private:
    // Copies a 32-bit image onto the canvas with its top left corner at (x, y).
    void blit(const QImage& source, int x, int y);

    QImage image_;
    std::unordered_map<std::string, QImage> bitmapCache_;  // texture bitmaps, decoded once
    std::function<void()> onPresent_;
};

}  // namespace platform
