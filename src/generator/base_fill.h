// The first generation steps: elevation tile load, elevation sampling, and the base fill of the
// class grid by the fill mode with its sea test.
#pragma once

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// Step 1: with the "USGS" box checked and no elevation tile loaded, writes "Reading USGS DEM",
// calls USGS and sets the elevation-loaded flag. If USGS throws, the flag stays false and only
// the Debug window line (and any created empty files) remain.
void loadElevationTile(Program& program);

// Step 2: with Use GeoData and "USGS" set, samples every square whose elevation is still -9998
// into the working elevation and the elevation layer (column by column). Fails only as MESH does.
void sampleElevations(Program& program);

// Step 3: fills every square of the class grid by the fill mode (one class, or a random fill
// through the class rules drawing from `random`, then the 3 x 3 sea test); samples still
// unsampled squares when "USGS" is checked. Changes grid, elevation layer, working elevation and
// rule result. Fails only as MESH does.
void baseFill(Program& program, RandomStream& random);

// True when every elevation layer value in the 3 x 3 window around (column, row), cut at the
// grid's edges and including the square itself, is -9999 (sea).
bool seaAllAround(const WorkLayers& layers, int column, int row);

}  // namespace bm
