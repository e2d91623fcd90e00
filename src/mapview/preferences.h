// Help > Preferences: square size, overlay switch and file, start tile default.
#pragma once

#include "tile/program.h"

namespace bm {

// With a tile current the settings file is saved first: when it can't be, throws bm::Error with
// nothing changed. A new square size rebuilds both windows and repaints.
void PREFER(Program& program);

}  // namespace bm
