#include <gtest/gtest.h>

#include <array>
#include <string>

#include "mapview/overlay_text.h"

namespace {

struct AngleCase {
    const char* input;
    const char* expected;   // kZeroAngleText where the text does not read
};

TEST(Coostring, NormalisesFreeFormAngles) {
    const AngleCase cases[] = {
        {"N51", " 051:00:00.0000"},
        {"E7:5", " 007:05:00.0000"},
        {"S33:52.5", "-033:52:30.0000"},
        {"E151:12.75", " 151:12:45.0000"},
        {"W0:7:30", "-000:07:30.0000"},
        {"-12:5:7", "-012:05:07.0000"},
        {"N5:3:2.5", " 005:03:02.5000"},
        {"N51:30:00.123", " 051:30:00.1230"},
        {"N51:30:75", " 051:30:75.0000"},   // seconds are not range-checked
        {" 050:37:30.0000", " 050:37:30.0000"},
        {"", " 00 :00:00.0000"},   // the zero fill stops at column 3; still reads as 0 degrees
        {"S7", "-007:00:00.0000"},
        {"W12:30", "-012:30:00.0000"},
    };
    for (const auto& c : cases) {
        std::string t = c.input;
        bm::COOSTRING(t);
        EXPECT_EQ(t, c.expected) << "input '" << c.input << "'";
    }
}

TEST(Coostring, TextsThatDoNotReadBecomeZero) {
    for (const char* input : {"N51:75.5",      // whole minutes above 59
                              "N51:-0.5",      // negative decimal minutes
                              "1:2:3:4",       // three colons
                              "12345:00",      // first colon after column 5
                              "N51.5",         // cut to 15 characters the colon lands in column 6
                              "N51:3.0.5",     // two decimal points in the minutes
                              "N51:30:1.2.3",  // two decimal points in the seconds
                              "N51:30:x",      // seconds not a number
                              "::5",           // second colon in column 2
                              "N1:12345678"}) {   // second colon pushed past column 8
        std::string t = input;
        bm::COOSTRING(t);
        EXPECT_EQ(t, bm::kZeroAngleText) << "input '" << input << "'";
    }
}

TEST(Unparea, SplitsTheCoordinateField) {
    struct Case {
        const char* field;
        const char* latitude;
        const char* longitude;
    };
    const Case cases[] = {
        {"N51:30:00.000 W000:07:00.000 )", " 051:30:00.0000", "-000:07:00.0000"},
        {"  N51 E7 )", " 051:00:00.0000", " 007:00:00.0000"},   // two leading blanks skipped
        {"   N51 E7", " 00 :00:00.0000", " 051:00:00.0000"},    // a third blank makes token 1 empty
        {"N51  E7", " 051:00:00.0000", " 00 :00:00.0000"},      // two blanks: token 2 starts on a blank
    };
    for (const auto& c : cases) {
        std::string latitude, longitude;
        bm::UNPAREA(std::string(c.field) + std::string(47 - std::string(c.field).size(), ' '), latitude, longitude);
        EXPECT_EQ(latitude, c.latitude) << "field '" << c.field << "'";
        EXPECT_EQ(longitude, c.longitude) << "field '" << c.field << "'";
    }
}

TEST(Unparea, TokenRunningToTheLastColumnIsReadWhole) {
    // 47 characters with no blank: token 1 is the whole field (cut to 15), token 2 is empty.
    std::string field = "N51:30:00.0000" + std::string(33, '0');
    std::string latitude, longitude;
    bm::UNPAREA(field, latitude, longitude);
    EXPECT_EQ(latitude, " 051:30:00.0000");
    EXPECT_EQ(longitude, " 00 :00:00.0000");
}

TEST(Intunp, ReadsUpToFiveNumbers) {
    struct Case {
        const char* field;
        std::array<std::int32_t, 5> expected;
    };
    const Case cases[] = {
        {"1234 5678", {1234, 5678, 0, 0, 0}},
        {"12   34", {12, 0, 34, 0, 0}},       // three blanks: one empty token
        {"12     34", {12, 0, 0, 34, 0}},     // five blanks: two empty tokens
        {"  12 34", {0, 12, 34, 0, 0}},       // two leading blanks: number 1 empty
        {" 12 34", {12, 34, 0, 0, 0}},        // one leading blank skipped
        {"12 x 34", {12, 0, 0, 0, 0}},        // reading stops at the first non-number
        {"-5 +7", {-5, 7, 0, 0, 0}},
        {"1 2 3 4 5 6", {1, 2, 3, 4, 5}},
        {"", {0, 0, 0, 0, 0}},
        {"1 2 99999999999", {1, 2, 0, 0, 0}},   // beyond 32 bits does not read
    };
    for (const auto& c : cases) EXPECT_EQ(bm::INTUNP(c.field), c.expected) << "field '" << c.field << "'";
}

TEST(Intunp, TokenRunningToTheEndOfTheFieldIsReadWhole) {
    EXPECT_EQ(bm::INTUNP(std::string_view("7 123456", 8)), (std::array<std::int32_t, 5>{7, 123456, 0, 0, 0}));
    EXPECT_EQ(bm::INTUNP(std::string_view("7 123456", 6)), (std::array<std::int32_t, 5>{7, 1234, 0, 0, 0}));
}

}  // namespace
