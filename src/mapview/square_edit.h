// Single-square editing and the class pick dialog shared with the rectangle editor.
#pragma once

#include <cstdint>

#include "tile/program.h"

namespace bm {

inline constexpr int kNoClass = 256;

// Class pick dialog. On entry `cls` is the class shown as current; on return the chosen class
// (0..255), `cls` unchanged when OK was pressed with no line chosen, or 256 after Cancel.
void CLASSPICK(Program& program, std::int32_t& cls);

// Single-square change of the square the mouse handler computed (squares outside 1..256 are
// ignored): Ctrl+left gives it the last picked class, if any; otherwise the class pick decides.
// Logged before the square changes; a log that cannot be written is reported and changes nothing.
void CHTEX(Program& program, std::int32_t column, std::int32_t row, int keys);

}  // namespace bm
