#include "tile/read_command.h"

#include "common/fields.h"
#include "tile/file_menu.h"
#include "tile/tile_files.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

constexpr int kDialogSelectTile = 108;
constexpr int kReadErrorDialog = 107;
constexpr int kIdRead = 1;
constexpr int kIdStop = 2;
constexpr int kIdNorth = 1000, kIdSouth = 1001, kIdWest = 1002, kIdEast = 1003, kIdTileName = 1027;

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

// Shows the tile selection dialog from the start tile until Read (true) or STOP (false). The tile
// shown is kept in `frame` and `name`; the program's own frame and name stay as they are.
bool chooseTile(Program& program, TileFrame& frame, std::string& name) {
    frameFromStartTile(program.startTile, frame);
    for (;;) {
        frame.south = frame.north - 2.8125f;
        frame.east = frame.west + 3.75f;
        name = tileNameFor(frame.column, frame.row);
        const bool layerFileExists = FILEEXIST(program, layerFileName(name));

        platform::ControlValues values;
        values[kIdNorth].text = formatDecimal(frame.north, 9, 4);
        values[kIdSouth].text = formatDecimal(frame.south, 9, 4);
        values[kIdWest].text = formatDecimal(frame.west, 9, 4);
        values[kIdEast].text = formatDecimal(frame.east, 9, 4);
        values[kIdTileName].text = name;
        values[kIdRead].enabled = layerFileExists;
        const int button = program.dialogs.run(kDialogSelectTile, values);
        if (button == kIdStop) return false;
        if (button == kIdRead && layerFileExists) return true;
        stepTile(frame, button);
    }
}

}  // namespace

bool FILEEXIST(Program& program, const std::string& name) { return program.system.fileExists(name); }

void frameFromStartTile(const StartTile& start, TileFrame& frame) {
    frame.north = start.north;
    frame.west = start.west;
    frame.column = start.column;
    frame.row = start.row;
}

void frameFromStartTile(Program& program) { frameFromStartTile(program.startTile, program.frame); }

void stepTile(TileFrame& frame, int buttonId) {
    switch (buttonId) {
        case 1004: stepColumns(frame, -1, -3.75f); break;
        case 1005: stepColumns(frame, 1, 3.75f); break;
        case 1030: stepColumns(frame, -10, -37.5f); break;
        case 1031: stepColumns(frame, 10, 37.5f); break;
        case 1006: if (frame.north < 90.0f) stepRows(frame, 1, 2.8125f); break;
        case 1007: if (frame.north > -87.0f) stepRows(frame, -1, -2.8125f); break;
        case 1032: if (frame.north < 61.0f) stepRows(frame, 10, 28.125f); break;
        case 1033: if (frame.north > -58.0f) stepRows(frame, -10, -28.125f); break;
        default: break;
    }
}

void READBIN(Program& program) {
    TileFrame frame = program.frame;
    std::string name = program.tileName;
    if (!frame.hasTile() && !chooseTile(program, frame, name)) {
        program.window.quit();
        return;
    }
    // Nothing is committed before every file has been read: a failed Read leaves the program as
    // it was, so Write can't put this grid over the tile's files.
    const auto contents = readTileFiles(name, frame);
    if (!contents) {
        platform::ControlValues values;
        program.dialogs.run(kReadErrorDialog, values);
        return;
    }
    program.tileName = name;
    setFileMenuTileState(program);
    program.window.mapLine("");
    setMapTitleForTile(program);
    takeTileFiles(program, *contents);
    program.gridTileName = name;
    program.repaint();
    // Mouse handling simply goes on: the map's handler serves every later event.
}

}  // namespace bm
