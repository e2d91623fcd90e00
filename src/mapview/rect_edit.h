// Rectangle editor: two Shift+left clicks mark a rectangle whose squares then change together,
// either to one picked class (logged) or by one of the random class rules (not logged).
#pragma once

#include <cstdint>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

inline constexpr int kRectangleDialog = 113;

// Rectangle dialog buttons.
inline constexpr int kChangeAll = 1;
inline constexpr int kOnlyChangeFrom = 1004;
inline constexpr int kRandomFields = 1005;
inline constexpr int kRandomPlains = 1006;
inline constexpr int kRandomDesert = 1007;
inline constexpr int kRandomForest = 1008;

// Corner collection (declared with the other mouse editors in mapview/commands.h):
// LEFTC(program, column, row).

// Rectangle change on the stored corners; the random fills draw from `random`. Errors (an
// unreadable from-class, an edit log that cannot be written) are reported, nothing is changed.
void CHRECT(Program& program, RandomStream& random);
inline void CHRECT(Program& program) { CHRECT(program, program.random); }

}  // namespace bm
