/*
 * Table tests for the fixed-width field helpers. Integers and decimals are formatted
 * right-aligned, or filled with asterisks when they don't fit. Integer and decimal fields are
 * parsed with blanks ignored and with implied decimal places. Text is padded, cut or trimmed. Each
 * table row is checked on its own, and its value or text is printed when it fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "common/fields.h"

namespace {

TEST(Fields, FormatsIntegersRightAlignedOrAsAsterisks) {
    struct Case {
        std::int64_t value;
        int width;
        std::string text;
    };
    // The width includes the sign. -99 fills three places, while -100 needs four and becomes
    // asterisks, as does the int64 minimum at width 4.
    const Case cases[] = {
        {0, 1, "0"},
        {42, 5, "   42"},
        {-7, 3, " -7"},
        {-99, 3, "-99"},
        {-100, 3, "***"},
        {1000, 3, "***"},
        {2147483647, 12, "  2147483647"},
        {-2147483648LL, 12, " -2147483648"},
        {std::numeric_limits<std::int64_t>::min(), 4, "****"},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::formatInt(c.value, c.width), c.text) << c.value;
}

TEST(Fields, FormatsDecimalsRoundedFromTheBinaryValue) {
    struct Case {
        double value;
        int width, decimals;
        std::string text;
    };
    // Rounding works on the exact binary value. 0.145 and 1.005 are stored just below their ties
    // and round down. 59.99999 carries into the integer part and still fits in seven places. NaN
    // and infinity fill the field with asterisks.
    const Case cases[] = {
        {50.625, 9, 4, "  50.6250"},
        {-78.75, 9, 4, " -78.7500"},
        {7.5, 9, 4, "   7.5000"},
        {0.125, 6, 2, "  0.12"},     // exact tie: to even
        {0.375, 6, 2, "  0.38"},     // exact tie: to even
        {0.145, 6, 2, "  0.14"},     // binary value lies below the tie
        {1.005, 6, 2, "  1.00"},
        {static_cast<double>(0.0147059f), 9, 7, "0.0147059"},
        {12345.5, 9, 4, "*********"},
        {-1234.5, 9, 4, "*********"},
        {std::nan(""), 5, 1, "*****"},
        {std::numeric_limits<double>::infinity(), 5, 1, "*****"},
        {59.99999, 7, 4, "60.0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::formatDecimal(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(Fields, ParsesIntegerFields) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // Blanks anywhere are skipped, and an all-blank or empty field reads as 0. A sign is accepted
    // only before the first digit. A tab, a point, an exponent or a value outside int32 gives no
    // value.
    const Case cases[] = {
        {"  28", 28},
        {"2 8 ", 28},
        {"    ", 0},
        {"", 0},
        {"-  5", -5},
        {" +12", 12},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-", std::nullopt},
        {"  + ", std::nullopt},
        {"5-", std::nullopt},
        {"--5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"2x", std::nullopt},
        {"\t5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::parseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Fields, ParsesDecimalFieldsWithImpliedPlaces) {
    struct Case {
        std::string text;
        int implied;
        std::optional<double> value;
    };
    // Without a point, the digits are divided by ten to the power of the implied count, so
    // 50625000 with 7 gives 5.0625. When a point is written, the implied count is ignored, as "5."
    // with 3 shows.
    const Case cases[] = {
        {"  50.6250", 7, 50.625},
        {" 5 0.6 25", 0, 50.625},
        {"  50625000", 7, 5.0625},
        {"-75", 2, -0.75},
        {"5", 7, 0.0000005},
        {"5", 0, 5.0},
        {"       ", 4, 0.0},
        {"+.5", 0, 0.5},
        {"5.", 3, 5.0},
        {"-12.5", 0, -12.5},
        {".", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {" - . ", 0, std::nullopt},
        {"1e3", 0, std::nullopt},
        {"1.2.3", 0, std::nullopt},
        {"1,5", 0, std::nullopt},
        {"5-", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = bm::parseDouble(c.text, c.implied);
        const auto f = bm::parseFloat(c.text, c.implied);
        EXPECT_EQ(d, c.value) << '"' << c.text << '"';
        // parseFloat must equal the double result rounded to float, and it must fail wherever
        // parseDouble fails.
        if (c.value) {
            ASSERT_TRUE(f.has_value()) << c.text;
            EXPECT_EQ(*f, static_cast<float>(*c.value)) << c.text;
        } else {
            EXPECT_FALSE(f.has_value()) << c.text;
        }
    }
}

TEST(Fields, FloatFieldsRoundTheDecimalTextOnce) {
    // 0.50000002980232238769531 lies exactly halfway between two floats but above the nearest double;
    // going through double first would round it down to the tie and then to even.
    const std::string text = "0.500000029802322387695312500001";
    EXPECT_EQ(bm::parseFloat(text), std::nextafter(0.5f, 1.0f));
    // Exponent notation is refused outright, so only the plain-digit form on the next line tests
    // the float range.
    EXPECT_EQ(bm::parseFloat("1e40"), std::nullopt);
    EXPECT_EQ(bm::parseFloat("1" + std::string(40, '0')), std::nullopt);   // beyond float range
    EXPECT_TRUE(bm::parseDouble("1" + std::string(40, '0')).has_value());
}

TEST(Fields, FitsAndTrimsText) {
    // fitWidth pads with spaces or cuts to exactly the width. trimRight drops only trailing
    // blanks.
    EXPECT_EQ(bm::fitWidth("abc", 5), "abc  ");
    EXPECT_EQ(bm::fitWidth("abcdef", 4), "abcd");
    EXPECT_EQ(bm::trimRight("ab c  "), "ab c");
    EXPECT_EQ(bm::trimRight("   "), "");
}

}  // namespace
