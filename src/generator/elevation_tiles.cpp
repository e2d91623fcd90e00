#include "generator/elevation_tiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/error.h"
#include "common/fields.h"
#include "common/text_file.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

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

// Reads the whole big-endian raster; the file must hold at least its 57,600,000 bytes.
std::vector<std::int16_t> readRaster(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fileError("Cannot open file", path);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < kDemBytes) throw fileError("Elevation raster shorter than 57600000 bytes", path);
    in.seekg(0);
    std::vector<std::int16_t> raster(static_cast<std::size_t>(kDemColumns) * kDemRows);
    in.read(reinterpret_cast<char*>(raster.data()), static_cast<std::streamsize>(kDemBytes));
    if (in.gcount() != kDemBytes) throw fileError("Cannot read file", path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(raster.data());
    for (std::size_t k = 0; k < raster.size(); ++k) {
        const auto value = static_cast<std::uint16_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
        raster[k] = static_cast<std::int16_t>(value);
    }
    return raster;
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
    while (auto raw = readTextLine(in)) {
        const std::string line = fitWidth(*raw, 128);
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
    createIfMissing(headerPath);
    {
        std::ifstream in(headerPath, std::ios::binary);
        if (!in) throw fileError("Cannot open file", headerPath);
        readElevationHeader(in, header, headerPath);
    }
    createIfMissing(rasterPath);
    if (header.ncols == kDemColumns) tile.raster = readRaster(rasterPath);
    tile.header = header;
}

void MESH(const Program& program, std::int32_t column, std::int32_t row, float& elevation) {
    double longitude = 0.0, latitude = 0.0;
    TEX2COOR(program.frame, column, row, longitude, latitude);
    const ElevationTile& tile = program.generator.elevation;
    const ElevationHeader& h = tile.header;
    if (!(h.xdim > 0.0f) || !(h.ydim > 0.0f)) return;
    const std::int32_t c = truncToInt((longitude - static_cast<double>(h.ulxmap)) / static_cast<double>(h.xdim));
    const std::int32_t r = truncToInt((static_cast<double>(h.ulymap) - latitude) / static_cast<double>(h.ydim));
    if (c < 1 || c > kDemColumns || r < 1 || r > kDemRows) return;
    if (tile.raster.empty()) {   // never read: all 0
        elevation = 0.0f;
        return;
    }
    elevation = static_cast<float>(tile.raster[static_cast<std::size_t>(r - 1) * kDemColumns + static_cast<std::size_t>(c - 1)]);
}

}  // namespace bm
