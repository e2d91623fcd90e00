/*
 * Sizes the main window from the square size and opens both child windows.
 */
#include "mapview/windows.h"

#include <algorithm>

namespace bm {

void INIGRAF(Program& program) {
    auto& w = program.window;
    const int s = program.view.squareSize;
    // With s = 2: max(562, 640) by 540, so 640 by 540.
    w.setMainWindowSize(std::max(276 * s + 10, 640), 256 * s + 28);
    w.openDebugWindow();
    w.openMapWindow(256 * s + 20, 256 * s, kMapTitle);
    if (!w.mapWindowOpen()) program.debugText("Window could not be created");
}

}  // namespace bm
