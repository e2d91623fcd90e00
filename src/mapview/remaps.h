// Whole-map class remaps of the Action menu. None is logged or asks for confirmation.
#pragma once

#include <cstdint>
#include <span>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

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

// The random remaps: randomRemap with the command's list, so about a quarter of the squares,
// chosen by chance, move along it.
// "More US like cities": city squares take the US style city classes.
void MOUS(Program& program, RandomStream& random);
// "Europe cities": city squares take the European city classes (not the inverse of MOUS).
void LESSUS(Program& program, RandomStream& random);
// "Dryer plains": grass, plains, bush and field squares take drier classes.
void DRYER(Program& program, RandomStream& random);
// "Greener plains": plains, bush and desert squares take greener classes.
void WETER(Program& program, RandomStream& random);
// Transparent Mountains: squares above the transparent height, give or take 200 m drawn per
// square, become transparent. Throws bm::Error, before anything changes, when the height typed
// is not a whole number.
void TRANSMOUNT(Program& program, RandomStream& random);

// The Action menu commands: the ones above drawing from the program's stream, then No palms (the
// palm classes become their palmless kin) and Transparent Sea (water becomes transparent).
void MOUS(Program& program);
void LESSUS(Program& program);
void DRYER(Program& program);
void WETER(Program& program);
void TRANSMOUNT(Program& program);
void NOPALM(Program& program);
void TRANSSEA(Program& program);

}  // namespace bm
