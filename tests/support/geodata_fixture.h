// Test and benchmark support for generation: source geodata written into a working directory
// (text tables, vegetation list, elevation tile, full-size sparse land cover image), a counting
// random stream, and a whole-row land cover read to compare the reader against.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tile/program.h"
#include "tile/random.h"

namespace bmtest {

// The frame of the tile with this north-west corner, square sizes set as Create new file sets them.
bm::TileFrame tileFrame(float north, float west);

// Position in radians that COOR2TEX places in square (column, row) of `frame`: its centre.
void squareRadians(const bm::TileFrame& frame, int column, int row, double& longitude, double& latitude);

// One fixed-column record of a text table (six counts) or of the vegetation list (one code).
std::string tableRecord(double longitude, double latitude, const std::array<std::int32_t, 6>& counts);
std::string vegetationRecord(double longitude, double latitude, std::int32_t code);

// A file of `size` bytes that takes no disk space until bytes are written into it.
class SparseFile {
public:
    SparseFile(const std::filesystem::path& path, std::int64_t size);
    ~SparseFile();
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;
    void write(std::int64_t offset, const void* bytes, std::size_t count);

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Header lines of an elevation tile with the values in their fixed columns.
std::string elevationHeader(std::int32_t ncols, std::int32_t nrows, double ulxmap, double ulymap, double xdim,
                            double ydim);

// Writes "<stem>.hdr" (standard 30 arc second header for the stem's corner) and a sparse full-size
// "<stem>.dem" in `dir`, with `elevation`(column, row) written big-endian for the raster rows and
// columns that cover `frame` (every other sample 0).
void writeElevationTile(const std::filesystem::path& dir, const bm::TileFrame& frame,
                        const std::function<std::int16_t(int column, int row)>& elevation);

// Pixel rows and columns (1-based, inclusive) of the land cover image that can land in `frame`,
// with a margin of a few pixels on every side.
struct PixelWindow {
    std::int32_t firstRow, lastRow, firstColumn, lastColumn;
};
PixelWindow landCoverWindow(const bm::TileFrame& frame);

// Writes the category `category`(column, row) into every pixel of `window` of a full-size sparse
// land cover image at `path` (created when missing).
void writeLandCover(const std::filesystem::path& path, const PixelWindow& window,
                    const std::function<std::uint8_t(int column, int row)>& category);

// A sample working directory for `frame`: "Text.dat", "Veg.txt", the elevation tile and a full-size
// sparse "gusgs2_0ll.img" whose tile pixels hold categories 0 to 31, all from `seed`.
void writeSampleWorkingDirectory(const std::filesystem::path& dir, const bm::TileFrame& frame, unsigned seed);

// The program's stream, counting the draws.
class CountingRandom : public bm::RandomStream {
public:
    float RNDM2() override {
        ++draws;
        return stream_.RNDM2();
    }
    std::int64_t draws = 0;

private:
    bm::Ranmar stream_;
};

// The land cover read done plainly: every row from the top down to the first row south of the
// tile, every pixel converted. For comparison with the reader; throws bm::Error like it.
void readLandCoverWholeRows(const std::string& path, const bm::TileFrame& frame, bm::WorkLayers& layers,
                            bm::RandomStream& random);

}  // namespace bmtest
