// The edit log (tile name + ".frc"): one record of column, row and class per square changed by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tile/program.h"

namespace bm {

struct EditRecord {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t cls = 0;
};

// Opens the tile's edit log for appending, writes one record and closes it again. With no tile
// name, writes nothing and says so once in the Debug window. Throws bm::Error naming the file.
void appendEditRecord(Program& program, std::int32_t column, std::int32_t row, std::int32_t cls);

// The records of an edit log, in order, up to the first line that does not read.
std::vector<EditRecord> readEditLog(const std::string& path);

}  // namespace bm
