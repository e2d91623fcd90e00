// Help > Preferences: square size, overlay switch and file, start tile default.
#include <array>
#include <utility>

#include "common/error.h"
#include "common/fields.h"
#include "mapview/commands.h"
#include "mapview/draw.h"
#include "mapview/mouse.h"
#include "mapview/settings.h"
#include "mapview/startup.h"

namespace bm {

namespace {

constexpr int kDialogPreferences = 109;
constexpr int kIdSet = 1;
constexpr int kIdOverlayName = 1000;
constexpr int kIdMakeStartDefault = 1009;
constexpr int kIdOverlayOn = 1010;

// Radio button id and the square size it stands for.
constexpr std::array<std::pair<int, std::int32_t>, 6> kSizeButtons = {
    {{1021, 1}, {1022, 2}, {1023, 3}, {1024, 4}, {1025, 6}, {1026, 16}}};

constexpr std::size_t kNameWidth = 120;

}  // namespace

void PREFER(Program& program) {
    platform::ControlValues values;
    values[kIdMakeStartDefault].checked = true;
    values[kIdOverlayOn].checked = program.settings.overlayOn;
    values[kIdOverlayName].text = program.settings.overlayFileName;
    for (const auto& [id, size] : kSizeButtons) values[id].checked = size == program.view.squareSize;
    if (program.dialogs.run(kDialogPreferences, values) != kIdSet) return;

    std::int32_t squareSize = program.view.squareSize;
    for (const auto& [id, size] : kSizeButtons)
        if (values[id].checked) squareSize = size;
    const bool sizeChanged = squareSize != program.view.squareSize;
    const bool makeStartDefault = values[kIdMakeStartDefault].checked;
    const bool overlayOn = values[kIdOverlayOn].checked;
    const std::string overlayName =
        overlayOn ? trimRight(fitWidth(values[kIdOverlayName].text, kNameWidth)) : program.settings.overlayFileName;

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
    if (sizeChanged) {
        program.window.closeMapWindow();
        program.window.closeDebugWindow();
        INIGRAF(program);
        DRAW(program);
        MOUSE(program);
    }
}

}  // namespace bm
