// File > Read: the tile chosen in the tile selection dialog (tile/tile_dialog.h) is read and shown.
#pragma once

#include "tile/program.h"

namespace bm {

void READBIN(Program& program);

}  // namespace bm
