/*
 * Checks the land cover step that turns category bytes into layer counts for one tile. One table
 * drives applyLandCoverCategory square by square with scripted random draws, and checks each
 * category's layer changes, its clamping and how many draws it takes. The readLandCover tests
 * write seeded random images and compare the reader's layers and draw counts with
 * bmtest::readLandCoverWholeRows, which reads every row down to the tile's south edge. Other tests
 * cut the image short, empty it or remove it, and expect an error naming the file before any draw
 * or layer change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "common/error.h"
#include "generator/landcover.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "support/scripted_random.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// forest, city, land, water, vegetation of one square
struct Square {
    // The five layer values of one square; the defaulted == lets a whole expected square be
    // compared at once.
    std::int32_t forest = 0, city = 0, land = 0, water = 0, vegetation = 0;
    bool operator==(const Square&) const = default;
};

// g is the category byte; draws are the random values handed out in order, and each case must use
// exactly that many.
struct CategoryCase {
    int g;
    std::vector<float> draws;
    Square before, after;
};

TEST(LandCoverCategory, EachCategoryChangesItsLayersWithItsDraws) {
    // Worked cases: category 2 with draw 0.5 adds 10.5 to land, so 10 becomes 20 after truncation
    // and kMax stays kMax; category 1 adds 10 to city, 5 to 15, and clamps kMax - 3 at kMax;
    // category 5 gives vegetation 13 at draw 0.5 but 2 at 0.49; category 6 moves from adding to
    // land to setting forest between 0.67 and 0.68. Categories 0, 16, 25 and 255 change nothing
    // and draw nothing.
    const CategoryCase cases[] = {
        {1, {}, {0, 5, 20, 0, 0}, {0, 15, 6, 0, 2}},
        {1, {}, {0, kMax - 3, 3, 0, 9}, {0, kMax, 3, 0, 2}},
        {2, {0.5f}, {0, 0, 10, 0, 0}, {0, 0, 20, 0, 2}},
        {2, {0.5f}, {0, 0, -10, 0, 0}, {0, 0, 0, 0, 2}},          // -10 + 10.5 truncates to 0
        {2, {0.5f}, {0, 0, -20, 0, 0}, {0, 0, -9, 0, 2}},         // -9.5 truncates toward zero
        {2, {0.5f}, {0, 0, kMax, 0, 0}, {0, 0, kMax, 0, 2}},
        {3, {0.25f, 0.75f}, {}, {0, 0, 6, 3, 2}},
        {4, {0.5f, 0.5f}, {}, {0, 0, 8, 2, 2}},
        {5, {0.5f, 0.1f}, {}, {0, 0, 7, 0, 13}},
        {5, {0.49f, 0.1f}, {}, {0, 0, 7, 0, 2}},
        {6, {0.67f, 0.5f}, {0, 0, 14, 0, 0}, {0, 0, 26, 0, 2}},
        {6, {0.68f, 0.5f}, {0, 0, 14, 0, 0}, {13, 0, 15, 0, 1}},
        {6, {0.68f, 0.5f}, {0, 0, 2, 0, 7}, {13, 0, 5, 0, 7}},
        {7, {0.5f}, {}, {0, 0, 7, 0, 3}},
        {8, {0.5f}, {}, {0, 0, 7, 0, 14}},
        {9, {0.5f, 0.5f}, {}, {0, 0, 7, 0, 3}},
        {9, {0.25f, 0.5f}, {}, {0, 0, 7, 0, 14}},
        {10, {0.5f}, {}, {0, 0, 7, 0, 15}},
        {11, {0.5f}, {0, 0, 40, 0, -3}, {12, 0, 15, 0, 1}},
        {15, {0.5f}, {0, 0, 4, 0, 8}, {12, 0, 4, 0, 8}},
        {16, {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {17, {0.5f}, {}, {0, 0, 7, 0, 9}},
        {18, {0.5f, 0.5f}, {}, {7, 0, 7, 3, 9}},
        {19, {0.5f}, {}, {0, 0, 7, 0, 7}},
        {20, {0.5f}, {}, {0, 0, 7, 0, 6}},
        {21, {0.5f, 0.5f}, {}, {15, 0, 7, 0, 6}},
        {22, {0.5f, 0.5f}, {}, {6, 0, 7, 0, 6}},
        {23, {0.5f}, {}, {0, 0, 7, 0, 6}},
        {24, {0.5f}, {}, {0, 0, 7, 0, 10}},
        {0, {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {25, {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {255, {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.g << " land " << c.before.land);
        bm::WorkLayers layers;
        auto set = [&](int id, std::int32_t v) { layers.at(id, 3, 4) = v; };
        set(bm::kForestLayer, c.before.forest);
        set(bm::kCityLayer, c.before.city);
        set(bm::kLandLayer, c.before.land);
        set(bm::kWaterLayer, c.before.water);
        set(bm::kVegetationLayer, c.before.vegetation);
        bmtest::ScriptedRandom random;
        random.strict = true;
        for (const float r : c.draws) random.push(r);
        // The category is passed as a byte, so 255 is the largest value the function can receive.
        bm::applyLandCoverCategory(static_cast<std::uint8_t>(c.g), 3, 4, layers, random);
        const Square after{layers.at(bm::kForestLayer, 3, 4), layers.at(bm::kCityLayer, 3, 4),
                           layers.at(bm::kLandLayer, 3, 4), layers.at(bm::kWaterLayer, 3, 4),
                           layers.at(bm::kVegetationLayer, 3, 4)};
        EXPECT_EQ(after, c.after) << after.forest << " " << after.city << " " << after.land << " " << after.water
                                  << " " << after.vegetation;
        // Equal counts show that every scripted draw was used and none beyond them.
        EXPECT_EQ(random.draws, static_cast<int>(c.draws.size()));
    }
}

// Rows a whole-row read takes for a tile: down to the first row south of its south edge.
std::int64_t rowsRead(const bm::TileFrame& frame) {
    // Starts at 90.00417 and steps down 0.008333334 per row in float, counting rows until phi
    // drops below the tile's south edge; if it never does, every row of the image is needed.
    float phi = 90.00417f;
    for (std::int64_t k = 1; k <= bm::kLandCoverRows; ++k) {
        phi -= 0.008333334f;
        if (phi < frame.south) return k;
    }
    return bm::kLandCoverRows;
}

void writeRandomImage(const fs::path& path, const bm::TileFrame& frame, unsigned seed) {
    // Seeded, so the image is the same on each run; rng() % 28 gives every category from 0 to 27.
    std::mt19937 rng(seed);
    bmtest::writeLandCover(path, bmtest::landCoverWindow(frame),
                           [&rng](int, int) { return static_cast<std::uint8_t>(rng() % 28); });
}

TEST(LandCoverReader, MatchesAWholeRowReadAtTheImageEdges) {
    // Tiles at the top of the image whose pixel spans start at its first and end at its last column.
    for (const float west : {-180.0f, 176.25f}) {
        SCOPED_TRACE(west);
        bmtest::TempDir dir;
        const bm::TileFrame frame = bmtest::tileFrame(90.0f, west);
        writeRandomImage("gusgs2_0ll.img", frame, 7);
        bm::WorkLayers reader, wholeRows;
        bmtest::CountingRandom readerRandom, wholeRowsRandom;
        bm::readLandCover("gusgs2_0ll.img", frame, reader, readerRandom);
        bmtest::readLandCoverWholeRows("gusgs2_0ll.img", frame, wholeRows, wholeRowsRandom);
        // A large draw count means most pixels were classified, so equal layers prove more than an
        // agreement on doing nothing.
        EXPECT_GT(readerRandom.draws, 100000);
        EXPECT_EQ(readerRandom.draws, wholeRowsRandom.draws);
        EXPECT_TRUE(reader.layers == wholeRows.layers);
        long lastRow = 0;   // square row 256 gets the pixels of the last row read
        for (int i = 1; i <= bm::kGridSize; ++i) lastRow += reader.at(bm::kVegetationLayer, i, 256) != 0;
        EXPECT_GT(lastRow, 0);
    }
}

TEST(LandCoverReader, ImageShorterThanTheRowsTheTileNeedsFailsBeforeAnyChange) {
    bmtest::TempDir dir;
    const bm::TileFrame frame = bmtest::tileFrame(61.875f, 7.5f);
    // Bytes the reader needs: one full image row of kLandCoverColumns bytes for each row that
    // rowsRead counts.
    const std::int64_t needed = rowsRead(frame) * bm::kLandCoverColumns;
    std::mt19937 rng(3);
    bmtest::writeLandCover("gusgs2_0ll.img", bmtest::landCoverWindow(frame),
                           [&rng](int, int) { return static_cast<std::uint8_t>(rng() % 28); });
    // Truncates the image to one byte short of what the tile needs.
    fs::resize_file("gusgs2_0ll.img", static_cast<std::uintmax_t>(needed - 1));
    bm::WorkLayers layers;
    bmtest::ScriptedRandom random;
    try {
        bm::readLandCover("gusgs2_0ll.img", frame, layers, random);
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("gusgs2_0ll.img"), std::string::npos);
    }
    // No draws and untouched layers show that the size is checked before any pixel is classified.
    EXPECT_EQ(random.draws, 0);
    EXPECT_TRUE(layers.layers == bm::WorkLayers{}.layers);

    // At exactly the needed size the same call succeeds, so the margin is one byte.
    fs::resize_file("gusgs2_0ll.img", static_cast<std::uintmax_t>(needed));
    bm::readLandCover("gusgs2_0ll.img", frame, layers, random);
    EXPECT_GT(random.draws, 0);
}

TEST(LandCoverReader, SaysWhetherTheImageIsEmptyOrMissingOrWhereItEnds) {
    bmtest::TempDir dir;
    const bm::TileFrame frame = bmtest::tileFrame(50.625f, 7.5f);
    const std::int64_t needed = rowsRead(frame) * bm::kLandCoverColumns;
    struct Case {
        std::int64_t size;   // -1: no file
        std::string message;
    };
    // A missing file and an empty file give the same message; a short file gives the byte count
    // where it ends.
    const Case cases[] = {
        {-1, "Land cover image gusgs2_0ll.img is empty or missing"},
        {0, "Land cover image gusgs2_0ll.img is empty or missing"},
        {1, "Land cover image gusgs2_0ll.img ends at byte 1, before the rows this tile needs"},
        {needed - 1, "Land cover image gusgs2_0ll.img ends at byte " + std::to_string(needed - 1) +
                         ", before the rows this tile needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        fs::remove("gusgs2_0ll.img");
        if (c.size >= 0) bmtest::SparseFile("gusgs2_0ll.img", c.size);
        bm::WorkLayers layers;
        bmtest::ScriptedRandom random;
        try {
            bm::readLandCover("gusgs2_0ll.img", frame, layers, random);
            ADD_FAILURE() << "no error";
        } catch (const bm::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(fs::exists("gusgs2_0ll.img"));   // a missing image is created empty
        EXPECT_EQ(random.draws, 0);
    }
}

// A tile near the south pole at -84.375 needs the rows from the top of the image down to its south
// edge, which is nearly the whole image; one byte short still fails.
TEST(LandCoverReader, TileFarSouthStillNeedsTheRowsAboveIt) {
    bmtest::TempDir dir;
    const bm::TileFrame frame = bmtest::tileFrame(-84.375f, 7.5f);
    bmtest::SparseFile("gusgs2_0ll.img", rowsRead(frame) * bm::kLandCoverColumns - 1);
    bm::WorkLayers layers;
    bmtest::ScriptedRandom random;
    EXPECT_THROW(bm::readLandCover("gusgs2_0ll.img", frame, layers, random), bm::Error);
}

// The reader against the literal whole-row read, with every pixel the tile can see holding a random
// category: the same layers after the same number of draws.
struct ReaderTile {
    const char* name;
    float north, west;
};

class LandCoverReaderAgrees : public ::testing::TestWithParam<ReaderTile> {};

TEST_P(LandCoverReaderAgrees, WithTheWholeRowRead) {
    bmtest::TempDir dir;
    const bm::TileFrame frame = bmtest::tileFrame(GetParam().north, GetParam().west);
    writeRandomImage("gusgs2_0ll.img", frame, 11);
    auto reader = std::make_unique<bm::WorkLayers>(), wholeRows = std::make_unique<bm::WorkLayers>();
    bmtest::CountingRandom readerRandom, wholeRowsRandom;
    bm::readLandCover("gusgs2_0ll.img", frame, *reader, readerRandom);
    bmtest::readLandCoverWholeRows("gusgs2_0ll.img", frame, *wholeRows, wholeRowsRandom);
    EXPECT_GT(readerRandom.draws, 100000);
    EXPECT_EQ(readerRandom.draws, wholeRowsRandom.draws);
    EXPECT_TRUE(reader->layers == wholeRows->layers);
}

// Four tiles in different latitude bands and on both sides of the equator and the zero meridian;
// the lambda turns each tile name into the test name, such as WithTheWholeRowRead/VMR03N18.
INSTANTIATE_TEST_SUITE_P(FourTiles, LandCoverReaderAgrees,
                         ::testing::Values(ReaderTile{"VMR03N18", 50.625f, 7.5f}, ReaderTile{"VMR09N01", 2.8125f, 30.0f},
                                           ReaderTile{"VMR06S12", -33.75f, 18.75f},
                                           ReaderTile{"VMR77N15", 42.1875f, -75.0f}),
                         [](const ::testing::TestParamInfo<ReaderTile>& info) { return std::string(info.param.name); });

}  // namespace
