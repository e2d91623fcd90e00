#include "tile/file_menu.h"

namespace bm {

namespace {
// Read is offered only while no tile is current; the writes only while one is.
void setFileMenu(Program& program, const char* firstItem, bool tileCurrent) {
    auto& w = program.window;
    w.setMenuItemText(kFileMenu, kFileNewItem, firstItem);
    w.setMenuItemEnabled(kFileMenu, kFileReadItem, !tileCurrent);
    w.setMenuItemEnabled(kFileMenu, kFileWriteItem, tileCurrent);
    w.setMenuItemEnabled(kFileMenu, kFileWriteResampleItem, tileCurrent);
}
}  // namespace

void setFileMenuTileState(Program& program) { setFileMenu(program, "New fill", true); }

void setFileMenuClosedState(Program& program) { setFileMenu(program, "Create new file", false); }

void setMapTitleForTile(Program& program) {
    program.window.setMapTitle(" Land Class " + program.tileName + " Map ");
}

}  // namespace bm
