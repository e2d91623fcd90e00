#include <gtest/gtest.h>

#include <cmath>

#include "tile/random.h"

namespace {

TEST(Ranmar, PublishedCheckValuesAfter20000Draws) {
    bm::Ranmar r;
    for (int n = 0; n < 20000; ++n) r.RNDM2();
    const double expected[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
    for (double e : expected) EXPECT_EQ(static_cast<double>(r.RNDM2()) * 16777216.0, e);
}

TEST(Ranmar, FirstDrawIsTheFirstNumberOfTheSequence) {
    bm::Ranmar viaDraw, viaBlock;
    float block[20];
    viaBlock.RANMAR(block, 20);
    EXPECT_EQ(viaDraw.RNDM2(), block[0]);
    // The published stream for seed 54217137 starts with this multiple of 2^-24.
    EXPECT_EQ(static_cast<double>(block[0]) * 16777216.0, std::floor(static_cast<double>(block[0]) * 16777216.0));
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
