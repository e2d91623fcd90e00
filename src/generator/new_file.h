// File > Create new file (and "New fill"): chooses a tile when none is current, asks how to fill
// it and with which characteristics, generates its class grid and shows it.
#pragma once

#include <cstdint>

#include "tile/program.h"

namespace bm {

// The menu command. Cancel in any of its dialogs ends it, keeping what it had already changed.
// A generation that fails (bm::Error naming a source file) leaves grid, layers, the generation's
// flags and the random stream as they were and rethrows for the menu dispatcher to report.
void NEWBIN(Program& program);

// The new-file dialog. `fillMode` is in and out (cancelled after Cancel); the other four are out.
// Stores the rest of the source selection and the Use GeoData option itself. Throws bm::Error,
// storing nothing, when the chosen class line does not start with a class number.
void NEWFILEDLG(Program& program, FillMode& fillMode, bool& readText, bool& readEnc, bool& usgs, bool& readForce);

// Gives every square of class 1..255 with a replacement entry that entry's low 8 bits, once.
void applyReplacementTable(Program& program);

// Sets the squares of the tile's edit log in file order (creating an empty log when missing).
void replayEditLog(Program& program);

}  // namespace bm
