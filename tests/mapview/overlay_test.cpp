#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "mapview/draw.h"
#include "mapview/overlay.h"
#include "mapview/settings.h"
#include "support/fixture.h"
#include "support/tile_fixture.h"
#include "tile/class_catalogue.h"

namespace {

constexpr platform::Rgb kOutline = 0xFFAFAF;
constexpr platform::Rgb kRiverWholeMap = 0x0000FD;
constexpr platform::Rgb kRiverQuarter = 0x0000FF;
constexpr platform::Rgb kRoad = 0xB0B0B0;

// "\tRefPoint( rel : " + scale in columns 18-22 + coordinates from column 24.
std::string ref(const std::string& scale, const std::string& coordinates) {
    return "\tRefPoint( rel : " + (scale + "     ").substr(0, 5) + " " + coordinates;
}
// Vertex line: east offset in columns 3-7, north offset in columns 14-18.
std::string vertex(const std::string& east, const std::string& north) {
    return "  " + (east + "     ").substr(0, 5) + "      " + north;
}

class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        bmtest::setTileVMR03N18(env.p());
        show(1, 0.0f);
        env.p().settings.overlayOn = true;
    }
    void show(int squareSize, float zoom) {
        env.p().view.squareSize = squareSize;
        env.p().view.zoom = zoom;
        env.window.imageCanvas.resize(256 * squareSize + 20, 256 * squareSize);
    }
    void draw(std::vector<std::string> lines) {
        env.p().settings.overlay = bm::parseOverlay(lines);
        env.window.imageCanvas.clear();
        bm::drawOverlay(env.p());
    }
    platform::Rgb at(int x, int y) { return env.window.imageCanvas.pixel(x, y); }
    int count(platform::Rgb colour) {
        int n = 0;
        auto& c = env.window.imageCanvas;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) n += c.pixel(x, y) == colour;
        return n;
    }
    int lit() {
        auto& c = env.window.imageCanvas;
        return c.width() * c.height() - count(0);
    }

    bmtest::Env env;
    // A 10 km square whose reference point is N49 E9 (pixel 102, 147 at one pixel per square).
    const std::vector<std::string> square = {
        ref("1.000", "N49:00:00.000 E009:00:00.000 )"), "\tPrims( ... )", "\tPoints( 4",
        vertex("0", "0"), vertex("10000", "0"), vertex("10000", "10000"), vertex("0", "10000"), "\t)",
    };
    // A river from N49:30 E9:30 at two pixels per square.
    const std::vector<std::string> river = {
        ref("1.000", "N49:30 E9:30 )"), "\tx", "\tPoints( 2", "\tx",
        "\tRiverStart  9 0 7 0", "\tRiverCont 5000 1 -3000", "\tRiverCont 20000 0 4000", "\tx",
    };
};

TEST_F(Overlay, OutlineIsDrawnClosedAtItsPixels) {
    draw(square);
    for (auto [x, y] : {std::pair{102, 147}, {111, 147}, {111, 139}, {102, 139}}) EXPECT_EQ(at(x, y), kOutline);
    EXPECT_EQ(at(106, 147), kOutline);   // bottom edge
    EXPECT_EQ(at(102, 143), kOutline);   // closing edge back to the first vertex
    EXPECT_EQ(at(106, 143), 0u);         // inside stays untouched
    EXPECT_EQ(lit(), count(kOutline));
    EXPECT_EQ(count(kOutline), 2 * 10 + 2 * 9 - 4);   // x 102..111, y 139..147

    // A vertex list that runs to the last loaded line without ")" is closed all the same.
    draw({square.begin(), square.end() - 1});
    EXPECT_EQ(at(102, 143), kOutline);
    EXPECT_EQ(count(kOutline), 2 * 10 + 2 * 9 - 4);
}

TEST_F(Overlay, ReferencePointOnTheTileEdgeIsNotDrawn) {
    // A tile whose west and south edges are 0 degrees, where an unreadable angle lands exactly.
    auto& f = env.p().frame;
    f.north = 2.8125f;
    f.south = 0.0f;
    f.west = 0.0f;
    f.east = 3.75f;
    const auto block = [](const std::string& coordinates) {
        return std::vector<std::string>{ref("1.000", coordinates), "\tx", "\tPoints( 1", vertex("0", "0"), "\t)"};
    };
    draw(block("N1:30 E1:30 )"));
    EXPECT_EQ(lit(), 1);
    draw(block("N1:30 E1:99.5 )"));   // longitude 0: on the west edge
    EXPECT_EQ(lit(), 0);
    draw(block("N1:99.5 E1:30 )"));   // latitude 0: on the south edge
    EXPECT_EQ(lit(), 0);
}

TEST_F(Overlay, NothingIsDrawnWhenOffOrEmptyOrOutsideTheTile) {
    env.p().settings.overlayOn = false;
    draw(square);
    EXPECT_EQ(lit(), 0);

    env.p().settings.overlayOn = true;
    draw({});
    EXPECT_EQ(lit(), 0);

    auto elsewhere = square;
    elsewhere[0] = ref("1.000", "N51:00:00.000 E009:00:00.000 )");   // north of the tile
    draw(elsewhere);
    EXPECT_EQ(lit(), 0);
    elsewhere[0] = ref("1.000", "N49:00:00.000 W009:00:00.000 )");
    draw(elsewhere);
    EXPECT_EQ(lit(), 0);
}

TEST_F(Overlay, ScaleShrinksOrSkipsTheBlock) {
    auto tiny = square;
    tiny[0] = ref("    1", "N49:00:00.000 E009:00:00.000 )");   // seven implied decimals
    draw(tiny);
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(at(102, 147), kOutline);

    auto bad = square;
    bad[0] = ref("abcde", "N49:00:00.000 E009:00:00.000 )");
    draw(bad);
    EXPECT_EQ(lit(), 0);

    auto riverWithBadScale = river;
    riverWithBadScale[0] = ref("abcde", "N49:30 E9:30 )");
    draw(riverWithBadScale);
    EXPECT_EQ(lit(), 0);
}

TEST_F(Overlay, RiverOnLineFourWinsOverPointsOnLineTwo) {
    show(2, 0.0f);
    draw(river);   // line k + 2 holds "Points(" too
    EXPECT_GT(count(kRiverWholeMap), 0);
    EXPECT_EQ(count(kOutline), 0);
}

TEST_F(Overlay, RoadTakesNumbersThreeAndFiveAndEndsAtTheFirstOtherLine) {
    show(2, 0.0f);
    draw({ref("1.000", "N49:30 E9:30 )"), "\tx", "\tx", "\tx", "\tRRStart  50000 50000 0 50000 0",
          "\tRoadCont  5000 1 -3000", "\tx", "\tRoadCont  20000 0 4000"});
    EXPECT_EQ(at(273, 204), kRoad);
    EXPECT_EQ(at(282, 209), kRoad);
    EXPECT_NE(at(310, 197), kRoad);   // after the line that broke the chain
}

TEST_F(Overlay, OutlineWithOneVertexDrawsOnePixelAndAnEmptyListNothing) {
    draw({ref("1.000", "N49:00:00.000 E009:00:00.000 )"), "\tx", "\tPoints( 1", vertex("0", "0"), "\t)"});
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(at(102, 147), kOutline);

    draw({ref("1.000", "N49:00:00.000 E009:00:00.000 )"), "\tx", "\tPoints( 0", "\t)", vertex("0", "0")});
    EXPECT_EQ(lit(), 0);
}

TEST_F(Overlay, UnreadableVertexOffsetSkipsTheBlockAndIsReportedOncePerRepaint) {
    auto bad = square;
    bad[5] = vertex("1x000", "0");
    std::vector<std::string> lines = bad;
    lines.insert(lines.end(), bad.begin(), bad.end());
    lines.insert(lines.end(), square.begin(), square.end());
    draw(lines);
    EXPECT_EQ(count(kOutline), 2 * 10 + 2 * 9 - 4);   // only the good copy
    ASSERT_EQ(env.window.debugLines.size(), 1u);
    EXPECT_NE(env.window.debugLines[0].find("6"), std::string::npos);   // names the line
    draw(lines);
    EXPECT_EQ(env.window.debugLines.size(), 2u);
}

TEST_F(Overlay, QuarterViewsShiftByHalfTheCanvas) {
    // A point just east of the centre meridian (9:22:30 reads a little east of 9.375 degrees).
    const std::vector<std::string> lines = {ref("1.000", "N49:30 E9:22:30 )"), "\tx", "\tx", "\tx",
                                            "\tRiverStart  1 0 1 0", "\tRiverCont 0 0 0"};
    show(2, 1.0f);
    draw(lines);
    EXPECT_EQ(at(512, 408), kRiverQuarter);
    show(2, 2.0f);
    draw(lines);
    EXPECT_EQ(at(0, 408), kRiverQuarter);
    show(2, 3.0f);   // south-west: the point lies north of this quarter
    draw(lines);
    EXPECT_EQ(lit(), 0);
}

TEST_F(Overlay, AFileOfMoreLinesThanTheBufferLoadsAndDraws) {
    // The block ends on line 399,999, the last one loaded; one more line follows in the file.
    {
        std::ofstream out("big.SCA", std::ios::binary);
        for (std::size_t i = 0; i < 399'999 - square.size(); ++i) out << "\tRiverCont 1 2 3\r\n";
        for (const auto& line : square) out << line << "\r\n";
        out << ref("1.000", "N49:10 E9:10 )") << "\r\n";
    }
    env.p().settings.overlayFileName = "big.SCA";
    bm::loadOverlayFile(env.p());
    ASSERT_EQ(env.p().settings.overlay.lineCount, 399'999u);
    bm::DRAW(env.p());
    EXPECT_EQ(count(kOutline), 2 * 10 + 2 * 9 - 4);
    EXPECT_EQ(at(106, 143), bm::kColourTable[0]);   // the map under the outline
}

}  // namespace
