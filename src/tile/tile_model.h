// Conversions between positions and squares, and the tile name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "tile/program.h"

namespace bm {

// Position (radians, east and north positive) to the square of the current tile that holds it;
// 1..256 inside the grid, anything else outside (a result above 256 comes back as 0).
void COOR2TEX(const TileFrame& frame, double longitude, double latitude, std::int32_t& column, std::int32_t& row);

// Square to the position of its centre, in degrees (not radians).
void TEX2COOR(const TileFrame& frame, std::int32_t column, std::int32_t row, double& longitude, double& latitude);

// "VMR", column in two digits, N (row above 0) or S, absolute row in two digits.
std::string tileNameFor(std::int32_t column, std::int32_t row);

// Float to 32-bit integer, truncating toward zero; a value that is not finite or beyond the
// 32-bit range gives INT32_MIN (out of every range, shown as asterisks).
std::int32_t truncToInt(float value);
std::int32_t truncToInt(double value);

// Layer arithmetic saturates: a sum formed exactly in 64 bits, clamped once to the 32-bit range.
inline std::int32_t clampToInt32(std::int64_t exactSum) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(exactSum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace bm
