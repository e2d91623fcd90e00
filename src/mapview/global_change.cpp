#include "mapview/global_change.h"

#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "mapview/typed_number.h"
#include "resources/dialog_ids.h"
#include "tile/edit_log.h"

namespace bm {

namespace {
namespace ids = resources::dlg::globalChange;
constexpr std::size_t kReadWidth = 6;
}  // namespace

void GLOBC(Program& program) {
    platform::ControlValues values;
    values[ids::kFrom].text = formatInt(0, 3);
    values[ids::kTo].text = formatInt(0, 3);
    values[ids::kAppendToFrc].checked = program.edit.globalChangeLogsEdits;
    if (program.dialogs.run(ids::kId, values) != platform::kIdOk) return;

    const std::int32_t from = typedWholeNumber(values, ids::kFrom, kReadWidth, "Change from:");
    const std::int32_t to = typedWholeNumber(values, ids::kTo, kReadWidth, "To Class:");
    const bool log = values[ids::kAppendToFrc].checked;
    // The record keeps the to-class as typed; one too wide for its 4 columns would be written as
    // asterisks and end every later replay at that line.
    if (log && formatEditRecord({0, 0, to}).find('*') != std::string::npos)
        throw Error("\"To Class:\" " + std::to_string(to) +
                    " does not fit the edit log's 4 columns; nothing was changed");
    program.edit.globalChangeLogsEdits = log;

    std::vector<EditRecord> records;
    for (int x = 1; x <= kGridSize; ++x)
        for (int y = 1; y <= kGridSize; ++y)
            if (program.grid.at(x, y) == from) records.push_back({x, y, to});
    if (log) appendEditRecords(program, records);   // throws before any square changes
    for (const auto& r : records) program.grid.set(r.column, r.row, to);
    program.repaint();
}

}  // namespace bm
