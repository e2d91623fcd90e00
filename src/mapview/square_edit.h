// Single-square editing and the class pick dialog shared with the rectangle editor.
#pragma once

#include <cstdint>

#include "tile/program.h"

namespace bm {

inline constexpr int kClassPickDialog = 102;
inline constexpr int kNoClass = 256;

// Class pick dialog. On entry `cls` is the class shown as current; on return the chosen class
// (0..255), `cls` unchanged when OK was pressed with no line chosen, or 256 after Cancel.
void CLASSPICK(Program& program, std::int32_t& cls);

// Single-square change (declared with the other mouse editors in mapview/commands.h):
// CHTEX(program, column, row, keys).

}  // namespace bm
