// File > Create new file (and "New fill").
#pragma once

#include "tile/program.h"

namespace bm {

void NEWBIN(Program& program);

}  // namespace bm
