#include "mapview/rect_edit.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "common/fields.h"
#include "generator/class_rules.h"
#include "mapview/guarded.h"
#include "mapview/square_edit.h"
#include "mapview/typed_number.h"
#include "resources/dialog_ids.h"
#include "tile/edit_log.h"

namespace bm {

namespace {

namespace ids = resources::dlg::rectangle;

struct Rect {
    int x1, y1, x2, y2;
};

// Sorts the stored corners in place so that they hold the north-west and south-east squares.
Rect sortCorners(EditState& e) {
    if (e.corner1Column > e.corner2Column) std::swap(e.corner1Column, e.corner2Column);
    if (e.corner1Row > e.corner2Row) std::swap(e.corner1Row, e.corner2Row);
    return {e.corner1Column, e.corner1Row, e.corner2Column, e.corner2Row};
}

std::optional<RandomFill> randomFillFor(int button) {
    switch (button) {
        case ids::kRandomFields: return RandomFill::Fields;
        case ids::kRandomPlains: return RandomFill::Plains;
        case ids::kRandomDesert: return RandomFill::Desert;
        case ids::kRandomForest: return RandomFill::Forest;
        default: return std::nullopt;
    }
}

// Picks the new class starting from `from`; every square of the rectangle (all, or only those of
// class `from`) takes it, with one record each. False when the pick was cancelled.
bool changeClass(Program& program, const Rect& r, std::int32_t from, bool onlyFrom) {
    std::int32_t n = from;
    CLASSPICK(program, n);
    if (n < 0 || n > 255) return false;
    std::vector<EditRecord> records;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y = r.y1; y <= r.y2; ++y)
            if (!onlyFrom || program.grid.at(x, y) == from) records.push_back({x, y, n});
    appendEditRecords(program, records);   // throws before any square changes
    for (const auto& rec : records) program.grid.set(rec.column, rec.row, n);
    return true;
}

// Gives every square of the rectangle, column by column, the class the rule draws for it. The
// climate latitude uses the tile's north edge for every square, in double, from the exact
// elevation layer values.
void randomFill(Program& program, const Rect& r, RandomFill fill, RandomStream& random) {
    Characteristics& ch = program.characteristics;
    if (ch.palmLimit == 0.0f) ch.palmLimit = 45.0f;
    const ClassRule rule = classRuleFor(fill);
    const double latitude = std::fabs(static_cast<double>(program.frame.north));
    for (int x = r.x1; x <= r.x2; ++x) {
        for (int y = r.y1; y <= r.y2; ++y) {
            const std::int32_t h = program.layers.at(kElevationLayer, x, y);
            const std::int32_t hp = polewardElevation(program.layers, program.frame.north, x, y);
            const double climateLatitude = climateLatitudeOf<double>(latitude, h, hp, ch.equivHeight);
            std::int32_t cls = program.grid.at(x, y);
            rule(palmDistanceOf(climateLatitude, ch.palmLimit), cls, static_cast<float>(h), ch, random);
            program.grid.set(x, y, cls);
        }
    }
}

}  // namespace

void CHRECT(Program& program, RandomStream& random) {
    EditState& e = program.edit;
    if (e.corner1Column == 0 || e.corner1Row == 0 || e.corner2Column == 0 || e.corner2Row == 0) return;
    const Rect r = sortCorners(e);

    const std::uint8_t c = program.grid.at(r.x1, r.y1);
    program.debugText(formatInt(static_cast<std::int8_t>(c), 12));
    program.debugText(formatInt(c, 12));

    platform::ControlValues values;
    values[ids::kFromClass].text = formatInt(c, 3);
    const int button = program.dialogs.run(ids::kId, values);
    if (button == platform::kIdCancel) {
        e.corner1Column = e.corner1Row = e.corner2Column = e.corner2Row = 0;
        return;
    }
    runGuarded(program, [&] {
        const std::int32_t from = typedWholeNumber(values, ids::kFromClass, 6, "Only change from:");
        if (button == ids::kChangeAll || button == ids::kOnlyChangeFrom) {
            if (!changeClass(program, r, from, button == ids::kOnlyChangeFrom)) return;
        } else if (const auto fill = randomFillFor(button)) {
            randomFill(program, r, *fill, random);
        } else {
            return;
        }
        program.repaint();
    });
}

void LEFTC(Program& program, std::int32_t column, std::int32_t row) {
    if (!inGrid(column, row)) return;
    EditState& e = program.edit;
    if (e.corner1Column != 0 && e.corner1Row != 0) {
        e.corner2Column = column;
        e.corner2Row = row;
        CHRECT(program);
        e.corner1Column = e.corner1Row = 0;
    } else {
        e.corner1Column = column;
        e.corner1Row = row;
    }
}

}  // namespace bm
