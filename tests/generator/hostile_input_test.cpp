// Hostile source geodata: text tables, the vegetation list and the elevation header are read up to
// what reads, clamped where they add up, or reported; never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "common/error.h"
#include "generator/elevation_tiles.h"
#include "generator/landcover.h"
#include "generator/source_readers.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"

namespace {

// Largest int32 value; the layer sums stop here instead of wrapping, and the expectations below
// rely on that.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Each record adds its fields to square (5,6), so the 30001 records that land sum per field: 99999
// × 30001 = 3,000,069,999 passes kMax and is clamped, while -9999 × 30001 = -299,969,999 still
// fits and is kept exactly.
TEST(HostileGeodata, TextTableCountsSaturateAndOddLinesEndTheTable) {
    const auto frame = bmtest::tileFrame(50.625f, 7.5f);
    double lon = 0.0, lat = 0.0;
    bmtest::squareRadians(frame, 5, 6, lon, lat);
    const std::string big = bmtest::tableRecord(lon, lat, {99999, 99999, -9999, 99999, 99999, 99999});
    std::string table;
    // 30000 copies already push the 99999 fields past kMax, since 99999 × 30000 = 2,999,970,000.
    for (int k = 0; k < 30000; ++k) table += big + "\r\n";
    table += "99999999999999999999999999999999999999\r\n" + big + "\r\n";   // far off the tile, then once more
    auto layers = std::make_unique<bm::WorkLayers>();
    // Starting five below kMax, the first record already saturates the forest layer.
    layers->at(bm::kForestLayer, 5, 6) = kMax - 5;
    std::istringstream in(table);
    bm::addTextTable(in, frame, *layers);
    EXPECT_EQ(layers->at(bm::kForestLayer, 5, 6), kMax);
    // The factor 30001 shows the line of nines was passed over and reading went on to the last
    // record.
    EXPECT_EQ(layers->at(bm::kCityLayer, 5, 6), -9999 * 30001);
    EXPECT_EQ(layers->at(bm::kLandLayer, 5, 6), kMax);

    // Positions far off the globe or blank fields land nowhere; the tab line ends the list.
    std::istringstream veg(bmtest::vegetationRecord(30.0, -30.0, 7) + "\n" + std::string(34, ' ') + "\n" +
                           bmtest::vegetationRecord(lon, lat, -9999) + "\n\t\n" +
                           bmtest::vegetationRecord(lon, lat, 3) + "\n");
    // Of the five lines only the third lands in the tile: the first has a position outside the
    // globe's range, the second has blank fields, and the tab line before the last record ends the
    // list.
    auto vegLayers = std::make_unique<bm::WorkLayers>();
    bm::addVegetationList(veg, frame, *vegLayers);
    // Square (5,6) keeps the value of the -9999 record, so the record with 3 after the tab line
    // did not change it.
    EXPECT_EQ(vegLayers->at(bm::kVegetationLayer, 5, 6), -9999);
    EXPECT_EQ(vegLayers->at(bm::kVegetationLayer, 6, 7), -9999);
}

// A reported value throws bm::Error and leaves the header as it was. Values that are only odd are
// read without an error: a tiny XDIM, a negative YDIM, keys with no value, or an overlong key
// line.
TEST(HostileGeodata, ElevationHeaderValuesReadOrAreReportedWithTheHeaderUnchanged) {
    struct Case {
        std::string text;
        bool reported;
    };
    const Case cases[] = {
        {"NROWS    99999999999\n", true},
        {"NCOLS    -\n", true},
        {"ULXMAP     1e10\n", true},
        {"XDIM       0.0000000000000000000000001\nYDIM       -5\n", false},
        {"NROWS\nNCOLS\nXDIM\n", false},   // blank fields read 0
        {std::string(10000, 'N') + "\n\t\t\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        bm::ElevationHeader header;
        // A known value that an error case must not overwrite, so the check after the throw can
        // detect a partly applied header.
        header.nrows = 6000;
        std::istringstream in(c.text);
        if (c.reported) {
            EXPECT_THROW(bm::readElevationHeader(in, header, "x.hdr"), bm::Error);
            EXPECT_EQ(header.nrows, 6000);
        } else {
            EXPECT_NO_THROW(bm::readElevationHeader(in, header, "x.hdr"));
        }
    }
    // No tile stem exists for coordinates beyond the globe's range or for NaN; the empty optional
    // converts to false.
    EXPECT_FALSE(bm::elevationTileStem(1.0e30f, -1.0e30f));
    EXPECT_FALSE(bm::elevationTileStem(std::numeric_limits<float>::quiet_NaN(), 10.0f));
}

// A directory or a pipe in a raster file's place is reported; a pipe is never waited on.
TEST(HostileGeodata, RasterFilesThatAreDirectoriesOrPipesAreReported) {
    bmtest::Env env;
    const auto frame = bmtest::tileFrame(50.625f, 7.5f);
    auto layers = std::make_unique<bm::WorkLayers>();
    bm::Ranmar random;
    const std::function<void()> makers[] = {
        [] { std::filesystem::create_directory("gusgs2_0ll.img"); },
        [] { ASSERT_EQ(::mkfifo("gusgs2_0ll.img", 0600), 0); },
    };
    for (const auto& make : makers) {
        // Clears what the previous maker left, so the pipe is not created on top of the directory.
        std::filesystem::remove("gusgs2_0ll.img");
        make();
        try {
            bm::readLandCover("gusgs2_0ll.img", frame, *layers, random);
            ADD_FAILURE() << "no error";
        } catch (const bm::Error& e) {
            EXPECT_EQ(std::string(e.what()), "gusgs2_0ll.img: not a regular file, not read");
        }
    }

    env.p().frame = frame;
    env.p().generator.elevationDirRead = true;
    bmtest::writeFile("W020N90.hdr", bmtest::elevationHeader(4800, 6000, -19.99, 89.99, 1.0 / 120.0, 1.0 / 120.0));
    std::filesystem::create_directory("W020N90.dem");
    // The .dem is a directory, so reading stops with an error, and the 4800 columns from
    // W020N90.hdr are not kept in the program's state.
    EXPECT_THROW(bm::USGS(env.p()), bm::Error);
    EXPECT_EQ(env.p().generator.elevation.header.ncols, 0);
}

}  // namespace
