/*
 * Tests the map window's mouse handling: the status text built from the pointer's pixel, the
 * action chosen from the button and key bits, and the mapping from pixel to square at different
 * square sizes and zooms. It also checks what a click or drag changes. Started runs startProgram,
 * and unless told otherwise it then sets tile VMR03N18's frame and name directly through loadTile,
 * without reading any tile file.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapview/mouse.h"
#include "mapview/startup.h"
#include "support/fixture.h"
#include "tile/class_catalogue.h"

namespace {

using bm::MouseAction;
using bmtest::Env;
using platform::kCtrl;
using platform::kLeft;
using platform::kRight;
using platform::kShift;

void loadTile(bm::Program& p) {
    p.frame = {50.625f, 7.5f, 47.8125f, 11.25f, 0.0147059f, 0.0110295f, 3, 18};
    p.tileName = "VMR03N18";
}

// Square size 2, whole map, pixel (5, 9) of tile VMR03N18 with class 42 at (3, 5).
const std::string kUpToVeg = "Lon: 007:32:18.9694 Lat: 050:34:26.3581 ix:  3 iy:  5 LC:  42Veg:";

struct Started {
    Env env;
    // This member must be declared after env, because it binds to env's Program as soon as env is
    // built.
    bm::Program& p = env.p();
    explicit Started(bool withTile = true) {
        bm::startProgram(p);
        if (withTile) loadTile(p);
    }
};

TEST(StatusText, PositionSquareAndLayerFields) {
    Started s;
    s.p.grid.set(3, 5, 42);
    // Layer ids 1 to 6 fill the row of values after "H:", id 7 is the H value and id 8 the Veg
    // value. In five-character fields, 4444 and 55555 run together as "444455555", and 666666 does
    // not fit, so it shows as "*****".
    const int layerValues[] = {1, -22, 333, 4444, 55555, 666666, 1234, 15};
    for (int id = 1; id <= 8; ++id) s.p.layers.at(id, 3, 5) = layerValues[id - 1];

    s.env.window.mouse(0, 5, 9);
    const std::string expected = kUpToVeg + "  15 H: 1234    1  -22  333 444455555***** ";
    EXPECT_EQ(s.env.window.statusText, expected);
    EXPECT_EQ(expected.size(), 108u);
}

TEST(StatusText, OutsideTheGridBlanksOnlyTheClass) {
    Started s;
    s.p.grid.set(3, 5, 42);
    s.p.layers.at(bm::kVegetationLayer, 3, 5) = 7;

    // Until the pointer was over a square of the grid, the text ends after "Veg:".
    s.env.window.mouse(0, 5, 600);   // below the grid
    // Before the pointer has been over a square, "iy:  0" and a blank class follow, and nothing
    // comes after "Veg:".
    EXPECT_EQ(s.env.window.statusText.substr(39), " ix:  3 iy:  0 LC:    Veg:");

    s.env.window.mouse(0, 5, 9);
    const std::string inside = s.env.window.statusText;
    ASSERT_EQ(inside.substr(0, kUpToVeg.size()), kUpToVeg);

    s.env.window.mouse(0, 5, 600);
    const std::string outside = s.env.window.statusText;
    ASSERT_EQ(outside.size(), 108u);
    // Leaving the grid blanks only the class field. The text stays 108 characters long, and the
    // last square's vegetation and layers stay in it.
    EXPECT_EQ(outside.substr(53, 8), " LC:    ");
    EXPECT_EQ(outside.substr(61), inside.substr(61));   // vegetation and layers of the last square
}

TEST(StatusText, EastAndSouthQuartersUseTheLiteralOffsets) {
    Started s;
    s.p.view.squareSize = 1;
    s.p.view.zoom = 4.0f;
    // At square size 1 and zoom 4, pixel (0, 0) falls on square (129, 129).
    s.p.grid.set(129, 129, 8);
    s.env.window.mouse(0, 0, 0);
    EXPECT_EQ(s.env.window.statusText.substr(0, 65),
              "Lon: 009:23:01.8181 Lat: 049:12:42.7755 ix:129 iy:129 LC:   8Veg:");
}

TEST(StatusText, WithoutATileSquaresShowAsAsterisks) {
    Started s(false);
    s.env.window.mouse(0, 5, 9);
    // Without a tile frame, the column and row do not fit their fields and show as "***".
    EXPECT_EQ(s.env.window.statusText, "Lon: 000:00:00.0000 Lat: 499:59:59.9464 ix:*** iy:*** LC:    Veg:");
}

TEST(MouseDispatch, KeyStates) {
    // Only left, ctrl+left, shift+left, right and ctrl+right pick an action. Any other mix,
    // including an extra bit such as 16, gives None.
    const std::pair<int, MouseAction> cases[] = {
        {0, MouseAction::None},
        {kShift, MouseAction::None},
        {kCtrl, MouseAction::None},
        {kShift | kCtrl, MouseAction::None},
        {kLeft, MouseAction::Square},
        {kCtrl | kLeft, MouseAction::Square},
        {kShift | kLeft, MouseAction::Corner},
        {kRight, MouseAction::Layers},
        {kCtrl | kRight, MouseAction::Layers},
        {kShift | kRight, MouseAction::None},
        {kLeft | kRight, MouseAction::None},
        {kShift | kCtrl | kLeft, MouseAction::None},
        {kShift | kCtrl | kRight, MouseAction::None},
        {16 | kLeft, MouseAction::None},   // a further button bit
        {16, MouseAction::None},
    };
    for (const auto& [keys, action] : cases) EXPECT_EQ(bm::mouseActionFor(keys), action) << keys;
}

TEST(MouseDispatch, PixelToSquare) {
    // At zoom 0 the column is the pixel divided by the square size, rounded down, plus one: 5 / 2
    // gives 3, and -1 / 2 rounds down to -1, giving 0. Pixel 512 at size 2 gives 257, past the
    // grid.
    const struct { int size; float zoom; int x, y, column, row; } cases[] = {
        {2, 0.0f, 5, 9, 3, 5},      {1, 0.0f, 255, 255, 256, 256}, {6, 0.0f, 6, 11, 2, 2},
        {1, 4.0f, 0, 0, 129, 129},  {2, 2.0f, 3, 3, 129, 1},       {2, 1.0f, 511, 511, 128, 128},
        {3, 3.0f, 5, 6, 1, 130},    {2, 0.0f, 5, 512, 3, 257},     {2, 0.0f, -1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        Env env;
        env.p().view.squareSize = c.size;
        env.p().view.zoom = c.zoom;
        std::int32_t column = 0, row = 0;
        bm::squareAtPixel(env.p(), c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.size << " " << c.zoom << " " << c.x;
        EXPECT_EQ(row, c.row) << c.size << " " << c.zoom << " " << c.y;
    }
}

TEST(MouseDispatch, CtrlLeftDragChangesEverySquareUnderThePointer) {
    Started s;
    s.p.edit.lastPickedClass = 9;
    // At size 2, pixels 5, 7 and 9 fall on columns 3, 4 and 5, and pixel row 9 falls on row 5.
    // Column 6 is never touched.
    for (int x : {5, 7, 9}) s.env.window.mouse(kCtrl | kLeft, x, 9);
    for (int col : {3, 4, 5}) EXPECT_EQ(s.p.grid.at(col, 5), 9) << col;
    EXPECT_EQ(s.p.grid.at(6, 5), 0);
    // Each change repaints.
    EXPECT_EQ(s.env.window.imageCanvas.pixel(8, 8), bm::kColourTable[9]);
}

TEST(MouseDispatch, ClicksWithoutATileActOnTheEmptyGrid) {
    Started s(false);
    s.p.edit.lastPickedClass = 9;
    s.env.window.mouse(kCtrl | kLeft, 5, 9);
    EXPECT_EQ(s.p.grid.at(3, 5), 9);
}

TEST(MouseDispatch, TheLegendIsIgnored) {
    Started s;
    s.p.edit.lastPickedClass = 9;
    s.env.window.mouse(0, 5, 9);
    const std::string before = s.env.window.statusText;
    // At size 2 the grid ends at pixel 511, so x 512 and x 530 are in the legend. There neither
    // the status text nor any square changes.
    s.env.window.mouse(kCtrl | kLeft, 512, 9);
    s.env.window.mouse(kCtrl | kLeft, 530, 9);
    EXPECT_EQ(s.env.window.statusText, before);
    for (int col = 1; col <= 256; ++col) EXPECT_EQ(s.p.grid.at(col, 5), 0);
}

TEST(MouseDispatch, ShiftLeftGivesOneCornerUntilTheButtonIsUp) {
    Started s;
    // Pixel (5, 9) at size 2 is square (3, 5), which becomes the first corner.
    s.env.window.mouse(kShift | kLeft, 5, 9);
    EXPECT_EQ(s.p.edit.corner1Column, 3);
    EXPECT_EQ(s.p.edit.corner1Row, 5);
    const std::string status = s.env.window.statusText;

    // Dragging with the button held does nothing, not even the status text; nor does a right press.
    s.env.window.mouse(kShift | kLeft, 100, 100);
    s.env.window.mouse(kRight, 120, 100);
    s.env.window.mouse(kShift, 140, 100);   // released, Shift still held: this event only ends the wait
    EXPECT_EQ(s.env.window.statusText, status);
    EXPECT_EQ(s.p.edit.corner1Column, 3);
    EXPECT_TRUE(s.env.dialogs.opened.empty());

    // A move with no button down ends the wait and updates the status text again.
    s.env.window.mouse(0, 20, 20);
    EXPECT_NE(s.env.window.statusText, status);
    // The second corner starts the rectangle editor.
    s.env.window.mouse(kShift | kLeft, 20, 20);
    ASSERT_FALSE(s.env.dialogs.opened.empty());
    EXPECT_EQ(s.env.dialogs.opened.back().first, 113);
}

}  // namespace
