#include "mapview/global_change.h"

#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "mapview/commands.h"
#include "mapview/typed_number.h"
#include "tile/edit_log.h"

namespace bm {

namespace {
constexpr int kFromBox = 1000;
constexpr int kToBox = 1001;
constexpr int kAppendBox = 1009;
constexpr std::size_t kReadWidth = 6;
}  // namespace

void GLOBC(Program& program) {
    platform::ControlValues values;
    values[kFromBox].text = formatInt(0, 3);
    values[kToBox].text = formatInt(0, 3);
    values[kAppendBox].checked = program.edit.appendToFrc;
    if (program.dialogs.run(kGlobalChangeDialog, values) != platform::kIdOk) return;

    const std::int32_t from = typedWholeNumber(values, kFromBox, kReadWidth, "Change from:");
    const std::int32_t to = typedWholeNumber(values, kToBox, kReadWidth, "To Class:");
    const bool log = values[kAppendBox].checked;
    // The record keeps the to-class as typed; one too wide for its 4 columns would be written as
    // asterisks and end every later replay at that line.
    if (log && formatEditRecord({0, 0, to}).find('*') != std::string::npos)
        throw Error("\"To Class:\" " + std::to_string(to) +
                    " does not fit the edit log's 4 columns; nothing was changed");
    program.edit.appendToFrc = log;

    std::vector<EditRecord> records;
    for (int x = 1; x <= kGridSize; ++x)
        for (int y = 1; y <= kGridSize; ++y)
            if (program.grid.at(x, y) == from) records.push_back({x, y, to});
    if (log) appendEditRecords(program, records);   // throws before any square changes
    for (const auto& r : records) program.grid.set(r.column, r.row, to);
    program.repaint();
}

}  // namespace bm
