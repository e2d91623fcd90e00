/*
 * Converts positions in radians to 1-based squares of the current tile frame and converts squares
 * back to their centres in degrees. It also builds the tile name from a column and row. truncToInt
 * turns anything it can't represent into INT32_MIN.
 */
#include "tile/tile_model.h"

#include <cmath>
#include <limits>

#include "common/fields.h"

namespace bm {

std::int32_t truncToInt(double value) {
    // NaN fails both comparisons. Both bounds are exclusive, so -2147483648.9 still truncates to
    // -2147483648.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t truncToInt(float value) { return truncToInt(static_cast<double>(value)); }

void COOR2TEX(const TileFrame& frame, double longitude, double latitude, std::int32_t& column, std::int32_t& row) {
    const double toDegrees = static_cast<double>(57.29578f);
    const float lonDeg = static_cast<float>(longitude * toDegrees);
    const float latDeg = static_cast<float>(latitude * toDegrees);
    // With west -80 and squareWidth 0.5, a longitude of -79.2° gives 0.8 / 0.5 + 1 = 2.6, which is
    // column 2. A point less than one square west of the edge also truncates to 0.
    column = truncToInt((lonDeg - frame.west) / frame.squareWidth + 1.0f);
    row = truncToInt((frame.north - latDeg) / frame.squareHeight + 1.0f);
    if (column > kGridSize) column = 0;
    if (row > kGridSize) row = 0;
}

void TEX2COOR(const TileFrame& frame, std::int32_t column, std::int32_t row, double& longitude, double& latitude) {
    longitude = static_cast<double>(frame.west) + (static_cast<double>(column) - 0.5) * static_cast<double>(frame.squareWidth);
    latitude = static_cast<double>(frame.north) - (static_cast<double>(row) - 0.5) * static_cast<double>(frame.squareHeight);
}

std::string tileNameFor(std::int32_t column, std::int32_t row) {
    const std::int64_t absRow = row < 0 ? -static_cast<std::int64_t>(row) : row;
    std::string name = "VMR" + formatInt(column, 2) + formatInt(absRow, 3);
    if (name[3] == ' ') name[3] = '0';
    if (name[6] == ' ') name[6] = '0';
    // Column 7 and row -12 give "VMR 7 12", which becomes "VMR07S12". The first of the three row
    // characters is replaced by N or S, and row 0 counts as S.
    name[5] = row > 0 ? 'N' : 'S';
    return name;
}

}  // namespace bm
