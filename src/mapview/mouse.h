// Mouse handling on the map window: status text and dispatch to the three editors.
#pragma once

#include <string>

#include "tile/program.h"

namespace bm {

// Hands every mouse event of the map window to mouseEvent from now on.
void MOUSE(Program& program);

// One mouse event: key state bits (1 left, 2 right, 4 Shift, 8 Ctrl) and the canvas pixel.
void mouseEvent(Program& program, int keys, int x, int y);

// The status text for the pointer at canvas pixel (x, y); updates the remembered layer fields.
std::string statusTextAt(Program& program, int x, int y);

}  // namespace bm
