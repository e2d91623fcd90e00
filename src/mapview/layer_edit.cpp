#include "mapview/layer_edit.h"

#include <array>
#include <string>

#include "common/fields.h"
#include "mapview/guarded.h"
#include "mapview/typed_number.h"
#include "resources/dialog_ids.h"

namespace bm {

namespace {

namespace ids = resources::dlg::layers;

struct LayerBox {
    int id;
    LayerId layer;
    const char* label;
};

// In the order the boxes are read.
constexpr std::array<LayerBox, 6> kLayerBoxes = {{
    {ids::kAltitude, kElevationLayer, "Altitude"},
    {ids::kVegetation, kVegetationLayer, "Vegetation"},
    {ids::kForest, kForestLayer, "Forest"},
    {ids::kCity, kCityLayer, "City"},
    {ids::kWater, kWaterLayer, "Water"},
    {ids::kLand, kLandLayer, "Land"},
}};

constexpr int kBoxWidth = 6;
constexpr std::size_t kReadWidth = 11;   // room for every 32-bit value

// Right-aligned in the box's 6 columns, or in full when wider, so that OK stores it unchanged.
std::string shownInFull(std::int32_t value) {
    std::string digits = std::to_string(value);
    return digits.size() >= kBoxWidth ? digits : formatInt(value, kBoxWidth);
}

}  // namespace

void EDITKIT(Program& program, std::int32_t column, std::int32_t row, int /*keys*/) {
    if (!inGrid(column, row)) return;
    platform::ControlValues values;
    values[ids::kColumn].text = formatInt(column, kBoxWidth);
    values[ids::kRow].text = formatInt(row, kBoxWidth);
    for (const auto& box : kLayerBoxes) values[box.id].text = shownInFull(program.layers.at(box.layer, column, row));
    if (program.dialogs.run(ids::kId, values) != platform::kIdOk) return;

    runGuarded(program, [&] {
        // Every box is read before any is stored: one bad box leaves the square as it was.
        std::array<std::int32_t, kLayerBoxes.size()> typed{};
        for (std::size_t i = 0; i < kLayerBoxes.size(); ++i)
            typed[i] = typedWholeNumber(values, kLayerBoxes[i].id, kReadWidth, kLayerBoxes[i].label);
        for (std::size_t i = 0; i < kLayerBoxes.size(); ++i)
            program.layers.at(kLayerBoxes[i].layer, column, row) = typed[i];
    });
}

}  // namespace bm
