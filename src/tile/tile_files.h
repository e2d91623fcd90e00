// The tile's files in the working directory: class file (.bin), layer file (.gro), resample
// control file (.inf) and replacement file (.rpl); the Write command and the tile file reading.
// Each format is a reader and a writer on streams; the functions on file names around them open
// the files as the program does and save every file whole.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// Layer file: work layers 1 to 8, each 65,536 signed 32-bit integers, little-endian.
struct LayerFile {
    std::vector<std::int32_t> base;    // layers 1..6, one after the other
    std::vector<std::int32_t> extra;   // layers 7 and 8; empty when the stream does not hold both in full
};
void writeLayerFile(std::ostream& out, const WorkLayers& layers);
// Throws bm::Error saying how many bytes there were when the stream holds fewer than six layers.
LayerFile readLayerFile(std::istream& in);

// Resample control file: the 22 CR LF lines for the resample tool.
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

// A tile's four files as read, not yet taken into the program.
struct TileFileContents {
    ClassFile classFile;
    LayerFile layerFile;
    TileFrame frame;                   // the frame given, with the control file's edges and the square size
    int consistencyFailures = 0;       // NorthLat and WestLong lines that disagree with the class file
    std::optional<Replacement> replacement;
};

// Reads the four files of `tileName`, missing ones created empty; `frame` is the tile as chosen.
// nullptr when the class file is missing, short or unreadable (then no further file is opened);
// when it could not even be opened (no regular file, not creatable), `classFileProblem` gets the
// reason, naming the file. Throws bm::Error naming the file for a short layer file or a control
// file edge that does not read; `consistencyFailures` then still counts the disagreeing lines read
// before. Changes nothing in the program.
std::unique_ptr<TileFileContents> readTileFiles(const std::string& tileName, const TileFrame& frame,
                                                std::string* classFileProblem = nullptr,
                                                int* consistencyFailures = nullptr);

// Takes what was read into the tile model: grid, layers, edges, replacement table and flags; one
// Debug line for each failed consistency check.
void takeTileFiles(Program& program, const TileFileContents& contents);

// One Debug line for each failed consistency check.
void sayConsistencyFailures(Program& program, int count);

}  // namespace bm
