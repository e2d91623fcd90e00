/*
 * Tests the Ranmar generator from its default state. RNDM2 returns one draw per call and RANMAR
 * fills a block, and both must yield the same stream. Every draw is scaled by 2^24 so that it can
 * be compared as an exact whole number.
 */
#include <gtest/gtest.h>

#include "tile/random.h"

namespace {

TEST(Ranmar, PublishedCheckValuesAfter20000Draws) {
    bm::Ranmar r;
    for (int n = 0; n < 20000; ++n) r.RNDM2();
    const double expected[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    // Each value compared is the draw after the first 20000.
    for (double e : expected) EXPECT_EQ(static_cast<double>(r.RNDM2()) * 16777216.0, e);
}

TEST(Ranmar, FirstDrawsAreTheStartOfTheSequence) {
    bm::Ranmar viaDraw, viaBlock;
    float block[20];
    viaBlock.RANMAR(block, 20);
    // The stream for seed 54217137 (seeds 1802 and 9373) begins with these multiples of 2^-24.
    const double expected[3] = {1952718.0, 16187443.0, 14813785.0};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(static_cast<double>(block[n]) * 16777216.0, expected[n]);
        // Single draws must equal the block's entries, one by one.
        EXPECT_EQ(viaDraw.RNDM2(), block[n]);
    }
}

TEST(Ranmar, DrawsLieStrictlyBetweenZeroAndOne) {
    bm::Ranmar r;
    for (int n = 0; n < 200000; ++n) {
        float v = r.RNDM2();
        ASSERT_GT(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace
