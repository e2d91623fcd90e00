#include "generator/class_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "support/scripted_random.h"

namespace {

using bm::Characteristics;
using bm::ClassRule;
using bmtest::ScriptedRandom;
using Script = std::vector<float>;

constexpr std::int32_t kUntouched = -7;   // the class a caller passes in, to see when a rule keeps it

Script seq(std::initializer_list<Script> parts) {
    Script all;
    for (const Script& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Script rep(int n, float value) { return Script(static_cast<std::size_t>(n), value); }

// Runs one rule on a strict script: it must draw exactly the scripted numbers.
std::int32_t runRule(ClassRule rule, float X, float Q, const Script& script, const Characteristics& ch = {}) {
    ScriptedRandom random;
    for (float v : script) random.push(v);
    random.strict = true;
    std::int32_t cls = kUntouched;
    rule(X, cls, Q, ch, random);
    EXPECT_EQ(random.draws, static_cast<int>(script.size())) << "draws";
    return cls;
}

TEST(Characteristics, StartWithTheDocumentedValues) {
    const Characteristics ch;
    EXPECT_FLOAT_EQ(ch.cityConstant, 0.12f);
    EXPECT_FLOAT_EQ(ch.woodConstant, 0.12f);
    EXPECT_EQ(ch.palmLimit, 0.0f);
    EXPECT_EQ(ch.equivHeight, 100.0f);
    EXPECT_FALSE(ch.greatLakes || ch.coastUsgsOnly || ch.redRocks || ch.meadowTypeGrass);
}

TEST(ClimateLatitude, ClampsLowElevationsAndCapsOnlyTheUpwardSlope) {
    struct Case { float L, h, hp, expected; };
    const Case cases[] = {
        {40.0f, 0.0f, 0.0f, 40.0f},
        {40.0f, 500.0f, 0.0f, 45.0075f},          // slope capped at 3 m: 3 / 400
        {10.0f, -9998.0f, 0.0f, 6.0f},            // below -400 m counts as -400 m
        {10.0f, -400.0f, 250.0f, 5.375f},         // -4, and the slope -250 / 400
        {20.0f, 100.0f, 900.0f, 19.0f},           // no lower cap: 1 - 800 / 400
        {20.0f, 2.0f, -9999.0f, 20.025f},         // a negative neighbour counts as 0: 0.02 + 2 / 400
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(bm::climateLatitudeOf<float>(c.L, c.h, c.hp, 100.0f), c.expected)
            << "L " << c.L << " h " << c.h << " hp " << c.hp;
        EXPECT_NEAR(bm::climateLatitudeOf<double>(c.L, c.h, c.hp, 100.0f), c.expected, 1e-5);
    }
}

TEST(ClimateLatitude, PrecisionFollowsTheCaller) {
    // The float form rounds at every step, left to right; the double form rounds once, at the palm distance.
    EXPECT_EQ(bm::climateLatitudeOf<float>(45.0f, 1.0f, 0.0f, 100.0f), 45.0124969f);
    EXPECT_EQ(bm::palmDistanceOf(bm::climateLatitudeOf<float>(45.0f, 1.0f, 0.0f, 100.0f), 45.0f), 0.0124969482f);
    EXPECT_EQ(bm::palmDistanceOf(bm::climateLatitudeOf<double>(45.0, 1.0, 0.0, 100.0f), 45.0f), 0.0125f);
}

TEST(ClimateLatitude, PolewardRowFollowsTheHemisphereAndStaysOnTheGrid) {
    struct Case { float north; int row, expected; };
    const Case cases[] = {{50.625f, 1, 1}, {50.625f, 9, 8}, {0.0f, 9, 10}, {0.0f, 256, 256}, {-2.8125f, 1, 2}};
    for (const Case& c : cases) EXPECT_EQ(bm::polewardRow(c.north, c.row), c.expected) << c.north << " " << c.row;

    bm::WorkLayers layers;
    layers.at(bm::kElevationLayer, 3, 4) = 812;
    EXPECT_EQ(bm::polewardElevation(layers, 10.0f, 3, 5), 812);
    EXPECT_EQ(bm::polewardElevation(layers, -10.0f, 3, 3), 812);
}

// --- band picker ---------------------------------------------------------------------------------

std::int32_t runPicker(float T, const Script& script) {
    ScriptedRandom random;
    for (float v : script) random.push(v);
    random.strict = true;
    std::int32_t cls = kUntouched;
    bm::BANDCLASS(T, {1, 2, 3, 4, 5, 6}, cls, random);
    EXPECT_EQ(random.draws, static_cast<int>(script.size())) << "draws";
    return cls;
}

TEST(BandClass, DrawsUntilAnEdgeFires) {
    struct Case { float T; Script script; std::int32_t cls; };
    const Case cases[] = {
        {0.0f, rep(5, 1e-6f), 1},                         // at or above 0: c1 after five draws
        {-40.0f, {0.88f}, 6},                              // -7.92 > -8
        {-41.5f, {0.999f}, 6},                             // below -41 the first draw always fires
        {-40.0f, {0.9f, 0.1f}, 5},                         // -8.1 is not above -8; next edge fires
        {-36.5f, {0.5f, 0.5f}, 5},                         // -4.5 > -4.5 fails: tests are strict
        {-20.0f, {0.5f, 0.5f, 0.4f}, 4},                   // -3.6 > -4
        {-12.0f, {0.5f, 0.5f, 0.5f, 0.4f}, 3},
        {-1.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.12f}, 2},      // -8 r > T on the last edge
        {-1.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.125f}, 1},     // -1 > -1 fails: stays c1
        // the inner edges -24, -16 and -8, just inside and exactly on each
        {-28.5f, {0.5f, 0.49f}, 5},     {-28.5f, {0.5f, 0.5f, 0.1f}, 4},
        {-20.5f, {0.5f, 0.5f, 0.49f}, 4}, {-20.5f, {0.5f, 0.5f, 0.5f, 0.1f}, 3},
        {-12.5f, {0.5f, 0.5f, 0.5f, 0.49f}, 3}, {-12.5f, {0.5f, 0.5f, 0.5f, 0.5f, 0.1f}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(runPicker(c.T, c.script), c.cls) << "T " << c.T;
}

// --- WOOD --------------------------------------------------------------------------------------

TEST(Wood, NearThePalmLineGivesFiveAfterOneDraw) {
    EXPECT_EQ(runRule(bm::WOOD, 1.5f, 0.0f, {0.1f}), 5);
    EXPECT_EQ(runRule(bm::WOOD, 0.5f, 0.0f, {0.95f}), 5);   // the list is skipped
    EXPECT_EQ(runRule(bm::WOOD, 0.5f, 0.0f, {0.9f}), 5);    // r0 < 0.9 is strict
    EXPECT_EQ(runRule(bm::WOOD, 1.0f, 0.0f, {0.1f}), 5);    // X < 1 is strict
    EXPECT_EQ(runRule(bm::WOOD, 1.99f, 0.0f, {0.1f}), 5);
}

TEST(Wood, TropicalListTriesEveryRowInTurn) {
    // X = -20: rows k = -36 .. -20 cannot fire but each draws; row k = -16 fires below 0.4.
    EXPECT_EQ(runRule(bm::WOOD, -20.0f, 0.0f, seq({{0.1f}, rep(5, 1e-6f), {0.39f}})), 17);
    // X = 0.5: only the last row (k = 3, below 0.25) can fire; eleven rows are drawn either way.
    EXPECT_EQ(runRule(bm::WOOD, 0.5f, 0.0f, seq({{0.5f}, rep(10, 1e-6f), {0.2f}})), 89);
    EXPECT_EQ(runRule(bm::WOOD, 0.5f, 0.0f, seq({{0.5f}, rep(11, 0.25f)})), 5);   // 0.25 is not below 0.25
}

TEST(Wood, EachRowOfTheListFiresBelowItsOwnChance) {
    // With X = k - 1 a row's chance is exactly 0.1 and every earlier row's is negative; the next
    // row's chance is 0.5 (0.4 for the last one, k = 3).
    struct Row { float k; std::int32_t cls; };
    const Row rows[] = {{-36.0f, 33}, {-32.0f, 29}, {-28.0f, 28}, {-24.0f, 28}, {-20.0f, 32}, {-16.0f, 17},
                        {-12.0f, 51}, {-8.0f, 44},  {-4.0f, 43},  {0.0f, 63},   {3.0f, 89}};
    for (int i = 0; i + 1 < 11; ++i) {
        const float X = rows[i].k - 1.0f;
        const Script before = seq({{0.5f}, rep(i, 0.99f)});
        EXPECT_EQ(runRule(bm::WOOD, X, 0.0f, seq({before, {0.09f}})), rows[i].cls) << "k " << rows[i].k;
        EXPECT_EQ(runRule(bm::WOOD, X, 0.0f, seq({before, {0.1f, 0.39f}})), rows[i + 1].cls) << "k " << rows[i].k;
    }
}

TEST(Wood, BandsOfXAndElevation) {
    struct Case { float X, Q, r; std::int32_t cls; };
    const Case cases[] = {
        {2.0f, 0.0f, 0.1f, 5},      {2.0f, 0.0f, 0.66f, 20},   {3.99f, 0.0f, 0.65f, 5},
        {4.0f, 0.0f, 0.33f, 13},    {4.0f, 0.0f, 0.32f, 25},   {5.0f, 0.0f, 0.7f, 21},
        {6.0f, 0.0f, 0.1f, 26},     {7.0f, 0.0f, 0.5f, 60},    {8.0f, 0.0f, 0.9f, 3},
        {9.0f, 0.0f, 0.5f, 61},     {10.0f, 0.0f, 0.1f, 23},   {11.9f, 0.0f, 0.4f, 78},
        {11.0f, 0.0f, 0.7f, 62},    {12.0f, 0.0f, 0.39f, 24},  {15.9f, 0.0f, 0.4f, 4},
        {16.0f, 0.0f, 0.5f, 6},     {16.0f, 0.0f, 0.4f, 6},    {20.9f, 0.0f, 0.9f, 6},
        {5.9f, 0.0f, 0.7f, 21},     {7.9f, 0.0f, 0.5f, 60},    {9.9f, 0.0f, 0.5f, 61},
        {4.0f, 120.0f, 0.2f, 13},   // v = r + Q / 600 = 0.4
        {4.0f, 300.0f, 0.17f, 21},  {4.0f, 300.0f, 0.15f, 13},
        {12.0f, -120.0f, 0.595f, 24}, {12.0f, -120.0f, 0.605f, 4},
        {16.0f, -120.0f, 0.605f, 6},
        {4.0f, -600.0f, 0.9f, 25},  // a negative elevation lowers v by 1 per 600 m
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::WOOD, c.X, c.Q, {0.95f, c.r}), c.cls) << "X " << c.X << " Q " << c.Q << " r " << c.r;
    }
}

TEST(Wood, ColdBandsEndInTheBandPicker) {
    // With X >= 16 the picker's T is at least 15, so it gives its first class after five draws.
    struct Case { float X, Q, r; std::int32_t cls; };
    const Case cases[] = {
        {16.0f, 0.0f, 0.39f, 72},
        {21.0f, 0.0f, 0.99f, 55},    // v' = r + Q / 1200 < 1
        {21.0f, 600.0f, 0.5f, 19},   // v' = 1 exactly
        {21.0f, 600.0f, 0.3f, 55},
        {21.0f, 600.0f, 0.48f, 55},
        {16.0f, -120.0f, 0.595f, 72},
        {30.0f, -1200.0f, 0.9f, 55},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::WOOD, c.X, c.Q, seq({{0.95f, c.r}, rep(5, 0.5f)})), c.cls) << "X " << c.X << " Q " << c.Q;
    }
}

// --- ACKER ----------------------------------------------------------------------------------------

TEST(Acker, CityAndWoodChancesComeFirst) {
    struct Case { float X; Script script; std::int32_t cls; };
    const Case cases[] = {
        {-1.0f, {0.05f}, 36},
        {0.0f, {0.05f}, 31},
        {-1.0f, {0.06f, 0.05f}, 32},   // 0.12 - 0.06 is exactly 0.06: the test is strict
        {-1.0f, {0.5f, 0.06f, 0.1f}, 38},
        {3.0f, {0.5f, 0.05f}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(runRule(bm::ACKER, c.X, 0.0f, c.script), c.cls) << "X " << c.X;
    // Constants at 0.06 or below never fire, but both numbers are still drawn.
    Characteristics low;
    low.cityConstant = 0.06f;
    low.woodConstant = 0.05f;
    EXPECT_EQ(runRule(bm::ACKER, 1.0f, 0.0f, {1e-6f, 1e-6f, 0.1f}, low), 37);
}

TEST(Acker, RangesIncludeBothEnds) {
    // Q = 600 with E = 100 gives g = 8; Q = 9000 gives g = 50; at sea level g = 5.
    struct Case { float Q, r3; std::int32_t warm, cold; };
    const Case cases[] = {
        {0.0f, 0.999f, 48, 48},     // v just below 5 at sea level
        {600.0f, 0.25f, 38, 37},    // v = 2
        {600.0f, 0.5f, 94, 93},     // v = 4
        {600.0f, 4.6f / 8.0f, 94, 93}, // v = 4.6 exactly
        {600.0f, 0.59375f, 48, 48}, // v = 4.75
        {600.0f, 0.625f, 48, 48},   // v = 5 belongs to 4.6..5
        {600.0f, 0.6875f, 36, 92},  // v = 5.5
        {600.0f, 0.75f, 76, 92},    // v = 6: the warm side goes on to 76
        {600.0f, 0.875f, 76, 76},   // v = 7
        {9000.0f, 0.1875f, 36, 23}, // v = 9.375
        {9000.0f, 0.25f, 93, 19},   // v = 12.5
        {9000.0f, 0.3125f, 93, 10}, // v = 15.625
        {5400.0f, 0.3125f, 36, 23}, // g = 32: v = 10
        {5400.0f, 0.40625f, 93, 19},// v = 13
        {5400.0f, 0.5625f, 93, 10}, // v = 18
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::ACKER, -0.5f, c.Q, {0.5f, 0.5f, c.r3}), c.warm) << "Q " << c.Q << " r3 " << c.r3;
        EXPECT_EQ(runRule(bm::ACKER, 0.0f, c.Q, {0.5f, 0.5f, c.r3}), c.cold) << "Q " << c.Q << " r3 " << c.r3;
    }
}

TEST(Acker, TopRangeDrawsOnceMoreAndAboveItTheClassStays) {
    struct Case { float X, r4; std::int32_t cls; };
    const Case cases[] = {{-1.0f, 0.4f, 93}, {-1.0f, 0.5f, 43}, {2.0f, 0.8f, 10}, {2.0f, 0.85f, 133}};
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::ACKER, c.X, 9000.0f, {0.5f, 0.5f, 0.5f, c.r4}), c.cls) << "X " << c.X << " r4 " << c.r4;
    }
    EXPECT_EQ(runRule(bm::ACKER, 2.0f, 3.0e6f, {0.5f, 0.5f, 0.75f}), kUntouched);   // v above 9999
}

// --- PLAIN ----------------------------------------------------------------------------------------

TEST(Plain, WoodChanceFirst) {
    EXPECT_EQ(runRule(bm::PLAIN, -3.0f, 0.0f, {0.02f}), 32);
    EXPECT_EQ(runRule(bm::PLAIN, 3.0f, 0.0f, {0.02f}), 5);
    EXPECT_EQ(runRule(bm::PLAIN, 0.0f, 0.0f, {0.02f}), 5);
    // r1 exactly at 0.12 - 0.09 does not fire: v = 1, one pick at T = X + 8 = 5
    EXPECT_EQ(runRule(bm::PLAIN, -3.0f, 0.0f, seq({{0.12f - 0.09f, 0.2f}, rep(5, 0.5f)})), 2);
}

TEST(Plain, EveryRangeHoldingVPicksAndTheLastOneStands) {
    // Q = 600: g = 8. With X >= 0 every pick gives its first class after five draws.
    struct Case { float r2; std::int32_t cls; int picks; };
    const Case cases[] = {
        {0.125f, 2, 1}, {0.25f, 128, 2}, {0.375f, 128, 1}, {0.5f, 134, 2},
        {0.625f, 134, 1}, {0.75f, 10, 2}, {0.875f, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::PLAIN, 1.0f, 600.0f, seq({{0.5f, c.r2}, rep(5 * c.picks, 0.5f)})), c.cls) << "r2 " << c.r2;
    }
    EXPECT_EQ(runRule(bm::PLAIN, 1.0f, 3.0e6f, {0.5f, 0.75f}), kUntouched);
}

TEST(Plain, PickerValueShiftsByRange) {
    // X = -6 and picker draws of 0.1: c1 when T >= 0, c2 when -0.8 > T.
    struct Case { float X, r2; std::int32_t cls; };
    const Case cases[] = {
        {-6.0f, 0.125f, 2},    // v = 1: T = X + 8 = 2
        {-6.0f, 0.375f, 40},   // v = 3: T = X + 4 = -2
        {-6.0f, 0.625f, 45},   // v = 5: T = X = -6
        {-6.0f, 0.875f, 40},   // v = 7: T = X + 3 = -3
        {-3.0f, 0.875f, 10},   // T = 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runRule(bm::PLAIN, c.X, 600.0f, seq({{0.5f, c.r2}, rep(5, 0.1f)})), c.cls) << "X " << c.X << " r2 " << c.r2;
    }
}

// --- DESERT ---------------------------------------------------------------------------------------

TEST(Desert, StepsInOrder) {
    Characteristics ch;
    ch.palmLimit = 45.0f;
    struct Case { float X; Script script; std::int32_t cls; };
    const Case cases[] = {
        {0.0f, {0.09f}, 51},
        {1.0f, {0.5f, 0.09f}, 41},
        {1.5f, {0.5f, 0.09f}, 44},
        {0.0f, {0.5f, 0.5f, 0.49f}, 64},
        {0.0f, {0.5f, 0.5f, 0.5f, 0.49f}, 8},
        {0.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.49f}, 52},   // palm limit 45: below 0.5
        {0.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.49f}, 69},
        {0.0f, rep(6, 0.5f), 50},
    };
    for (const Case& c : cases) EXPECT_EQ(runRule(bm::DESERT, c.X, 0.0f, c.script, ch), c.cls) << c.script.size() << " draws";
}

TEST(Desert, ConstantsMoveTheChances) {
    Characteristics ch;
    ch.woodConstant = 0.16f;
    EXPECT_EQ(runRule(bm::DESERT, 0.0f, 0.0f, {0.059f}, ch), 51);
    EXPECT_EQ(runRule(bm::DESERT, 0.0f, 0.0f, seq({{0.061f}, rep(5, 0.9f)}), ch), 50);
    // A draw equal to 0.22 - W fires neither of the first two steps.
    EXPECT_EQ(runRule(bm::DESERT, 0.0f, 0.0f, seq({rep(2, 0.22f - 0.16f), rep(4, 0.9f)}), ch), 50);
    // Palm limit 0: step 5 never fires but still draws.
    ch.palmLimit = 0.0f;
    EXPECT_EQ(runRule(bm::DESERT, 0.0f, 0.0f, {0.9f, 0.9f, 0.9f, 0.9f, 1e-6f, 0.9f}, ch), 50);
}

// --- the real stream ------------------------------------------------------------------------------

TEST(ClassRules, RecordedSequenceOnTheProgramStream) {
    bm::Ranmar random;
    Characteristics ch;
    ch.palmLimit = 45.0f;
    struct Call { ClassRule rule; float X, Q; };
    const Call calls[] = {
        {bm::WOOD, -20.0f, 0.0f},  {bm::WOOD, 5.0f, 300.0f},  {bm::WOOD, 22.0f, 900.0f},
        {bm::ACKER, -3.0f, 50.0f}, {bm::ACKER, 4.0f, 1500.0f}, {bm::PLAIN, -8.0f, 0.0f},
        {bm::PLAIN, 6.0f, 800.0f}, {bm::DESERT, 0.5f, 0.0f},  {bm::DESERT, 3.0f, 0.0f},
        {bm::WOOD, 0.2f, 0.0f},    {bm::ACKER, 12.0f, 3000.0f}, {bm::PLAIN, 18.0f, 2500.0f},
    };
    std::vector<std::int32_t> classes;
    std::int32_t cls = 0;
    for (const Call& c : calls) {
        c.rule(c.X, cls, c.Q, ch, random);
        classes.push_back(cls);
    }
    const std::vector<std::int32_t> expected = {51, 21, 19, 94, 37, 2, 128, 8, 64, 5, 5, 10};
    EXPECT_EQ(classes, expected);
    EXPECT_EQ(random.RNDM2(), 0.924220681f);   // the calls drew exactly as many numbers as recorded
}

}  // namespace
