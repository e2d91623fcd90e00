// Action > Export Image and Import Image: the map at one pixel per square saved as the tile's
// map bitmap and read back as classes.
#pragma once

#include <optional>
#include <string>

#include "platform/canvas.h"
#include "tile/program.h"

namespace bm {

// Map and legend at one pixel per square: 256 + 20 columns, 256 rows.
inline constexpr int kMapBitmapWidth = 276;
inline constexpr int kMapBitmapHeight = 256;

// Both ask for one pixel per square on the whole map first. Export saves the canvas as it stands
// (a grid that holds the tile only); Import sets the squares of known colours, logged when asked.
// A bitmap that can't be saved or loaded throws bm::Error naming the file (and, on saving, why).
void EXP(Program& program);
void IMP(Program& program);

// Tile name + ".BMP".
std::string mapBitmapName(const Program& program);

// The lowest class of 0..149 shown in this colour; none for a colour no such class has.
std::optional<int> classOfColour(platform::Rgb colour);

}  // namespace bm
