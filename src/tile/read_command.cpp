#include "tile/read_command.h"

#include "common/error.h"

#include "resources/dialog_ids.h"
#include "tile/file_menu.h"
#include "tile/kept_class_file.h"
#include "tile/tile_dialog.h"
#include "tile/tile_files.h"

namespace bm {

void READBIN(Program& program) {
    TileFrame frame = program.frame;
    std::string name = program.tileName;
    // The tile shown is kept apart until its files have been read.
    if (!frame.hasTile() && !runTileDialog(program, kSelectTileDialog, frame, name)) {
        program.window.quit();
        return;
    }
    // Nothing is committed before every file has been read: a failed Read leaves the program as
    // it was, so Write can't put this grid over the tile's files. A class file that a killed
    // Write & Resample left in its raster form is first put back.
    restoreKeptClassFile(program, name);
    std::string classFileProblem;
    int disagreeing = 0;
    std::unique_ptr<TileFileContents> contents;
    try {
        contents = readTileFiles(name, frame, &classFileProblem, &disagreeing);
    } catch (const Error&) {
        // Each line that disagreed is said as it was read, also when a later one stops the Read.
        sayConsistencyFailures(program, disagreeing);
        throw;
    }
    if (!contents) {
        // The notice only says the file is missing: what else kept it from being read is named here.
        if (!classFileProblem.empty()) program.debugText(classFileProblem);
        platform::ControlValues values;
        program.dialogs.run(resources::dlg::readError::kId, values);
        return;
    }
    program.tileName = name;
    setFileMenuTileState(program);
    program.window.mapLine("");
    setMapTitleForTile(program);
    takeTileFiles(program, *contents);
    program.holdTile();
    program.repaint();
    // Mouse handling simply goes on: the map's handler serves every later event.
}

}  // namespace bm
