/*
 * Tests the readers that fill the work layers from the source files. The helpers place each record
 * at a square of one tile frame, and `counts` reads back the six count layers starting at
 * kForestLayer. The text table and vegetation list are fed through string streams into a fresh
 * WorkLayers. The readSources tests run in a fixture directory and check the debug lines, the
 * files created and the errors thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "common/error.h"
#include "common/fields.h"
#include "generator/source_readers.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "support/scripted_random.h"

namespace {

namespace fs = std::filesystem;

// Every record goes through this one frame, so the square a test names is the square the reader
// finds.
const bm::TileFrame kFrame = bmtest::tileFrame(50.625f, 7.5f);

// Turns the square's position in kFrame into coordinates and formats a table record carrying the
// six counts.
std::string record(int column, int row, const std::array<std::int32_t, 6>& counts) {
    double longitude = 0.0, latitude = 0.0;
    bmtest::squareRadians(kFrame, column, row, longitude, latitude);
    return bmtest::tableRecord(longitude, latitude, counts);
}

// Same as record, but builds a vegetation list line that carries one code.
std::string vegetation(int column, int row, std::int32_t code) {
    double longitude = 0.0, latitude = 0.0;
    bmtest::squareRadians(kFrame, column, row, longitude, latitude);
    return bmtest::vegetationRecord(longitude, latitude, code);
}

// Reads the six layers in order from kForestLayer, so the result lines up with the six counts of a
// record.
std::array<std::int32_t, 6> counts(const bm::WorkLayers& layers, int column, int row) {
    std::array<std::int32_t, 6> values{};
    for (int k = 0; k < 6; ++k) values[static_cast<std::size_t>(k)] = layers.at(bm::kForestLayer + k, column, row);
    return values;
}

TEST(TextTable, AddsTheCountsOfRecordsInTheTileUntilTheFirstUnreadableRecord) {
    double longitude = 0.0, latitude = 0.0;
    bmtest::squareRadians(kFrame, 30, 40, longitude, latitude);
    // Without decimal points the position fields carry eight implied decimals.
    const std::string noPoint = bm::formatInt(std::llround(longitude * 1e8), 12) +
                                bm::formatInt(std::llround(latitude * 1e8), 12) + "    7";
    // Square (10, 20) sums both records, negatives included: {1+10, 2-20, 3, 4, 5, 6+5} gives {11,
    // -18, 3, 4, 5, 11}. Columns 0 and 257 fall outside the grid and are skipped without ending
    // the read. The record cut to 40 characters plus "x4" is unreadable, so neither it nor the one
    // after it is added.
    const std::string table = record(10, 20, {1, 2, 3, 4, 5, 6}) + "\r\n" +
                              record(10, 20, {10, -20, 0, 0, 0, 5}) + "\r\n" +
                              record(0, 20, {1, 1, 1, 1, 1, 1}) + "\r\n" +     // west of the grid
                              record(257, 20, {1, 1, 1, 1, 1, 1}) + "\r\n" +   // east of it
                              noPoint + "\r\n" +                               // short line: counts 2-6 blank
                              record(60, 60, {99999, 0, 0, 0, 0, 0}) + "\r\n" +
                              record(70, 70, {1, 2, 3, 4, 5, 6}).substr(0, 40) + "x4" + "\r\n" +
                              record(80, 80, {1, 1, 1, 1, 1, 1}) + "\r\n";
    bm::WorkLayers layers;
    // Starting five below the int32 maximum means adding 99999 shows the sum held at the maximum
    // instead of wrapping.
    layers.at(bm::kForestLayer, 60, 60) = std::numeric_limits<std::int32_t>::max() - 5;
    std::istringstream in(table);
    bm::addTextTable(in, kFrame, layers);
    EXPECT_EQ(counts(layers, 10, 20), (std::array<std::int32_t, 6>{11, -18, 3, 4, 5, 11}));
    EXPECT_EQ(counts(layers, 30, 40), (std::array<std::int32_t, 6>{7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(layers.at(bm::kForestLayer, 60, 60), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(counts(layers, 70, 70), (std::array<std::int32_t, 6>{}));
    EXPECT_EQ(counts(layers, 80, 80), (std::array<std::int32_t, 6>{}));
    // The nonzero cells across the six layers are six at (10, 20), one at (30, 40) and one at (60,
    // 60).
    long touched = 0;
    for (int k = 1; k <= 6; ++k)
        for (const auto v : layers.layer(k)) touched += v != 0;
    EXPECT_EQ(touched, 6 + 1 + 1);
}

TEST(VegetationList, SetsTheSquareAndFillsEmptyNeighboursInsideTheTile) {
    // Text after the (1, 1) record is ignored, and "garbage" stops the read, so (50, 50) is never
    // set. Code 0 at (200, 200) overwrites the preset 9.
    const std::string list = vegetation(100, 100, 5) + "\n" + vegetation(101, 100, 7) + "\n" +
                             vegetation(1, 1, 3) + "  trailing text is not read\n" +
                             vegetation(200, 200, 0) + "\n" + "garbage\n" + vegetation(50, 50, 4) + "\n";
    bm::WorkLayers layers;
    layers.at(bm::kVegetationLayer, 200, 200) = 9;
    std::istringstream in(list);
    bm::addVegetationList(in, kFrame, layers);
    auto veg = [&](int i, int j) { return layers.at(bm::kVegetationLayer, i, j); };
    EXPECT_EQ(veg(100, 100), 5);
    EXPECT_EQ(veg(101, 100), 7);   // its own square always takes the code
    EXPECT_EQ(veg(101, 101), 5);   // a neighbour keeps the first code that reached it
    EXPECT_EQ(veg(102, 101), 7);
    EXPECT_EQ(veg(1, 1), 3);
    EXPECT_EQ(veg(2, 2), 3);
    EXPECT_EQ(veg(200, 200), 0);
    EXPECT_EQ(veg(50, 50), 0);     // after the unreadable line
    long set = 0;
    for (const auto v : layers.layer(bm::kVegetationLayer)) set += v != 0;
    // The overlapping 3x3 blocks around (100, 100) and (101, 100) cover 4 x 3 = 12 squares. The
    // corner square (1, 1) covers 4.
    EXPECT_EQ(set, 8 + 4 + 4);     // the corner fills three neighbours only; code 0 fills none
}

// With no source selected, nothing is logged and the fixture directory stays empty.
TEST(ReadSources, NothingSelectedReadsNothing) {
    bmtest::Env env;
    env.p().frame = kFrame;
    bmtest::ScriptedRandom random;
    random.strict = true;
    bm::readSources(env.p(), random);
    EXPECT_TRUE(env.window.debugLines.empty());
    EXPECT_TRUE(fs::is_empty(env.dir.path()));
}

// Every source except land cover is selected. The expected debug lines give the read order, and
// the tables with no file are created empty.
TEST(ReadSources, ReadsTheSelectedTablesAndListInOrderCreatingMissingFiles) {
    bmtest::Env env;
    env.p().frame = kFrame;
    for (const bm::SourceFile& source : bm::kSourceFiles) env.p().generator.sources.*source.selected = true;
    env.p().generator.sources.landCover = false;
    bmtest::writeFile("TextUsae.dat", record(10, 20, {1, 2, 3, 4, 5, 6}) + "\r\n");
    bmtest::writeFile("Textenc.dat", record(10, 20, {1, 0, 0, 0, 0, 0}) + "\r\n");
    bmtest::writeFile("Veg.txt", vegetation(10, 20, 12) + "\r\n");
    bmtest::ScriptedRandom random;
    random.strict = true;
    bm::readSources(env.p(), random);
    const std::vector<std::string> expected = {
        " Reading Encarta Text", " Reading Text", " Reading Textbw", " Reading Textbays", " Reading Textbayw",
        " Reading TextNord", " Reading Textnrws", " Reading TextSH", " Reading TextOst", " Reading TextIber",
        " Reading TextFrance", " Reading TextGB", " Reading TextIt", " Reading TextAfr", " Reading TextMe",
        " Reading TextEuro", " Reading TextUSAw", " Reading TextUSAe", " Reading TextUSAc", " Reading Vegetation"};
    EXPECT_EQ(env.window.debugLines, expected);
    for (const char* name : {"Text.dat", "Textbw.dat", "TextMe.dat", "TextUSAw.dat", "TextUSAc.dat"}) {
        EXPECT_TRUE(fs::exists(name)) << name;
        EXPECT_EQ(fs::file_size(name), 0u) << name;
    }
    // TextUSAe's {1,2,3,4,5,6} plus the Encarta table's {1,0,0,0,0,0} gives {2,2,3,4,5,6}.
    EXPECT_EQ(counts(env.p().layers, 10, 20), (std::array<std::int32_t, 6>{2, 2, 3, 4, 5, 6}));
    EXPECT_EQ(env.p().layers.at(bm::kVegetationLayer, 10, 20), 12);
    // Land cover was deselected, so its image is neither read nor created.
    EXPECT_FALSE(fs::exists("gusgs2_0ll.img"));
}

// The missing image ends the read after its " Reading LL" line. Vegetation, which comes later,
// leaves the square at 0, and no random value is drawn.
TEST(ReadSources, MissingLandCoverImageStopsAfterItsLineNamingTheFile) {
    bmtest::Env env;
    env.p().frame = kFrame;
    bm::SourceSelection& sources = env.p().generator.sources;
    sources.readText = sources.landCover = sources.vegetation = true;
    bmtest::writeFile("Text.dat", record(10, 20, {1, 0, 0, 0, 0, 0}) + "\r\n");
    bmtest::writeFile("Veg.txt", vegetation(10, 20, 12) + "\r\n");
    bmtest::ScriptedRandom random;
    try {
        bm::readSources(env.p(), random);
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("gusgs2_0ll.img"), std::string::npos);
    }
    EXPECT_EQ(env.window.debugLines, (std::vector<std::string>{" Reading Text", " Reading LL"}));
    EXPECT_TRUE(fs::exists("gusgs2_0ll.img"));
    EXPECT_EQ(random.draws, 0);
    EXPECT_EQ(env.p().layers.at(bm::kVegetationLayer, 10, 20), 0);
}

}  // namespace
