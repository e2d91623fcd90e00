#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/error.h"
#include "generator/elevation_tiles.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "tile/tile_model.h"

namespace {

namespace fs = std::filesystem;

struct StemCase {
    float west, north;
    const char* stem;   // nullptr: no elevation tile
};

TEST(ElevationTileStem, ChoosesTheTileThatHoldsTheWholeTile) {
    const StemCase cases[] = {
        {-142.5f, 42.1875f, "W160N65"}, {-138.75f, 45.0f, "W140N90"}, {18.75f, 45.0f, "E000N90"},
        {15.0f, 45.0f, "W020N90"},      {180.0f, 45.0f, "E160N90"},   {-180.0f, 45.0f, "W180N90"},
        {-140.0f, 45.0f, "W160N90"},    {-143.75f, 45.0f, "W160N90"}, {16.25f, 45.0f, "E000N90"},
        {20.0f, 45.0f, "E000N90"},      {22.5f, 45.0f, "E020N90"},    {183.75f, 45.0f, nullptr},
        {-183.75f, 45.0f, nullptr},     {7.5f, 39.375f, "W020N40"},   {7.5f, 40.0f, "W020N65"},
        {7.5f, 42.8125f, "W020N65"},    {7.5f, 90.0f, "W020N90"},     {7.5f, -7.1875f, "W020N15"},
        {7.5f, -8.4375f, "W020N15"},    {7.5f, -10.0f, "W020N15"},    {7.5f, -11.25f, "W020S10"},
        {7.5f, -56.25f, "W020S10"},     {7.5f, -57.1875f, nullptr},   {7.5f, -59.0625f, nullptr},
    };
    for (const auto& c : cases) {
        const auto stem = bm::elevationTileStem(c.west, c.north);
        SCOPED_TRACE(testing::Message() << c.west << " " << c.north);
        if (c.stem) EXPECT_EQ(stem.value_or("none"), c.stem);
        else EXPECT_FALSE(stem.has_value()) << *stem;
    }
}

bm::ElevationHeader parseHeader(const std::string& text, bm::ElevationHeader header = {}) {
    std::istringstream in(text);
    bm::readElevationHeader(in, header, "X.hdr");
    return header;
}

TEST(ElevationHeader, ReadsKeysByPrefixFromFixedColumns) {
    const auto h = parseHeader(
        "NROWS         6000\n"
        "NCOLSABC      4800\n"                    // only the first five characters are compared
        "ncols         1234\n"                    // letter case exact: ignored
        "ULXMAP     -19.99583333333333\n"         // columns 27 on do not count
        "ULYMAP        0899958333\n"              // no decimal point: seven implied decimals
        "XDIM         0.0083333333333\n"         // columns 12-26: "  0.00833333333"
        "YDIM          1.5\n"
        "YDIM          0.25\n"                    // the last line wins
        "BYTEORDER     M\n");
    EXPECT_EQ(h.nrows, 6000);
    EXPECT_EQ(h.ncols, 4800);
    EXPECT_EQ(h.ulxmap, -19.995833f);   // digits of columns 12-26: "-19.99583333333"
    EXPECT_EQ(h.ulymap, 89.9958333f);
    EXPECT_EQ(h.xdim, 0.00833333333f);
    EXPECT_EQ(h.ydim, 0.25f);
}

TEST(ElevationHeader, MissingKeysKeepTheirValuesAndBlankValuesReadZero) {
    bm::ElevationHeader before;
    before.ncols = 4800;
    before.xdim = 2.0f;
    const auto h = parseHeader("NROWS\nYDIM       \n", before);
    EXPECT_EQ(h.ncols, 4800);
    EXPECT_EQ(h.xdim, 2.0f);
    EXPECT_EQ(h.nrows, 0);
    EXPECT_EQ(h.ydim, 0.0f);
}

TEST(ElevationHeader, UnreadableValueThrowsNamingTheFileAndChangesNothing) {
    bm::ElevationHeader header;
    header.ncols = 17;
    std::istringstream in("NCOLS         4800\nXDIM        0.0x\n");
    try {
        bm::readElevationHeader(in, header, "W020N90.hdr");
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("W020N90.hdr"), std::string::npos);
    }
    EXPECT_EQ(header.ncols, 17);
}

// A program on tile VMR03N18 (50.625 N, 7.5 E) whose elevation tiles lie in ./dem.
struct ElevationEnv : bmtest::Env {
    fs::path dem;
    ElevationEnv(float north = 50.625f, float west = 7.5f) : dem(dir.path() / "dem") {
        fs::create_directories(dem);
        p().frame = bmtest::tileFrame(north, west);
        p().generator.elevationDir = dem.string();
        p().generator.elevationDirRead = true;
    }
    float mesh(int column, int row, float elevation = 77.0f) {
        bm::MESH(p().generator.elevation, p().frame, column, row, elevation);
        return elevation;
    }
};

// Distinct values with both bytes significant and a sign, so byte order shows.
std::int16_t sampleValue(int column, int row) {
    if (column == 3475 && row == 4772) return static_cast<std::int16_t>(bm::kSeaElevation);
    return static_cast<std::int16_t>(column * 3 - row * 5);
}

TEST(Usgs, LoadsTheHeaderAndBigEndianRasterAndMeshSamplesSquareCentres) {
    ElevationEnv env;
    bmtest::writeElevationTile(env.dem, env.p().frame, sampleValue);
    bm::USGS(env.p());
    EXPECT_EQ(env.p().generator.elevation.header.ncols, 4800);
    // Square centres fall in raster columns and rows counted without adding 1.
    EXPECT_EQ(env.mesh(1, 1), sampleValue(3300, 4725));
    EXPECT_EQ(env.mesh(256, 256), sampleValue(3750, 5062));
    EXPECT_EQ(env.mesh(100, 37), -9999.0f);
    EXPECT_TRUE(env.window.outputLines.empty());
}

TEST(Usgs, ReadsTheDirectoryFromTheEnvironmentOnce) {
    ::setenv("BRINDLEMOOR_ELEVATION_DIR", "/srv/dem", 1);
    bm::GeneratorState generator;
    EXPECT_EQ(bm::elevationDirectory(generator), "/srv/dem");
    ::setenv("BRINDLEMOOR_ELEVATION_DIR", "/elsewhere", 1);
    EXPECT_EQ(bm::elevationDirectory(generator), "/srv/dem");
    ::unsetenv("BRINDLEMOOR_ELEVATION_DIR");
    bm::GeneratorState unset;
    EXPECT_EQ(bm::elevationDirectory(unset), "");
}

TEST(Usgs, NoTileForThePositionWritesOneOutputLineAndReadsNothing) {
    ElevationEnv env(-59.0625f);
    bm::USGS(env.p());
    EXPECT_EQ(env.window.outputLines, std::vector<std::string>{" USGS could not be read"});
    EXPECT_TRUE(env.window.debugLines.empty());
    EXPECT_TRUE(fs::is_empty(env.dem));
}

TEST(Usgs, HeaderWithoutFortyEightHundredColumnsLeavesTheRasterAndCreatesMissingFiles) {
    ElevationEnv env;
    bm::USGS(env.p());   // neither file exists: both created empty, nothing changes
    EXPECT_TRUE(fs::exists(env.dem / "W020N90.hdr"));
    EXPECT_EQ(fs::file_size(env.dem / "W020N90.dem"), 0u);
    EXPECT_EQ(env.mesh(1, 1), 77.0f);   // steps still 0: nothing sampled

    bmtest::writeElevationTile(env.dem, env.p().frame, sampleValue);
    bm::USGS(env.p());
    // A later header of another width moves the raster under the tile but does not reload it.
    bmtest::writeFile((env.dem / "W020N90.hdr").string(),
                      bmtest::elevationHeader(4801, 6000, -19.9958333333 + 1.0 / 120.0, 89.9958333333, 1.0 / 120.0, 1.0 / 120.0));
    fs::resize_file(env.dem / "W020N90.dem", 0);
    bm::USGS(env.p());
    EXPECT_EQ(env.p().generator.elevation.header.ncols, 4801);
    EXPECT_EQ(env.mesh(1, 1), sampleValue(3299, 4725));
}

TEST(Usgs, FailuresThrowNamingTheFileAndKeepHeaderAndRaster) {
    struct Case {
        const char* name;
        std::string header;
        std::int64_t rasterBytes;   // -1: no raster file
        const char* file;
        const char* says;
    };
    const std::string good = bmtest::elevationHeader(4800, 6000, -19.9958333333, 89.9958333333, 1.0 / 120.0, 1.0 / 120.0);
    const Case cases[] = {
        {"unreadable header value", "NCOLS        48O0\n", bm::kDemLayout.fileBytes(), "W020N90.hdr", "Unreadable number"},
        {"missing raster", good, -1, "W020N90.dem", "W020N90.dem is empty or missing"},
        {"short raster", good, bm::kDemLayout.fileBytes() - 1, "W020N90.dem",
         "W020N90.dem ends at byte 57599999, before the 57600000 bytes needed"},
        // NCOLS left by the previous load still asks for the raster.
        {"short raster, no NCOLS line", "XDIM         0.5\n", 10, "W020N90.dem",
         "W020N90.dem ends at byte 10, before the 57600000 bytes needed"},
    };
    ElevationEnv env;
    bmtest::writeElevationTile(env.dem, env.p().frame, sampleValue);
    bm::USGS(env.p());
    const bm::ElevationHeader loaded = env.p().generator.elevation.header;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::writeFile((env.dem / "W020N90.hdr").string(), c.header);
        fs::remove(env.dem / "W020N90.dem");
        if (c.rasterBytes >= 0) bmtest::SparseFile(env.dem / "W020N90.dem", c.rasterBytes);
        try {
            bm::USGS(env.p());
            ADD_FAILURE() << "no error";
        } catch (const bm::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::exists(env.dem / "W020N90.dem"));   // created empty when missing
        EXPECT_EQ(env.p().generator.elevation.header.ncols, loaded.ncols);
        EXPECT_EQ(env.p().generator.elevation.header.xdim, loaded.xdim);
        EXPECT_EQ(env.mesh(1, 1), sampleValue(3300, 4725));
    }
}

TEST(Mesh, SquaresOutsideTheRasterKeepTheElevationPassedIn) {
    ElevationEnv env(90.0f, 7.5f);
    bm::ElevationHeader& h = env.p().generator.elevation.header;
    h.ulxmap = 7.5f - 4799.0f / 120.0f;   // square 1 lands in column 4799, squares further east beyond 4800
    h.ulymap = 90.0f - 1.0f / 240.0f;
    h.xdim = h.ydim = 1.0f / 120.0f;
    EXPECT_EQ(env.mesh(1, 1), 77.0f);   // centre less than one row south of ULYMAP
    EXPECT_EQ(env.mesh(1, 2), 0.0f);    // raster never read: all 0
    EXPECT_EQ(env.mesh(200, 2), 77.0f);
    h.xdim = 0.0f;
    EXPECT_EQ(env.mesh(1, 2), 77.0f);
}

// The whole raster as the file holds it, for a literal MESH to compare with.
std::vector<std::int16_t> wholeRaster(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(bm::kDemLayout.fileBytes()));
    in.read(reinterpret_cast<char*>(bytes.data()), bm::kDemLayout.fileBytes());
    std::vector<std::int16_t> raster(bytes.size() / 2);
    for (std::size_t k = 0; k < raster.size(); ++k)
        raster[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]));
    return raster;
}

// Every square of the current tile sampled by MESH and by the formula on the whole raster.
void expectMeshAsOnTheWholeRaster(ElevationEnv& env, const std::vector<std::int16_t>& raster) {
    const bm::ElevationHeader& h = env.p().generator.elevation.header;
    int sampled = 0, mismatches = 0;
    for (int i = 1; i <= bm::kGridSize; ++i) {
        for (int j = 1; j <= bm::kGridSize; ++j) {
            double longitude = 0.0, latitude = 0.0;
            bm::TEX2COOR(env.p().frame, i, j, longitude, latitude);
            float literal = 77.0f;
            const double c = std::trunc((longitude - static_cast<double>(h.ulxmap)) / static_cast<double>(h.xdim));
            const double r = std::trunc((static_cast<double>(h.ulymap) - latitude) / static_cast<double>(h.ydim));
            if (c >= 1 && c <= 4800 && r >= 1 && r <= 6000) {
                literal = static_cast<float>(raster[static_cast<std::size_t>((r - 1) * 4800 + (c - 1))]);
                ++sampled;
            }
            if (env.mesh(i, j) != literal && ++mismatches <= 3) ADD_FAILURE() << "square " << i << ", " << j;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(sampled, 0);
}

// Values that differ from sample to sample over the raster rows and columns of several tiles.
std::int16_t busyValue(int column, int row) { return static_cast<std::int16_t>((column * 7919 + row * 104729) % 9000 - 500); }

TEST(Mesh, SamplesAsTheWholeRasterWouldAfterTheTileOrTheHeaderMoves) {
    ElevationEnv env;
    const bm::TileFrame first = env.p().frame, second = bmtest::tileFrame(47.8125f, 11.25f);
    bmtest::writeElevationTile(env.dem, second, busyValue);
    bmtest::writeElevationTile(env.dem, first, busyValue);
    const std::vector<std::int16_t> raster = wholeRaster(env.dem / "W020N90.dem");
    bm::USGS(env.p());
    expectMeshAsOnTheWholeRaster(env, raster);

    // Another tile sampled from the loaded raster without a load (the elevation tile stays loaded).
    env.p().frame = second;
    expectMeshAsOnTheWholeRaster(env, raster);

    // A header of another width moves the grid by half a degree; the raster stays the one loaded.
    env.p().frame = first;
    bmtest::writeFile((env.dem / "W020N90.hdr").string(),
                      bmtest::elevationHeader(4801, 6000, -19.9958333333 - 0.5, 89.9958333333 + 0.25, 1.0 / 120.0, 1.0 / 120.0));
    bm::USGS(env.p());
    expectMeshAsOnTheWholeRaster(env, raster);
}

TEST(Mesh, SamplesTheTileAtTheRasterEdgesAndKeepsItsBlockForTheNextGeneration) {
    ElevationEnv env;
    bmtest::writeElevationTile(env.dem, env.p().frame, busyValue);
    // The raster's first column and row lie inside the tile: its west and north squares are not covered.
    bmtest::writeFile((env.dem / "W020N90.hdr").string(),
                      bmtest::elevationHeader(4800, 6000, 7.5 + 1.0, 50.625 - 0.5, 1.0 / 120.0, 1.0 / 120.0));
    const std::vector<std::int16_t> raster = wholeRaster(env.dem / "W020N90.dem");
    bm::USGS(env.p());
    expectMeshAsOnTheWholeRaster(env, raster);
    EXPECT_EQ(env.mesh(1, 1), 77.0f);

    // The same tile again needs nothing more from the file.
    fs::remove(env.dem / "W020N90.dem");
    expectMeshAsOnTheWholeRaster(env, raster);
}

TEST(Mesh, AnotherBlockFromAChangedRasterFileIsRefusedNamingTheFile) {
    ElevationEnv env;
    bmtest::writeElevationTile(env.dem, env.p().frame, sampleValue);
    bm::USGS(env.p());
    const float first = env.mesh(1, 1);
    bmtest::writeElevationTile(env.dem, env.p().frame, busyValue);   // rewritten in place
    fs::last_write_time(env.dem / "W020N90.dem", fs::last_write_time(env.dem / "W020N90.dem") + std::chrono::seconds(5));
    const bm::TileFrame loaded = env.p().frame;
    env.p().frame = bmtest::tileFrame(47.8125f, 11.25f);
    try {
        env.mesh(128, 128);   // outside the block the first tile needed
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("W020N90.dem has changed since it was loaded"), std::string::npos)
            << e.what();
    }
    env.p().frame = loaded;
    EXPECT_EQ(env.mesh(1, 1), first);   // the block held is still the raster as loaded
}

}  // namespace
