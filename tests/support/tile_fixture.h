// Test support: the tile VMR03N18 as Read or Create new file would leave its frame and name.
#pragma once

#include "tile/program.h"

namespace bmtest {

inline bm::TileFrame frameVMR03N18() {
    bm::TileFrame f;
    f.north = 50.625f;
    f.south = 47.8125f;
    f.west = 7.5f;
    f.east = 11.25f;
    f.squareWidth = bm::kSquareWidth;
    f.squareHeight = bm::kSquareHeight;
    f.column = 3;
    f.row = 18;
    return f;
}

inline void setTileVMR03N18(bm::Program& program) {
    program.tileName = "VMR03N18";
    program.gridTileName = "VMR03N18";
    program.frame = frameVMR03N18();
}

}  // namespace bmtest
