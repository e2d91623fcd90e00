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

bool isStepButton(int id) {
    switch (id) {
        case ids::kWest: case ids::kEast: case ids::kNorth: case ids::kSouth:
        case ids::kTenWest: case ids::kTenEast: case ids::kTenNorth: case ids::kTenSouth: return true;
        default: return false;
    }
}

}  // namespace

bool runTileDialog(Program& program, const TileDialogKind& kind, TileFrame& frame, std::string& name) {
    const StartTile& start = program.startTile;
    frame.north = start.north;
    frame.west = start.west;
    frame.column = start.column;
    frame.row = start.row;
    int step = 0;   // the stepping button pressed last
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
        // Enter presses the button that has the focus, so it must never land on the end button
        // by itself (it ends the program or the command): the focus opens on the accept button
        // while that can be pressed, else on the first step, and after a step on that step again,
        // so that Enter walks on.
        values[step ? step : acceptEnabled ? platform::kIdOk : ids::kWest].focused = true;
        const int button = program.dialogs.run(kind.templateId, values);
        if (button == platform::kIdCancel) return false;
        if (button == platform::kIdOk && acceptEnabled) return true;
        if (isStepButton(button)) step = button;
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
