// The classification pass: turns the work layers of the current tile into land classes, then thins
// the cities. Runs in place, column by column (west to east) and row by row (north to south), so
// a square sees what the pass already wrote for the squares before it.
#pragma once

#include <cstdint>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// What the pass works on: the tile's grid and layers and its north edge, the characteristics, the
// generator's state (it reads the fill mode and carries the forest maximum, the working elevation
// and the rule result) and the coast class selector, which it writes for every square.
struct PassData {
    ClassGrid& grid;
    WorkLayers& layers;
    float north;
    const Characteristics& characteristics;
    GeneratorState& generator;
    bool& coastClassSelector;
};

// The whole pass: gap fill and forest maximum, every square classified with its rock and snow,
// sea and lake tests, then the city thinning.
void classificationPass(const PassData& pass, RandomStream& random);

// Gives squares without counts the mean of their row neighbours (the two-square rule too, unless
// `greatLakes`) and returns the largest forest share of the tile.
float gapFill(WorkLayers& layers, bool greatLakes);

// Classifies every square from its counts or its vegetation code, with the tests that follow each
// square. Reads the forest maximum the gap fill left in the generator state.
void classifySquares(const PassData& pass, RandomStream& random);

// City squares among non-city squares become suburb classes (outermost rows and columns excluded).
void cityThinning(ClassGrid& grid, float cityConstant, RandomStream& random);

// A square being classified, as the tests after its classification see it.
struct SquareValues {
    int i = 0, j = 0;
    float h = 0.0f;                 // elevation, markers included
    float d0 = 0.0f;                // equator distance
    float climateLatitude = 0.0f;
    std::int32_t s = 0;             // count sum of the square's path
    float vegCode = 0.0f;           // vegetation code for the rock and snow rule
};

// The adjustments to the square classifier's class, each seeing the class the ones before it left.
// Draws six numbers with `Meadow type grass`, five always, and one for a thin city south of the
// palm line.
std::int32_t postRules(std::int32_t cls, const SquareValues& sq, std::int32_t cityValue, const Characteristics& ch,
                       RandomStream& random);

// High or cold squares become rock or snow: the class after the rule (`cls` when it does not fire).
// Both draws are always made.
std::int32_t rockAndSnow(std::int32_t cls, const SquareValues& sq, const Characteristics& ch, RandomStream& random);

}  // namespace bm
