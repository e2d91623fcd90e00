// The tile's files in the working directory: class file (.bin), layer file (.gro), resample
// control file (.inf) and replacement file (.rpl); the Write command and the tile file reading.
#pragma once

#include <string>

#include "tile/program.h"

namespace bm {

// Writers; each throws bm::Error naming the file when it cannot open or write it.
void writeClassFile(const Program& program);               // north, west, 65,536 class bytes
void writeRawClassRaster(const std::string& path, const ClassGrid& grid);   // 65,536 bytes, no header
void writeLayerFile(const Program& program);               // all eight layers
void writeControlFile(const Program& program);             // the 22 CR LF lines

// File > Write. With no tile ever read or created, writes nothing and says so in the Debug window.
void WRITEBIN(Program& program);

enum class TileReadResult { Read, ClassFileUnreadable };

// Reads the current tile's four files into the tile model (the tile frame and name already set).
// ClassFileUnreadable: the read error dialog was shown, nothing else was read.
// Throws bm::Error (naming the file) for a short layer file or an unreadable control file number;
// then grid, layers, frame and tables are left as they were.
TileReadResult readTileFiles(Program& program);

}  // namespace bm
