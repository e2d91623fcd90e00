#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/tile_fixture.h"
#include "tile/tile_model.h"

namespace {

// Radians whose conversion to degrees (through the float factor, rounded to float) gives `degrees`.
double radiansFor(float degrees) {
    const double factor = static_cast<double>(57.29578f);
    double r = static_cast<double>(degrees) / factor;
    for (int step = 0; step < 64 && static_cast<float>(r * factor) != degrees; ++step)
        r = std::nextafter(r, static_cast<float>(r * factor) < degrees ? 1e9 : -1e9);
    EXPECT_EQ(static_cast<float>(r * factor), degrees);
    return r;
}

TEST(TileModel, TileNames) {
    struct Case {
        int column, row;
        const char* name;
    };
    const Case cases[] = {
        {3, 18, "VMR03N18"}, {0, 0, "VMR00S00"}, {95, -31, "VMR95S31"}, {5, 7, "VMR05N07"},
        {10, -1, "VMR10S01"}, {1, 1, "VMR01N01"}, {47, 32, "VMR47N32"}, {9, -10, "VMR09S10"},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::tileNameFor(c.column, c.row), c.name);
}

TEST(TileModel, PositionToSquare) {
    const bm::TileFrame f = bmtest::frameVMR03N18();
    const float w = f.squareWidth, h = f.squareHeight;
    // Offsets in squares east of the west edge / south of the north edge, and the expected result.
    struct Case {
        float squares;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0.0f, 1},   {0.5f, 1},    {1.5f, 2},    {127.5f, 128}, {254.5f, 255}, {255.5f, 256},
        {256.5f, 0}, {300.0f, 0},  {-0.5f, 0},   {-1.5f, 0},    {-2.5f, -1},   {-10.5f, -9},
    };
    for (const auto& c : cases) {
        std::int32_t column = 99, row = 99;
        bm::COOR2TEX(f, radiansFor(f.west + c.squares * w), radiansFor(f.north - c.squares * h), column, row);
        EXPECT_EQ(column, c.expected) << c.squares;
        EXPECT_EQ(row, c.expected) << c.squares;
    }
}

TEST(TileModel, PositionDegreesAreHeldAsFloatsBeforeTheyArePlaced) {
    // A quarter of a float step north of the north edge and west of the west edge: held as floats,
    // the degrees are the edges themselves, square 1; unrounded they would lie outside, square 0.
    const bm::TileFrame f = bmtest::frameVMR03N18();
    const double factor = static_cast<double>(57.29578f);
    const double north = static_cast<double>(f.north) + (std::nextafter(f.north, 90.0f) - f.north) / 4.0;
    const double west = static_cast<double>(f.west) - (f.west - std::nextafter(f.west, -180.0f)) / 4.0;
    const double latitude = north / factor, longitude = west / factor;
    ASSERT_GT(latitude * factor, static_cast<double>(f.north));
    ASSERT_LT(longitude * factor, static_cast<double>(f.west));
    std::int32_t column = 99, row = 99;
    bm::COOR2TEX(f, longitude, latitude, column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
}

TEST(TileModel, SquareCentreToPositionAndBack) {
    const bm::TileFrame f = bmtest::frameVMR03N18();
    double lon = 0.0, lat = 0.0;
    bm::TEX2COOR(f, 1, 1, lon, lat);
    EXPECT_EQ(lon, 7.5 + 0.5 * static_cast<double>(f.squareWidth));
    EXPECT_EQ(lat, 50.625 - 0.5 * static_cast<double>(f.squareHeight));

    const double toRadians = 1.0 / static_cast<double>(57.29578f);
    for (auto [c, r] : {std::pair{1, 1}, {2, 255}, {128, 77}, {256, 256}}) {
        bm::TEX2COOR(f, c, r, lon, lat);
        std::int32_t column = 0, row = 0;
        bm::COOR2TEX(f, lon * toRadians, lat * toRadians, column, row);
        EXPECT_EQ(column, c);
        EXPECT_EQ(row, r);
    }
}

TEST(TileModel, WithoutASquareSizeNoPositionIsInTheGrid) {
    bm::TileFrame f;   // as at program start: no tile, square size 0
    f.west = 7.5f;
    f.north = 50.625f;
    for (float dx : {-1.0f, 0.0f, 1.0f}) {
        std::int32_t column = 1, row = 1;
        bm::COOR2TEX(f, radiansFor(7.5f + dx), radiansFor(50.625f - dx), column, row);
        EXPECT_FALSE(bm::inGrid(column, 1)) << dx;
        EXPECT_FALSE(bm::inGrid(1, row)) << dx;
    }
    double lon = 0.0, lat = 0.0;
    bm::TEX2COOR(f, 100, 200, lon, lat);
    EXPECT_EQ(lon, 7.5);
    EXPECT_EQ(lat, 50.625);
}

}  // namespace
