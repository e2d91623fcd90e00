#include "mapview/square_edit.h"

#include "common/fields.h"
#include "mapview/guarded.h"
#include "resources/dialog_ids.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"

namespace bm {

namespace {
namespace ids = resources::dlg::classPick;
}  // namespace

void CLASSPICK(Program& program, std::int32_t& cls) {
    platform::ControlValues values;
    values[ids::kCurrentClass].text = formatInt(cls, 4);
    values[ids::kClassList].lines.assign(kClassDescriptions.begin(), kClassDescriptions.end());
    if (program.dialogs.run(ids::kId, values) == platform::kIdCancel) {
        cls = kNoClass;
        return;
    }
    // Every catalogue line starts with its three-digit class number; no line chosen reads blank.
    const std::string head = fitWidth(values[ids::kClassList].chosen, 3);
    if (trimRight(head).empty()) return;
    if (auto chosen = parseInt(head)) cls = *chosen;
}

void CHTEX(Program& program, std::int32_t column, std::int32_t row, int keys) {
    if (!inGrid(column, row)) return;
    runGuarded(program, [&] {
        std::int32_t n = program.grid.at(column, row);
        const bool ctrlLeft = keys == (platform::kLeft | platform::kCtrl);
        if (ctrlLeft && program.edit.lastPickedClass < kNoClass) {
            n = program.edit.lastPickedClass;
        } else {
            CLASSPICK(program, n);
            program.edit.lastPickedClass = n;
        }
        if (n < 0 || n > 255) return;
        // The record goes first: a log that cannot be written leaves the square as it was.
        appendEditRecord(program, column, row, n);
        program.grid.set(column, row, n);
        program.repaint();
    });
}

}  // namespace bm
