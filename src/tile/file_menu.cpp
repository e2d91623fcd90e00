#include "tile/file_menu.h"

namespace bm {

void setFileMenuTileState(Program& program) {
    auto& w = program.window;
    w.setMenuItemText(kFileMenu, kFileNewItem, "New fill");
    w.setMenuItemEnabled(kFileMenu, kFileReadItem, false);
    w.setMenuItemEnabled(kFileMenu, kFileWriteItem, true);
    w.setMenuItemEnabled(kFileMenu, kFileWriteResampleItem, true);
}

void setFileMenuClosedState(Program& program) {
    auto& w = program.window;
    w.setMenuItemText(kFileMenu, kFileNewItem, "Create new file");
    w.setMenuItemEnabled(kFileMenu, kFileReadItem, true);
    w.setMenuItemEnabled(kFileMenu, kFileWriteItem, false);
    w.setMenuItemEnabled(kFileMenu, kFileWriteResampleItem, false);
}

void setMapTitleForTile(Program& program) {
    program.window.setMapTitle(" Land Class " + program.tileName + " Map ");
}

}  // namespace bm
