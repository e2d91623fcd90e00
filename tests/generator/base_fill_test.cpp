/*
 * Checks that bm::baseFill gives every grid square a class, either one fixed class with no draws
 * or one class rule per square fed a palm distance built from the tile's north edge, the square's
 * elevation and its poleward neighbour, and that squares whose whole window is sea are cleared to
 * 0. It also covers sampling elevations from a DEM tile and loading that tile. Each test builds a
 * FillEnv, picks a fill mode and a random source, runs the fill and then counts classes in the
 * grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/error.h"
#include "generator/base_fill.h"
#include "generator/class_rules.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "support/scripted_random.h"

namespace {

namespace fs = std::filesystem;

// Shorthand fill modes shared by several tests below.
constexpr bm::FillMode kFields = bm::FillMode::random(bm::RandomFill::Fields);
constexpr bm::FillMode kPlains = bm::FillMode::random(bm::RandomFill::Plains);

// With the default north edge of 50.625 on level ground and a palm limit of 45, every square gets
// X = 5.625. The elevation directory is created empty in the temporary directory and flagged as
// read.
struct FillEnv : bmtest::Env {
    explicit FillEnv(float north = 50.625f) {
        p().frame = bmtest::tileFrame(north, 7.5f);
        p().layers.layer(bm::kElevationLayer).fill(0);
        p().characteristics.palmLimit = 45.0f;
        p().generator.elevationDir = (dir.path() / "dem").string();
        p().generator.elevationDirRead = true;
        fs::create_directories(dir.path() / "dem");
    }
    // The first index is the column and the second the row, so (5, 4) is the square just north of
    // (5, 5).
    std::int32_t& elevation(int i, int j) { return p().layers.at(bm::kElevationLayer, i, j); }
    long count(int cls) const { return std::count(program->grid.cells.begin(), program->grid.cells.end(), cls); }
};

// Draws that always take the first exit of a rule: ACKER gives 36 (X < 0) or 31, PLAIN 32 or 5.
bmtest::ScriptedRandom firstExit() {
    bmtest::ScriptedRandom random;
    random.fallback = 0.01f;
    return random;
}

TEST(BaseFill, OneClassFillsEverySquareWithoutDrawsOrSeaTest) {
    // The class is the mode's low byte: 300 & 0xFF gives 44. The whole tile is sea, yet every
    // square keeps the class, so one-class mode skips the sea test.
    for (const int mode : {12, 0, 300}) {
        FillEnv env;
        env.p().layers.layer(bm::kElevationLayer).fill(bm::kSeaElevation);
        env.p().generator.fillMode = bm::FillMode::oneClass(mode);
        bmtest::ScriptedRandom random;
        // A strict script with nothing pushed turns any draw into a failure, so the count of 0 is
        // checked twice over.
        random.strict = true;
        bm::baseFill(env.p(), random);
        EXPECT_EQ(env.count(mode & 0xFF), bm::kSquareCount) << mode;
        EXPECT_EQ(random.draws, 0);
    }
}

TEST(BaseFill, OneClassFillStillSamplesElevationsWhenUsgsIsChecked) {
    FillEnv env;
    // All squares start unsampled; after the fill each holds 0, so sampling ran even though no
    // class rule did.
    env.p().layers.layer(bm::kElevationLayer).fill(bm::kNotSampled);
    bm::ElevationHeader& h = env.p().generator.elevation.header;   // covers the tile; raster never read
    h.ulxmap = 0.0f;
    h.ulymap = 60.0f;
    // One raster cell per 1/120 degree.
    h.xdim = h.ydim = 1.0f / 120.0f;
    env.p().generator.sources.usgs = true;
    env.p().generator.fillMode = bm::FillMode::oneClass(12);
    bmtest::ScriptedRandom random;
    random.strict = true;
    bm::baseFill(env.p(), random);
    const auto& elevations = env.p().layers.layer(bm::kElevationLayer);
    EXPECT_EQ(std::count(elevations.begin(), elevations.end(), 0), bm::kSquareCount);
    EXPECT_EQ(env.count(12), bm::kSquareCount);
}

TEST(BaseFill, EachRandomFillCallsItsRule) {
    struct Case {
        bm::RandomFill fill;
        bm::ClassRule rule;
    };
    const Case cases[] = {{bm::RandomFill::Fields, bm::ACKER}, {bm::RandomFill::Desert, bm::DESERT},
                          {bm::RandomFill::Forest, bm::WOOD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        FillEnv env;
        env.p().generator.fillMode = bm::FillMode::random(c.fill);
        bmtest::CountingRandom random;
        bm::baseFill(env.p(), random);
        // Square (1, 1) is the first one filled: palm distance 50.625 - 45 on level ground.
        bmtest::CountingRandom expectedRandom;
        std::int32_t expected = 0;
        c.rule(5.625f, expected, 0.0f, env.p().characteristics, expectedRandom);
        EXPECT_EQ(env.p().grid.at(1, 1), expected);
    }
}

TEST(BaseFill, RandomPlainsDrawsForEverySquareBeforeThePlainsRule) {
    for (const bool meadow : {false, true}) {
        FillEnv env;
        env.p().generator.fillMode = kPlains;
        env.p().characteristics.meadowTypeGrass = meadow;
        auto random = firstExit();
        bm::baseFill(env.p(), random);
        EXPECT_EQ(env.count(meadow ? 94 : 5), bm::kSquareCount);
        // Plains draws once per square for the meadow choice, and once more when it is off.
        EXPECT_EQ(random.draws, (meadow ? 1 : 2) * bm::kSquareCount);
        // ruleResult keeps the class of the last square filled.
        EXPECT_EQ(env.p().generator.ruleResult, meadow ? 94 : 5);
    }
}

TEST(BaseFill, PalmDistanceUsesTheNorthEdgeTheElevationAndThePolewardNeighbour) {
    struct Case {
        const char* name;
        float north;
        std::int32_t above, square, below;   // elevation layer at rows 4, 5, 6 of column 5
        int cls;                             // 36: X < 0, 31: X >= 0
    };
    // Traced with the default equivalent height of 100: 40.78125 + 422 / 100 = 45.00125, so X =
    // 0.00125 and ACKER gives 31; a poleward square at 1000 m subtracts (1000 - 422) / 400 and X
    // turns negative. Sea counts as -4 degrees: 5.625 - 4 stays positive, but 3.75 - 4 does not.
    const Case cases[] = {
        {"north of the palm line", 50.625f, 0, 0, 0, 31},
        {"south of the palm line", 40.78125f, 0, 0, 0, 36},
        {"raised above it", 40.78125f, 422, 422, 422, 31},
        {"steep poleward slope", 40.78125f, 1000, 422, 422, 36},
        {"southern tile looks south", -40.78125f, 422, 422, 1000, 36},
        {"southern tile, slope behind", -40.78125f, 1000, 422, 422, 31},
        {"unsampled counts as 0", 40.78125f, 422, bm::kNotSampled, 422, 36},
        {"sea counts as -400 m", 50.625f, 0, bm::kSeaElevation, 0, 31},
        {"deep enough for the sea to matter", 48.75f, 0, bm::kSeaElevation, 0, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillEnv env(c.north);
        env.p().generator.fillMode = kFields;
        // The north tile looks at row 4 as its poleward neighbour and the southern tile at row 6.
        env.elevation(5, 4) = c.above;
        env.elevation(5, 5) = c.square;
        env.elevation(5, 6) = c.below;
        auto random = firstExit();
        bm::baseFill(env.p(), random);
        EXPECT_EQ(env.p().grid.at(5, 5), c.cls);
        EXPECT_EQ(env.elevation(5, 5), c.square);   // without "USGS" nothing is sampled
    }
}

TEST(BaseFill, SeaTestClearsSquaresWhoseWholeWindowIsSea) {
    FillEnv env;
    env.p().layers.layer(bm::kElevationLayer).fill(bm::kSeaElevation);
    env.elevation(3, 3) = 5;
    env.elevation(256, 100) = 5;
    env.p().generator.fillMode = kFields;
    auto random = firstExit();
    bm::baseFill(env.p(), random);
    EXPECT_EQ(env.p().grid.at(1, 1), 0);    // corner window: columns 1-2, rows 1-2
    EXPECT_EQ(env.p().grid.at(2, 2), 31);   // its window holds the land square (3, 3)
    EXPECT_EQ(env.p().grid.at(3, 3), 31);
    EXPECT_EQ(env.p().grid.at(255, 101), 31);
    // Land at (3, 3) keeps the 3 x 3 block of columns and rows 2 to 4; land at (256, 100) sits on
    // the east edge, so only columns 255 and 256 of rows 99 to 101 are kept: 9 + 6.
    EXPECT_EQ(env.count(31), 9 + 6);
    EXPECT_EQ(env.count(0), bm::kSquareCount - 15);
}

TEST(ElevationSampling, SamplesOnlyUnsampledSquaresAndCarriesTheWorkingElevation) {
    FillEnv env(90.0f);   // row 1 lies less than one raster row south of the raster's top: not sampled
    bmtest::writeElevationTile(env.dir.path() / "dem", env.p().frame,
                               [](int, int) { return static_cast<std::int16_t>(bm::kSeaElevation); });
    env.p().generator.sources.usgs = true;
    bm::loadElevationTile(env.p());
    auto& elevations = env.p().layers.layer(bm::kElevationLayer);

    elevations.fill(bm::kNotSampled);
    // A square that already holds an elevation is left alone.
    env.elevation(7, 7) = 555;
    // Square (1, 1) cannot be sampled, so it takes this value.
    env.p().generator.workingElevation = 123.0f;
    bm::sampleElevations(env.p());   // Use GeoData off: nothing
    EXPECT_EQ(env.elevation(1, 2), bm::kNotSampled);
    env.p().useGeoData = true;
    bm::sampleElevations(env.p());
    EXPECT_EQ(env.elevation(1, 1), 123);   // the working elevation as it stood
    EXPECT_EQ(env.elevation(1, 2), bm::kSeaElevation);
    EXPECT_EQ(env.elevation(2, 1), bm::kSeaElevation);   // left by square (1, 256)
    EXPECT_EQ(env.elevation(7, 7), 555);

    // Without Use GeoData the base fill samples as it goes: every sea window but the last one still
    // holds a square not visited yet.
    elevations.fill(bm::kNotSampled);
    env.p().useGeoData = false;
    env.p().generator.fillMode = kFields;
    auto random = firstExit();
    bm::baseFill(env.p(), random);
    EXPECT_EQ(std::count(elevations.begin(), elevations.end(), bm::kSeaElevation), bm::kSquareCount);
    // Only (256, 256) is cleared, since by then every square in its window is sea.
    EXPECT_EQ(env.count(0), 1);
    EXPECT_EQ(env.p().grid.at(256, 256), 0);
}

TEST(ElevationTileLoad, LoadsOnceAndMarksTheTileLoadedWhateverItFound) {
    FillEnv env(-59.0625f);   // no elevation tile this far south
    // Without USGS checked the call does nothing, not even set the flag.
    bm::loadElevationTile(env.p());
    EXPECT_FALSE(env.p().elevationLoaded);   // "USGS" not checked
    env.p().generator.sources.usgs = true;
    bm::loadElevationTile(env.p());
    // The second call finds the tile loaded and neither reads nor reports again.
    bm::loadElevationTile(env.p());
    EXPECT_TRUE(env.p().elevationLoaded);
    EXPECT_EQ(env.window.debugLines, std::vector<std::string>{" Reading USGS DEM"});
    // Nothing was found this far south, yet the flag is set, so later calls will not try again.
    EXPECT_EQ(env.window.outputLines, std::vector<std::string>{" USGS could not be read"});
}

TEST(ElevationTileLoad, FailedLoadLeavesTheTileUnloaded) {
    FillEnv env;
    // A header holding only a column count makes the load throw instead of reporting and carrying
    // on.
    bmtest::writeFile((env.dir.path() / "dem" / "W020N90.hdr").string(), "NCOLS      4800\n");
    env.p().generator.sources.usgs = true;
    EXPECT_THROW(bm::loadElevationTile(env.p()), bm::Error);
    EXPECT_FALSE(env.p().elevationLoaded);
}

}  // namespace
