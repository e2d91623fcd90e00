// The repaint of the map window: legend, class grid (whole tile or a quarter) and overlay.
#pragma once

#include "tile/program.h"

namespace bm {

// Square sizes of 16 and more draw texture bitmaps instead of coloured squares.
inline constexpr int kTextureSquareSize = 16;

void DRAW(Program& program);

// First column and row (0 or 128) of the squares shown in the current zoom state.
int quarterColumnOffset(float zoom);
int quarterRowOffset(float zoom);

}  // namespace bm
