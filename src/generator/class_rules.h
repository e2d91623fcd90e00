// The class rules: a land class for a palm distance and an elevation, chosen by a fixed sequence
// of draws, plus the climate latitude every caller forms before it calls one of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// Climate latitude: a latitude measure L (degrees, not negative) corrected by the square's elevation h
// and by the slope towards the poleward neighbour's elevation hp (metres), with E metres per degree:
//   L + max(h, -400) / E + min(max(h, 0) - max(hp, 0), 3) / (4 E)
// evaluated one operation at a time, left to right, in Real. The base fill and the rectangle editor
// compute it in double (and round the palm distance once); the classification pass holds it as a float.
template <typename Real>
Real climateLatitudeOf(Real latitude, Real elevation, Real polewardElevation, float equivHeight) {
    const Real e = static_cast<Real>(equivHeight);
    const Real zero = 0;
    const Real lowest = -400;
    const Real slopeCap = 3;
    const Real four = 4;
    const Real slope = std::min(std::max(elevation, zero) - std::max(polewardElevation, zero), slopeCap);
    return latitude + std::max(elevation, lowest) / e + slope / (four * e);
}

// Palm distance: climate latitude - palm limit, negative on the equatorward side of the palm line;
// formed in the climate latitude's precision and handed to the rules as a float.
template <typename Real>
float palmDistanceOf(Real climateLatitude, float palmLimit) {
    return static_cast<float>(climateLatitude - static_cast<Real>(palmLimit));
}

// Row of the poleward neighbour in the same column: the row north of `row` when the tile's north edge is
// above 0, otherwise the row south of it; rows 1 and 256 stand in for themselves at the grid's edge.
inline int polewardRow(float northEdge, int row) {
    return northEdge > 0.0f ? std::max(row - 1, 1) : std::min(row + 1, kGridSize);
}

// The elevation layer value of the poleward neighbour of square (column, row), as it stands now.
inline std::int32_t polewardElevation(const WorkLayers& layers, float northEdge, int column, int row) {
    return layers.at(kElevationLayer, column, polewardRow(northEdge, row));
}

// The six classes of the band picker, c1 (T at or above 0) to c6 (T below -32 and lower).
using BandClasses = std::array<std::int32_t, 6>;

// Band picker: one of c1..c6 by how far T lies below 0, in bands of 8 degrees with drawn edges.
// Always writes `cls`; 1 to 5 draws.
void BANDCLASS(float T, const BandClasses& classes, std::int32_t& cls, RandomStream& random);

// The four rules take the palm distance, the in/out class and the elevation Q in metres, and read the
// characteristics. Each call runs to its end with no other draws in between.
void WOOD(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random);
void ACKER(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random);
void PLAIN(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random);
void DESERT(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random);

// Any of the four rules, for callers that choose one by fill mode or button.
using ClassRule = void (*)(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch,
                           RandomStream& random);

// The rule of a random fill: WOOD for forest, ACKER for fields, PLAIN for plains, DESERT for desert.
ClassRule classRuleFor(RandomFill fill);

}  // namespace bm
