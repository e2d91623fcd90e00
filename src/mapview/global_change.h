// Global change: every square of one class takes another, optionally logged.
#pragma once

#include "tile/program.h"

namespace bm {

// Action > Global change. Throws bm::Error, before any square changes, when a class typed is not a
// whole number, or when logging is asked for and the to-class does not fit the edit log's record or
// the log cannot be written.
void GLOBC(Program& program);

}  // namespace bm
