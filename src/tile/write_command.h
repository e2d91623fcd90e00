// File > Write: the tile's class, layer and control file saved together; and the guard that every
// command writing the tile's grid (Write, Write & Resample, Export Image) passes first.
#pragma once

#include <string>

#include "tile/program.h"

namespace bm {

// False, after an "Error" message naming the tile, when the grid holds no tile (nothing read or
// filled since start or Close, or a tile chosen but never filled): `command` then writes nothing.
bool requireGridTile(Program& program, const std::string& command, const std::string& outcome);

// Class, layer and control file, all prepared before any is replaced, so a failed write leaves
// the three old files as they were. Writes nothing while the grid holds no tile.
void WRITEBIN(Program& program);

}  // namespace bm
