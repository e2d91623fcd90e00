// Statistics: how many squares each occurring class has, in a display-only list.
#pragma once

#include <string>
#include <vector>

#include "tile/program.h"

namespace bm {

// One 18-character line per occurring class, in class order: count in 5 columns, " x class:",
// the class in 4 columns. The sorted list box shows them by ascending count.
std::vector<std::string> statisticLines(const ClassGrid& grid);

// Action > Statistic: the lines in the statistics dialog.
void STATISTIC(Program& program);

}  // namespace bm
