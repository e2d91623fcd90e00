// Mouse handling on the map window: status text and dispatch to the three editors.
#pragma once

#include <cstdint>
#include <string>

#include "tile/program.h"

namespace bm {

// Hands every mouse event of the map window to mouseEvent from now on.
void MOUSE(Program& program);

// One mouse event: key state bits (1 left, 2 right, 4 Shift, 8 Ctrl) and the canvas pixel.
void mouseEvent(Program& program, int keys, int x, int y);

// What an event's key state asks for: nothing, a rectangle corner (Shift+left), a square change
// (left or Ctrl+left) or the layer editor (right or Ctrl+right).
enum class MouseAction { None, Corner, Square, Layers };
MouseAction mouseActionFor(int keys);

// The square acted on at canvas pixel (x, y) in the current view.
void squareAtPixel(const Program& program, int x, int y, std::int32_t& column, std::int32_t& row);

// The status text for the pointer at canvas pixel (x, y); updates the remembered layer fields.
std::string statusTextAt(Program& program, int x, int y);

}  // namespace bm
