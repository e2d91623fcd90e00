// The tile's file formats: class file (.bin), layer file (.gro), resample control file (.inf) and
// replacement file (.rpl), each named for the tile in the working directory and each a reader
// and a writer on streams. The commands open and save the files (read_command, write_command,
// write_resample_command).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/file_stream.h"
#include "tile/program.h"

namespace bm {

std::string classFileName(const std::string& tileName);
std::string layerFileName(const std::string& tileName);
std::string controlFileName(const std::string& tileName);
std::string replacementFileName(const std::string& tileName);

// Class file: north and west edge (32-bit floats), then the 65,536 class bytes, row 1 first.
// Write & Resample leaves the class bytes alone in its place while the resample tool runs.
inline constexpr std::int64_t kClassFileBytes = 65544;
inline constexpr std::int64_t kRawClassRasterBytes = 65536;
struct ClassFile {
    float north = 0.0f;
    float west = 0.0f;
    ClassGrid grid;
};
void writeClassFile(std::ostream& out, float north, float west, const ClassGrid& grid);
// The 65,536 class bytes alone: the raster the resample tool reads.
void writeRawClassRaster(std::ostream& out, const ClassGrid& grid);
// nullopt when the stream ends within the first 65,544 bytes; bytes after them are not read.
std::optional<ClassFile> readClassFile(std::istream& in);

// Layer file: work layers 1 to 8, each 65,536 signed 32-bit integers, little-endian. Layers 1 to
// 6 are always in it; 7 and 8 are read only when the file holds both.
inline constexpr int kBaseLayers = 6;
inline constexpr std::size_t kBaseLayerBytes = std::size_t{kBaseLayers} * kSquareCount * sizeof(std::int32_t);
struct LayerFile {
    std::vector<std::int32_t> base;    // layers 1..6, one after the other
    std::vector<std::int32_t> extra;   // layers 7 and 8; empty when the stream does not hold both in full
};
void writeLayerFile(std::ostream& out, const WorkLayers& layers);
// Throws bm::Error saying how many bytes there were when the stream holds fewer than six layers.
LayerFile readLayerFile(std::istream& in);

// Resample control file: the 22 CR LF lines for the resample tool. One far larger is no control
// file and is not read to its end.
inline constexpr ReadLimits kControlFileLimits{.bytes = 1 << 20, .wholeFile = true};
void writeControlFile(std::ostream& out, const TileFrame& frame, const std::string& tileName);
// Puts the edges of the NorthLat, SouthLat, WestLong and EastLong lines into `frame` and returns
// how many NorthLat and WestLong values differ from the class file's header edges; `disagrees` is
// called for each of them as it is read. Throws bm::Error when an edge does not read as a number;
// `frame` may then be partly changed.
int readControlFile(std::istream& in, TileFrame& frame, float headerNorth, float headerWest,
                    const std::function<void()>& disagrees = nullptr);

// Replacement file: the first line's class to replace (columns 1-4) and its replacement (5-8).
struct Replacement {
    std::int32_t from = 0;
    std::int32_t to = 0;
};
// nullopt when there is no first line or it is not two integers.
std::optional<Replacement> readReplacementFile(std::istream& in);

}  // namespace bm
