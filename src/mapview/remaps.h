// Whole-map class remaps of the Action menu. None is logged or asks for confirmation.
#pragma once

#include <cstdint>
#include <span>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

inline constexpr int kTransparentHeightDialog = 119;
inline constexpr std::int32_t kTransparentClass = 254;

// One substitution: a square of class `from` becomes `to`. A list is applied to a square rule by
// rule, each seeing what the rules before it left, so a square can follow a chain.
struct RemapRule {
    std::int32_t from;
    std::int32_t to;
};

// Visits every square column by column, drawing one number per square, and applies `rules` to
// the squares whose number is below 0.25; then repaints. Exactly 65,536 draws.
void randomRemap(Program& program, RandomStream& random, std::span<const RemapRule> rules);

// The random remaps and Transparent Mountains with the stream to draw from; the menu commands
// (mapview/commands.h) draw from the program's stream.
void MOUS(Program& program, RandomStream& random);
void LESSUS(Program& program, RandomStream& random);
void DRYER(Program& program, RandomStream& random);
void WETER(Program& program, RandomStream& random);
// Throws bm::Error, before anything changes, when the height typed is not a whole number.
void TRANSMOUNT(Program& program, RandomStream& random);

}  // namespace bm
