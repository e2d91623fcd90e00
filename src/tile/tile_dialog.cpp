#include "tile/tile_dialog.h"

#include "common/fields.h"
#include "tile/tile_files.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

namespace ids = resources::dlg::tileDialog;

void stepColumns(TileFrame& frame, int columns, float degrees) {
    frame.west = frame.west + degrees;
    frame.column += columns;
    if (frame.column < 0) frame.column += 96;
    if (frame.column >= 96) frame.column -= 96;
}

void stepRows(TileFrame& frame, int rows, float degrees) {
    frame.north = frame.north + degrees;
    frame.row += rows;
}

}  // namespace

bool runTileDialog(Program& program, const TileDialogKind& kind, TileFrame& frame, std::string& name) {
    const StartTile& start = program.startTile;
    frame.north = start.north;
    frame.west = start.west;
    frame.column = start.column;
    frame.row = start.row;
    for (;;) {
        if (kind.westWithin180) {
            if (frame.west < -180.0f) frame.west += 360.0f;
            if (frame.west > 180.0f) frame.west -= 360.0f;
        }
        frame.south = frame.north - 2.8125f;
        frame.east = frame.west + 3.75f;
        name = tileNameFor(frame.column, frame.row);
        const bool acceptEnabled = !kind.acceptNeedsLayerFile || FILEEXIST(program, layerFileName(name));

        platform::ControlValues values;
        values[ids::kNorthEdge].text = formatDecimal(frame.north, 9, 4);
        values[ids::kSouthEdge].text = formatDecimal(frame.south, 9, 4);
        values[ids::kWestEdge].text = formatDecimal(frame.west, 9, 4);
        values[ids::kEastEdge].text = formatDecimal(frame.east, 9, 4);
        values[ids::kTileName].text = name;
        values[platform::kIdOk].enabled = acceptEnabled;
        const int button = program.dialogs.run(kind.templateId, values);
        if (button == platform::kIdCancel) return false;
        if (button == platform::kIdOk && acceptEnabled) return true;
        stepTile(frame, button);
    }
}

bool FILEEXIST(Program& program, const std::string& name) { return program.system.fileExists(name); }

void stepTile(TileFrame& frame, int buttonId) {
    switch (buttonId) {
        case ids::kWest: stepColumns(frame, -1, -3.75f); break;
        case ids::kEast: stepColumns(frame, 1, 3.75f); break;
        case ids::kTenWest: stepColumns(frame, -10, -37.5f); break;
        case ids::kTenEast: stepColumns(frame, 10, 37.5f); break;
        case ids::kNorth: if (frame.north < 90.0f) stepRows(frame, 1, 2.8125f); break;
        case ids::kSouth: if (frame.north > -87.0f) stepRows(frame, -1, -2.8125f); break;
        case ids::kTenNorth: if (frame.north < 61.0f) stepRows(frame, 10, 28.125f); break;
        case ids::kTenSouth: if (frame.north > -58.0f) stepRows(frame, -10, -28.125f); break;
        default: break;
    }
}

}  // namespace bm
