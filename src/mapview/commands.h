// Every menu command and mouse editor of the program, bound by the menu set-up and the mouse
// handler. Commands of tile/ and generator/ are declared in their own headers.
#pragma once

#include <cstdint>

#include "tile/program.h"

namespace bm {

// File (the others: READBIN tile/read_command.h, WRITEBIN tile/tile_files.h,
// WRITERES tile/export.h, NEWBIN generator/new_file.h)
void CLOSE0(Program& program);
// Zoom State
void ZOOM0(Program& program);
void ZOOM1(Program& program);
void ZOOM2(Program& program);
void ZOOM3(Program& program);
void ZOOM4(Program& program);
// Action
void GLOBC(Program& program);
void STATISTIC(Program& program);
void EXP(Program& program);
void IMP(Program& program);
void MOUS(Program& program);
void LESSUS(Program& program);
void DRYER(Program& program);
void WETER(Program& program);
void NOPALM(Program& program);
void TRANSSEA(Program& program);
void TRANSMOUNT(Program& program);
// Help (Coordinates > Where am I?: GOCO tile/position_query.h)
void PREFER(Program& program);

// Mouse editors: squares as the mouse handler computed them (they ignore squares outside 1..256).
void CHTEX(Program& program, std::int32_t column, std::int32_t row, int keys);
void LEFTC(Program& program, std::int32_t column, std::int32_t row);
void EDITKIT(Program& program, std::int32_t column, std::int32_t row, int keys);

}  // namespace bm
