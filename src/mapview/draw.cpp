#include "mapview/draw.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "common/file_door.h"
#include "mapview/bitmap_check.h"
#include "mapview/overlay.h"
#include "tile/class_catalogue.h"

namespace bm {

namespace {

constexpr platform::Rgb kWhite = 0xFFFFFF;

void drawLegend(platform::Canvas& canvas, int s) {
    const int x = 256 * s;
    for (int c = 0; c < 256; ++c) {
        const int y0 = c * s, y1 = (c + 1) * s - 1;
        canvas.fillRect(x + 8, y0, x + 19, y1, kColourTable[static_cast<std::size_t>(c)]);
        if (c % 10 == 0) canvas.fillRect(x + 4, y0, x + 7, y1, kWhite);
        if (c % 50 == 0) canvas.fillRect(x + 2, y0, x + 7, y1, kWhite);
    }
}

// The texture bitmaps of one repaint. Each class's file is looked at once: a name that is no file
// to read (a pipe would stall the repaint) or no whole bitmap is left as background and named once
// in the Debug window; a missing one draws what the canvas already holds of it, else nothing.
class Textures {
public:
    Textures(Program& program, const char* suffix)
        : program_(program), canvas_(program.window.canvas()), suffix_(suffix) {}

    // Texture bitmap of a class at (x, y); classes without a stem stay background.
    void draw(int cls, int x, int y) {
        if (cls >= static_cast<int>(kTextureNames.size())) return;
        const auto n = static_cast<std::size_t>(cls);
        const std::string& stem = kTextureNames[n];
        if (stem.front() == ' ') return;
        const std::string name = stem + suffix_;
        if (state_[n] == State::unchecked) {
            state_[n] = State::drawable;
            try {
                // Opened once and judged on what was opened; decoded only the first time.
                const auto file = openForReadingOnce(name, IfMissing::absent);
                if (file && !canvas_.hasBitmap(name)) canvas_.storeBitmap(name, readBitmapFile(file->fd, name).bytes);
            } catch (const Error& e) {
                state_[n] = State::refused;
                program_.debugText(e.what());
            }
        }
        if (state_[n] == State::drawable) canvas_.drawBitmap(name, x, y);
    }

private:
    enum class State : std::uint8_t { unchecked, drawable, refused };
    Program& program_;
    platform::Canvas& canvas_;
    const char* suffix_;
    std::array<State, kTextureNames.size()> state_{};
};

}  // namespace

int quarterColumnOffset(float zoom) { return zoom == 2.0f || zoom == 4.0f ? 128 : 0; }
int quarterRowOffset(float zoom) { return zoom == 3.0f || zoom == 4.0f ? 128 : 0; }

void DRAW(Program& program) {
    platform::Canvas& canvas = program.window.canvas();
    const int s = program.view.squareSize;
    const bool textures = s >= kTextureSquareSize;
    const ClassGrid& grid = program.grid;
    canvas.clear();
    drawLegend(canvas, s);

    if (program.view.zoom == 0.0f) {
        Textures wholeMap(program, "_4.bmp");
        for (int col = 1; col <= kGridSize; ++col)
            for (int row = 1; row <= kGridSize; ++row) {
                const int c = grid.at(col, row);
                if (textures)
                    wholeMap.draw(c, 16 * (col - 1), 16 * (row - 1));
                else
                    canvas.fillRect((col - 1) * s, (row - 1) * s, col * s - 1, row * s - 1,
                                    kColourTable[static_cast<std::size_t>(c)]);
            }
    } else {
        const int x0 = quarterColumnOffset(program.view.zoom), y0 = quarterRowOffset(program.view.zoom);
        const int half = kGridSize / 2;
        Textures quarter(program, "_3.bmp");
        for (int a = 1; a <= half; ++a)
            for (int b = 1; b <= half; ++b) {
                const int c = grid.at(x0 + a, y0 + b);
                if (textures)
                    quarter.draw(c, 32 * (a - 1), 32 * (b - 1));
                else
                    canvas.fillRect((2 * a - 2) * s, (2 * b - 2) * s, 2 * a * s - 1, 2 * b * s - 1,
                                    kColourTable[static_cast<std::size_t>(c)]);
            }
    }

    if (program.settings.overlayOn && program.settings.overlay.lineCount > 0) drawOverlay(program);
    canvas.present();
}

}  // namespace bm
