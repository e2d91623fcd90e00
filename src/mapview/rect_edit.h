// Rectangle editor: two Shift+left clicks mark a rectangle whose squares then change together,
// either to one picked class (logged) or by one of the random class rules (not logged).
#pragma once

#include <cstdint>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// Corner collection on a Shift+left click (squares outside 1..256 are ignored): the first click
// stores one corner, the second the other and runs CHRECT.
void LEFTC(Program& program, std::int32_t column, std::int32_t row);

// Rectangle change on the stored corners; the random fills draw from `random`. Errors (an
// unreadable from-class, an edit log that cannot be written) are reported, nothing is changed.
void CHRECT(Program& program, RandomStream& random);
inline void CHRECT(Program& program) { CHRECT(program, program.random); }

}  // namespace bm
