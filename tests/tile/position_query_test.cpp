/*
 * Tests GOCO, the position query. ask() puts the latitude and longitude texts into controls 1000
 * and 1001 of the first dialog and confirms it with OK. It then confirms a second dialog, which
 * must be dialog 120, and reads the tile name, column and row from its controls 1000 to 1002.
 * Cases cover the signed colon form and the hemisphere-letter form built by position(). They also
 * check that unreadable text is reported in the debug lines, and that Cancel neither shows
 * anything nor changes the program's tile.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"
#include "tile/position_query.h"

namespace {

// Position text: hemisphere letter, three-digit degrees, degree sign, minutes, seconds.
std::string position(char hemisphere, const char* degrees, const char* minutes, const char* seconds) {
    // For example, position('N', "051", "30", "00.0000") has a blank in column 6 after the degree
    // byte and a blank in column 10 after the minutes mark.
    return std::string(1, hemisphere) + degrees + "\xB0 " + minutes + "' " + seconds + "\"";
}

// locationShown stays false when the second dialog never opens, which means the position could not
// be read.
struct Answer {
    bool locationShown = false;
    std::string name, column, row;
};

Answer ask(bmtest::Env& env, const std::string& latitude, const std::string& longitude) {
    env.dialogs.answer(platform::kIdOk, {{1000, latitude}, {1001, longitude}});
    env.dialogs.answer(platform::kIdOk);
    // Dialogs are counted from this point, so ask also works in an Env that has already opened
    // dialogs, as in the Cancel test.
    const std::size_t before = env.dialogs.opened.size();
    bm::GOCO(env.p());
    Answer a;
    if (env.dialogs.opened.size() < before + 2) return a;
    EXPECT_EQ(env.dialogs.opened[before + 1].first, 120);
    auto& v = env.dialogs.opened[before + 1].second;
    // Column and row come back as padded text, right-aligned in four characters followed by four
    // blanks.
    return {true, v[1000].text, v[1001].text, v[1002].text};
}

TEST(PositionQuery, NamesTheTileAndSquare) {
    struct Case {
        std::string latitude, longitude;
        const char* name;
        const char* column;
        const char* row;
    };
    // East longitudes count up from 01 (0 gives 01, 9 gives 03, 20 gives 06). West ones count down
    // from 00 and wrap (-2 gives 00, -3.75 gives 95, -20 gives 91).
    const Case cases[] = {
        {" 051:30:00.0000", " 009:00:00.0000", "VMR03N19", " 103    ", " 177    "},
        {position('N', "051", "30", "00.0000"), position('E', "009", "00", "00.0000"), "VMR03N19", " 103    ", " 177    "},
        {" 051:30:00.0000", "-002:00:00.0000", "VMR00N19", " 120    ", " 177    "},
        {position('S', "010", "00", "00.0000"), position('E', "020", "00", "00.0000"), "VMR06S03", "  86    ", " 143    "},
        {"-010:00:00.0000", "-020:00:00.0000", "VMR91S03", " 171    ", " 143    "},
        // Boundaries belong to the tile farther from 0 degrees, counted from 1 at its west and north edge.
        {" 000:00:00.0000", " 000:00:00.0000", "VMR01N01", "   1    ", " 256    "},
        {"-002:48:45.0000", "-003:45:00.0000", "VMR95S01", " 256    ", "   1    "},
        {" 002:48:45.0000", " 003:45:00.0000", "VMR02N02", "   1    ", " 256    "},
    };
    for (const auto& c : cases) {
        bmtest::Env env;
        const Answer a = ask(env, c.latitude, c.longitude);
        ASSERT_TRUE(a.locationShown) << c.latitude << " / " << c.longitude;
        EXPECT_EQ(a.name, c.name) << c.latitude << " / " << c.longitude;
        EXPECT_EQ(a.column, c.column) << c.latitude << " / " << c.longitude;
        EXPECT_EQ(a.row, c.row) << c.latitude << " / " << c.longitude;
        // A readable position writes no debug line.
        EXPECT_TRUE(env.window.debugLines.empty());
    }
}

TEST(PositionQuery, UnreadableTextsAreReportedLatitudeFirst) {
    const std::string goodLatitude = " 051:30:00.0000", goodLongitude = " 009:00:00.0000";
    struct Case {
        std::string latitude, longitude;
        const char* line;
    };
    // When both texts are unreadable, only the latitude line is written, as in the x51/y9 case.
    const Case cases[] = {
        {position('E', "051", "30", "00.0000"), goodLongitude, " Latitude coordinates cannot be read"},
        {goodLatitude, position('N', "009", "00", "00.0000"), " Longitude coordinates cannot be read"},
        {"x51", "y9", " Latitude coordinates cannot be read"},
        {"N051\xB0 30'x00.0000\"", goodLongitude, " Latitude coordinates cannot be read"},   // no blank in column 10
        {goodLatitude, "E009\xB0 00' 00.0000 ", " Longitude coordinates cannot be read"},  // no closing quote
    };
    for (const auto& c : cases) {
        bmtest::Env env;
        EXPECT_FALSE(ask(env, c.latitude, c.longitude).locationShown);
        EXPECT_EQ(env.window.debugLines, std::vector<std::string>{c.line}) << c.latitude << " / " << c.longitude;
        // A failed query leaves a single empty map line, whereas Cancel leaves no map lines at
        // all.
        EXPECT_EQ(env.window.mapLines, std::vector<std::string>{""});
    }
}

// Cancel on the first dialog closes after one dialog and writes nothing. A later successful query
// only reports the result, leaving tileName and frame.north as they were.
TEST(PositionQuery, CancelShowsAndWritesNothingAndNoDataChanges) {
    bmtest::Env env;
    env.p().tileName = "VMR03N18";
    env.p().frame.north = 50.625f;
    env.dialogs.answer(platform::kIdCancel, {{1000, " 051:30:00.0000"}, {1001, " 009:00:00.0000"}});
    bm::GOCO(env.p());
    EXPECT_EQ(env.dialogs.opened.size(), 1u);
    EXPECT_TRUE(env.window.debugLines.empty());
    EXPECT_TRUE(env.window.mapLines.empty());

    EXPECT_TRUE(ask(env, " 051:30:00.0000", " 009:00:00.0000").locationShown);
    EXPECT_EQ(env.p().tileName, "VMR03N18");
    EXPECT_EQ(env.p().frame.north, 50.625f);
}

}  // namespace
