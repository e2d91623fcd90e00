// The settings file Brindlemoor.ini and the scenery overlay file load.
#pragma once

#include <cstddef>
#include <string>

#include "tile/program.h"

namespace bm {

inline constexpr const char* kSettingsFile = "Brindlemoor.ini";
inline constexpr int kMaxOverlayLines = 399999;
// Columns of the overlay file name, in the settings file and in the preferences.
inline constexpr std::size_t kOverlayNameWidth = 120;
// Square sizes the map can be built with; a settings value outside keeps the default.
inline constexpr int kMinSquareSize = 1;
inline constexpr int kMaxSquareSize = 64;

// Start tile, square size and overlay file name from the settings file, up to the first record
// that does not read (created empty when missing). Never fails: errors are reported.
void readSettings(Program& program);

// Rewrites the settings file with the given square size and overlay file name; records 1 to 4
// come from the current tile when `currentTileAsStart` (which then becomes the start tile once
// the file is saved), else from the start tile. The file is saved whole or not at all: throws
// bm::Error naming the file when it can't be, the old file and the start tile then unchanged.
void writeSettings(Program& program, bool currentTileAsStart, std::int32_t squareSize,
                   const std::string& overlayFileName);

// Reads the scenery overlay file into the overlay buffer and reports the count in the Debug
// window; a missing file is created empty. Throws bm::Error naming the file when it can neither
// be opened nor created, or when the name is not a regular file (a device is never read).
void loadOverlayFile(Program& program);

}  // namespace bm
