// The classification pass: turns the work layers of the current tile into land classes, then thins
// the cities. Runs in place, column by column (west to east) and row by row (north to south), so
// a square sees what the pass already wrote for the squares before it.
#pragma once

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// The whole pass: gap fill and forest maximum, every square classified with its rock and snow,
// sea and lake tests, then the city thinning. Sets the forest maximum, the coast class selector,
// the working elevation and the rule result as it goes.
void classificationPass(Program& program, RandomStream& random);

// Gives squares without counts the mean of their row neighbours (the two-square rule too, unless
// `greatLakes`) and returns the largest forest share of the tile.
float gapFill(WorkLayers& layers, bool greatLakes);

// Classifies every square from its counts or its vegetation code, with the tests that follow each
// square. Reads the forest maximum the gap fill left in the program.
void classifySquares(Program& program, RandomStream& random);

// City squares among non-city squares become suburb classes (outermost rows and columns excluded).
void cityThinning(ClassGrid& grid, float cityConstant, RandomStream& random);

}  // namespace bm
