// The File menu states and the map window title that the tile commands change.
#pragma once

#include "tile/program.h"

namespace bm {

// Menu numbers and File item positions as the menu bar is built.
inline constexpr int kFileMenu = 1;
inline constexpr int kFileNewItem = 1;
inline constexpr int kFileReadItem = 2;
inline constexpr int kFileWriteItem = 3;
inline constexpr int kFileWriteResampleItem = 4;

// A tile is current: "New fill", Read grayed, Write and Write & Resample enabled.
void setFileMenuTileState(Program& program);
// After Close: "Create new file", Read enabled, both writes grayed.
void setFileMenuClosedState(Program& program);
// " Land Class " + tile name + " Map ".
void setMapTitleForTile(Program& program);

}  // namespace bm
