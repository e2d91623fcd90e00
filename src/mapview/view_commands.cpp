/*
 * Zoom commands set the view and redraw at once; Close empties the loaded tile's state.
 */
#include "mapview/view_commands.h"

#include "mapview/draw.h"
#include "tile/file_menu.h"

namespace bm {

namespace {
void zoomTo(Program& program, float zoom) {
    program.view.zoom = zoom;
    DRAW(program);
}
}  // namespace

void ZOOM0(Program& program) { zoomTo(program, 0.0f); }
void ZOOM1(Program& program) { zoomTo(program, 1.0f); }
void ZOOM2(Program& program) { zoomTo(program, 2.0f); }
void ZOOM3(Program& program) { zoomTo(program, 3.0f); }
void ZOOM4(Program& program) { zoomTo(program, 4.0f); }

void CLOSE0(Program& program) {
    // kNoTileNorth marks that no tile is loaded.
    program.frame.north = kNoTileNorth;
    program.gridTileName.clear();
    program.elevationLoaded = false;
    program.grid.cells.fill(0);
    // Every layer from forest to vegetation is cleared, elevation to kNotSampled as at start-up,
    // the rest to 0.
    for (int id = kForestLayer; id <= kVegetationLayer; ++id)
        program.layers.layer(id).fill(id == kElevationLayer ? kNotSampled : 0);
    setFileMenuClosedState(program);
}

}  // namespace bm
