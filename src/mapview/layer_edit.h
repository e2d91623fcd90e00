// Layer editor: a right click shows a square's position and six work-layer values and stores
// what the user types back. Not logged and not repainted: the map shows classes only.
#pragma once

#include <cstdint>

#include "tile/program.h"

namespace bm {

// The square as the mouse handler computed it (squares outside 1..256 are ignored). A value typed
// that is not a whole number is reported and the square keeps all its values.
void EDITKIT(Program& program, std::int32_t column, std::int32_t row, int keys);

}  // namespace bm
