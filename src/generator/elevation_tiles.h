// Elevation tiles: 4800 x 6000 samples of 30 arc seconds in the elevation tile directory, each as a
// text header "<stem>.hdr" and a big-endian 16-bit raster "<stem>.dem".
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "common/raster_layout.h"
#include "tile/program.h"

namespace bm {

inline constexpr int kDemColumns = 4800;
inline constexpr int kDemRows = 6000;
// The raster file: no header, 16-bit signed samples, most significant byte first.
inline constexpr RasterLayout kDemLayout{.headerBytes = 0, .cellBytes = 2, .columns = kDemColumns, .rows = kDemRows,
                                         .byteOrder = ByteOrder::BigEndian};
static_assert(kDemLayout.fileBytes() == 57600000);

// BRINDLEMOOR_ELEVATION_DIR, or "" (the working directory) when it is not set.
std::string elevationDirFromEnvironment();

// The elevation tile directory; looks at the environment the first time it is needed.
const std::string& elevationDirectory(GeneratorState& generator);

// Stem of the elevation tile that holds the tile with this west and north edge ("W160N65"), or
// nullopt when none does.
std::optional<std::string> elevationTileStem(float west, float north);

// Reads header lines into `header` (only the fields whose key appears; the last line wins).
// Throws bm::Error naming `fileName` on a value that does not read; `header` is then unchanged.
void readElevationHeader(std::istream& in, ElevationHeader& header, const std::string& fileName);

// Loads the elevation tile of the current tile frame: the header, and when it gives NCOLS 4800
// the raster, of which the block of rows and columns the tile's squares sample is read. No tile
// for the position: one line on standard output, nothing read. Missing files are created empty.
// Throws bm::Error naming the file on an unreadable header value or a raster shorter than
// 57,600,000 bytes (saying whether it is empty or missing or where it ends); header and raster
// are then unchanged (the created files stay).
void USGS(Program& program);

// Elevation at the centre of square (column, row), 1..256, of the tile of `frame`, from the loaded
// elevation tile; `elevation` is left as passed when the centre is not covered (or no header with
// positive steps was read). When the tile or the header has moved since the raster was loaded, the
// block now needed is read from the same raster file into `tile`; throws bm::Error naming it when
// that file has changed since.
void MESH(ElevationTile& tile, const TileFrame& frame, std::int32_t column, std::int32_t row, float& elevation);

}  // namespace bm
