// Coordinates > Where am I?
#pragma once

#include "tile/program.h"

namespace bm {

void GOCO(Program& program);

}  // namespace bm
