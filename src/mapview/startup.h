// Start-up: trace file and menu bar, settings, the two child windows (mapview/windows.h), mouse
// handling.
#pragma once

#include "tile/program.h"

namespace bm {

inline constexpr const char* kAboutText = "Brindlemoor 1.4";

// Writes the trace file, builds the menu bar and sets the whole-tile view. Returns whether the
// last menu item could be appended.
bool INITIALSETTINGS(Program& program);
// The main routine: about text, settings, windows, elevation layer unsampled, mouse handling on.
void VERDANTIX(Program& program);

// The whole start: INITIALSETTINGS, the repaint hook, then VERDANTIX.
void startProgram(Program& program);

}  // namespace bm
