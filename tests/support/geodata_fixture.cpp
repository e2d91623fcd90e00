/*
 * Builds synthetic geodata for tests on a TileFrame. It writes a sample table, a vegetation list,
 * an elevation tile and its header, and a land-cover image. The two rasters are sparse files of
 * full size, with only the pixels under the tile's 257-square span, plus a margin, actually
 * written. A reference reader walks the land-cover image row by row and applies each pixel to the
 * work layers.
 */
#include "support/geodata_fixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/fields.h"
#include "common/text_file.h"
#include "generator/elevation_tiles.h"
#include "generator/landcover.h"
#include "tile/tile_model.h"

namespace bmtest {

namespace {

// The float literal is widened, so this factor carries float rounding into every conversion below.
const double kDegreesPerRadian = static_cast<double>(57.29578f);

// Corner of the elevation tile named by `stem` ("W020N90"), in degrees.
void stemCorner(const std::string& stem, double& west, double& north) {
    // For "W020N90", characters 1..3 give 20, negated for 'W', so west = -20. Characters 5..6 give
    // 90, and 'N' keeps it positive.
    west = std::stod(stem.substr(1, 3)) * (stem[0] == 'W' ? -1.0 : 1.0);
    north = std::stod(stem.substr(5, 2)) * (stem[4] == 'S' ? -1.0 : 1.0);
}

// Raster indices are 1-based, so a margin that runs off the edge, such as -3, becomes 1.
std::int32_t clampIndex(double value, std::int32_t last) {
    return static_cast<std::int32_t>(std::clamp(value, 1.0, static_cast<double>(last)));
}

}  // namespace

bm::TileFrame tileFrame(float north, float west) {
    bm::TileFrame frame;
    frame.north = north;
    frame.west = west;
    // The frame spans 2.8125 degrees of latitude and 3.75 of longitude from its north-west corner.
    frame.south = north - 2.8125f;
    frame.east = west + 3.75f;
    frame.squareWidth = bm::kSquareWidth;
    frame.squareHeight = bm::kSquareHeight;
    return frame;
}

void squareRadians(const bm::TileFrame& frame, int column, int row, double& longitude, double& latitude) {
    bm::TEX2COOR(frame, column, row, longitude, latitude);
    // TEX2COOR's result is in degrees here; the records want radians.
    longitude /= kDegreesPerRadian;
    latitude /= kDegreesPerRadian;
}

std::string tableRecord(double longitude, double latitude, const std::array<std::int32_t, 6>& counts) {
    // Two decimals (formatDecimal with 12 and 8), then six integers (formatInt with 5), with no
    // separators.
    std::string line = bm::formatDecimal(longitude, 12, 8) + bm::formatDecimal(latitude, 12, 8);
    for (const std::int32_t count : counts) line += bm::formatInt(count, 5);
    return line;
}

std::string vegetationRecord(double longitude, double latitude, std::int32_t code) {
    return bm::formatDecimal(longitude, 12, 8) + bm::formatDecimal(latitude, 12, 8) + bm::formatInt(code, 5);
}

SparseFile::SparseFile(const std::filesystem::path& path, std::int64_t size) : path_(path) {
    // The file is opened without O_TRUNC; ftruncate then sets its size, and bytes never written
    // read as zero.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd_ < 0 || ::ftruncate(fd_, size) != 0) throw std::runtime_error("cannot create sparse file " + path.string());
}

SparseFile::~SparseFile() {
    if (fd_ >= 0) ::close(fd_);
}

void SparseFile::write(std::int64_t offset, const void* bytes, std::size_t count) {
    // A short write counts as a failure, as an error does.
    if (::pwrite(fd_, bytes, count, offset) != static_cast<ssize_t>(count))
        throw std::runtime_error("cannot write sparse file " + path_.string());
}

std::string elevationHeader(std::int32_t ncols, std::int32_t nrows, double ulxmap, double ulymap, double xdim,
                            double ydim) {
    auto integer = [](const std::string& key, std::int32_t value) {
        return bm::fitWidth(key, 9) + bm::formatInt(value, 11) + "\n";
    };
    auto decimal = [](const std::string& key, double value) {
        return bm::fitWidth(key, 11) + bm::formatDecimal(value, 15, 10) + "\n";
    };
    // NROWS is written before NCOLS, although the parameters take ncols first.
    return integer("NROWS", nrows) + integer("NCOLS", ncols) + decimal("ULXMAP", ulxmap) +
           decimal("ULYMAP", ulymap) + decimal("XDIM", xdim) + decimal("YDIM", ydim);
}

void writeElevationTile(const std::filesystem::path& dir, const bm::TileFrame& frame,
                        const std::function<std::int16_t(int column, int row)>& elevation) {
    const auto stem = bm::elevationTileStem(frame.west, frame.north);
    if (!stem) throw std::logic_error("no elevation tile for this frame");
    double west = 0.0, north = 0.0;
    stemCorner(*stem, west, north);
    const double step = 1.0 / 120.0;
    // The corner coordinates name the centre of the first pixel, half a 1/120-degree step in from
    // the stem's corner.
    const double ulx = west + step / 2.0, uly = north - step / 2.0;
    std::ofstream(dir / (*stem + ".hdr"), std::ios::binary) << elevationHeader(bm::kDemColumns, bm::kDemRows, ulx, uly, step, step);

    const double spanWest = frame.west, spanEast = frame.west + 257.0 * frame.squareWidth;
    const double spanNorth = frame.north, spanSouth = frame.north - 257.0 * frame.squareHeight;
    // The 257-square span is turned into pixel columns and rows with two spare pixels on each
    // side, then clamped to the raster's 1..kDemColumns and 1..kDemRows.
    const std::int32_t firstColumn = clampIndex(std::floor((spanWest - ulx) / step) - 2, bm::kDemColumns);
    const std::int32_t lastColumn = clampIndex(std::ceil((spanEast - ulx) / step) + 2, bm::kDemColumns);
    const std::int32_t firstRow = clampIndex(std::floor((uly - spanNorth) / step) - 2, bm::kDemRows);
    const std::int32_t lastRow = clampIndex(std::ceil((uly - spanSouth) / step) + 2, bm::kDemRows);

    SparseFile raster(dir / (*stem + ".dem"), bm::kDemLayout.fileBytes());
    std::vector<unsigned char> bytes;
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        bytes.clear();
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            // The value is stored big-endian, two bytes per pixel; a negative int16 keeps its bit
            // pattern through the uint16 cast.
            const auto value = static_cast<std::uint16_t>(elevation(c, r));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
            bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        }
        // The offset is row-major with 1-based indices and two bytes per pixel, so only the
        // window's slice of each row is written.
        raster.write((std::int64_t{r} - 1) * bm::kDemColumns * 2 + (std::int64_t{firstColumn} - 1) * 2, bytes.data(), bytes.size());
    }
}

PixelWindow landCoverWindow(const bm::TileFrame& frame) {
    const double spanEast = frame.west + 257.0 * frame.squareWidth;
    const double spanSouth = frame.north - 257.0 * frame.squareHeight;
    // The row range is counted from latitude 90 and the column range from longitude -180, at 120
    // pixels per degree, with three spare pixels each way. The first two values clamp to
    // kLandCoverRows and the last two to kLandCoverColumns.
    return PixelWindow{
        clampIndex(std::floor((90.0 - frame.north) * 120.0) - 3, bm::kLandCoverRows),
        clampIndex(std::ceil((90.0 - spanSouth) * 120.0) + 3, bm::kLandCoverRows),
        clampIndex(std::floor((frame.west + 180.0) * 120.0) - 3, bm::kLandCoverColumns),
        clampIndex(std::ceil((spanEast + 180.0) * 120.0) + 3, bm::kLandCoverColumns),
    };
}

void writeLandCover(const std::filesystem::path& path, const PixelWindow& window,
                    const std::function<std::uint8_t(int column, int row)>& category) {
    SparseFile image(path, bm::kLandCoverLayout.fileBytes());
    std::vector<std::uint8_t> row;
    for (std::int32_t r = window.firstRow; r <= window.lastRow; ++r) {
        row.clear();
        for (std::int32_t c = window.firstColumn; c <= window.lastColumn; ++c) row.push_back(category(c, r));
        // The image has one byte per pixel, so a row's offset is (r-1)·kLandCoverColumns.
        image.write((std::int64_t{r} - 1) * bm::kLandCoverColumns + (window.firstColumn - 1), row.data(), row.size());
    }
}

void writeSampleWorkingDirectory(const std::filesystem::path& dir, const bm::TileFrame& frame, unsigned seed) {
    // One generator feeds every file in a fixed order: table, vegetation, height seed, then
    // land-cover pixels row by row. The same seed gives the same files, and reordering the steps
    // changes them all.
    std::mt19937 rng(seed);
    auto below = [&rng](std::uint32_t n) { return static_cast<std::int32_t>(rng() % n); };

    std::ofstream table(dir / "Text.dat", std::ios::binary);
    for (int k = 0; k < 2000; ++k) {
        double longitude = 0.0, latitude = 0.0;
        // A few records fall just outside the tile.
        squareRadians(frame, below(262) - 2, below(262) - 2, longitude, latitude);
        std::array<std::int32_t, 6> counts{};
        // Counts run from -3 to 21, so negative counts are included.
        for (auto& count : counts) count = below(25) - 3;
        table << tableRecord(longitude, latitude, counts) << "\r\n";
    }

    std::ofstream vegetation(dir / "Veg.txt", std::ios::binary);
    for (int k = 0; k < 300; ++k) {
        double longitude = 0.0, latitude = 0.0;
        // Vegetation squares stay within 1..256, and codes run from 0 to 15.
        squareRadians(frame, below(256) + 1, below(256) + 1, longitude, latitude);
        vegetation << vegetationRecord(longitude, latitude, below(16)) << "\r\n";
    }

    const std::int32_t heightSeed = below(1000);
    writeElevationTile(dir, frame, [heightSeed](int c, int r) -> std::int16_t {
        // Where (c+r)%97 < 20, the pixel is sea. Otherwise, for c=50, r=30 and heightSeed 0, the
        // value is (350+390)%2500-50 = 690. Land ranges from -50 to 2449.
        if ((c + r) % 97 < 20) return static_cast<std::int16_t>(bm::kSeaElevation);   // sea bands
        return static_cast<std::int16_t>((c * 7 + r * 13 + heightSeed) % 2500 - 50);
    });

    writeLandCover(dir / "gusgs2_0ll.img", landCoverWindow(frame),
                   [&rng](int, int) { return static_cast<std::uint8_t>(rng() % 32); });
}

void readLandCoverWholeRows(const std::string& path, const bm::TileFrame& frame, bm::WorkLayers& layers,
                            bm::RandomStream& random) {
    bm::createIfMissing(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> row(static_cast<std::size_t>(bm::kLandCoverColumns));
    // phi drops before use, so row 1 is read at about 89.99584, the centre of its pixel. The
    // column term maps column 1 to about -179.99584.
    float phi = 90.00417f;
    for (std::int32_t k = 1; k <= bm::kLandCoverRows; ++k) {
        phi -= 0.008333334f;
        in.read(row.data(), static_cast<std::streamsize>(row.size()));
        // A short row throws bm::fileError("Unexpected end of file").
        if (in.gcount() != static_cast<std::streamsize>(row.size())) throw bm::fileError("Unexpected end of file", path);
        for (std::int32_t c = 1; c <= bm::kLandCoverColumns; ++c) {
            const auto g = static_cast<std::uint8_t>(row[static_cast<std::size_t>(c - 1)]);
            // Water-body pixels are skipped before any conversion, so they never reach
            // applyLandCoverCategory.
            if (g == bm::kWaterBodies) continue;
            const double lambda = static_cast<double>(c) / 120.0 - 180.00417;
            std::int32_t i = 0, j = 0;
            bm::COOR2TEX(frame, lambda / kDegreesPerRadian, static_cast<double>(phi) / kDegreesPerRadian, i, j);
            // Only pixels whose square falls inside the grid are applied.
            if (bm::inGrid(i, j)) bm::applyLandCoverCategory(g, i, j, layers, random);
        }
        // The test runs after the row is processed, so the first row south of the frame is still
        // read; rows below it cannot reach the tile.
        if (phi < frame.south) break;
    }
}

}  // namespace bmtest
