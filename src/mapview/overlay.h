// The scenery overlay: its loaded lines read once into blocks, and the overlay step of the repaint.
#pragma once

#include <string>
#include <vector>

#include "tile/program.h"

namespace bm {

// The blocks of the loaded overlay lines (a line read as if blank-padded to its columns), with the numbers and positions each needs, in line order. Blocks that can never
// draw anything (an unreadable scale, no kind, an empty vertex list) are left out. Cannot fail.
SceneryOverlay parseOverlay(const std::vector<std::string>& lines);

// Draws the overlay outlines for the current view; does nothing when the overlay is off or empty.
void drawOverlay(Program& program);

}  // namespace bm
