/*
 * Tests the land-cover classifier LC by building single squares by hand, feeding it a scripted
 * stream of random numbers, and checking both the class it gives and how many numbers it draws.
 * `classify` is the core helper: it loads a script built with `seq` and `rep`, runs LC once from
 * the sentinel class, and fails the test if any scripted number is left unread. The groups follow
 * the classifier's order of decisions: the ladder of forest and built-up share rungs, the rural
 * part with its base classes, the two vegetation chains, and the elevation bands. A last test runs
 * ten squares in turn on the real generator stream, so one extra or missing draw anywhere shifts
 * every later result.
 */
#include "generator/classifier.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "generator/class_rules.h"
#include "support/scripted_random.h"

namespace {

using bm::Characteristics;
using bm::CoverShares;
using bmtest::ScriptedRandom;
using Script = std::vector<float>;

// Starting class for each `classify` call; no case expects -7, so a test that sees it knows LC
// never assigned a class.
constexpr std::int32_t kUntouched = -7;

// Palm limit 45; both constants 0.12 and 100 m per degree, as at start.
Characteristics palm45() {
    // Only the palm limit is set. Every other field keeps its default, and thresholds used below,
    // such as W = C = 0.12 in the ladder tests, rely on those defaults.
    Characteristics ch;
    ch.palmLimit = 45.0f;
    return ch;
}

// A square north of the palm line (X = 5) at sea level, 10 degrees from the equator.
struct Square {
    // With the palm limit of 45 from `palm45`, P = 50 gives X = P - 45 = 5, as the test comments
    // assume; e.g. P = 45.5 gives X = 0.5 and P = 40 gives X = -5.
    float P = 50.0f, Q = 0.0f, R = 10.0f, S = 0.0f;
    CoverShares F;
    float M = 0.5f;
};

// A square on the ladder: forest and built-up shares, the rest 0.
Square ladderSquare(float f1, float f3, float P, float Q = 0.0f, float S = 0.0f) {
    // R and M keep the Square defaults (10 and 0.5), and the other cover shares stay 0.
    Square sq;
    sq.F.f1 = f1;
    sq.F.f3 = f3;
    sq.P = P;
    sq.Q = Q;
    sq.S = S;
    return sq;
}

// Joins the parts in the given order. The scripted stream is read front to back, so the order of
// the parts must match the order in which LC draws.
Script seq(std::initializer_list<Script> parts) {
    Script all;
    for (const Script& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// A run of n equal draws, used for stretches such as the six rural vegetation tests where every
// draw must fall on the same side of its threshold.
Script rep(int n, float value) { return Script(static_cast<std::size_t>(n), value); }

// Classifies on a strict script: the square must draw exactly the scripted numbers.
std::int32_t classify(const Square& sq, const Script& script, const Characteristics& ch = palm45()) {
    // A fresh stream for each call, so a script never carries over into the next square.
    ScriptedRandom random;
    for (float v : script) random.push(v);
    // Per the comment above, strict mode holds the square to exactly the scripted numbers; the
    // draw-count check below also catches a script that was only partly read.
    random.strict = true;
    // Starts from the sentinel, so a result of -7 shows that LC never wrote the class.
    std::int32_t cls = kUntouched;
    bm::LC(cls, sq.P, sq.Q, sq.R, sq.S, sq.F, ch, sq.M, random);
    // Checks the count, not only the class: a case can give the right class by the wrong path and
    // still fail here.
    EXPECT_EQ(random.draws, static_cast<int>(script.size())) << "draws";
    return cls;
}

// Draw scripts of the class rules for X = 5 at sea level.
const Script kWood21 = {0.95f, 0.9f};               // WOOD: band 4..6, v >= 0.66
const Script kAcker93 = {0.5f, 0.5f, 0.5f};         // ACKER: v = 2.5 north of the palm line
const Script kPlain128 = seq({{0.5f, 0.5f}, rep(5, 0.5f)});   // PLAIN: v = 2.5, picker at X + 4
// Five draws of 0.5 take the band picker to its first class c1 whenever its value T is not
// negative.
const Script kPicker = rep(5, 0.5f);                // band picker with T >= 0: c1

// --- ladder --------------------------------------------------------------------------------------

TEST(ClassifierLadder, DensestForestIsWoodOrTropicalForest) {
    // Forest share 0.8 is the top forest rung. North of the palm line that rung hands the square
    // to WOOD.
    Square sq;
    sq.F.f1 = 0.8f;
    sq.Q = 100.0f;
    ScriptedRandom wood{0.5f, 0.2f};
    std::int32_t viaWood = kUntouched;
    // The expected class comes from calling WOOD directly on the same two draws, so this case
    // checks that the rung delegates to WOOD rather than checking a hard-coded class.
    bm::WOOD(5.0f, viaWood, 100.0f, palm45(), wood);
    EXPECT_EQ(classify(sq, {0.5f, 0.2f}), viaWood);
    // X = -5 puts the square on the warm side. There a single draw decides: above 0.5 gives 28,
    // exactly 0.5 gives 29.
    sq.P = 40.0f;
    EXPECT_EQ(classify(sq, {0.51f}), 28);
    EXPECT_EQ(classify(sq, {0.5f}), 29);
}

// Built-up share F3 picks the rung, and F1, F6 and R pick the class within it. Every case runs on
// an empty script, so none of these rungs may draw. The paired cases at R = 20 and R = -20 (and at
// 0.2 and -0.2) show that only the size of R counts.
TEST(ClassifierLadder, CityRungsDecideWithoutDrawing) {
    struct Case { float f3, f1, f6, R; std::int32_t cls; };
    const Case cases[] = {
        {0.8f, 0.0f, 0.0f, 10.0f, 1},
        {0.65f, 0.0f, 0.0f, 20.0f, 102}, {0.65f, 0.0f, 0.0f, -20.0f, 102},
        {0.65f, 0.0f, 0.0f, 15.0f, 121}, {0.65f, 0.0f, 0.0f, 35.0f, 121},   // PL - 30 < |R| < PL - 10
        {0.65f, 0.1f, 0.0f, 40.0f, 101}, {0.65f, 0.0f, 0.1f, 40.0f, 101},
        {0.5f, 0.0f, 0.0f, 0.2f, 106},   {0.5f, 0.0f, 0.0f, -0.2f, 106},
        {0.5f, 0.1f, 0.0f, 20.0f, 109},  {0.5f, 0.0f, 0.0f, 0.15f, 104},  {0.5f, 0.0f, 0.0f, 0.35f, 104},
        {0.4f, 0.0f, 0.0f, 0.2f, 107},   {0.4f, 0.1f, 0.0f, 20.0f, 108},  {0.4f, 0.0f, 0.0f, 20.0f, 114},
        {0.3f, 0.0f, 0.0f, 0.2f, 116},   {0.3f, 0.1f, 0.0f, 20.0f, 105},  {0.3f, 0.0f, 0.0f, 20.0f, 107},
        {0.2f, 0.0f, 0.0f, 0.2f, 120},   {0.2f, 0.13f, 0.0f, 20.0f, 113},
        // a share of exactly 0.08 is not above it
        {0.65f, 0.08f, 0.08f, 40.0f, 121}, {0.5f, 0.08f, 0.0f, 20.0f, 104},
        {0.4f, 0.08f, 0.0f, 20.0f, 114},   {0.3f, 0.08f, 0.0f, 20.0f, 107},
    };
    // Only F3, F1, F6 and R change per case; P, Q and S keep the Square defaults.
    for (const Case& c : cases) {
        Square sq;
        sq.F.f3 = c.f3;
        sq.F.f1 = c.f1;
        sq.F.f6 = c.f6;
        sq.R = c.R;
        EXPECT_EQ(classify(sq, {}), c.cls) << "F3 " << c.f3 << " F1 " << c.f1 << " R " << c.R;
    }
}

// Each share sits exactly on a rung's lower edge, written as a multiple of W or C. Because every
// rung compares strictly, such a square falls to the next rung down; e.g. F3 = 6C takes class 121,
// not the rung above.
TEST(ClassifierLadder, ShareExactlyAtARungGoesOnDown) {
    const float W = 0.12f, C = 0.12f;
    struct Case { float f1, f3, P, Q; Script script; std::int32_t cls; };
    const Case cases[] = {
        {6.0f * W, 0.0f, 50.0f, 0.0f, seq({kWood21, {0.9f}}), 21},   // rung 4: WOOD and its joint draw
        {0.0f, 6.0f * C, 50.0f, 0.0f, {}, 121},
        {0.0f, 5.0f * C, 50.0f, 0.0f, {}, 104},
        {5.0f * W, 0.0f, 40.0f, 0.0f, {0.5f}, 28},                    // rung 6: above 0.4
        {0.0f, 4.0f * C, 50.0f, 0.0f, {}, 114},
        {4.0f * W, 0.0f, 40.0f, 0.0f, {0.5f}, 36},                    // rung 8: not above 0.7
        {0.0f, 3.0f * C, 50.0f, 0.0f, {}, 107},
        {3.0f * W, 0.0f, 50.0f, 0.0f, rep(7, 0.5f), 24},             // rural: forest the largest share
        {0.0f, 2.0f * C, 50.0f, 0.0f, {0.9f}, 119},
        {0.0f, C, 50.0f, 0.0f, rep(6, 0.5f), 30},                     // rural: built-up above 0.75 C
        // P = PL is not warm: the rules run
        {0.8f, 0.0f, 45.0f, 0.0f, {0.95f}, 5},
        {0.65f, 0.0f, 45.0f, 0.0f, {0.95f, 0.9f}, 5},
        {0.5f, 0.0f, 45.0f, 0.0f, seq({rep(4, 0.9f), {0.95f}, rep(3, 0.9f)}), 5},
        {0.65f, 0.0f, 40.0f, 0.0f, {0.5f}, 29},
        {0.65f, 0.0f, 50.0f, 400.0f, {0.95f, 0.9f, 0.01f}, 21},       // Q < 400 is strict
        // city override at its exact thresholds
        {0.65f, 3.0f * C, 50.0f, 0.0f, seq({kWood21, {0.9f}}), 117},
        {0.65f, 2.0f * C, 50.0f, 0.0f, seq({kWood21, {0.9f}}), 113},
        {0.65f, C, 50.0f, 0.0f, seq({kWood21, {0.9f}}), 21},
    };
    // `ladderSquare` leaves R at 10 and M at 0.5, so only the four listed inputs vary.
    for (const Case& c : cases) {
        EXPECT_EQ(classify(ladderSquare(c.f1, c.f3, c.P, c.Q), c.script), c.cls)
            << "F1 " << c.f1 << " F3 " << c.f3 << " P " << c.P << " Q " << c.Q;
    }
}

TEST(ClassifierLadder, LightCityDrawsForItsVegetationTest) {
    Square sq;
    sq.F.f3 = 0.2f;
    sq.F.f1 = 0.12f;
    sq.R = 20.0f;
    sq.S = 1.0f;
    EXPECT_EQ(classify(sq, {0.51f}), 113);
    EXPECT_EQ(classify(sq, {0.5f}), 119);
    sq.S = 0.0f;
    EXPECT_EQ(classify(sq, {0.9f}), 119);
}

// F1 = 0.65 is the second forest rung. After WOOD's two draws it makes one joint draw, then
// applies the city override: F3 0.4 gives 109, 0.3 gives 117, 0.2 gives 113, while 0.12 is not
// above C and keeps WOOD's 21.
TEST(ClassifierLadder, SecondForestRungAddsBroadleafAndCityOverride) {
    Square sq;
    sq.F.f1 = 0.65f;
    sq.Q = 500.0f;   // WOOD's v = 0.9 + 500 / 600: class 21; the joint test cannot fire
    EXPECT_EQ(classify(sq, seq({kWood21, {0.01f}})), 21);
    struct Case { float f3; std::int32_t cls; };
    for (const Case& c : {Case{0.4f, 109}, Case{0.3f, 117}, Case{0.2f, 113}, Case{0.12f, 21}}) {
        sq.F.f3 = c.f3;
        EXPECT_EQ(classify(sq, seq({kWood21, {0.01f}})), c.cls) << "F3 " << c.f3;
    }
    sq.F.f3 = 0.0f;
    sq.Q = 300.0f;
    // At Q = 300 a joint draw below 0.2 sends the square to the band picker (55). A draw of
    // exactly 0.2 leaves WOOD's class, as the next case shows.
    EXPECT_EQ(classify(sq, seq({kWood21, {0.19f}, kPicker})), 55);
    EXPECT_EQ(classify(sq, seq({kWood21, {0.2f}})), 21);
    sq.P = 45.5f;     // X = 0.5: WOOD gives 5 after one draw; the picker sees X - 1 = -0.5
    EXPECT_EQ(classify(sq, seq({{0.95f, 0.1f}, rep(5, 0.05f)})), 63);
    sq.P = 44.0f;
    EXPECT_EQ(classify(sq, {0.6f}), 28);
}

// At F1 = 0.5 the rung makes four vegetation-test draws before WOOD and three chance draws after
// it. Each firing chance runs the picker with its own five draws.
TEST(ClassifierLadder, ForestRungsDrawFourVegetationTestsThenThreeAfterWood) {
    Square sq;
    sq.F.f1 = 0.5f;
    sq.Q = 500.0f;
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), kWood21, {0.01f, 0.01f, 0.9f}})), 21);
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), kWood21, {0.01f, 0.01f, 0.24f}, kPicker})), 19);
    sq.Q = 450.0f;   // fails both the below-450 and the above-450 test
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), kWood21, {0.01f, 0.01f, 0.01f}})), 21);
    sq.Q = 300.0f;   // two tests fire; the later pick stands
    // At Q = 300 the first and second chances both fire and each runs the picker. The second pick,
    // 72, overwrites the first.
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), kWood21, {0.01f}, kPicker, {0.01f}, kPicker, {0.01f}})), 72);
    sq.P = 45.5f;    // X = 0.5: the pickers see X - 1 = -0.5 (c2) and X + 1 = 1.5 (c1)
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), {0.95f, 0.01f}, rep(5, 0.05f), {0.9f, 0.9f}})), 63);
    EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), {0.95f, 0.9f, 0.01f}, rep(5, 0.05f), {0.9f}})), 72);
}

// Pairs of cases bracket each threshold at a draw just above and exactly on it. Warm-side rungs
// compare one draw with 0.4 (F1 0.5) or 0.7 (F1 0.4). North of the palm line, the vegetation code
// S picks which of the four draws can divert the square to ACKER or PLAIN; if none does, WOOD runs
// as usual.
TEST(ClassifierLadder, ForestRungThresholds) {
    struct Case { float f1, P, S, f3; Script script; std::int32_t cls; };
    const Case cases[] = {
        {0.5f, 40.0f, 0.0f, 0.0f, {0.41f}, 28},
        {0.5f, 40.0f, 0.0f, 0.0f, {0.4f}, 36},
        {0.4f, 40.0f, 0.0f, 0.0f, {0.71f}, 28},
        {0.4f, 40.0f, 0.0f, 0.0f, {0.7f}, 36},
        {0.5f, 50.0f, 2.0f, 0.0f, seq({{0.61f}, kAcker93}), 93},
        {0.5f, 50.0f, 2.0f, 0.0f, seq({{0.6f, 0.9f, 0.71f}, kAcker93}), 93},
        {0.5f, 50.0f, 4.0f, 0.0f, seq({{0.9f, 0.51f}, kAcker93}), 93},
        {0.5f, 50.0f, 3.0f, 0.0f, seq({{0.9f, 0.9f, 0.9f, 0.61f}, kPlain128}), 128},
        {0.5f, 50.0f, 2.0f, 0.0f, seq({{0.6f, 0.9f, 0.7f, 0.9f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        {0.4f, 50.0f, 2.0f, 0.0f, seq({{0.51f}, kAcker93}), 93},
        {0.4f, 50.0f, 4.0f, 0.0f, seq({{0.9f, 0.41f}, kAcker93}), 93},
        {0.4f, 50.0f, 3.0f, 0.0f, seq({{0.9f, 0.9f, 0.9f, 0.51f}, kPlain128}), 128},
        {0.4f, 50.0f, 3.0f, 0.0f, seq({{0.9f, 0.9f, 0.9f, 0.5f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        {0.5f, 50.0f, 4.0f, 0.0f, seq({{0.9f, 0.5f, 0.9f, 0.9f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        {0.5f, 50.0f, 3.0f, 0.0f, seq({{0.9f, 0.9f, 0.9f, 0.6f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        {0.4f, 50.0f, 4.0f, 0.0f, seq({{0.9f, 0.4f, 0.9f, 0.9f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        {0.4f, 50.0f, 2.0f, 0.0f, seq({{0.5f, 0.9f, 0.6f, 0.9f}, kWood21, {0.9f, 0.9f, 0.9f}}), 21},
        // after WOOD the city override
        {0.5f, 50.0f, 0.0f, 0.4f, seq({rep(4, 0.1f), kWood21, {0.9f, 0.9f, 0.9f}}), 109},
        {0.4f, 50.0f, 0.0f, 0.3f, seq({rep(4, 0.1f), kWood21, {0.9f, 0.9f, 0.9f}}), 117},
    };
    // Q is fixed at 0, so only the pre-WOOD draws and the city override after WOOD vary.
    for (const Case& c : cases) {
        EXPECT_EQ(classify(ladderSquare(c.f1, c.f3, c.P, 0.0f, c.S), c.script), c.cls)
            << "F1 " << c.f1 << " P " << c.P << " S " << c.S;
    }
}

// Each case scripts only the draws after the four failing vegetation tests and WOOD's class 21. A
// chance fires when its draw is strictly below its value, and the Q = 400 case shows the
// low-elevation chances need Q strictly below 400.
TEST(ClassifierLadder, ForestRungChancesAfterWood) {
    // Rung 6 (F1 0.5) tries 0.25, 0.15, 0.25; rung 8 (F1 0.4) 0.5, 0.3, 0.5.
    struct Case { float f1, Q; Script after; std::int32_t cls; };
    const Case cases[] = {
        {0.5f, 300.0f, seq({{0.24f}, kPicker, {0.9f, 0.9f}}), 55},
        {0.5f, 300.0f, {0.25f, 0.9f, 0.9f}, 21},
        {0.5f, 300.0f, seq({{0.9f, 0.14f}, kPicker, {0.9f}}), 72},
        {0.5f, 300.0f, {0.9f, 0.15f, 0.9f}, 21},
        {0.5f, 500.0f, {0.9f, 0.9f, 0.25f}, 21},
        {0.5f, 400.0f, seq({{0.01f}, kPicker, {0.01f, 0.01f}}), 55},   // Q < 400 is strict
        {0.4f, 300.0f, seq({{0.49f}, kPicker, {0.9f, 0.9f}}), 55},
        {0.4f, 300.0f, {0.5f, 0.9f, 0.9f}, 21},
        {0.4f, 300.0f, seq({{0.9f, 0.29f}, kPicker, {0.9f}}), 72},
        {0.4f, 300.0f, {0.9f, 0.3f, 0.9f}, 21},
        {0.4f, 500.0f, seq({{0.9f, 0.9f, 0.49f}, kPicker}), 19},
        {0.4f, 500.0f, {0.9f, 0.9f, 0.5f}, 21},
    };
    // The shared prefix keeps the four vegetation tests from firing, so only `after` decides the
    // class.
    for (const Case& c : cases) {
        Square sq;
        sq.F.f1 = c.f1;
        sq.Q = c.Q;
        EXPECT_EQ(classify(sq, seq({rep(4, 0.9f), kWood21, c.after})), c.cls) << "F1 " << c.f1 << " Q " << c.Q;
    }
}

// --- rural part ----------------------------------------------------------------------------------

TEST(ClassifierRural, OpenLandWithoutCodeRunsEveryStage) {
    // Open land only, with M = 0 so elevation enters the band value B = 5r + Q/100. Six rural
    // draws come first, then the band draw: r = 0.1 gives B = 0.5, which is class 38.
    Square sq;
    sq.F.f5 = 1.0f;
    sq.M = 0.0f;
    EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.1f}})), 38);
    sq.Q = 2000.0f;   // B = 0.5 + 20: the picker at X - 6 = -1
    EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.1f}, kPicker})), 21);
    sq.Q = 0.0f;
    // On the warm side the class-34 case makes an extra draw before the band draw, which is why
    // 0.9 leads the script.
    sq.P = 40.0f;     // the class-34 case draws too
    EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.9f, 0.1f}})), 38);
}

// Forest and open land tie at 0.3, so neither counts as the largest share. Each vegetation code S
// is tried against its own draws, first draw strictly above its threshold wins. A code whose test
// fails falls through to the base class 34.
TEST(ClassifierRural, VegetationTestsBeforeTheBaseClass) {
    struct Case { float S; Script script; std::int32_t cls; };
    const Case cases[] = {
        {2.0f, seq({{0.5f, 0.5f, 0.41f}, kAcker93}), 93},
        {2.0f, seq({{0.5f, 0.5f, 0.4f, 0.9f, 0.51f}, kAcker93}), 93},
        {4.0f, seq({{0.5f, 0.5f, 0.3f, 0.31f}, kAcker93}), 93},
        {3.0f, seq({{0.5f, 0.5f, 0.9f, 0.9f, 0.9f, 0.41f}, kPlain128}), 128},
        // DESERT runs for its draws only; the base class replaces its class
        {7.0f, seq({{0.49f, 0.05f}, rep(5, 0.5f)}), 34},
        {7.0f, rep(6, 0.5f), 34},
        // each test needs its draw strictly above the threshold
        {2.0f, {0.5f, 0.5f, 0.4f, 0.9f, 0.5f, 0.9f}, 34},
        {4.0f, {0.5f, 0.5f, 0.9f, 0.3f, 0.9f, 0.9f}, 34},
        {3.0f, {0.5f, 0.5f, 0.9f, 0.9f, 0.9f, 0.4f}, 34},
    };
    // Only S changes per case; the shares and P, Q, R are the same for every case.
    for (const Case& c : cases) {
        Square sq;
        sq.S = c.S;
        sq.F.f1 = 0.3f;   // forest and open land tie: neither is strictly the largest
        sq.F.f5 = 0.3f;
        sq.F.f2 = 0.2f;
        sq.F.f6 = 0.2f;
        EXPECT_EQ(classify(sq, c.script), c.cls) << "S " << c.S;
    }
}

// Six draws of 0.1 fail every rural vegetation test, so only the base class and its own draws
// (`extra`) remain. Cases pair shares at and just above thresholds such as F6 0.05 and F4 0.02,
// and set P to land in different latitude ranges.
TEST(ClassifierRural, BaseClassOfForestAndOtherLand) {
    const Script b1 = rep(6, 0.1f);
    struct Case { CoverShares F; float P; Script extra; std::int32_t cls; };
    const Case cases[] = {
        // forest strictly largest (open land not largest, so the base class stands)
        {{0.3f, 0, 0, 0.03f, 0.2f, 0.1f}, 50.0f, {}, 23},
        {{0.3f, 0, 0, 0, 0.2f, 0.1f}, 5.0f, {}, 29},
        {{0.3f, 0, 0, 0, 0.2f, 0.1f}, 17.0f, {}, 20},
        {{0.3f, 0, 0, 0, 0.2f, 0.1f}, 50.0f, {}, 24},
        {{0.3f, 0, 0, 0.03f, 0.2f, 0.05f}, 50.0f, {0.51f}, 20},   // 0.05 is not above 0.05
        {{0.3f, 0, 0, 0.03f, 0.2f, 0.05f}, 50.0f, {0.5f}, 24},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 50.0f, {0.29f}, 25},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 50.0f, {0.71f}, 26},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 5.0f, {0.5f}, 32},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 17.0f, {0.5f, 0.5f, 0.5f, 0.5f}, 50},   // picker at X + 1 = -27
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 50.0f, {0.7f}, 24},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 50.0f, {0.3f}, 24},
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 6.0f, {0.5f, 0.5f}, 29},   // picker at X + 1 = -38
        {{0.3f, 0, 0, 0, 0.2f, 0.05f}, 18.0f, {0.5f}, 24},
        {{0.3f, 0, 0, 0, 0.2f, 0.1f}, 6.0f, {}, 20},
        {{0.3f, 0, 0, 0, 0.2f, 0.1f}, 18.0f, {}, 24},
        {{0.3f, 0, 0, 0.02f, 0.2f, 0.1f}, 50.0f, {}, 24},
        {{0.3f, 0, 0, 0.02f, 0.2f, 0.05f}, 50.0f, {0.71f}, 26},
        // other land
        {{0, 0.6f, 0.1f, 0, 0, 0}, 50.0f, {}, 30},
        {{0, 0.6f, 0, 0.03f, 0, 0}, 50.0f, {0.4f}, 57},
        {{0, 0.6f, 0, 0.03f, 0, 0}, 50.0f, seq({{0.41f}, kPicker}), 19},
        {{0, 0.6f, 0, 0, 0, 0}, 50.0f, {}, 34},
        {{0, 0.6f, 0.75f * 0.12f, 0, 0, 0}, 50.0f, {}, 34},
        {{0, 0.6f, 0, 0.02f, 0, 0}, 50.0f, {}, 34},
        {{0, 0.6f, 0, 0, 0, 0}, 40.0f, {0.49f}, 28},
        {{0, 0.6f, 0, 0, 0, 0}, 40.0f, {0.5f}, 34},
    };
    // The expected draw count is the six rural draws plus `extra`, so a base class that draws once
    // too often fails even with the right class.
    for (const Case& c : cases) {
        Square sq;
        sq.F = c.F;
        sq.P = c.P;
        EXPECT_EQ(classify(sq, seq({b1, c.extra})), c.cls)
            << "F1 " << c.F.f1 << " F4 " << c.F.f4 << " F6 " << c.F.f6 << " P " << c.P;
    }
}

// Open-land cases, with the wood constant W varied through the Characteristics. The trailing S
// defaults to 0; the last two cases set it to 9 to show that the chains need open land strictly
// above 0.8 (wet) or 0.9 (dry) and otherwise fall to the bands.
TEST(ClassifierRural, OpenLandCasesBeforeTheChains) {
    const Script b1 = rep(6, 0.1f);
    struct Case { CoverShares F; float P, Q, R, W; Script extra; std::int32_t cls; float S = 0.0f; };
    const Case cases[] = {
        // some forest
        {{0.2f, 0, 0, 0, 0.5f, 0.04f}, 50.0f, 0.0f, 10.0f, 0.12f, {}, 19},
        {{0.2f, 0, 0, 0, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {}, 48},
        {{0.2f, 0, 0, 0, 0.5f, 0}, 40.0f, 0.0f, 10.0f, 0.12f, {0.9f}, 36},
        {{0.2f, 0, 0, 0.03f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.4f}, 57},
        {{0.45f, 0, 0, 0.03f, 0.5f, 0}, 45.5f, 0.0f, 10.0f, 0.16f, seq({{0.4f}, rep(5, 0.05f)}), 63},
        // forest share at W exactly is not "some forest": the dry bands follow
        {{0.12f, 0, 0, 0, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 38},
        // wet, first variant
        {{0, 0, 0, 0.03f, 0.5f, 0.1f}, 50.0f, 100.0f, 10.0f, 0.12f, {0.4f}, 35},
        {{0, 0, 0, 0.03f, 0.5f, 0.1f}, 50.0f, 99.0f, 10.0f, 0.12f, {0.4f}, 36},
        {{0, 0, 0, 0.03f, 0.5f, 0.1f}, 50.0f, 99.0f, 45.0f, 0.12f, {0.4f}, 35},
        // dry, second variant
        {{0, 0, 0, 0.03f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.4f, 0.61f}, 35},
        {{0, 0, 0, 0.03f, 0.5f, 0}, 40.0f, 0.0f, 10.0f, 0.12f, {0.4f, 0.61f, 0.49f}, 36},
        {{0, 0, 0, 0.03f, 0.5f, 0}, 40.0f, 0.0f, 10.0f, 0.12f, {0.4f, 0.6f, 0.51f, 0.5f}, 35},
        {{0, 0, 0, 0.03f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.4f, 0.6f, 0.51f}, 35},
        {{0, 0, 0, 0.03f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.4f, 0.6f, 0.5f}, 38},
        // exact thresholds
        {{0.2f, 0, 0, 0, 0.5f, 0.03f}, 50.0f, 0.0f, 10.0f, 0.12f, {}, 48},
        {{0.2f, 0, 0, 0.02f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {}, 48},
        {{0.2f, 0, 0, 0, 0.5f, 0}, 45.0f, 0.0f, 10.0f, 0.12f, {}, 48},
        {{0.4f, 0, 0, 0.03f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.16f, {0.4f}, 57},
        {{0, 0, 0, 0.02f, 0.5f, 0.1f}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 35},   // first-variant bands
        {{0, 0, 0, 0.02f, 0.5f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 38},      // second-variant bands
        {{0, 0, 0, 0, 0.5f, 0.06f}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 38},
        // the chains need open land above 0.8 (wet) or 0.9 (dry)
        {{0, 0, 0, 0, 0.8f, 0.1f}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 35, 9.0f},
        {{0, 0, 0, 0, 0.9f, 0}, 50.0f, 0.0f, 10.0f, 0.12f, {0.1f}, 38, 9.0f},
    };
    for (const Case& c : cases) {
        Square sq;
        sq.F = c.F;
        sq.P = c.P;
        sq.Q = c.Q;
        sq.R = c.R;
        sq.S = c.S;
        // W is a per-case input because the "some forest" test compares the forest share with it;
        // at F1 = W exactly the square takes the dry bands.
        Characteristics ch = palm45();
        ch.woodConstant = c.W;
        EXPECT_EQ(classify(sq, seq({b1, c.extra}), ch), c.cls)
            << "F1 " << c.F.f1 << " F4 " << c.F.f4 << " F6 " << c.F.f6 << " P " << c.P << " Q " << c.Q;
    }
}

// --- vegetation chains ---------------------------------------------------------------------------

// Open land over 0.8 with water (first chain) or over 0.9 dry (second chain); the six vegetation
// tests of the rural part are scripted so that none fires.
struct ChainCase {
    // S is the vegetation code that picks the chain's entry step, P the latitude input, M the
    // value that decides whether elevation enters the bands; `chain` holds only the draws after
    // the rural tests.
    float S, P, M;
    Script chain;
    std::int32_t cls;
};

// Six fixed rural draws make none of the rural vegetation tests fire, so each case's script starts
// exactly where the chain begins to draw.
void runChains(bool second, std::initializer_list<ChainCase> cases) {
    const Script b1 = {0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (const ChainCase& c : cases) {
        Square sq;
        // F5 0.95 alone selects the dry second chain; F5 0.85 with F6 0.1 selects the first chain
        // with water.
        sq.F = second ? CoverShares{0, 0, 0, 0, 0.95f, 0} : CoverShares{0, 0, 0, 0, 0.85f, 0.1f};
        sq.S = c.S;
        sq.P = c.P;
        sq.M = c.M;
        EXPECT_EQ(classify(sq, seq({b1, c.chain})), c.cls)
            << (second ? "second" : "first") << " chain, S " << c.S << " P " << c.P << " M " << c.M;
    }
}

// A failed step falls through to later steps and finally to the bands, each step drawing only when
// reached. E.g. for S = 4 a draw of 0.15 gives 72 at P = 50 but 32 at P = 45, and four failing
// draws end at the band draw 0.1 with class 35.
TEST(ClassifierChains, FirstChainFallsThroughFailedSteps) {
    runChains(false, {
        {7.0f, 50.0f, 0.5f, {0.05f}, 51},
        {3.0f, 50.0f, 0.5f, seq({{0.69f}, kPlain128}), 128},
        {3.0f, 50.0f, 0.5f, seq({{0.7f, 0.7f, 0.05f}, kAcker93}), 93},   // draws at steps 2 and 6
        {3.0f, 50.0f, 0.5f, {0.7f, 0.7f, 0.06f, 0.1f}, 35},               // then the bands
        {1.0f, 50.0f, 0.5f, seq({{0.69f}, kWood21}), 21},
        {1.0f, 50.0f, 0.5f, {0.7f, 0.1f}, 35},
        {1.0f, 50.0f, 0.0f, seq({{0.7f, 0.69f}, kWood21}), 21},           // draws at steps 3 and 4
        {2.0f, 50.0f, 0.5f, seq({{0.69f}, kAcker93}), 93},
        {2.0f, 50.0f, 0.5f, seq({{0.7f, 0.05f}, kPlain128}), 128},
        {4.0f, 50.0f, 0.5f, {0.15f}, 72},
        {4.0f, 45.0f, 0.5f, {0.15f}, 32},
        {5.0f, 50.0f, 0.5f, {0.16f, 0.23f}, 35},
        {5.0f, 45.0f, 0.5f, {0.16f, 0.23f}, 36},
        {4.0f, 50.0f, 0.5f, seq({{0.5f, 0.5f, 0.23f}, kWood21}), 21},
        {4.0f, 50.0f, 0.5f, seq({{0.5f, 0.5f, 0.5f, 0.32f}, kAcker93}), 93},
        {4.0f, 50.0f, 0.5f, seq({{0.5f, 0.5f, 0.5f, 0.5f, 0.05f}, kPlain128}), 128},
        {4.0f, 50.0f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f}, 35},
        {4.0f, 50.0f, 0.5f, {0.5f, 0.24f, 0.24f, 0.33f, 0.06f, 0.1f}, 35},   // each chance is strict
        {6.0f, 78.0f, 0.5f, {}, 122},
        {6.0f, 76.0f, 0.5f, {}, 132},
        {6.0f, 74.0f, 0.5f, {}, 133},
        {6.0f, 77.0f, 0.5f, {}, 132},
        {6.0f, 75.0f, 0.5f, {}, 133},
        {6.0f, 30.0f, 0.5f, {0.9f, 30.0f / 100.0f + 0.56f, 0.66f, 0.1f, 0.9f}, 36},
        {6.0f, 73.0f, 0.5f, {0.99f}, 10},                                 // below 73 / 100 + 0.56
        {6.0f, 30.0f, 0.5f, {0.9f, 0.85f}, 10},                           // (the first draw: class 34's)
        {6.0f, 30.0f, 0.5f, {0.9f, 0.87f, 0.65f, 0.02f}, 32},
        {6.0f, 30.0f, 0.5f, {0.9f, 0.87f, 0.66f, 0.1f, 0.9f}, 36},
        {8.0f, 50.0f, 0.5f, {0.39f}, 50},
        {8.0f, 50.0f, 0.5f, {0.4f, 0.49f}, 137},
        {8.0f, 50.0f, 0.5f, {0.4f, 0.5f}, 8},
        {9.0f, 50.0f, 0.5f, {}, 138},
        {10.0f, 50.0f, 0.5f, {}, 122},
        {13.0f, 50.0f, 0.5f, {0.1f}, 35},                                 // no step: straight to the bands
    });
}

// The same codes in the dry chain, where some steps differ. Code 13's meadow class 94 is replaced
// by the bands unless its second draw is below 0.3, and code 14 reaches the picker after two
// failed draws.
TEST(ClassifierChains, SecondChain) {
    runChains(true, {
        {1.0f, 50.0f, 0.5f, {0.1f}, 38},
        {1.0f, 50.0f, 0.0f, seq({{0.69f}, kWood21}), 21},
        {2.0f, 50.0f, 0.5f, seq({{0.69f}, kAcker93}), 93},
        {3.0f, 50.0f, 0.5f, seq({{0.7f, 0.05f}, kAcker93}), 93},
        {5.0f, 50.0f, 0.5f, {0.15f}, 72},
        {6.0f, 78.0f, 0.5f, {}, 122},
        {7.0f, 50.0f, 0.5f, {0.05f}, 51},
        {9.0f, 50.0f, 0.5f, {}, 138},
        {13.0f, 50.0f, 0.5f, {0.65f, 0.1f}, 38},                          // 94, replaced by the bands
        {13.0f, 50.0f, 0.5f, {0.66f, 0.29f}, 94},
        {13.0f, 50.0f, 0.5f, seq({{0.66f, 0.3f}, kPlain128}), 128},
        {14.0f, 50.0f, 0.5f, seq({{0.32f}, kPlain128}), 128},
        {14.0f, 50.0f, 0.5f, {0.33f, 0.32f, 0.05f}, 51},
        {14.0f, 50.0f, 0.5f, seq({{0.33f, 0.33f}, kPicker}), 63},
        {15.0f, 50.0f, 0.5f, seq({{0.27f}, kPlain128}), 128},
        {15.0f, 50.0f, 0.5f, {0.28f}, 17},
        {8.0f, 50.0f, 0.5f, {0.4f, 0.5f}, 8},
        {10.0f, 50.0f, 0.5f, {}, 122},
    });
}

// Meadow 94 from code 13 comes before the bands. At Q = 2650, B = 0.5 + 26.5 = 27 lies in the
// range where the dry bands give no class, so 94 stays; at Q = 2750, B = 28 gives rock 133.
TEST(ClassifierChains, MeadowSurvivesOnlyInTheGapOfTheBands) {
    Square sq;
    sq.F = {0, 0, 0, 0, 0.95f, 0};
    sq.S = 13.0f;
    const Script b1 = rep(6, 0.1f);
    sq.Q = 2650.0f;   // B = 0.5 + 26.5
    EXPECT_EQ(classify(sq, seq({b1, {0.65f, 0.1f}})), 94);
    sq.Q = 2750.0f;   // B = 28: rock
    EXPECT_EQ(classify(sq, seq({b1, {0.65f, 0.1f}})), 133);
}

// --- elevation bands -----------------------------------------------------------------------------

// With r = 0.125 and Q = 100 B - 62.5 the band value is exactly B (E = 100, elevation added).
TEST(ClassifierBands, EdgesOfBothVariants) {
    // Each row gives the expected class at band value B for the wet variant (`first`) and the dry
    // variant (`second`). Rows sit on or just below band edges, e.g. B = 29.96875 against 30.
    struct Case { float B, P; std::int32_t first, second; };
    const Case cases[] = {
        {0.625f, 50.0f, 35, 38},  {0.625f, 45.0f, 35, 38},  {1.0f, 50.0f, 36, 36},    {2.0f, 50.0f, 35, 35},
        {3.0f, 50.0f, 35, 35},    {3.0f, 45.0f, 36, 35},    {3.875f, 50.0f, 35, 35},  {4.0f, 50.0f, 38, 38},
        {4.875f, 50.0f, 38, 38},  {5.0f, 50.0f, 55, 55},    {6.75f, 50.0f, 55, 55},   {7.0f, 50.0f, 19, 19},
        {25.5f, 50.0f, 89, 22},   {26.0f, 50.0f, 34, 34},   {28.0f, 50.0f, 34, 133},  {29.0f, 50.0f, 133, 133},
        {29.96875f, 50.0f, 133, 133}, {30.0f, 50.0f, 133, 132}, {30.96875f, 50.0f, 133, 132},
        {31.0f, 50.0f, 132, 132}, {37.0f, 50.0f, 132, 122}, {37.75f, 50.0f, 132, 122}, {38.0f, 50.0f, 122, 122},
    };
    // Six draws of 0.5 fail the rural tests; the band draw follows at 0.125.
    const Script b1 = rep(6, 0.5f);
    for (const Case& c : cases) {
        for (int variant = 0; variant < 2; ++variant) {
            Square sq;
            sq.P = c.P;
            // With elevation added, B = 5 * 0.125 + Q/100 = 0.625 + B - 0.625, so B is hit
            // exactly; e.g. B = 4 gives Q = 337.5.
            sq.Q = 100.0f * c.B - 62.5f;
            if (variant == 0) {
                sq.F = {0, 0, 0, 0, 0.7f, 0.1f};
                sq.M = 0.0f;   // first variant: no forest in the tile adds the elevation
            } else {
                sq.F = {0, 0, 0, 0, 0.85f, 0};
                sq.M = 0.5f;   // second variant: the square's own forest share decides
            }
            const std::int32_t expected = variant == 0 ? c.first : c.second;
            // Only B in [5, 26) reaches the band picker, which then needs five more draws; outside
            // that range those draws would break the strict script.
            const bool picks = c.B >= 5.0f && c.B < 26.0f;
            const Script script = seq({b1, {0.125f}, picks ? rep(5, 0.2f) : Script{}});
            EXPECT_EQ(classify(sq, script), expected) << "B " << c.B << " P " << c.P << " variant " << variant + 1;
        }
    }
}

// Picker bands by their lower edge and their X offset for each variant. Each band is tried at both
// ends with X on the offset and 0.01 below it, so T = 0 gives c1 and a negative T reaches c2.
TEST(ClassifierBands, PickerBandsByLowerEndAndOffset) {
    // At both ends of each band: with X equal to the band's offset T is 0 and the picker gives c1;
    // just below it T is negative and a last draw of 0.001 gives c2.
    struct Band { float from, to, offsetFirst, offsetSecond; std::int32_t c1, c2; };
    const Band bands[] = {
        {5.0f, 7.0f, 1.0f, 1.0f, 55, 63},    {7.0f, 9.0f, 0.5f, 0.5f, 19, 56},   {9.0f, 11.0f, 1.0f, 1.0f, 72, 76},
        {11.0f, 13.0f, 2.0f, 2.0f, 78, 76},  {13.0f, 15.0f, 3.0f, 3.0f, 94, 90}, {15.0f, 17.0f, 4.0f, 4.0f, 20, 91},
        {17.0f, 19.0f, 5.5f, 5.5f, 23, 89},  {19.0f, 22.0f, 6.0f, 6.0f, 21, 89}, {22.0f, 26.0f, 7.0f, 6.0f, 22, 89},
    };
    // The picker's first four draws are 0.5 and its last 0.001, so only the sign of T decides
    // between c1 and c2.
    const Script script = seq({rep(6, 0.5f), {0.125f}, {0.5f, 0.5f, 0.5f, 0.5f, 0.001f}});
    for (const Band& band : bands) {
        // Lower edge and a quarter below the upper edge: both must give the same band.
        for (float B : {band.from, band.to - 0.25f}) {
            for (int variant = 0; variant < 2; ++variant) {
                Square sq;
                sq.Q = 100.0f * B - 62.5f;   // B = 5 * 0.125 + Q / 100
                sq.M = 0.0f;
                sq.F = variant == 0 ? CoverShares{0, 0, 0, 0, 0.7f, 0.1f} : CoverShares{0, 0, 0, 0, 0.85f, 0};
                const float offset = variant == 0 ? band.offsetFirst : band.offsetSecond;
                // P = 45 + offset makes X equal to the offset, so T = 0.
                sq.P = 45.0f + offset;
                EXPECT_EQ(classify(sq, script), band.c1) << "B " << B << " variant " << variant + 1;
                // 0.01 below the offset makes T slightly negative; the last draw of 0.001 then
                // gives c2.
                sq.P = 45.0f + offset - 0.01f;
                EXPECT_EQ(classify(sq, script), band.c2) << "B " << B << " variant " << variant + 1 << ", T below 0";
            }
        }
    }
}

// With forest in the tile or square, B = 5r and elevation is left out. Each low band still gives
// way to a high class once Q reaches its limit: 300 for B below 2, 400 near 1.5, 500 at 2.5, 600
// at 3.5, 700 at 4.9. One less keeps the band class.
TEST(ClassifierBands, LowBandsGiveWayToHighClassesFromTheirElevation) {
    // The forest keeps the elevation out of B: B = 5r.
    struct Case { float r, Q; std::int32_t first, second; };
    const Case cases[] = {
        {0.1f, 300.0f, 3, 3},  {0.1f, 299.0f, 35, 38},
        {0.195f, 0.0f, 35, 38}, {0.39f, 0.0f, 36, 36}, {0.59f, 0.0f, 35, 35},   // just below 1, 2 and 3
        {0.3f, 400.0f, 3, 3},  {0.3f, 399.0f, 35, 35},
        {0.5f, 500.0f, 4, 4},  {0.5f, 499.0f, 35, 35},
        {0.7f, 600.0f, 6, 6},  {0.7f, 599.0f, 35, 35},
        {0.98f, 700.0f, 10, 10}, {0.98f, 699.0f, 38, 38},
    };
    // Both variants run on the same r and Q; a pair differs only where the two band tables do, as
    // at B = 0.5 (35 against 38).
    for (const Case& c : cases) {
        Square sq;
        sq.Q = c.Q;
        sq.F = {0, 0, 0, 0, 0.7f, 0.1f};
        EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {c.r}})), c.first) << "first variant, r " << c.r << " Q " << c.Q;
        sq.F = {0.05f, 0, 0, 0, 0.85f, 0};
        EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {c.r}})), c.second) << "second variant, r " << c.r << " Q " << c.Q;
    }
}

// At P = 40, (PL - P) / 10 = 0.5. The wet variant's warm low bands draw once more, 0.49 giving 36
// and 0.5 giving 35, while the dry variant at B = 0.625 makes no such draw.
TEST(ClassifierBands, WarmSideDrawsInTheLowBands) {
    Square sq;
    sq.P = 40.0f;   // (PL - P) / 10 = 0.5; class 34 draws first
    sq.M = 0.0f;
    sq.F = {0, 0, 0, 0, 0.7f, 0.1f};
    // The 0.9 is class 34's own draw on the warm side; the band draw 0.125 follows.
    const Script lead = seq({rep(6, 0.5f), {0.9f, 0.125f}});
    EXPECT_EQ(classify(sq, seq({lead, {0.49f}})), 36);
    EXPECT_EQ(classify(sq, seq({lead, {0.5f}})), 35);
    // B = 0.625 + 1.375 = 2, still a warm low band that draws.
    sq.Q = 137.5f;   // B = 2
    EXPECT_EQ(classify(sq, seq({lead, {0.49f}})), 36);
    sq.Q = 0.0f;
    sq.F = {0, 0, 0, 0, 0.85f, 0};
    EXPECT_EQ(classify(sq, lead), 38);
}

// At B = 7.5 both variants share a band, but its fourth picker class is 16 in the wet variant and
// 64 in the dry one.
TEST(ClassifierBands, FourthClassOfTheSecondPickerBandDiffers) {
    Square sq;
    sq.P = 25.5f;     // X = -19.5: T = X - 0.5 = -20 reaches c4 at the third draw
    sq.Q = 687.5f;    // B = 7.5
    const Script script = seq({rep(6, 0.5f), {0.5f, 0.125f, 0.5f, 0.5f, 0.4f}});
    sq.M = 0.0f;
    sq.F = {0, 0, 0, 0, 0.7f, 0.1f};
    EXPECT_EQ(classify(sq, script), 16);
    sq.F = {0, 0, 0, 0, 0.85f, 0};
    EXPECT_EQ(classify(sq, script), 64);
}

// Q = 2000 would lift B above 20 if added, but forest keeps B at 0.625; the square still gets
// class 3 because Q is over that band's limit of 300.
TEST(ClassifierBands, ElevationCountsOnlyWithoutForest) {
    Square sq;
    sq.Q = 2000.0f;
    sq.F = {0, 0, 0, 0, 0.7f, 0.1f};   // first variant, tile has forest: B = 0.625
    EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.125f}})), 3);
    sq.F = {0.05f, 0, 0, 0, 0.85f, 0};  // second variant, square has forest
    sq.M = 0.0f;
    EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.125f}})), 3);
}

// With no forest in the wet variant, snow (122) needs P at least 70 and Q above 1900; the dry
// variant's limits are 69 and 1800. Each limit is tested on both sides.
TEST(ClassifierBands, HighColdSquaresEndAsSnow) {
    struct Case { float P, Q; bool second; std::int32_t cls; };
    const Case cases[] = {
        {70.0f, 1900.0f, false, 3}, {70.0f, 1901.0f, false, 122}, {69.0f, 1901.0f, false, 3},
        {69.0f, 1800.0f, true, 3},  {69.0f, 1801.0f, true, 122},  {68.0f, 1801.0f, true, 3},
    };
    // The same band draw is used throughout, so only P, Q and the variant decide.
    for (const Case& c : cases) {
        Square sq;
        sq.P = c.P;
        sq.Q = c.Q;
        sq.F = c.second ? CoverShares{0.05f, 0, 0, 0, 0.85f, 0} : CoverShares{0, 0, 0, 0, 0.7f, 0.1f};
        EXPECT_EQ(classify(sq, seq({rep(6, 0.5f), {0.125f}})), c.cls) << "P " << c.P << " Q " << c.Q;
    }
}

// --- the real stream -----------------------------------------------------------------------------

TEST(Classifier, RecordedSquaresOnTheProgramStream) {
    // The program's own generator instead of a script: its default state fixes the stream, so the
    // ten squares below draw from a known sequence.
    bm::Ranmar random;
    const Characteristics ch = palm45();
    struct Call { float P, Q, R, S; CoverShares F; float M; };
    // The calls run in sequence on one stream, so each square's draws shift where every later
    // square starts.
    const Call calls[] = {
        {50.0f, 300.0f, 48.0f, 0.0f, {0.8f, 0, 0, 0, 0.2f, 0}, 0.8f},
        {40.0f, 20.0f, 38.0f, 2.0f, {0.5f, 0, 0.1f, 0, 0.4f, 0}, 0.5f},
        {52.0f, 420.0f, 49.0f, 1.0f, {0.4f, 0, 0.2f, 0, 0.4f, 0}, 0.4f},
        {47.0f, 10.0f, 44.0f, 0.0f, {0, 0, 0.2f, 0, 0.8f, 0}, 0.0f},
        {55.0f, 900.0f, 50.0f, 3.0f, {0, 0, 0, 0, 1.0f, 0}, 0.0f},
        {46.0f, 80.0f, 43.0f, 6.0f, {0, 0, 0, 0, 0.85f, 0.15f}, 0.0f},
        {60.0f, 2100.0f, 51.0f, 14.0f, {0, 0, 0, 0, 0.95f, 0}, 0.3f},
        {30.0f, 5.0f, 29.0f, 4.0f, {0, 0, 0, 0, 0.95f, 0}, 0.3f},
        {72.0f, 2600.0f, 60.0f, 13.0f, {0, 0, 0, 0, 1.0f, 0}, 0.0f},
        {48.0f, 150.0f, 46.0f, 7.0f, {0.3f, 0.2f, 0, 0.03f, 0.4f, 0.07f}, 0.3f},
    };
    std::vector<std::int32_t> classes;
    for (const Call& c : calls) {
        // Unlike `classify`, starts from 0; every expected class here is a nonzero assignment.
        std::int32_t cls = 0;
        bm::LC(cls, c.P, c.Q, c.R, c.S, c.F, ch, c.M, random);
        classes.push_back(cls);
    }
    // Classes recorded from this stream for the ten calls above.
    const std::vector<std::int32_t> expected = {21, 28, 113, 119, 10, 10, 63, 94, 134, 19};
    EXPECT_EQ(classes, expected);
    // The next number after the ten squares must be the recorded value, which pins the total draw
    // count of all squares together.
    EXPECT_EQ(random.RNDM2(), 0.338422298f);   // the squares drew exactly as many numbers as recorded
}

}  // namespace
