/*
 * Tests the random and whole-map class remaps, and Transparent Mountains, against a scripted
 * random stream. RemapEnv writes class numbers down column 1 and reads them back. Each random
 * remap runs once with every draw below a quarter and once with every draw at a quarter, and must
 * take 65536 draws, one per square of the 256 by 256 grid, either way. MountainEnv adds elevations
 * and answers the height dialog before TRANSMOUNT runs.
 */
#include "mapview/remaps.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "mapview/edit_support.h"
#include "support/scripted_random.h"

namespace {

using Remap = void (*)(bm::Program&, bm::RandomStream&);

// Draws first take the values pushed into random, then repeat its fallback; draws counts every
// number handed out.
struct RemapEnv : bmtest::EditEnv {
    bmtest::ScriptedRandom random;
    // Puts the classes down column 1 from row 1 and returns their rows.
    void place(const std::vector<int>& classes) {
        // Grid rows start at 1, so list index 0 lands on row 1.
        for (std::size_t i = 0; i < classes.size(); ++i) p().grid.set(1, static_cast<int>(i) + 1, classes[i]);
    }
    int at(std::size_t i) const { return p().grid.at(1, static_cast<int>(i) + 1); }
};

// Each square moves only one link of a chain per run. WETER turns 10 into 52, a 52 into 58 and a
// 58 into 63, so the 10 stops at 52. A class with no rule, such as 7, stays as it is.
TEST(RandomRemaps, ChosenSquaresFollowTheRuleChains) {
    struct Case { const char* name; Remap remap; std::vector<int> from, to; };
    const Case cases[] = {
        {"WETER", bm::WETER, {10, 50, 52, 58, 8, 53, 7}, {52, 64, 58, 63, 51, 40, 7}},
        {"DRYER", bm::DRYER, {32, 53, 51, 11, 10, 94, 134, 128, 8}, {44, 64, 50, 43, 11, 10, 53, 2, 50}},
        {"MOUS", bm::MOUS, {1, 103, 104, 121, 102}, {121, 101, 102, 121, 102}},
        {"LESSUS", bm::LESSUS, {121, 101, 102, 11, 104}, {1, 103, 104, 10, 104}},
    };
    for (const auto& c : cases) {
        RemapEnv env;
        env.place(c.from);
        env.random.fallback = 0.2499f;   // every square chosen
        c.remap(env.p(), env.random);
        for (std::size_t i = 0; i < c.from.size(); ++i) EXPECT_EQ(env.at(i), c.to[i]) << c.name << " " << c.from[i];
        // The count is the same in the unchosen run below, so a number is drawn for every square
        // whether or not it changes.
        EXPECT_EQ(env.random.draws, 65536) << c.name;
        EXPECT_EQ(env.repaints, 1);

        RemapEnv unchosen;   // a draw of 0.25 is not below a quarter
        unchosen.place(c.from);
        unchosen.random.fallback = 0.25f;
        c.remap(unchosen.p(), unchosen.random);
        for (std::size_t i = 0; i < c.from.size(); ++i) EXPECT_EQ(unchosen.at(i), c.from[i]) << c.name;
        EXPECT_EQ(unchosen.random.draws, 65536);
    }
}

// The first 256 draws go to column 1, rows 1 to 256, so the 257th draw reaches (2, 1). If draws
// went along rows first, it would reach (1, 2) instead, and the checks below would fail.
TEST(RandomRemaps, DrawsGoToTheSquaresColumnByColumn) {
    RemapEnv env;
    env.p().grid.cells.fill(10);
    for (int i = 0; i < 256; ++i) env.random.push(0.9f);
    env.random.push(0.1f);   // the 257th draw: column 2, row 1
    env.random.fallback = 0.9f;
    bm::WETER(env.p(), env.random);
    EXPECT_EQ(env.p().grid.at(2, 1), 52);
    EXPECT_EQ(env.p().grid.at(1, 2), 10);
    int changed = 0;
    for (auto c : env.p().grid.cells) changed += c != 10;
    EXPECT_EQ(changed, 1);
}

// NOPALM maps 28 to 25, 29 to 90, 36 to 31 and 32 to 72, and leaves 25. TRANSSEA then turns every
// class 0 into 254, including the untouched far corner. Each call repaints once.
TEST(WholeMapRemaps, NoPalmsAndTransparentSea) {
    RemapEnv env;
    env.place({28, 29, 36, 32, 25, 0});
    bm::NOPALM(env.p());
    EXPECT_EQ(env.at(0), 25);
    EXPECT_EQ(env.at(1), 90);
    EXPECT_EQ(env.at(2), 31);
    EXPECT_EQ(env.at(3), 72);
    EXPECT_EQ(env.at(4), 25);
    EXPECT_EQ(env.repaints, 1);

    bm::TRANSSEA(env.p());
    EXPECT_EQ(env.at(0), 25);
    EXPECT_EQ(env.at(5), 254);
    EXPECT_EQ(env.p().grid.at(256, 256), 254);
    EXPECT_EQ(env.repaints, 2);
}

// Transparent Mountains: the stream's extreme numbers are 2^-24 and 1 - 2^-24.
constexpr float kLowest = 1.0f / 16777216.0f;
constexpr float kHighest = 1.0f - 1.0f / 16777216.0f;

// Every square starts as class 5, and rows 1 to 7 of column 1 get the heights below. run answers
// the dialog's control 1000 with typed when it is given, then runs TRANSMOUNT.
struct MountainEnv : RemapEnv {
    MountainEnv() {
        p().grid.cells.fill(5);
        const std::int32_t heights[] = {2200, 1800, 2100, bm::kNotSampled, bm::kSeaElevation, 200, 199};
        for (int i = 0; i < 7; ++i) p().layers.at(bm::kElevationLayer, 1, i + 1) = heights[i];
    }
    void run(int button, const char* typed = nullptr) {
        if (typed) dialogs.answer(button, {{1000, typed}}); else dialogs.answer(button);
        bm::TRANSMOUNT(p(), random);
    }
};

// At the lowest draw only 2200 m becomes 254. At the highest draw 2100 m does too. 1800 m,
// unsampled and sea squares stay class 5 at both extremes.
TEST(TransparentMountains, HeightBandAroundTheTypedHeight) {
    struct Case { float r; std::vector<int> want; };
    // rows: 2200, 1800, 2100, not sampled, sea, 200, 199 m
    const Case cases[] = {{kLowest, {254, 5, 5, 5, 5, 5, 5}},
                          {kHighest, {254, 5, 254, 5, 5, 5, 5}}};
    for (const auto& c : cases) {
        MountainEnv env;
        env.random.fallback = c.r;
        env.run(platform::kIdOk);
        EXPECT_EQ(env.dialogs.opened.at(0).second.at(1000).text, " 2000");
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(env.at(i), c.want[i]) << i;
        EXPECT_EQ(env.random.draws, 65536);
        EXPECT_EQ(env.repaints, 1);
    }

    MountainEnv env;   // an empty box is 0 m: 200 m and more is always above the band
    env.random.fallback = kLowest;
    env.run(platform::kIdOk, "     ");
    EXPECT_EQ(env.at(5), 254);
    EXPECT_EQ(env.at(6), 5);
    EXPECT_EQ(env.p().edit.transparentHeight, 0);
    // The second dialog shows the stored 0 right-aligned in five columns.
    env.run(platform::kIdCancel);
    EXPECT_EQ(env.dialogs.opened.at(1).second.at(1000).text, "    0");
}

// Neither Cancel nor the Error thrown for "1e3" changes the stored height, and neither draws or
// repaints.
TEST(TransparentMountains, CancelOrAnUnreadableHeightChangesNothing) {
    MountainEnv env;
    env.run(platform::kIdCancel, " 100");
    EXPECT_THROW(env.run(platform::kIdOk, "1e3"), bm::Error);
    EXPECT_EQ(env.p().edit.transparentHeight, 2000);
    EXPECT_EQ(env.random.draws, 0);
    EXPECT_EQ(env.repaints, 0);
    EXPECT_EQ(env.at(0), 5);

    env.run(platform::kIdOk, " 1 50 ignored");   // the first five characters hold the height
    // Blanks inside the five-character field are skipped: " 1 50" reads as 150.
    EXPECT_EQ(env.p().edit.transparentHeight, 150);
}

}  // namespace
