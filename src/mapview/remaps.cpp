/*
 * Class remaps over the whole grid, visiting squares column by column and repainting once at the
 * end. Fixed tables of from-to class pairs are applied either to randomly chosen squares or to
 * every square. A height threshold turns high squares transparent. The overloads without a stream
 * draw from program.random.
 */
#include "mapview/remaps.h"

#include <array>

#include "common/fields.h"
#include "mapview/typed_number.h"
#include "resources/dialog_ids.h"

namespace bm {

namespace {

constexpr std::array<RemapRule, 3> kMoreUsCities = {{{1, 121}, {103, 101}, {104, 102}}};
constexpr std::array<RemapRule, 4> kEuropeCities = {{{121, 1}, {101, 103}, {102, 104}, {11, 10}}};
// Rules are applied in table order to a running value, so they chain. In kGreenerPlains class 10
// becomes 64 and then 52 by the fourth rule, while class 52 becomes 58 and stays there.
constexpr std::array<RemapRule, 9> kGreenerPlains = {
    {{10, 64}, {58, 63}, {52, 58}, {64, 52}, {50, 64}, {8, 51}, {44, 43}, {46, 45}, {53, 40}}};
constexpr std::array<RemapRule, 23> kDryerPlains = {
    {{32, 43}, {53, 52}, {134, 53}, {64, 50}, {51, 8},  {41, 51},  {52, 64}, {58, 52},
     {44, 58}, {43, 44}, {45, 46},  {40, 53}, {63, 58}, {11, 43},  {10, 11}, {94, 10},
     {16, 10}, {38, 94}, {17, 16},  {2, 11},  {128, 2}, {56, 53},  {8, 50}}};
constexpr std::array<RemapRule, 4> kNoPalms = {{{28, 25}, {29, 90}, {36, 31}, {32, 72}}};
constexpr std::array<RemapRule, 1> kTransparentSea = {{{0, kTransparentClass}}};

namespace heightDialog = resources::dlg::transparentHeight;
constexpr int kHeightWidth = 5;

// Each square is read and written back once, even when no rule matched.
void applyRules(ClassGrid& grid, int column, int row, std::span<const RemapRule> rules) {
    std::int32_t c = grid.at(column, row);
    for (const auto& rule : rules)
        if (c == rule.from) c = rule.to;
    grid.set(column, row, c);
}

// Applies `rules` to every square, no draws; then repaints.
void remapAll(Program& program, std::span<const RemapRule> rules) {
    for (int x = 1; x <= kGridSize; ++x)
        for (int y = 1; y <= kGridSize; ++y) applyRules(program.grid, x, y, rules);
    program.repaint();
}

}  // namespace

// One draw is taken for every square, remapped or not, so the stream advances by the same count
// whatever the rules. A square is remapped when its draw is below 0.25.
void randomRemap(Program& program, RandomStream& random, std::span<const RemapRule> rules) {
    for (int x = 1; x <= kGridSize; ++x)
        for (int y = 1; y <= kGridSize; ++y)
            if (random.RNDM2() < 0.25f) applyRules(program.grid, x, y, rules);
    program.repaint();
}

void MOUS(Program& program, RandomStream& random) { randomRemap(program, random, kMoreUsCities); }
void LESSUS(Program& program, RandomStream& random) { randomRemap(program, random, kEuropeCities); }
void DRYER(Program& program, RandomStream& random) { randomRemap(program, random, kDryerPlains); }
void WETER(Program& program, RandomStream& random) { randomRemap(program, random, kGreenerPlains); }

void MOUS(Program& program) { MOUS(program, program.random); }
void LESSUS(Program& program) { LESSUS(program, program.random); }
void DRYER(Program& program) { DRYER(program, program.random); }
void WETER(Program& program) { WETER(program, program.random); }
void NOPALM(Program& program) { remapAll(program, kNoPalms); }
void TRANSSEA(Program& program) { remapAll(program, kTransparentSea); }

void TRANSMOUNT(Program& program, RandomStream& random) {
    platform::ControlValues values;
    values[heightDialog::kHeight].text = formatInt(program.edit.transparentHeight, kHeightWidth);
    if (program.dialogs.run(heightDialog::kId, values) == platform::kIdCancel) return;
    const std::int32_t height = typedWholeNumber(values, heightDialog::kHeight, kHeightWidth, "Transparent height");
    // The typed height is kept before the pass, so the next dialog starts from it.
    program.edit.transparentHeight = height;

    // The height is a float widened to double; the threshold is cut toward zero, so with 2000 an
    // elevation of 2200 is above it for every number the stream can give.
    const double h = static_cast<double>(static_cast<float>(height));
    for (int x = 1; x <= kGridSize; ++x) {
        for (int y = 1; y <= kGridSize; ++y) {
            const double r = static_cast<double>(random.RNDM2());
            // Example with height 2000: a draw of 0.25 gives 2000 + 0.5 * 200 = 2100, so an
            // elevation of 2150 becomes transparent. Squares at or below the threshold keep their
            // class.
            const auto threshold = static_cast<std::int32_t>(h + (1.0 - 2.0 * r) * 200.0);
            if (program.layers.at(kElevationLayer, x, y) > threshold) program.grid.set(x, y, kTransparentClass);
        }
    }
    program.repaint();
}

void TRANSMOUNT(Program& program) { TRANSMOUNT(program, program.random); }

}  // namespace bm
