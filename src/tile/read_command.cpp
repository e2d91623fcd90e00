#include "tile/read_command.h"

#include <algorithm>

#include "common/error.h"
#include "common/fields.h"
#include "common/file_stream.h"
#include "resources/dialog_ids.h"
#include "tile/file_menu.h"
#include "tile/kept_class_file.h"
#include "tile/tile_dialog.h"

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

std::unique_ptr<TileFileContents> readTileFiles(const std::string& tileName, const TileFrame& frame,
                                                std::string* classFileProblem, int* consistencyFailures) {
    // Everything is read into temporaries; the program takes them over only when all files have
    // been read, so a failure leaves it as it was.
    auto contents = std::make_unique<TileFileContents>();
    try {
        FileStream in = openForReading(classFileName(tileName));
        auto classFile = readClassFile(in);
        if (!classFile) return nullptr;
        contents->classFile = std::move(*classFile);
    } catch (const Error& e) {
        if (classFileProblem) *classFileProblem = e.what();
        return nullptr;
    }

    const std::string layerPath = layerFileName(tileName);
    bool created = false;
    FileStream layers = openForReading(layerPath, &created);
    try {
        contents->layerFile = readLayerFile(layers);
    } catch (const Error& e) {
        if (layers.failed()) throw;   // a read error says the file and why
        throw fileProblem(layerPath, created ? std::string("missing (now created empty), at least ") +
                                                   withThousands(kBaseLayerBytes) + " bytes needed"
                                             : std::string(e.what()));
    }

    const std::string controlPath = controlFileName(tileName);
    FileStream control = openForReading(controlPath, kControlFileLimits);
    contents->frame = frame;
    try {
        contents->consistencyFailures =
            readControlFile(control, contents->frame, contents->classFile.north, contents->classFile.west, [&] {
                if (consistencyFailures) ++*consistencyFailures;
            });
    } catch (const Error& e) {
        if (control.failed()) throw;
        throw fileProblem(controlPath, e.what());
    }
    contents->frame.squareWidth = kSquareWidth;
    contents->frame.squareHeight = kSquareHeight;

    FileStream replacement = openForReading(replacementFileName(tileName));
    contents->replacement = readReplacementFile(replacement);
    return contents;
}

void takeTileFiles(Program& program, const TileFileContents& contents) {
    const auto take = [&](const std::vector<std::int32_t>& data, int firstId) {
        for (std::size_t k = 0; k * kSquareCount < data.size(); ++k) {
            const auto first = data.begin() + static_cast<std::ptrdiff_t>(k * kSquareCount);
            std::copy(first, first + kSquareCount, program.layers.layer(firstId + static_cast<int>(k)).begin());
        }
    };
    program.grid = contents.classFile.grid;
    take(contents.layerFile.base, 1);
    if (!contents.layerFile.extra.empty()) {
        take(contents.layerFile.extra, kBaseLayers + 1);
        program.elevationLoaded = true;
    }
    program.frame = contents.frame;
    sayConsistencyFailures(program, contents.consistencyFailures);
    std::fill(program.replacement.begin() + 1, program.replacement.begin() + 256, 0);
    const auto& r = contents.replacement;
    if (r && r->from >= 1 && r->from <= 255) program.replacement[static_cast<std::size_t>(r->from)] = r->to;
    program.useGeoData = true;
}

void sayConsistencyFailures(Program& program, int count) {
    for (int k = 0; k < count; ++k) program.debugText("Read consistency check failed");
}

}  // namespace bm
