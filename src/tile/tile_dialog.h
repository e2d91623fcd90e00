// The two tile dialogs: the tile selection dialog of Read and the position dialog of Create new
// file. Both start at the start tile and step it alike until the user takes it or gives up.
#pragma once

#include <string>

#include "resources/dialog_ids.h"
#include "tile/program.h"

namespace bm {

// What sets one tile dialog apart from the other.
struct TileDialogKind {
    int templateId;
    bool westWithin180;          // the west edge is brought back within -180..180 before it is shown
    bool acceptNeedsLayerFile;   // the accept button is enabled only for a tile whose layer file exists
};

// Read's "Select file to read": Read or STOP.
inline constexpr TileDialogKind kSelectTileDialog{
    .templateId = resources::dlg::selectTile::kId, .westWithin180 = false, .acceptNeedsLayerFile = true};
// Create new file's "Position of new class file": Create or Cancel.
inline constexpr TileDialogKind kPositionDialog{
    .templateId = resources::dlg::position::kId, .westWithin180 = true, .acceptNeedsLayerFile = false};

// Puts the start tile into `frame` and shows it, with its name in `name`, until the accept button
// (true) or the other end button (false) closes the dialog; a stepping button moves the tile and
// shows the dialog again. `frame` and `name` hold the tile last shown.
bool runTileDialog(Program& program, const TileDialogKind& kind, TileFrame& frame, std::string& name);

// True when a file of this name is found in the working directory: what enables Read.
bool FILEEXIST(Program& program, const std::string& name);

// Applies one stepping button (West ... "10 South") to the tile frame; other ids do nothing.
void stepTile(TileFrame& frame, int buttonId);

}  // namespace bm
