// The square classifier: the land class of one square from its land-cover shares, vegetation code,
// elevation and latitudes, by a fixed decision tree that draws from the program's random stream.
#pragma once

#include <cstdint>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// A square's land-cover shares, each 0..1.
struct CoverShares {
    float f1 = 0.0f;   // forest
    float f2 = 0.0f;   // count layer 2
    float f3 = 0.0f;   // built-up, with the neighbourhood boost
    float f4 = 0.0f;   // count layer 4
    float f5 = 0.0f;   // open land
    float f6 = 0.0f;   // wet
};

// Classifies one square into `cls`:
//   climateLatitude  in degrees (the palm distance is it minus the palm limit), Q elevation in metres,
//   R  equator distance in degrees (only |R| is used), S vegetation code (a whole number, 0 = none),
//   forestMaximum  the largest forest share over the tile (0 = no forest information).
// Every path sets `cls`. Allocates nothing and keeps no state between calls.
void LC(std::int32_t& cls, float climateLatitude, float Q, float R, float S, const CoverShares& F,
        const Characteristics& ch, float forestMaximum, RandomStream& random);

}  // namespace bm
