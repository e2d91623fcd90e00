// The main window's size and its two child windows, the Debug window and the map window, built for
// the current square size: at start and again when Preferences changes the size.
#pragma once

#include "tile/program.h"

namespace bm {

inline constexpr const char* kMapTitle = " Land Class Map ";

// Main window size, the Debug window and the map window for the current square size.
void INIGRAF(Program& program);

}  // namespace bm
