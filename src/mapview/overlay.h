// The scenery overlay step of the repaint.
#pragma once

#include "tile/program.h"

namespace bm {

// Draws the overlay outlines for the current view; does nothing when the overlay is off or empty.
void drawOverlay(Program& program);

}  // namespace bm
