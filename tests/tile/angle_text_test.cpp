/*
 * Tests the angle text routines. ANGTODEG reads a degree:minute:second text into radians, READF
 * reads a number, DEGTOANG writes radians as a fixed-width text, and FS215 turns a position text
 * that starts with a hemisphere letter into an angle text. Each test runs a table of cases and
 * tags any failure with its input, and one test writes texts and then reads them back to check
 * that both directions agree.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tile/angle_text.h"

namespace {

// Expected radians are built with this same constant, so EXPECT_DOUBLE_EQ compares values made the
// same way.
constexpr double kPerDegree = 6.28318530718 / 360.0;

TEST(AngleText, ReadsAngleTexts) {
    struct Case {
        std::string text;
        double degrees;
        std::string textAfter;   // the caller's text after the sign normalisation
    };
    // A shorter text such as "  -7:30:00.0000" is rewritten in the caller's string as
    // "-007:30:00.0000". Any field that does not read gives 0 radians.
    const Case cases[] = {
        {" 050:37:30.0000", 50.625, " 050:37:30.0000"},
        {"-050:37:30.0000", -50.625, "-050:37:30.0000"},
        {"  -7:30:00.0000", -7.5, "-007:30:00.0000"},
        {" -10:00:00.0000", -10.0, "-010:00:00.0000"},
        {"+ 12: 3: 1     ", 12.0 + 3.0 / 60.0 + 1.0 / 3600.0, "+ 12: 3: 1     "},   // blanks ignored
        {"               ", 0.0, "               "},
        {" 0a0:37:30.0000", 0.0, " 0a0:37:30.0000"},   // degrees do not read
        {" 050:3x:30.0000", 0.0, " 050:3x:30.0000"},   // minutes do not read
        {" 050:37:3x.0000", 0.0, " 050:37:3x.0000"},   // seconds do not read
        {" 050:37:30.00.0", 0.0, " 050:37:30.00.0"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // The result starts at 99, so the 0.0 cases fail if the routine leaves the value unchanged
        // instead of setting it.
        double radians = 99.0;
        bm::ANGTODEG(text, radians);
        EXPECT_DOUBLE_EQ(radians, c.degrees * kPerDegree) << c.text;
        EXPECT_EQ(text, c.textAfter) << c.text;
    }
}

// The second text fails on its seconds. Expecting 0 rather than 1° 0' 45" shows that the earlier
// value is not carried over.
TEST(AngleText, UnreadableSecondsDoNotDependOnTheAngleBefore) {
    std::string good = " 001:00:45.0000", bad = " 002:00:xx.0000";
    double radians = 0.0;
    bm::ANGTODEG(good, radians);
    bm::ANGTODEG(bad, radians);
    EXPECT_EQ(radians, 0.0);
}

TEST(AngleText, ReadfReadsDecimalsAndIntegersAndKeepsValueOnFailure) {
    struct Case {
        std::string text;
        float expected;
    };
    const Case cases[] = {
        {"15", 15.0f}, {"15.5", 15.5f}, {"       ", 0.0f}, {" 1 5.25", 15.25f}, {"-3", -3.0f},
        {"30.0000", 30.0f}, {"abc", 7.0f}, {"1e3", 7.0f}, {".", 7.0f}, {"-", 7.0f},
    };
    for (const auto& c : cases) {
        // The cases that expect 7 are the failures, where READF keeps the value. Blanks inside the
        // text are skipped, so " 1 5.25" reads 15.25, and an all-blank text reads 0.
        float value = 7.0f;
        bm::READF(c.text, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(AngleText, WritesAngleTexts) {
    struct Case {
        double degrees;
        std::string text;
    };
    const Case cases[] = {
        {0.0, " 000:00:00.0000"},
        {50.625, " 050:37:30.0000"},
        {-7.5, "-007:30:00.0000"},
        {179.999999, " 179:59:59.9964"},
        {3.0 + 5.0 / 60.0 + 7.25 / 3600.0, " 003:05:07.2500"},
        // Seconds that round up to a full minute stay at 59.9999 and keep the minutes.
        {10.0 + 12.0 / 60.0 + 59.99999 / 3600.0, " 010:12:59.9999"},
        {-(10.0 + 12.0 / 60.0 + 59.99999 / 3600.0), "-010:12:59.9999"},
    };
    for (const auto& c : cases) {
        std::string text;
        bm::DEGTOANG(c.degrees * kPerDegree, text);
        EXPECT_EQ(text, c.text) << c.degrees;
    }
}

TEST(AngleText, WritesFallbackTextForValuesThatCannotBeWritten) {
    // NaN, infinity and -1e300 each give the all-zero text and replace whatever was in it.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300}) {
        std::string text = "x";
        bm::DEGTOANG(v, text);
        EXPECT_EQ(text, " 000:00:00.0000");
    }
}

TEST(AngleText, WrittenTextReadsBack) {
    for (double degrees : {0.5, 47.4375, -122.3456, 89.99, -0.01}) {
        std::string text;
        bm::DEGTOANG(degrees * kPerDegree, text);
        double radians = 0.0;
        bm::ANGTODEG(text, radians);
        // Four decimals of seconds round by at most 0.00005 s, about 1.4e-8 degrees, which stays
        // well inside 1e-7.
        EXPECT_NEAR(radians / kPerDegree, degrees, 1e-7) << text;
    }
}

TEST(AngleText, ConvertsPositionTexts) {
    struct Case {
        std::string position;
        bool error;
        std::string angle;   // "untouched" when the angle text must keep its old value
    };
    // This is the one-byte mark the position texts carry after the degrees.
    const std::string deg(1, '\xB0');
    const Case cases[] = {
        {"N047" + deg + " 26' 15.0000\"", false, " 047:26:15.0000"},
        {"E047" + deg + " 26' 15.0000\"", false, " 047:26:15.0000"},
        {"S007" + deg + " 30' 00.0000\"", false, "-007:30:00.0000"},
        {"W122" + deg + " 05x 01.5000\"", false, "-122:05:01.5000"},   // minute mark not examined
        {"X047" + deg + " 26' 15.0000\"", true, "untouched"},
        {"N047" + deg + " 26' 15.0000 ", true, "untouched"},          // no closing quote
        {"N047o 26' 15.0000\"", true, "untouched"},
        {"N047" + deg + "_26' 15.0000\"", true, "untouched"},
        {"N047" + deg + " 26'_15.0000\"", true, "untouched"},
        {"N047" + deg, true, "untouched"},
    };
    for (const auto& c : cases) {
        std::string angle = "untouched";
        // The flag starts opposite to the expected outcome, so each case proves that FS215 sets
        // it. On error the angle must still read "untouched".
        bool error = !c.error;
        bm::FS215(c.position, angle, error);
        EXPECT_EQ(error, c.error) << c.position;
        EXPECT_EQ(angle, c.angle) << c.position;
    }
}

}  // namespace
