/*
 * Turns the map window's mouse events into status text and edits. Each event goes through
 * mouseEvent: a held Shift+left press is waited out, the legend is skipped, the status line is
 * rebuilt from the pointer's longitude and latitude, and the button and key combination picks one
 * editor. That editor gets the square found by inverting the repaint's placement. MouseState
 * carries the wait for the left release and the last square's layer text from one event to the
 * next. MOUSE installs the handler, and each event then runs guarded so that an error is reported
 * and the handler goes on.
 */
#include "mapview/mouse.h"

#include <cstdint>

#include "common/fields.h"
#include "mapview/draw.h"
#include "mapview/guarded.h"
#include "mapview/layer_edit.h"
#include "mapview/rect_edit.h"
#include "mapview/square_edit.h"
#include "tile/angle_text.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

using platform::kCtrl;
using platform::kLeft;
using platform::kRight;
using platform::kShift;

// Division rounding down, so that a pixel left of or above the canvas maps outside the grid.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-(a + 1)) / b) - 1; }

// Vegetation, elevation and work layers 1 to 6 of a square, columns 66 to 108 of the status text.
std::string layerFields(const Program& program, int column, int row) {
    const WorkLayers& layers = program.layers;
    std::string text = formatInt(layers.at(kVegetationLayer, column, row), 4) + " H:" +
                       formatInt(layers.at(kElevationLayer, column, row), 5);
    for (int id = kForestLayer; id <= kWaterLayer; ++id) text += formatInt(layers.at(id, column, row), 5);
    return text + " ";
}

}  // namespace

MouseAction mouseActionFor(int keys) {
    // Keys must match a case exactly: Shift+right, or both buttons together, fall to None and no
    // editor runs.
    switch (keys) {
        case kShift | kLeft: return MouseAction::Corner;
        case kLeft:
        case kCtrl | kLeft: return MouseAction::Square;
        case kRight:
        case kCtrl | kRight: return MouseAction::Layers;
        default: return MouseAction::None;   // no button, or a combination no editor takes
    }
}

// The inverse of the repaint's placement of squares.
void squareAtPixel(const Program& program, int x, int y, std::int32_t& column, std::int32_t& row) {
    const int s = program.view.squareSize;
    const float zoom = program.view.zoom;
    // On the whole map a square is s pixels wide, so with s = 2 pixel x = 5 gives column 5/2 + 1 =
    // 3. A quarter draws each square 2s wide and adds its offset: at zoom 2 with s = 2, x = 10
    // gives 10/4 + 1 + 128 = 131.
    if (zoom == 0.0f) {
        column = floorDiv(x, s) + 1;
        row = floorDiv(y, s) + 1;
    } else {
        column = floorDiv(x, 2 * s) + 1 + quarterColumnOffset(zoom);
        row = floorDiv(y, 2 * s) + 1 + quarterRowOffset(zoom);
    }
}

std::string statusTextAt(Program& program, int x, int y) {
    const TileFrame& frame = program.frame;
    const float zoom = program.view.zoom;
    const float s = static_cast<float>(program.view.squareSize);
    // Squares per pixel: 1/s on the whole map, half that in a quarter. The 0.25 below places the
    // point a quarter pixel into the pixel.
    const float k = zoom == 0.0f ? 1.0f / s : 0.5f / s;

    // The quarter offsets are literals, slightly less than 128 squares.
    float longitude = frame.west + (static_cast<float>(x) + 0.25f) * k * frame.squareWidth;
    if (zoom == 2.0f || zoom == 4.0f) longitude = longitude + 1.882f;
    float latitude = frame.north - (static_cast<float>(y) + 0.25f) * k * frame.squareHeight;
    if (zoom == 3.0f || zoom == 4.0f) latitude = latitude - 1.41174f;

    const double lonRad = static_cast<double>(longitude) * 0.017453292;
    const double latRad = static_cast<double>(latitude) * 0.017453292;
    std::string lonText, latText;
    DEGTOANG(lonRad, lonText);
    DEGTOANG(latRad, latText);
    std::int32_t ix = 0, iy = 0;
    // ix and iy come from converting the angles back through the frame, not from squareAtPixel.
    COOR2TEX(frame, lonRad, latRad, ix, iy);

    std::string classField(4, ' ');
    // Outside the grid the class field stays blank and statusTail keeps the layer values of the
    // last square inside it.
    if (inGrid(ix, iy)) {
        classField = formatInt(program.grid.at(ix, iy), 4);
        program.mouse.statusTail = layerFields(program, ix, iy);
    }
    return "Lon:" + lonText + " Lat:" + latText + " ix:" + formatInt(ix, 3) + " iy:" + formatInt(iy, 3) +
           " LC:" + classField + "Veg:" + program.mouse.statusTail;
}

void mouseEvent(Program& program, int keys, int x, int y) {
    MouseState& mouse = program.mouse;
    if (mouse.awaitingLeftRelease) {
        // One Shift+left press gives one corner, however the pointer moves while it is held.
        if (keys == 0 || keys == kShift) mouse.awaitingLeftRelease = false;
        return;
    }
    // Legend pixels neither update the status line nor start an edit.
    if (x >= kGridSize * program.view.squareSize) return;   // the legend

    // The status line follows every move, with or without a button.
    program.window.setStatusText(statusTextAt(program, x, y));

    const MouseAction action = mouseActionFor(keys);
    if (action == MouseAction::None) return;
    std::int32_t column = 0, row = 0;
    squareAtPixel(program, x, y, column, row);
    switch (action) {
        case MouseAction::Corner:
            // Set before LEFTC, so a throw from it still leaves the release to be waited out.
            mouse.awaitingLeftRelease = true;
            LEFTC(program, column, row);
            break;
        case MouseAction::Square: CHTEX(program, column, row, keys); break;
        case MouseAction::Layers: EDITKIT(program, column, row, keys); break;
        case MouseAction::None: break;
    }
}

void MOUSE(Program& program) {
    // The handler keeps a reference to program, which must outlive the window's handler.
    program.window.setMouseHandler(
        [&program](int keys, int x, int y) { runGuarded(program, [&] { mouseEvent(program, keys, x, y); }); });
}

}  // namespace bm
