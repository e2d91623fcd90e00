#include "generator/classification_pass.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "support/fixture.h"
#include "support/scripted_random.h"

namespace {

using bm::kCityLayer;
using bm::kCountLayer2;
using bm::kElevationLayer;
using bm::kForestLayer;
using bm::kLandLayer;
using bm::kVegetationLayer;
using bm::kWaterLayer;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

void setCounts(bm::WorkLayers& layers, int i, int j, std::array<std::int32_t, 6> counts) {
    for (int k = 0; k < 6; ++k) layers.at(k + 1, i, j) = counts[static_cast<std::size_t>(k)];
}

// ---- Gap fill ----------------------------------------------------------------------------------

TEST(GapFill, OneSquareAndTwoSquareRulesFillFromTheRowInPlace) {
    struct Case {
        const char* name;
        bool greatLakes;
        std::int32_t col6, col7;   // forest layer of the two empty squares after the fill
    };
    // Row 3: forest 10 in column 5, nothing in 6 and 7, forest 20 in column 8. Column 6 takes the
    // two-square rule (5 and 8), column 7 then the one-square rule with its filled west neighbour.
    const Case cases[] = {{"two-square rule on", false, 15, 17}, {"Great Lakes: one-square rule only", true, 0, 0}};
    for (const Case& c : cases) {
        auto layers = std::make_unique<bm::WorkLayers>();
        layers->at(kForestLayer, 5, 3) = 10;
        layers->at(kForestLayer, 8, 3) = 20;
        bm::gapFill(*layers, c.greatLakes);
        EXPECT_EQ(layers->at(kForestLayer, 6, 3), c.col6) << c.name;
        EXPECT_EQ(layers->at(kForestLayer, 7, 3), c.col7) << c.name;
        EXPECT_EQ(layers->at(kForestLayer, 5, 3), 10) << c.name;
    }
}

TEST(GapFill, OneSquareRuleTakesTheHalfSumAndFeedsTheNextSquare) {
    auto layers = std::make_unique<bm::WorkLayers>();
    // Column 10 empty between 10 and 11; column 12 empty between filled 11 and 20 in column 13.
    layers->at(kForestLayer, 9, 7) = 10;
    layers->at(kForestLayer, 11, 7) = 11;
    layers->at(kCityLayer, 9, 7) = 4;      // city only on one side: not filled
    layers->at(kForestLayer, 13, 7) = 20;
    bm::gapFill(*layers, true);
    EXPECT_EQ(layers->at(kForestLayer, 10, 7), 10);
    EXPECT_EQ(layers->at(kCityLayer, 10, 7), 0);
    EXPECT_EQ(layers->at(kForestLayer, 12, 7), 15);
}

TEST(GapFill, EdgeColumnsAreTheirOwnNeighbourAndSquaresWithCountsStay) {
    auto layers = std::make_unique<bm::WorkLayers>();
    layers->at(kForestLayer, 2, 1) = 8;
    layers->at(kForestLayer, 255, 1) = 8;
    layers->at(kForestLayer, 255, 2) = 8;
    layers->at(kWaterLayer, 254, 2) = 8;        // (255, 2) has counts: never filled
    layers->at(kWaterLayer, 256, 2) = 8;
    bm::gapFill(*layers, false);
    EXPECT_EQ(layers->at(kForestLayer, 1, 1), 0);
    EXPECT_EQ(layers->at(kForestLayer, 256, 1), 0);
    EXPECT_EQ(layers->at(kWaterLayer, 255, 2), 0);
}

TEST(GapFill, ForestMaximumIsTheLargestShareIncludingFilledSquares) {
    auto layers = std::make_unique<bm::WorkLayers>();
    EXPECT_EQ(bm::gapFill(*layers, false), 0.0f);

    setCounts(*layers, 20, 20, {1, 3, 0, 0, 0, 0});   // 0.25
    setCounts(*layers, 30, 30, {3, 0, 0, 0, 1, 0});   // 0.75
    setCounts(*layers, 40, 40, {-9, 0, 0, 0, 4, 0});  // negative sum: not a share
    EXPECT_EQ(bm::gapFill(*layers, false), 0.75f);

    // An empty square between two forest squares becomes all forest once filled.
    layers->at(kForestLayer, 49, 50) = 4;
    layers->at(kLandLayer, 49, 50) = 1;
    layers->at(kForestLayer, 51, 50) = 4;
    layers->at(kLandLayer, 51, 50) = 1;
    layers->at(kLandLayer, 50, 50) = 0;
    EXPECT_EQ(bm::gapFill(*layers, true), 0.8f);
    EXPECT_EQ(layers->at(kForestLayer, 50, 50), 4);
    EXPECT_EQ(layers->at(kLandLayer, 50, 50), 1);
}

TEST(GapFill, ExtremeCountsNeitherOverflowNorWrap) {
    auto layers = std::make_unique<bm::WorkLayers>();
    layers->at(kForestLayer, 99, 9) = kMax;
    layers->at(kForestLayer, 101, 9) = kMax;
    layers->at(kForestLayer, 102, 9) = kMax;
    setCounts(*layers, 5, 5, {kMax, kMax, kMax, 0, 0, 0});
    EXPECT_EQ(bm::gapFill(*layers, false), 1.0f);
    EXPECT_EQ(layers->at(kForestLayer, 100, 9), kMax);
}

// ---- Per-square classification -----------------------------------------------------------------

// A tile at 50.625 N, palm limit 45, whose squares all take the vegetation path with code 8 (class
// 50, no draws of its own), so each makes exactly the two draws of the rock and snow rule. Square
// (1, 1) is visited first: its draws are the first of the stream.
struct PassTile {
    bmtest::Env env;
    bm::Program& p = env.p();
    bmtest::ScriptedRandom random;

    explicit PassTile(float north = 50.625f) {
        p.frame.north = north;
        p.characteristics.palmLimit = 45.0f;
        p.layers.layer(kVegetationLayer).fill(8);
    }
    bm::PassData pass() {
        return {p.grid, p.layers, p.frame.north, p.characteristics, p.generator, p.coastClassSelector};
    }
    int cls(int i = 1, int j = 1) const { return p.grid.at(i, j); }
    // Draws made by square (1, 1): the other squares make two each.
    int firstSquareDraws() const { return random.draws - 2 * (bm::kSquareCount - 1); }
};

TEST(VegetationPath, CodesGiveTheirClassesWithTheirDraws) {
    struct Case {
        const char* name;
        std::int32_t code;
        bool meadow;
        std::vector<float> draws;   // for square (1, 1) before the rock and snow rule
        int expected;
        int codeDraws;
    };
    const Case cases[] = {
        {"9", 9, false, {}, 138, 0},
        {"10", 10, false, {}, 122, 0},
        {"3 meadow draw", 3, true, {0.5f}, 94, 1},
        {"3 without meadow: plains rule", 3, false, {0.5f, 0.01f}, 5, 2},
        {"13 first draw", 13, false, {0.6f}, 94, 1},
        {"13 second draw with meadow", 13, true, {0.7f, 0.5f}, 94, 2},
        {"14 band picker at X >= 0", 14, false, {0.5f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, 63, 6},
        {"15", 15, false, {0.5f}, 17, 1},
        {"15 plains rule", 15, false, {0.1f, 0.01f}, 5, 2},
    };
    for (const Case& c : cases) {
        PassTile t;
        t.p.characteristics.meadowTypeGrass = c.meadow;
        t.p.layers.at(kVegetationLayer, 1, 1) = c.code;
        for (float r : c.draws) t.random.push(r);
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), c.expected) << c.name;
        EXPECT_EQ(t.firstSquareDraws(), c.codeDraws + 2) << c.name;
        EXPECT_EQ(t.cls(2, 1), 50) << c.name;
    }
}

TEST(VegetationPath, CodeWithoutRuleKeepsTheBaseFillClassAndRuleResult) {
    for (std::int32_t code : {11, 12, -1, 16}) {
        PassTile t;
        t.p.layers.layer(kVegetationLayer).fill(code);
        t.p.grid.cells.fill(77);
        t.p.generator.ruleResult = 33;
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), 77) << code;
        EXPECT_EQ(t.cls(256, 256), 77) << code;
        EXPECT_EQ(t.p.generator.ruleResult, 33) << code;
        EXPECT_EQ(t.random.draws, 2 * bm::kSquareCount) << code;
    }
}

TEST(VegetationPath, LastSquareLeavesRuleResultAndWorkingElevation) {
    PassTile t;
    t.p.layers.at(kVegetationLayer, 256, 256) = 9;
    t.p.layers.at(kElevationLayer, 256, 256) = 123;
    bm::classifySquares(t.pass(), t.random);
    EXPECT_EQ(t.p.generator.ruleResult, 138);
    EXPECT_EQ(t.p.generator.workingElevation, 123.0f);
}

TEST(ClassifierPath, SquareWithoutCountsOrCodeGetsLandSeven) {
    PassTile t;
    t.p.layers.at(kVegetationLayer, 1, 1) = 0;
    bm::classifySquares(t.pass(), t.random);
    EXPECT_EQ(t.p.layers.at(kLandLayer, 1, 1), 7);
    EXPECT_EQ(t.p.layers.at(kLandLayer, 2, 1), 0);   // vegetation path: layers untouched
}

TEST(ClassifierPath, MissingCodeIsBorrowedFromTheFirstDiagonalNeighbourInOrder) {
    // Square (5, 5) without counts or code. A borrowed code 10 gives 122, which the third draw step
    // turns into 132 this far north; a borrowed 7 does not.
    const std::pair<int, int> diagonals[] = {{4, 4}, {4, 6}, {6, 4}, {6, 6}};   // NW, SW, NE, SE
    for (int first = 0; first <= 4; ++first) {
        PassTile t;
        t.p.layers.at(kVegetationLayer, 5, 5) = 0;
        for (int k = 0; k < 4; ++k) {
            const auto [i, j] = diagonals[k];
            t.p.layers.at(kVegetationLayer, i, j) = k < first ? 0 : k == first ? 10 : 7;
        }
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(5, 5) == 132, first < 4) << first;
    }
}

TEST(ClassifierPath, WithoutNeighbourCodesTheRandomFillGivesTheCode) {
    // Square (1, 1) and its clamped diagonal neighbours hold no code. Each run must classify it as a
    // run with fill mode 0 does that finds `code` in its south-east neighbour, on the same stream.
    auto firstClass = [](bm::FillMode fillMode, std::int32_t code) {
        PassTile t;
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) t.p.layers.at(kVegetationLayer, i, j) = 0;
        t.p.layers.at(kVegetationLayer, 2, 2) = code;
        t.p.generator.fillMode = fillMode;
        bm::classifySquares(t.pass(), t.p.random);
        return t.cls();
    };
    using bm::FillMode;
    using bm::RandomFill;
    const std::pair<FillMode, std::int32_t> cases[] = {
        {FillMode::random(RandomFill::Fields), 2}, {FillMode::random(RandomFill::Forest), 1},
        {FillMode::random(RandomFill::Plains), 3}, {FillMode::random(RandomFill::Desert), 7},
        {FillMode::oneClass(0), 0},                {FillMode::oneClass(13), 0}};
    std::set<int> distinct;
    for (const auto& [fillMode, code] : cases) {
        EXPECT_EQ(firstClass(fillMode, 0), firstClass(FillMode::oneClass(0), code)) << code;
        distinct.insert(firstClass(FillMode::oneClass(0), code));
    }
    EXPECT_EQ(distinct.size(), 5u);   // the five codes classify apart on this stream
}

// City-only counts make the classifier give class 1 without a draw, so the post rules show alone.
TEST(ClassifierPath, PostRulesOnACitySquare) {
    struct Case {
        const char* name;
        std::int32_t city;
        std::int32_t vegCode;
        float palmLimit;
        bool meadow;
        std::vector<float> draws;
        int expected;
        int squareDraws;   // including the rock and snow rule's two
    };
    // Square (1, 1) lies at climate latitude 50.6195.
    const Case cases[] = {
        {"city at most 26, north of the palm line", 10, 0, 45.0f, false, {}, 101, 7},
        {"south of the palm line, high draw", 26, 0, 55.0f, false, {.5f, .5f, .5f, .5f, .5f, .6f}, 102, 8},
        {"south of the palm line, low draw", 26, 0, 55.0f, false, {.5f, .5f, .5f, .5f, .5f, .4f}, 121, 8},
        {"dense city stays", 27, 0, 45.0f, false, {}, 1, 7},
        {"meadow switch draws six more", 10, 0, 45.0f, true, {}, 101, 13},
        {"code 10 gives 122, then 132 below the snow line", 10, 10, 45.0f, false, {}, 132, 7},
    };
    for (const Case& c : cases) {
        PassTile t;
        t.p.characteristics.palmLimit = c.palmLimit;
        t.p.characteristics.meadowTypeGrass = c.meadow;
        t.p.layers.at(kCityLayer, 1, 1) = c.city;
        t.p.layers.at(kVegetationLayer, 1, 1) = c.vegCode;
        for (float r : c.draws) t.random.push(r);
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), c.expected) << c.name;
        EXPECT_EQ(t.firstSquareDraws(), c.squareDraws) << c.name;
    }
}

TEST(ClassifierPath, FiveDrawStepsEachDrawAndCanTurnTheClass) {
    // All forest south of the palm line: one draw above 0.5 gives 28; the fifth step turns 28 into
    // 13 when palm limit - r < climate latitude (51 - r < 50.6195, r > 0.3805).
    for (float fifth : {0.1f, 0.9f}) {
        PassTile t;
        t.p.characteristics.palmLimit = 51.0f;
        t.p.layers.at(kForestLayer, 1, 1) = 5;
        for (float r : {0.6f, 0.5f, 0.5f, 0.5f, 0.5f, fifth}) t.random.push(r);
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), fifth > 0.5f ? 13 : 28);
        EXPECT_EQ(t.firstSquareDraws(), 1 + 5 + 2);
    }
}

// ---- Rock and snow, sea and lake ---------------------------------------------------------------

TEST(RockAndSnow, ClassByClimateLatitudeAndSwitches) {
    struct Case {
        const char* name;
        std::int32_t code;
        float palmLimit;
        bool redRocks;
        int expected;
    };
    // Elevation 5000 at (1, 1): climate latitude 100.6195, and the second test always fires.
    const Case cases[] = {
        {"above palm limit + 24: snow", 8, 45.0f, false, 122},
        {"above palm limit + 21: 132", 8, 79.0f, false, 132},
        {"else 133", 8, 80.0f, false, 133},
        {"red rocks", 8, 80.0f, true, 69},
        {"code 10 keeps its 122", 10, 80.0f, false, 122},
        {"code 10 with red rocks", 10, 80.0f, true, 69},
    };
    for (const Case& c : cases) {
        PassTile t;
        t.p.characteristics.palmLimit = c.palmLimit;
        t.p.characteristics.redRocks = c.redRocks;
        t.p.layers.at(kVegetationLayer, 1, 1) = c.code;
        t.p.layers.at(kElevationLayer, 1, 1) = 5000;
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), c.expected) << c.name;
    }
}

TEST(RockAndSnow, FirstTestComparesWithItsDraw) {
    // Tile at 2.8125 N, palm limit 0, elevation 660: t1 = 6.6 + 0.5 * 2.807 = 8.0035, so
    // 4 r1 + 6 < t1 holds for r1 = 0.49 and not for 0.51; the second test cannot fire.
    for (float r1 : {0.49f, 0.51f}) {
        PassTile t(2.8125f);
        t.p.characteristics.palmLimit = 0.0f;
        t.p.layers.at(kElevationLayer, 1, 1) = 660;
        t.random.push(r1);
        t.random.push(0.0001f);
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls(), r1 < 0.5f ? 133 : 50) << r1;
    }
}

TEST(SeaTest, FourByFourSeaWindowAndCountLimit) {
    struct Case {
        const char* name;
        std::int32_t city;     // counts of square (1, 1)
        bool coastUsgsOnly;
        bool landAtWindowCorner;
        bool sea;
        std::int32_t code = 8;   // vegetation code of square (1, 1)
    };
    const Case cases[] = {
        {"vegetation path", 0, false, false, true},
        {"land two squares on", 0, false, true, false},
        {"counts exactly 7", 7, false, false, true},
        {"no counts and no code: counted as 7", 0, false, false, true, 0},
        {"counts above 7", 8, false, false, false},
        {"counts up to 10000 with Coast USGS only", 8, true, false, true},
        {"counts exactly 10000 with Coast USGS only", 10000, true, false, true},
        {"counts above 10000", 10001, true, false, false},
    };
    for (const Case& c : cases) {
        PassTile t;
        t.p.characteristics.coastUsgsOnly = c.coastUsgsOnly;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) t.p.layers.at(kElevationLayer, i, j) = bm::kSeaElevation;
        if (c.landAtWindowCorner) t.p.layers.at(kElevationLayer, 3, 3) = 0;
        t.p.layers.at(kCityLayer, 1, 1) = c.city;
        t.p.layers.at(kVegetationLayer, 1, 1) = c.code;
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls() == 0, c.sea) << c.name;
        EXPECT_NE(t.cls(2, 2), 0) << c.name;   // its window reaches land at column and row 4
    }
}

TEST(LakeTest, FlatEmptyFiveByFiveWindow) {
    struct Case {
        const char* name;
        bool greatLakes;
        int layer;             // layer set at (3, 3), the far corner of (1, 1)'s window
        std::int32_t value;
        bool lake;
    };
    const Case cases[] = {
        {"flat and empty", true, kForestLayer, 0, true},
        {"switch off", false, kForestLayer, 0, false},
        {"forest", true, kForestLayer, 1, false},
        {"water", true, kWaterLayer, 1, false},
        {"land 7 is empty enough", true, kLandLayer, 7, true},
        {"land 8", true, kLandLayer, 8, false},
        {"count layer 2 is not looked at", true, kCountLayer2, 50, true},
        {"other elevation", true, kElevationLayer, 1, false},
    };
    for (const Case& c : cases) {
        PassTile t;
        t.p.characteristics.greatLakes = c.greatLakes;
        t.p.layers.at(c.layer, 3, 3) = c.value;
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.cls() == 0, c.lake) << c.name;
    }
}

TEST(LakeTest, SquaresClassifiedWithoutCountsCountAsEmpty) {
    PassTile t;
    t.p.characteristics.greatLakes = true;
    t.p.layers.at(kVegetationLayer, 1, 1) = 0;   // classifier path, land layer set to 7
    bm::classifySquares(t.pass(), t.random);
    EXPECT_EQ(t.cls(), 0);
    EXPECT_EQ(t.cls(2, 2), 0);   // sees (1, 1)'s land 7
}

// ---- Boundaries of the draw steps ---------------------------------------------------------------

TEST(PassBoundaries, PostRulesAndRockAndSnowAreStrictAtTheirEdges) {
    // Every draw is 0.5. At the edge the two sides of a step's comparison are equal (exactly, in
    // float arithmetic) and the class stays; with the palm limit one float step further it turns.
    enum class Stage { PostRules, RockAndSnow };
    struct Case {
        const char* name;
        Stage stage;
        std::int32_t cls;
        float climateLatitude;
        float palmLimit;
        int expected;
    };
    auto down = [](float v) { return std::nextafter(v, 0.0f); };
    auto up = [](float v) { return std::nextafter(v, 1000.0f); };
    const Stage post = Stage::PostRules, rock = Stage::RockAndSnow;
    const Case cases[] = {
        {"64: PL + 7 + 3r = x", post, 64, 50.0f, 41.5f, 64},
        {"64: PL + 7 + 3r < x", post, 64, 50.0f, down(41.5f), 132},
        {"33: PL - 3r = x", post, 33, 50.0f, 51.5f, 33},
        {"33: PL - 3r < x", post, 33, 50.0f, down(51.5f), 5},
        {"122: PL + 14 + 3r = x", post, 122, 50.0f, 34.5f, 122},
        {"122: PL + 14 + 3r > x", post, 122, 50.0f, up(34.5f), 132},
        {"29: PL - 5r = x", post, 29, 50.0f, 52.5f, 29},
        {"29: PL - 5r < x", post, 29, 50.0f, down(52.5f), 26},
        {"28: PL - r = x", post, 28, 50.0f, 50.5f, 28},
        {"28: PL - r < x", post, 28, 50.0f, down(50.5f), 13},
        // Elevation 5000 m: the second test fires (2r < x - (PL + 27 - 25)).
        {"PL + 24 = x: rock, not snow", rock, 50, 100.0f, 76.0f, 132},
        {"PL + 24 < x: snow", rock, 50, 100.0f, down(76.0f), 122},
        {"PL + 21 = x: 133", rock, 50, 100.0f, 79.0f, 133},
        {"PL + 21 < x: 132", rock, 50, 100.0f, down(79.0f), 132},
    };
    for (const Case& c : cases) {
        bm::Characteristics ch;
        ch.palmLimit = c.palmLimit;
        bm::SquareValues sq;
        sq.h = 5000.0f;
        sq.climateLatitude = c.climateLatitude;
        bmtest::ScriptedRandom random;
        const std::int32_t cityValue = 100;
        const std::int32_t cls = c.stage == post ? bm::postRules(c.cls, sq, cityValue, ch, random)
                                                 : bm::rockAndSnow(c.cls, sq, ch, random);
        EXPECT_EQ(cls, c.expected) << c.name;
        EXPECT_EQ(random.draws, c.stage == post ? 5 : 2) << c.name;
    }
}

// ---- Equator distance and coast class selector ---------------------------------------------------

TEST(ClassifySquares, CoastSelectorIsTheLastSquaresClimateLatitudeBelowThePalmLimit) {
    struct Case {
        float north;
        float palmLimit;
        bool selector;
    };
    // Row 256 lies 255.5 * 0.011 = 2.8105 degrees from the north edge: poleward of the equator
    // on a southern tile, equatorward on a northern one.
    const Case cases[] = {
        {50.625f, 47.82f, true}, {50.625f, 47.81f, false}, {0.0f, 2.82f, true}, {0.0f, 2.80f, false},
    };
    for (const Case& c : cases) {
        PassTile t(c.north);
        t.p.characteristics.palmLimit = c.palmLimit;
        bm::classifySquares(t.pass(), t.random);
        EXPECT_EQ(t.p.coastClassSelector, c.selector) << c.north << " " << c.palmLimit;
    }
}

// ---- City thinning -----------------------------------------------------------------------------

struct ThinGrid {
    std::unique_ptr<bm::ClassGrid> grid = std::make_unique<bm::ClassGrid>();
    bmtest::ScriptedRandom random;
    void fill3x3(int i, int j, int cls) {
        for (int c = i - 1; c <= i + 1; ++c)
            for (int r = j - 1; r <= j + 1; ++r) grid->set(c, r, cls);
    }
    void thin(float cityConstant = 0.12f) { bm::cityThinning(*grid, cityConstant, random); }
};

TEST(CityThinning, CityClassesBecomeSuburbsAmongCountedNeighbours) {
    const std::pair<int, int> cases[] = {{1, 106}, {121, 106}, {101, 114}, {103, 114}, {102, 104}};
    for (const auto& [from, to] : cases) {
        ThinGrid g;
        g.fill3x3(10, 10, 2);
        g.grid->set(10, 10, from);
        g.random.push(0.01f);
        g.thin();
        EXPECT_EQ(g.grid->at(10, 10), to) << from;
        EXPECT_EQ(g.random.draws, 1) << from;
    }
}

TEST(CityThinning, DrawAgainstTheNumberOfNonCityNeighbours) {
    // Eight counted neighbours, City constant 0.12: thinned when r * 10.8 < 8.
    for (float r : {0.7f, 0.75f}) {
        ThinGrid g;
        g.fill3x3(10, 10, 122);
        g.grid->set(10, 10, 1);
        g.random.push(r);
        g.thin();
        EXPECT_EQ(g.grid->at(10, 10), r < 0.74f ? 106 : 1) << r;
    }
}

TEST(CityThinning, WindowOfUncountedClassesNeverThinsButDraws) {
    ThinGrid g;
    const int around[] = {0, 1, 100, 120, 123, 127, 101, 102};
    int k = 0;
    for (int c = 9; c <= 11; ++c)
        for (int r = 9; r <= 11; ++r)
            if (c != 10 || r != 10) g.grid->set(c, r, around[k++]);
    g.grid->set(10, 10, 1);
    g.random.fallback = 0.0001f;
    g.thin();
    EXPECT_EQ(g.grid->at(10, 10), 1);
    EXPECT_EQ(g.grid->at(11, 11), 102);   // its own window holds no counted class either
    EXPECT_EQ(g.random.draws, 4);         // the city squares 1, 101, 102 around it and itself
}

TEST(CityThinning, OuterRingIsNotVisitedAndLaterSquaresSeeThinnedClasses) {
    ThinGrid g;
    g.grid->cells.fill(2);
    for (int k = 1; k <= 256; k += 255) {
        g.grid->set(k, 50, 1);
        g.grid->set(50, k, 1);
    }
    // 121 counts for itself; once thinned to 106 it no longer counts for the square below it.
    g.fill3x3(100, 100, 0);
    g.fill3x3(100, 101, 0);
    g.grid->set(100, 100, 121);
    g.grid->set(100, 101, 1);
    g.random.fallback = 0.01f;
    g.thin();
    EXPECT_EQ(g.grid->at(1, 50), 1);
    EXPECT_EQ(g.grid->at(256, 50), 1);
    EXPECT_EQ(g.grid->at(50, 1), 1);
    EXPECT_EQ(g.grid->at(50, 256), 1);
    EXPECT_EQ(g.grid->at(100, 100), 106);
    EXPECT_EQ(g.grid->at(100, 101), 1);
    EXPECT_EQ(g.random.draws, 2);
}

// ---- Whole pass --------------------------------------------------------------------------------

TEST(ClassificationPass, RunsTheStagesInOrder) {
    PassTile t;
    // Gap fill first: (2, 5) gets forest 4 from its neighbours and so takes the classifier path.
    t.p.layers.at(kForestLayer, 1, 5) = 4;
    t.p.layers.at(kForestLayer, 3, 5) = 4;
    t.p.generator.forestMaximum = 0.3f;
    // City thinning last: a city square amid the code 8 squares (class 50) is thinned.
    t.p.layers.at(kCityLayer, 100, 100) = 10;
    t.p.characteristics.palmLimit = 55.0f;     // class 1 turns 121 (draw 0.5), which thins to 106
    t.random.fallback = 0.5f;
    bm::classificationPass(t.pass(), t.random);
    EXPECT_EQ(t.p.layers.at(kForestLayer, 2, 5), 4);
    EXPECT_EQ(t.p.generator.forestMaximum, 1.0f);
    EXPECT_NE(t.p.grid.at(2, 5), 50);
    EXPECT_EQ(t.p.grid.at(100, 100), 106);
}

}  // namespace
