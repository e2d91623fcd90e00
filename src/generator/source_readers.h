// Source readers: the text tables, the land cover image and the vegetation list, adding their
// counts and codes into the work layers of the current tile.
#pragma once

#include <array>
#include <istream>

#include "tile/program.h"
#include "tile/random.h"

namespace bm {

// One selectable source: its new-file dialog check box, the choice of the source selection that
// the box sets, its file (bare name in the working directory) and Debug window text.
struct SourceFile {
    int controlId;
    bool SourceSelection::*selected;
    const char* fileName;
    const char* debugText;
};

// The 21 sources in reading order: the text tables, then the land cover image and the vegetation list.
extern const std::array<SourceFile, 21> kSourceFiles;

// Adds the six counts of every record of a text table that lands in the tile to layers 1..6;
// stops quietly at the end or at the first record with an unreadable field. Cannot fail.
void addTextTable(std::istream& in, const TileFrame& frame, WorkLayers& layers);

// Sets the vegetation code of every listed square that lands in the tile, and of its neighbours
// inside the tile whose code is 0; stops like a text table. Cannot fail.
void addVegetationList(std::istream& in, const TileFrame& frame, WorkLayers& layers);

// Runs every selected reader in order, each after its Debug window line; missing files are
// created empty. Draws only for the land cover image. Throws bm::Error naming the file when the
// land cover image is missing or too short (or a file cannot be opened): the readers before it
// have then added their counts, the image and the readers after it nothing.
void readSources(Program& program, RandomStream& random);

}  // namespace bm
