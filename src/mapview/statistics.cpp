/*
 * Counts the squares of each class in one pass over the grid and lists the classes that occur, for
 * display only.
 */
#include "mapview/statistics.h"

#include <array>

#include "common/fields.h"
#include "resources/dialog_ids.h"

namespace bm {

namespace {
namespace ids = resources::dlg::statistics;
}  // namespace

std::vector<std::string> statisticLines(const ClassGrid& grid) {
    // One counter per byte value, so every cell indexes in range.
    std::array<std::int32_t, 256> counts{};
    for (std::uint8_t c : grid.cells) ++counts[c];
    std::vector<std::string> lines;
    for (int c = 0; c < 256; ++c)
        if (counts[static_cast<std::size_t>(c)] > 0)
            lines.push_back(formatInt(counts[static_cast<std::size_t>(c)], 5) + " x class:" + formatInt(c, 4));
    return lines;
}

void STATISTIC(Program& program) {
    platform::ControlValues values;
    values[ids::kList].lines = statisticLines(program.grid);
    // The button that closed the dialog is ignored.
    program.dialogs.run(ids::kId, values);
}

}  // namespace bm
