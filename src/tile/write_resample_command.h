// File > Write & Resample: the coast band, the raw class raster and the terrain kit's tools.
#pragma once

#include "tile/program.h"

namespace bm {

void WRITERES(Program& program);

}  // namespace bm
