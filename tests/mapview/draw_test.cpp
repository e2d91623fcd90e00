/*
 * Drives the drawing code of mapview/draw.h on a started program and reads back pixels of the
 * window's image canvas. Each test builds a Map, optionally fills grid cells or sets view.zoom,
 * then calls DRAW or a menu command and checks chosen pixels. The checks cover the legend strip to
 * the right of the map, the whole-map view and the four quarter views chosen by zoom, and the
 * bitmap drawing seen at square sizes 16 and 20.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "mapview/draw.h"
#include "mapview/startup.h"
#include "mapview/view_commands.h"
#include "mapview/windows.h"
#include "support/fixture.h"
#include "tile/class_catalogue.h"

namespace {

using bmtest::Env;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0;

std::uint32_t colour(int cls) { return bm::kColourTable[static_cast<std::size_t>(cls)]; }

// A started program with the given square size.
struct Map {
    Env env;
    bm::Program& p = env.p();
    // The square size is set after startProgram and before INIGRAF, so the canvas matches it; at
    // size 1 the canvas is 276 pixels wide, 256 for the map plus a 20-pixel legend.
    explicit Map(int squareSize) {
        bm::startProgram(p);
        p.view.squareSize = squareSize;
        bm::INIGRAF(p);
    }
    std::uint32_t at(int x, int y) { return env.window.imageCanvas.pixel(x, y); }
};

// Writes a square BMP filled with one colour under the given name in the working directory; the
// ASSERT inside this void helper only ends the helper, not the test.
void writeBitmap(const std::string& name, int size, std::uint32_t rgb) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    ASSERT_TRUE(image.save(QString::fromStdString(name), "BMP"));
}

TEST(Draw, LegendAtSquareSizeOne) {
    Map m(1);
    ASSERT_EQ(m.env.window.imageCanvas.width(), 276);
    // At size 1 each class takes one legend row: columns 256 and 257 stay black, a multiple of 10
    // gets a white tick over 260 to 263, a multiple of 50 a longer tick from 258, and 264 to 275
    // show the class colour.
    bm::DRAW(m.p);
    // Row 0 is class 0 (tick of 50), row 10 a tick of 10, row 13 no tick, row 255 class 255.
    const struct { int y, cls; std::uint32_t x256, x258, x260; } rows[] = {
        {0, 0, kBlack, kWhite, kWhite},
        {10, 10, kBlack, kBlack, kWhite},
        {13, 13, kBlack, kBlack, kBlack},
        {150, 150, kBlack, kWhite, kWhite},
        {255, 255, kBlack, kBlack, kBlack},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m.at(256, r.y), r.x256) << r.y;
        EXPECT_EQ(m.at(257, r.y), kBlack) << r.y;
        EXPECT_EQ(m.at(258, r.y), r.x258) << r.y;
        EXPECT_EQ(m.at(259, r.y), r.x258) << r.y;
        EXPECT_EQ(m.at(260, r.y), r.x260) << r.y;
        EXPECT_EQ(m.at(263, r.y), r.x260) << r.y;
        EXPECT_EQ(m.at(264, r.y), colour(r.cls)) << r.y;
        EXPECT_EQ(m.at(275, r.y), colour(r.cls)) << r.y;
    }
}

TEST(Draw, WholeMapSquaresAndAnEmptyGrid) {
    Map m(3);
    // Grid coordinates are 1-based, column then row; at size 3 cell (c, r) covers pixels 3(c-1) to
    // 3c-1, so (256, 256) reaches 765..767, and unset cells show class 0.
    m.p.grid.set(1, 1, 1);
    m.p.grid.set(256, 256, 254);
    m.p.grid.set(2, 1, 14);   // no colour of its own
    bm::DRAW(m.p);
    EXPECT_EQ(m.at(0, 0), colour(1));
    EXPECT_EQ(m.at(2, 2), colour(1));
    EXPECT_EQ(m.at(3, 0), 0x111111u);
    EXPECT_EQ(m.at(6, 0), colour(0));
    EXPECT_EQ(m.at(765, 767), colour(254));
    EXPECT_EQ(m.at(764, 765), colour(0));
    // The legend of class 0 runs over rows 0 to 2 at this size.
    EXPECT_EQ(m.at(768 + 8, 2), colour(0));
    EXPECT_EQ(m.at(768 + 8, 3), colour(1));

    // After CLOSE0 then ZOOM0 the map is painted in class 0's colour from corner to corner.
    bm::CLOSE0(m.p);
    bm::ZOOM0(m.p);
    EXPECT_EQ(m.at(0, 0), 0x0000FFu);
    EXPECT_EQ(m.at(767, 767), 0x0000FFu);
}

TEST(Draw, QuarterViewsAtTwiceTheSize) {
    // Square size 2: the first square of each quarter fills pixels 0..3.
    const struct { float zoom; int column, row; } quarters[] = {
        {1.0f, 1, 1}, {2.0f, 129, 1}, {3.0f, 1, 129}, {4.0f, 129, 129}};
    for (const auto& q : quarters) {
        Map m(2);
        m.p.grid.set(q.column, q.row, 1);
        m.p.grid.set(q.column + 127, q.row + 127, 8);
        m.p.view.zoom = q.zoom;
        bm::DRAW(m.p);
        EXPECT_EQ(m.at(0, 0), colour(1)) << q.zoom;
        EXPECT_EQ(m.at(3, 3), colour(1)) << q.zoom;
        EXPECT_EQ(m.at(4, 0), colour(0)) << q.zoom;
        EXPECT_EQ(m.at(508, 508), colour(8)) << q.zoom;
        EXPECT_EQ(m.at(511, 511), colour(8)) << q.zoom;
        EXPECT_EQ(m.at(512 + 8, 0), colour(0)) << q.zoom;   // legend in every zoom state
    }
}

TEST(Draw, ZoomCommandsSetTheStateAndRepaint) {
    Map m(1);
    m.p.grid.set(129, 129, 1);
    const struct { int item; float zoom; std::uint32_t origin; } cases[] = {
        {5, 4.0f, colour(1)}, {2, 1.0f, colour(0)}, {1, 0.0f, colour(0)}};
    for (const auto& c : cases) {
        // Items 5, 2 and 1 of menu 2 set zoom to 4, 1 and 0 and repaint; in the zoom-4 quarter
        // cell (129, 129) is drawn at the origin.
        ASSERT_TRUE(m.env.window.choose(2, c.item));
        EXPECT_EQ(m.p.view.zoom, c.zoom);
        EXPECT_EQ(m.at(0, 0), c.origin) << c.zoom;
    }
    EXPECT_EQ(m.at(128, 128), colour(1));   // whole map again
}

TEST(Draw, TextureModeDrawsBitmapsOfClassesWithStems) {
    Map m(16);
    // The _4 bitmap is drawn in the whole-map view, and the 32-pixel _3 bitmap in a quarter view,
    // where each square covers 32 pixels.
    writeBitmap("016b2su1_4.bmp", 16, 0xFF0000);   // class 13
    writeBitmap("016b2su1_3.bmp", 32, 0x00FF00);
    for (int col = 1; col <= 256; ++col)
        for (int row = 1; row <= 256; ++row) m.p.grid.set(col, row, 254);
    m.p.grid.set(1, 1, 13);
    m.p.grid.set(2, 1, 12);   // blank stem
    m.p.grid.set(3, 1, 1);    // stem, but no file
    bm::DRAW(m.p);
    EXPECT_EQ(m.at(0, 0), 0xFF0000u);
    EXPECT_EQ(m.at(15, 15), 0xFF0000u);
    // Cells with a blank stem, with a stem but no file, or of class 254 are left black, while the
    // legend still uses the table colours.
    EXPECT_EQ(m.at(16, 0), kBlack);
    EXPECT_EQ(m.at(32, 0), kBlack);
    EXPECT_EQ(m.at(100, 100), kBlack);   // class 254: no bitmap
    EXPECT_EQ(m.at(4096 + 8, 0), colour(0));
    // At size 16 the legend row of class 254 starts at 16 times 254.
    EXPECT_EQ(m.at(4096 + 8, 16 * 254), colour(254));

    m.p.view.zoom = 1.0f;
    bm::DRAW(m.p);
    EXPECT_EQ(m.at(31, 31), 0x00FF00u);
    EXPECT_EQ(m.at(32, 0), kBlack);
}

TEST(Draw, TexturesStayOnTheirStepsAboveSquareSizeSixteen) {
    Map m(20);
    writeBitmap("016b2su1_4.bmp", 16, 0xFF0000);
    m.p.grid.set(2, 2, 13);
    bm::DRAW(m.p);
    // At size 20 bitmaps stay on 16-pixel steps: cell (2, 2) covers 16 to 31, pixel 32 stays
    // black, and 4200 lies beyond the 4096 pixels that 256 cells of 16 fill.
    EXPECT_EQ(m.at(16, 16), 0xFF0000u);
    EXPECT_EQ(m.at(31, 31), 0xFF0000u);
    EXPECT_EQ(m.at(32, 32), kBlack);
    EXPECT_EQ(m.at(4200, 4200), kBlack);
}

}  // namespace
