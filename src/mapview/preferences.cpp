/*
 * Shows the preferences dialog filled from the current view and settings. When Set is pressed, it
 * saves the settings file and applies the new square size and overlay choice. It then reloads the
 * overlay and rebuilds the windows if the size changed. Any other button leaves everything
 * unchanged.
 */
#include "mapview/preferences.h"

#include <array>
#include <utility>

#include "common/error.h"
#include "common/fields.h"
#include "mapview/draw.h"
#include "mapview/mouse.h"
#include "mapview/settings.h"
#include "mapview/windows.h"
#include "resources/dialog_ids.h"

namespace bm {

namespace {

namespace ids = resources::dlg::preferences;

// Radio button id and the square size it stands for.
constexpr std::array<std::pair<int, std::int32_t>, 6> kSizeButtons = {
    {{ids::kSize1, 1}, {ids::kSize2, 2}, {ids::kSize3, 3}, {ids::kSize4, 4}, {ids::kSize6, 6}, {ids::kSatellite, 16}}};

}  // namespace

void PREFER(Program& program) {
    platform::ControlValues values;
    values[ids::kMakeStartDefault].checked = true;
    values[ids::kOverlayOn].checked = program.settings.overlayOn;
    values[ids::kOverlayName].text = program.settings.overlayFileName;
    // A radio button starts checked only when the current square size is one of the six listed;
    // otherwise none is.
    for (const auto& [id, size] : kSizeButtons) values[id].checked = size == program.view.squareSize;
    if (program.dialogs.run(ids::kId, values) != ids::kSet) return;

    // The last checked button in table order wins; with none checked the size stays as it was.
    std::int32_t squareSize = program.view.squareSize;
    for (const auto& [id, size] : kSizeButtons)
        if (values[id].checked) squareSize = size;
    const bool sizeChanged = squareSize != program.view.squareSize;
    const bool makeStartDefault = values[ids::kMakeStartDefault].checked;
    const bool overlayOn = values[ids::kOverlayOn].checked;
    // With the overlay switched off, the typed name is ignored and the stored one is kept.
    const std::string overlayName = overlayOn ? trimRight(fitWidth(values[ids::kOverlayName].text, kOverlayNameWidth))
                                              : program.settings.overlayFileName;

    // The file is saved first: if it can't be, nothing has changed yet.
    if (program.frame.north < 100.0f) writeSettings(program, makeStartDefault, squareSize, overlayName);
    program.view.squareSize = squareSize;
    program.settings.overlayOn = overlayOn;
    program.settings.overlayFileName = overlayName;

    if (overlayOn) {
        // An unreadable overlay must not leave the windows unbuilt for the new size.
        try {
            loadOverlayFile(program);
        } catch (const Error& e) {
            program.reportError(e.what());
        }
    }
    // Both windows are closed and rebuilt for the new size before drawing, and MOUSE then attaches
    // mouse handling to the new map window.
    if (sizeChanged) {
        program.window.closeMapWindow();
        program.window.closeDebugWindow();
        INIGRAF(program);
        DRAW(program);
        MOUSE(program);
    }
}

}  // namespace bm
