/*
 * Tests stepping between tiles and the Read command, which is item 2 of menu 1. stepTile moves a
 * TileFrame by one button id. Read opens dialog 108 with a tile name, lets the user step to other
 * tiles, and loads the chosen tile's files into the program's grid, layers and frame. The Written
 * fixture writes a complete VMR03N18 and closes it first, so reads work on real files. A failed
 * read must leave the program exactly as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mapview/startup.h"
#include "mapview/view_commands.h"
#include "support/fixture.h"
#include "support/syscall_shims.h"
#include "tile/class_catalogue.h"
#include "tile/read_command.h"
#include "tile/tile_dialog.h"
#include "tile/write_command.h"

namespace {

using bmtest::Env;

// These button ids are passed to stepTile and queued as dialog answers; the ids ending in 10 step
// ten tiles at a time.
constexpr int kRead = 1, kStop = 2, kWest = 1004, kEast = 1005, kNorth = 1006, kSouth = 1007, kWest10 = 1030,
              kEast10 = 1031, kNorth10 = 1032, kSouth10 = 1033;

bm::TileFrame frameAt(float north, float west, int column, int row) {
    bm::TileFrame f;
    f.north = north;
    f.west = west;
    f.column = column;
    f.row = row;
    return f;
}

// north equals row times 2.8125 and west equals (column - 1) times 3.75. Four West steps from
// column 3 pass through 2, 1 and 0 and wrap to 95, while west keeps falling to -7.5 without
// wrapping. North stops at row 32, and South stops at -31. A ten-row step from row 22 would reach
// 32, which single steps can reach, yet it leaves the frame unchanged; from row 21 it moves to 31.
// Read, Stop and 1027 do not move the frame.
TEST(TileStepping, ColumnsWrapAndRowsStopAtTheLimits) {
    const struct {
        bm::TileFrame from;
        std::vector<int> buttons;
        float north, west;
        int column, row;
    } cases[] = {
        {frameAt(50.625f, 7.5f, 3, 18), {kWest, kWest, kWest, kWest}, 50.625f, -7.5f, 95, 18},
        {frameAt(50.625f, 7.5f, 3, 18), {kWest, kWest, kWest}, 50.625f, -3.75f, 0, 18},
        {frameAt(50.625f, 352.5f, 95, 18), {kEast}, 50.625f, 356.25f, 0, 18},
        {frameAt(50.625f, 7.5f, 3, 18), {kEast10, kEast10, kEast10, kEast10, kEast10}, 50.625f, 195.0f, 53, 18},
        {frameAt(50.625f, 7.5f, 3, 18), {kWest10}, 50.625f, -30.0f, 89, 18},
        {frameAt(87.1875f, 0.0f, 1, 31), {kNorth, kNorth, kNorth}, 90.0f, 0.0f, 1, 32},
        {frameAt(-84.375f, 0.0f, 1, -30), {kSouth, kSouth, kSouth}, -87.1875f, 0.0f, 1, -31},
        {frameAt(59.0625f, 0.0f, 1, 21), {kNorth10}, 87.1875f, 0.0f, 1, 31},
        {frameAt(61.875f, 0.0f, 1, 22), {kNorth10}, 61.875f, 0.0f, 1, 22},
        {frameAt(-56.25f, 0.0f, 1, -20), {kSouth10}, -84.375f, 0.0f, 1, -30},
        {frameAt(-59.0625f, 0.0f, 1, -21), {kSouth10}, -59.0625f, 0.0f, 1, -21},
        {frameAt(50.625f, 7.5f, 3, 18), {kRead, kStop, 1027}, 50.625f, 7.5f, 3, 18},
    };
    for (const auto& c : cases) {
        bm::TileFrame f = c.from;
        for (int b : c.buttons) bm::stepTile(f, b);
        // The failure message shows only the first button of each case.
        EXPECT_EQ(f.north, c.north) << c.from.north << " " << c.buttons[0];
        EXPECT_EQ(f.west, c.west) << c.from.west << " " << c.buttons[0];
        EXPECT_EQ(f.column, c.column) << c.from.column << " " << c.buttons[0];
        EXPECT_EQ(f.row, c.row) << c.from.row << " " << c.buttons[0];
    }
}

// A started program with tile VMR03N18 written to its working directory and then closed.
struct Written {
    Env env;
    bm::Program& p = env.p();
    Written() {
        bm::startProgram(p);
        p.frame = {50.625f, 7.5f, 47.8125f, 11.25f, 0.0147059f, 0.0110295f, 3, 18};
        p.tileName = "VMR03N18";
        p.gridTileName = "VMR03N18";
        // Each cell's class, (col + row) % 143, can be recomputed from its position when checking
        // a read.
        for (int col = 1; col <= 256; ++col)
            for (int row = 1; row <= 256; ++row) p.grid.set(col, row, (col + row) % 143);
        // Layers 1 to 8 each hold 1000 + id at square (17, 33), so a read value identifies its
        // layer.
        for (int id = 1; id <= 8; ++id) p.layers.at(id, 17, 33) = 1000 + id;
        bm::WRITEBIN(p);
        // CLOSE0 leaves the program with no tile, and grid (1, 1) then reads 0, as the Stop test
        // relies on.
        bm::CLOSE0(p);
        // The square sizes are zeroed so that a read visibly restores them, as checked at
        // 0.0147059.
        p.frame.squareWidth = p.frame.squareHeight = 0.0f;
        env.window.transcript.clear();
    }
    // at() throws when the dialog does not have that control.
    const platform::ControlValues& shown(std::size_t i) { return env.dialogs.opened.at(i).second; }
};

TEST(ReadCommand, StepsToAWrittenTileAndReadsIt) {
    Written w;
    // VMR02N18 has no files, so Read starts disabled. One East step reaches VMR03N18, where Read
    // is enabled.
    w.p.startTile = {50.625f, 3.75f, 2, 18};   // one tile west of the written one
    w.env.dialogs.answer(kEast);
    w.env.dialogs.answer(kRead);
    ASSERT_TRUE(w.env.window.choose(1, 2));

    ASSERT_EQ(w.env.dialogs.opened.size(), 2u);
    EXPECT_EQ(w.env.dialogs.opened[0].first, 108);
    EXPECT_EQ(w.shown(0).at(1027).text, "VMR02N18");
    EXPECT_FALSE(w.shown(0).at(kRead).enabled);
    EXPECT_EQ(w.shown(1).at(1000).text, "  50.6250");
    EXPECT_EQ(w.shown(1).at(1001).text, "  47.8125");
    EXPECT_EQ(w.shown(1).at(1002).text, "   7.5000");
    EXPECT_EQ(w.shown(1).at(1003).text, "  11.2500");
    EXPECT_EQ(w.shown(1).at(1027).text, "VMR03N18");
    EXPECT_TRUE(w.shown(1).at(kRead).enabled);
    EXPECT_TRUE(w.shown(1).at(kStop).enabled);

    // (1 + 1) % 143 gives 2, and (200 + 100) % 143 gives 14.
    EXPECT_EQ(w.p.grid.at(1, 1), 2);
    EXPECT_EQ(w.p.grid.at(200, 100), 300 % 143);
    // Because of the fill, these values show that kWaterLayer is layer 6 and kElevationLayer is
    // layer 7.
    EXPECT_EQ(w.p.layers.at(bm::kWaterLayer, 17, 33), 1006);
    EXPECT_EQ(w.p.layers.at(bm::kElevationLayer, 17, 33), 1007);
    EXPECT_EQ(w.p.frame.squareWidth, 0.0147059f);

    const auto& file = w.env.window.menus[0].items;
    EXPECT_EQ(file[0].text, "New fill");
    EXPECT_FALSE(file[1].enabled);
    EXPECT_TRUE(file[2].enabled && file[3].enabled);
    EXPECT_EQ(w.env.window.title, " Land Class VMR03N18 Map ");
    EXPECT_EQ(w.env.window.mapLines, std::vector<std::string>{""});
    // Repainted at square size 2: square (1, 1) is class 2.
    EXPECT_EQ(w.env.window.imageCanvas.pixel(1, 1), bm::kColourTable[2]);
    // x 520 lies past the 256 squares of 2 pixels, so it shows class 0's colour.
    EXPECT_EQ(w.env.window.imageCanvas.pixel(512 + 8, 0), bm::kColourTable[0]);

    // Read is grayed now; mouse handling goes on over the read tile.
    EXPECT_FALSE(w.env.window.choose(1, 2));
    w.env.window.mouse(0, 5, 9);
    // At square size 2, pixel (5, 9) is square ix 5/2+1 = 3, iy 9/2+1 = 5, whose class is (3 + 5)
    // % 143 = 8.
    EXPECT_EQ(w.env.window.statusText.substr(39, 22), " ix:  3 iy:  5 LC:   8");
}

TEST(ReadCommand, StopEndsTheProgramWithoutReading) {
    Written w;
    w.p.startTile.column = 4;   // VMR04N18: no files, Read disabled
    w.env.dialogs.answer(kRead);   // a disabled Read cannot close the dialog: shown again
    w.env.dialogs.answer(kStop);
    ASSERT_TRUE(w.env.window.choose(1, 2));
    // The disabled Read re-shows the dialog and Stop closes it, which is why exactly two dialogs
    // open.
    EXPECT_EQ(w.env.dialogs.opened.size(), 2u);
    EXPECT_TRUE(w.env.window.quitRequested);
    EXPECT_EQ(w.p.grid.at(1, 1), 0);
    EXPECT_TRUE(w.env.window.menus[0].items[1].enabled);
    EXPECT_FALSE(std::filesystem::exists("VMR04N18.bin"));
}

// Unlike the position dialog, the selection dialog shows the west edge as stepped, past 180 too.
TEST(ReadCommand, SelectionDialogLeavesTheWestEdgeUnwrapped) {
    Written w;
    // Two East steps go from 176.25 to 180.0 and 183.75, with an east edge of 187.5 and column 50.
    w.p.startTile = {50.625f, 176.25f, 48, 18};
    w.env.dialogs.answer(kEast);
    w.env.dialogs.answer(kEast);
    w.env.dialogs.answer(kStop);
    ASSERT_TRUE(w.env.window.choose(1, 2));
    ASSERT_EQ(w.env.dialogs.opened.size(), 3u);
    EXPECT_EQ(w.shown(1).at(1002).text, " 180.0000");
    EXPECT_EQ(w.shown(2).at(1002).text, " 183.7500");
    EXPECT_EQ(w.shown(2).at(1003).text, " 187.5000");
    EXPECT_EQ(w.shown(2).at(1027).text, "VMR50N18");
}

// A Read that fails leaves the program exactly as it was: no tile, menus and title of the closed
// state, grid and layers untouched, so Write can't put this grid over the tile's files.
TEST(ReadCommand, FailedReadLeavesTheProgramAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool readErrorDialog;
        const char* message;
        const char* debugLine = nullptr;   // the read error dialog's reason
    };
    namespace shims = bmtest::shims;
    // reset is declared once, outside the loop, so it covers all cases.
    const shims::Reset reset;
    const Case cases[] = {
        {"class file missing", [] { std::filesystem::remove("VMR03N18.bin"); }, true, nullptr},
        {"layer file cut short", [] { std::filesystem::resize_file("VMR03N18.gro", 1000); }, false,
         "VMR03N18.gro: 1,000 bytes, at least 1,572,864 needed"},
        {"control file edge not a number", [] { bmtest::writeFile("VMR03N18.inf", "WestLong =   7.5.000\r\n"); }, false,
         "VMR03N18.inf: WestLong value \"  7.5.000\" is not a number"},
        // A disk that fails part-way: the reason is said, as is the file.
        {"class file read fails", [] { shims::failReadsOf("VMR03N18.bin", 30'000); }, true, nullptr,
         "Cannot read file: VMR03N18.bin (Input/output error)"},
        {"layer file read fails", [] { shims::failReadsOf("VMR03N18.gro", 1'000'000); }, false,
         "Cannot read file: VMR03N18.gro (Input/output error)"},
        {"control file read fails", [] { shims::failReadsOf("VMR03N18.inf", 100); }, false,
         "Cannot read file: VMR03N18.inf (Input/output error)"},
        {"replacement file read fails", [] { shims::failReadsOf("VMR03N18.rpl", 0); }, false,
         "Cannot read file: VMR03N18.rpl (Input/output error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Written w;
        shims::failReadsOf("");
        c.damage();
        // The grid is zero after Written closes, so these marks let the snapshot catch a read that
        // wipes or partly fills the grid or layers.
        w.p.grid.set(9, 9, 77);
        w.p.layers.at(bm::kCityLayer, 9, 9) = 5;
        const auto grid = w.p.grid.cells;
        const auto layers = w.p.layers.layers;
        const auto frame = w.p.frame;
        const auto menus = w.env.window.menus;
        w.env.dialogs.answer(kRead);
        if (c.readErrorDialog) w.env.dialogs.answer(1);   // OK on the read error dialog
        ASSERT_TRUE(w.env.window.choose(1, 2));

        ASSERT_EQ(w.env.dialogs.opened.size(), c.readErrorDialog ? 2u : 1u);
        if (c.readErrorDialog) {
            EXPECT_EQ(w.env.dialogs.opened[1].first, 107);
        }
        if (c.debugLine) {
            ASSERT_FALSE(w.env.window.debugLines.empty());
            EXPECT_EQ(w.env.window.debugLines.back(), std::string(" ") + c.debugLine);
        }
        if (c.message) {
            ASSERT_EQ(w.env.window.messages.size(), 1u);
            EXPECT_EQ(w.env.window.messages[0].second, c.message);
        }
        // The program is left with no tile, yet tileName keeps VMR03N18 while gridTileName is
        // empty. Square width stays at the 0 Written left.
        EXPECT_FALSE(w.p.frame.hasTile());
        EXPECT_EQ(w.p.frame.west, frame.west);
        EXPECT_EQ(w.p.frame.squareWidth, frame.squareWidth);
        EXPECT_EQ(w.p.tileName, "VMR03N18");
        EXPECT_EQ(w.p.gridTileName, "");
        EXPECT_TRUE(w.p.grid.cells == grid);
        EXPECT_TRUE(w.p.layers.layers == layers);
        EXPECT_EQ(w.env.window.title, " Land Class Map ");
        for (std::size_t i = 0; i < menus[0].items.size(); ++i) {
            EXPECT_EQ(w.env.window.menus[0].items[i].text, menus[0].items[i].text);
            EXPECT_EQ(w.env.window.menus[0].items[i].enabled, menus[0].items[i].enabled);
        }
        // Nothing is painted: there are no map lines and pixel (1, 1) is still 0.
        EXPECT_TRUE(w.env.window.mapLines.empty());
        EXPECT_EQ(w.env.window.imageCanvas.pixel(1, 1), 0u);
    }
}

}  // namespace
