// File > Read: the tile chosen in the tile selection dialog (tile/tile_dialog.h) is read whole,
// its four files into TileFileContents, and only then taken into the program and shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tile/program.h"
#include "tile/tile_files.h"

namespace bm {

void READBIN(Program& program);

// A tile's four files as read, not yet taken into the program.
struct TileFileContents {
    ClassFile classFile;
    LayerFile layerFile;
    TileFrame frame;                   // the frame given, with the control file's edges and the square size
    int consistencyFailures = 0;       // NorthLat and WestLong lines that disagree with the class file
    std::optional<Replacement> replacement;
};

// Reads the four files of `tileName`, missing ones created empty; `frame` is the tile as chosen.
// nullptr when the class file is missing, short or unreadable (then no further file is opened);
// when it could not even be opened (no regular file, not creatable), `classFileProblem` gets the
// reason, naming the file. Throws bm::Error naming the file for a short layer file or a control
// file edge that does not read; `consistencyFailures` then still counts the disagreeing lines read
// before. Changes nothing in the program.
std::unique_ptr<TileFileContents> readTileFiles(const std::string& tileName, const TileFrame& frame,
                                                std::string* classFileProblem = nullptr,
                                                int* consistencyFailures = nullptr);

// Takes what was read into the tile model: grid, layers, edges, replacement table and flags; one
// Debug line for each failed consistency check.
void takeTileFiles(Program& program, const TileFileContents& contents);

// One Debug line for each failed consistency check.
void sayConsistencyFailures(Program& program, int count);

}  // namespace bm
