#include "generator/elevation_tiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/error.h"
#include "common/fields.h"
#include "common/file_stream.h"
#include "common/raster_file.h"
#include "common/text_file.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

constexpr std::size_t kHeaderLineWidth = 128;   // no header field lies beyond these columns
// A header is a dozen short lines, read to its end: a far larger file is no header.
constexpr ReadLimits kHeaderLimits{.bytes = 1 << 20, .wholeFile = true};

// "W180", "E000", "E160": the origin in whole degrees, west negative.
std::string longitudeName(int origin) {
    const int degrees = origin < 0 ? -origin : origin;
    std::string digits = std::to_string(degrees);
    return std::string(origin < 0 ? "W" : "E") + std::string(3 - digits.size(), '0') + digits;
}

std::optional<std::string> longitudeOrigin(float west) {
    if (!(west >= -180.0f && west <= 180.0f)) return std::nullopt;
    // Base tiles every 40 degrees from 180 W; the shifted tile 20 degrees east of a base takes the
    // last 3.75 degrees before the next base, so every tile fits wholly inside its elevation tile.
    for (int base = -180; base < 180; base += 40) {
        const float low = static_cast<float>(base);
        const float split = low + 36.25f;
        const float high = low + 40.0f;
        const bool aboveBase = base == -180 ? west >= low : west > low;
        if (aboveBase && west < split) return longitudeName(base);
        if (west >= split && west <= high) return longitudeName(base + 20);
    }
    return std::nullopt;
}

std::optional<std::string> latitudeOrigin(float north) {
    if (north > 42.8125f) return "N90";
    if (north >= 40.0f && north <= 42.8125f) return "N65";
    if (north > -7.1875f && north < 40.0f) return "N40";
    if (north >= -10.0f && north <= -7.1875f) return "N15";
    if (north > -57.1875f && north < -10.0f) return "S10";
    return std::nullopt;
}

std::string inDirectory(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

// Raster column and row (1-based, not checked against the raster) of a longitude and latitude in
// degrees; only for a header whose steps are both above 0.
std::int32_t rasterColumn(const ElevationHeader& h, double longitude) {
    return truncToInt((longitude - static_cast<double>(h.ulxmap)) / static_cast<double>(h.xdim));
}
std::int32_t rasterRow(const ElevationHeader& h, double latitude) {
    return truncToInt((static_cast<double>(h.ulymap) - latitude) / static_cast<double>(h.ydim));
}
bool hasSteps(const ElevationHeader& h) { return h.xdim > 0.0f && h.ydim > 0.0f; }

// Slack around the block the tile samples, so that a header moved by a sample or two still finds
// its samples without going back to the file.
constexpr std::int32_t kBlockMargin = 2;

// The block of raster rows and columns that the squares of `frame` sample under `h`, with the
// slack; empty (last before first) when no square is sampled. A square's column alone decides its
// raster column, and its row its raster row, so the block spans them all.
ElevationRaster neededBlock(const TileFrame& frame, const ElevationHeader& h) {
    ElevationRaster block;
    if (!hasSteps(h)) return block;
    std::int32_t firstColumn = kDemColumns + 1, lastColumn = 0, firstRow = kDemRows + 1, lastRow = 0;
    for (std::int32_t n = 1; n <= kGridSize; ++n) {
        double longitude = 0.0, latitude = 0.0;
        TEX2COOR(frame, n, n, longitude, latitude);
        const std::int32_t c = rasterColumn(h, longitude), r = rasterRow(h, latitude);
        if (c >= 1 && c <= kDemColumns) {
            firstColumn = std::min(firstColumn, c);
            lastColumn = std::max(lastColumn, c);
        }
        if (r >= 1 && r <= kDemRows) {
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
        }
    }
    if (lastColumn == 0 || lastRow == 0) return block;
    block.firstColumn = std::max(firstColumn - kBlockMargin, 1);
    block.lastColumn = std::min(lastColumn + kBlockMargin, kDemColumns);
    block.firstRow = std::max(firstRow - kBlockMargin, 1);
    block.lastRow = std::min(lastRow + kBlockMargin, kDemRows);
    return block;
}

// Reads the samples of `block` from the raster file: one read per raster row.
void readBlock(const RasterFile& file, ElevationRaster& block) {
    if (block.lastColumn < block.firstColumn) return;
    const auto width = static_cast<std::size_t>(block.lastColumn - block.firstColumn + 1);
    const auto height = static_cast<std::size_t>(block.lastRow - block.firstRow + 1);
    block.samples.resize(width * height);
    for (std::size_t n = 0; n < height; ++n)
        file.readCells(block.firstColumn, block.firstRow + static_cast<std::int32_t>(n),
                       block.samples.data() + n * width, width);
}

// The block the tile of `frame` needs under the current header, from the file the raster was read
// from, which must still be the file as it was then.
void readAnotherBlock(ElevationTile& tile, const TileFrame& frame) {
    ElevationRaster& raster = tile.raster;
    const Error changed("Elevation raster " + raster.path +
                        " has changed since it was loaded; close the tile to load it again");
    std::optional<RasterFile> file;
    try {
        file.emplace(raster.path, kDemLayout);
    } catch (const Error&) {
        throw changed;
    }
    if (!(file->stamp() == raster.stamp)) throw changed;
    ElevationRaster block = neededBlock(frame, tile.header);
    readBlock(*file, block);
    block.read = true;
    block.path = raster.path;
    block.stamp = raster.stamp;
    raster = std::move(block);
}

}  // namespace

std::string elevationDirFromEnvironment() {
    const char* dir = std::getenv("BRINDLEMOOR_ELEVATION_DIR");
    return dir ? std::string(dir) : std::string();
}

const std::string& elevationDirectory(GeneratorState& generator) {
    if (!generator.elevationDirRead) {
        generator.elevationDir = elevationDirFromEnvironment();
        generator.elevationDirRead = true;
    }
    return generator.elevationDir;
}

std::optional<std::string> elevationTileStem(float west, float north) {
    const auto lon = longitudeOrigin(west);
    const auto lat = latitudeOrigin(north);
    if (!lon || !lat) return std::nullopt;
    return *lon + *lat;
}

void readElevationHeader(std::istream& in, ElevationHeader& header, const std::string& fileName) {
    ElevationHeader next = header;   // committed once every line has read
    auto integer = [&](std::string_view field) {
        const auto value = parseInt(field);
        if (!value) throw fileError("Unreadable number in elevation header", fileName);
        return *value;
    };
    auto decimal = [&](std::string_view field) {
        const auto value = parseFloat(field, 7);
        if (!value) throw fileError("Unreadable number in elevation header", fileName);
        return *value;
    };
    while (auto raw = readTextLine(in, kHeaderLineWidth)) {
        const std::string line = fitWidth(*raw, kHeaderLineWidth);
        const std::string_view view(line);
        const std::string_view intField = view.substr(9, 11);      // columns 10-20
        const std::string_view decimalField = view.substr(11, 15); // columns 12-26
        if (view.starts_with("NROWS")) next.nrows = integer(intField);
        if (view.starts_with("NCOLS")) next.ncols = integer(intField);
        if (view.starts_with("ULXMAP")) next.ulxmap = decimal(decimalField);
        if (view.starts_with("ULYMAP")) next.ulymap = decimal(decimalField);
        if (view.starts_with("XDIM")) next.xdim = decimal(decimalField);
        if (view.starts_with("YDIM")) next.ydim = decimal(decimalField);
    }
    header = next;
}

void USGS(Program& program) {
    const auto stem = elevationTileStem(program.frame.west, program.frame.north);
    if (!stem) {
        program.window.outputLine(" USGS could not be read");
        return;
    }
    const std::string& dir = elevationDirectory(program.generator);
    const std::string headerPath = inDirectory(dir, *stem + ".hdr");
    const std::string rasterPath = inDirectory(dir, *stem + ".dem");

    ElevationTile& tile = program.generator.elevation;
    ElevationHeader header = tile.header;
    {
        FileStream in = openForReading(headerPath, kHeaderLimits);
        readElevationHeader(in, header, headerPath);
    }
    createIfMissing(rasterPath);
    if (header.ncols == kDemColumns) {
        // Only the size is checked here: the tile reads the block its squares sample.
        RasterFile file(rasterPath, kDemLayout);
        file.requireRows(kDemRows, "Elevation raster",
                         "the " + std::to_string(kDemLayout.fileBytes()) + " bytes needed");
        ElevationRaster raster = neededBlock(program.frame, header);
        readBlock(file, raster);
        raster.read = true;
        raster.path = rasterPath;
        raster.stamp = file.stamp();
        tile.raster = std::move(raster);
    }
    tile.header = header;
}

void MESH(ElevationTile& tile, const TileFrame& frame, std::int32_t column, std::int32_t row, float& elevation) {
    const ElevationHeader& h = tile.header;
    if (!hasSteps(h)) return;
    double longitude = 0.0, latitude = 0.0;
    TEX2COOR(frame, column, row, longitude, latitude);
    const std::int32_t c = rasterColumn(h, longitude), r = rasterRow(h, latitude);
    if (c < 1 || c > kDemColumns || r < 1 || r > kDemRows) return;
    ElevationRaster& raster = tile.raster;
    if (!raster.read) {   // never read: all 0
        elevation = 0.0f;
        return;
    }
    if (!raster.holds(c, r)) readAnotherBlock(tile, frame);
    elevation = static_cast<float>(raster.at(c, r));
}

}  // namespace bm
