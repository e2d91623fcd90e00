// Layer editor: a right click shows a square's position and six work-layer values and stores
// what the user types back. Not logged and not repainted: the map shows classes only.
#pragma once

#include "tile/program.h"

namespace bm {

inline constexpr int kLayerDialog = 114;

// EDITKIT(program, column, row, keys) is declared with the other mouse editors in mapview/commands.h.

}  // namespace bm
