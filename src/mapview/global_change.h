// Global change: every square of one class takes another, optionally logged.
#pragma once

#include "tile/program.h"

namespace bm {

inline constexpr int kGlobalChangeDialog = 110;

// GLOBC(program) is declared with the other menu commands in mapview/commands.h.

}  // namespace bm
