// The map window's drawing surface, in canvas pixels ((0,0) top left, x east, y south).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// 0xRRGGBB.
using Rgb = std::uint32_t;

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Every pixel black (the background; the program never changes it).
    virtual void clear() = 0;
    // Rectangle between two corner pixels, both included; what lies outside the canvas is clipped.
    virtual void fillRect(int x0, int y0, int x1, int y1, Rgb colour) = 0;
    // Solid one-pixel line from (x0,y0) to (x1,y1), both ends included, clipped to the canvas.
    virtual void drawLine(int x0, int y0, int x1, int y1, Rgb colour) = 0;
    // Bitmaps kept decoded under a name (the texture bitmaps): the caller reads a file's bytes once
    // and stores them; drawBitmap draws the stored bitmap at its own size with its top left corner
    // at (x, y), and returns false (nothing drawn) when none, or none that could be decoded, is
    // stored under that name.
    virtual bool hasBitmap(const std::string& name) const = 0;
    virtual void storeBitmap(const std::string& name, const std::string& bytes) = 0;
    virtual bool drawBitmap(const std::string& name, int x, int y) = 0;

    // The rectangle (both corners included) as the bytes of a true-colour BMP file; empty when
    // it can't be encoded. The caller saves them, so a failure is reported like any file's.
    virtual std::string bitmapBytes(int x0, int y0, int x1, int y1) const = 0;
    // Draws the bytes of a BMP file onto the canvas with its top left corner at (x, y): what the
    // caller read and checked is what is drawn, never a file opened again by name. False, with
    // nothing drawn, when they don't decode.
    virtual bool loadBitmapBytes(const std::string& bytes, int x, int y) = 0;
    // Colour of one pixel; 0 outside the canvas.
    virtual Rgb pixel(int x, int y) const = 0;

    // Drawing is finished: show it.
    virtual void present() = 0;
};

}  // namespace platform
