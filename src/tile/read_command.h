// File > Read and its tile selection dialog; the tile stepping shared with the position dialog.
#pragma once

#include <string>

#include "tile/program.h"

namespace bm {

void READBIN(Program& program);

// True when a file of this name is found in the working directory.
bool FILEEXIST(Program& program, const std::string& name);

// Puts the start tile's north edge, west edge, column and row into the tile frame: where the
// tile dialogs begin.
void frameFromStartTile(const StartTile& start, TileFrame& frame);
void frameFromStartTile(Program& program);

// Applies one stepping button (1004 West ... 1033 "10 South") to the tile frame; other ids do nothing.
void stepTile(TileFrame& frame, int buttonId);

}  // namespace bm
