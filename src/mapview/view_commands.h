// Zoom State menu and File > Close: what the map window shows.
#pragma once

#include "tile/program.h"

namespace bm {

// The whole tile (ZOOM0) or one quarter of it, north-west, north-east, south-west, south-east
// (ZOOM1..ZOOM4); each repaints.
void ZOOM0(Program& program);
void ZOOM1(Program& program);
void ZOOM2(Program& program);
void ZOOM3(Program& program);
void ZOOM4(Program& program);

// Unloads the tile without a question; the picture and the title stay until the next repaint.
void CLOSE0(Program& program);

}  // namespace bm
