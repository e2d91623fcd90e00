/*
 * Tests startProgram and the menus, windows, trace file and initial state it sets up, and also
 * commandName, the File menu's tile states and CLOSE0. Env supplies scripted window and dialog
 * objects. choose(menu, item) counts both from 1: (5, 2) is Help > Preferences, (1, 5) is File >
 * Close and (2, 2) is Zoom State > View north west. Errors from startup steps and menu commands
 * come out as "Error" messages, and the program keeps running after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "mapview/guarded.h"
#include "mapview/startup.h"
#include "mapview/view_commands.h"
#include "mapview/windows.h"
#include "support/fixture.h"
#include "tile/file_menu.h"

namespace {

using bmtest::Env;

// Collects item captions in menu order so a whole menu compares in one check.
std::vector<std::string> itemTexts(const platform::ScriptedWindow::Menu& menu) {
    std::vector<std::string> texts;
    for (const auto& item : menu.items) texts.push_back(item.text);
    return texts;
}

// There are five menus, and every item in them is enabled and has an action.
TEST(Startup, BuildsTheMenuBarInOrderAllEnabled) {
    Env env;
    bm::startProgram(env.p());
    const auto& menus = env.window.menus;
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_EQ(menus[0].title, "&File");
    EXPECT_EQ(itemTexts(menus[0]), (std::vector<std::string>{"&Create new file", "&Read", "&Write",
                                                              "&Write & Resample", "&Close", "E&xit"}));
    EXPECT_EQ(menus[1].title, "&Zoom State");
    EXPECT_EQ(itemTexts(menus[1]), (std::vector<std::string>{"&View all map", "&View north west", "&View north east",
                                                              "&View south west", "&View south east"}));
    EXPECT_EQ(menus[2].title, "&Action");
    EXPECT_EQ(itemTexts(menus[2]),
              (std::vector<std::string>{"&Global change", "&Statistic", "&Export Image", "&Import Image",
                                        "&More US like cities", "&Europe cities", "&Dryer plains", "&Greener plains",
                                        "&No palms", "&Transparent Sea", "Transparent &Mountains"}));
    EXPECT_EQ(menus[3].title, "C&oordinates");
    EXPECT_EQ(itemTexts(menus[3]), (std::vector<std::string>{"&Where am I?"}));
    EXPECT_EQ(menus[4].title, "&Help");
    EXPECT_EQ(itemTexts(menus[4]), (std::vector<std::string>{"&About", "&Preferences"}));
    for (const auto& menu : menus)
        for (const auto& item : menu.items) {
            EXPECT_TRUE(item.enabled) << item.text;
            EXPECT_TRUE(item.action) << item.text;
        }
}

// Startup overwrites ini.txt, so its old lines are gone. It leaves zoom at 0, has no tile, sets
// every elevation to kNotSampled, and installs the mouse handler and the draw hook.
TEST(Startup, TraceFileWindowsAndInitialState) {
    Env env;
    bmtest::writeFile("ini.txt", "old line 1\r\nold line 2\r\nold line 3\r\n");
    env.p().grid.set(5, 5, 77);
    bm::startProgram(env.p());

    EXPECT_EQ(bmtest::readFile("ini.txt"), "  Entered Initialsettings\r\n");
    EXPECT_EQ(env.window.aboutText, "Brindlemoor 1.4");
    EXPECT_TRUE(env.window.debugOpen);
    EXPECT_TRUE(env.window.mapOpen);
    EXPECT_EQ(env.window.title, " Land Class Map ");
    EXPECT_EQ(env.window.imageCanvas.width(), 532);
    EXPECT_EQ(env.window.imageCanvas.height(), 512);
    EXPECT_EQ(env.window.mainWidth, 640);   // 276 * 2 + 10 is narrower
    EXPECT_EQ(env.window.mainHeight, 540);
    EXPECT_EQ(env.p().view.zoom, 0.0f);
    EXPECT_FALSE(env.p().frame.hasTile());
    for (int row : {1, 256})
        for (int col : {1, 256}) EXPECT_EQ(env.p().layers.at(bm::kElevationLayer, col, row), bm::kNotSampled);
    EXPECT_TRUE(env.window.mouseHandler);
    ASSERT_TRUE(env.p().draw);
    // No map is drawn at start.
    EXPECT_EQ(env.window.imageCanvas.pixel(0, 0), 0u);
    EXPECT_TRUE(env.window.messages.empty());
}

// The canvas is 256 * size + 20 wide and 256 * size high. The main window is 256 * size + 28 high
// and 276 * size + 10 wide, but never narrower than 640. Size 3 gives 838 by 796. Size 1 would
// give 286, so it gets 640.
TEST(Startup, MainWindowSizeFollowsTheSquareSize) {
    const struct { int size, width, height; } cases[] = {{1, 640, 284}, {3, 838, 796}, {16, 4426, 4124}};
    for (const auto& c : cases) {
        Env env;
        env.p().view.squareSize = c.size;
        bm::INIGRAF(env.p());
        EXPECT_EQ(env.window.mainWidth, c.width) << c.size;
        EXPECT_EQ(env.window.mainHeight, c.height) << c.size;
        EXPECT_EQ(env.window.imageCanvas.width(), 256 * c.size + 20);
        EXPECT_EQ(env.window.imageCanvas.height(), 256 * c.size);
    }
}

// A directory named ini.txt cannot be opened for writing. This is reported, and the menus and map
// window are still built.
TEST(Startup, UnwritableTraceFileIsReportedAndStartGoesOn) {
    Env env;
    std::filesystem::create_directory("ini.txt");   // cannot be opened as a file
    bm::startProgram(env.p());
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].first, "Error");
    EXPECT_NE(env.window.messages[0].second.find("ini.txt"), std::string::npos);
    EXPECT_EQ(env.window.menus.size(), 5u);
    EXPECT_TRUE(env.window.mapOpen);
}

// Setting north gives the frame a tile, so Set in Preferences must write Brindlemoor.ini, and the
// directory put in its place makes that fail.
TEST(Startup, MenuCommandErrorsAreReportedAndTheProgramGoesOn) {
    Env env;
    bm::startProgram(env.p());
    // The preferences write the settings file with a tile loaded; make that impossible.
    env.p().frame.north = 50.625f;
    std::filesystem::remove("Brindlemoor.ini");
    std::filesystem::create_directory("Brindlemoor.ini");
    env.dialogs.answer(1);
    EXPECT_TRUE(env.window.choose(5, 2));
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].first, "Error");
    EXPECT_NE(env.window.messages[0].second.find("Brindlemoor.ini"), std::string::npos);
    // The same error text also goes to the Debug window, after one leading blank.
    EXPECT_EQ(env.window.debugLines.back(), " " + env.window.messages[0].second);
    // Still running: the next command works.
    EXPECT_TRUE(env.window.choose(2, 2));
    EXPECT_EQ(env.p().view.zoom, 1.0f);
}

// A command that runs out of memory is named as its menu item reads.
TEST(Startup, CommandsAreNamedAsTheirMenuItemsRead) {
    // A single ampersand is dropped, "&&" becomes one "&", and a trailing "&" stays.
    const std::pair<std::string, std::string> cases[] = {
        {"&Write & Resample", "Write & Resample"},
        {"Transparent &Mountains", "Transparent Mountains"},
        {"&Where am I?", "Where am I?"},
        {"Salt && Pepper", "Salt & Pepper"},
        {"Fish &", "Fish &"},
    };
    for (const auto& [item, name] : cases) EXPECT_EQ(bm::commandName(item), name) << item;
}

// With a tile, the first File item reads "New fill", Read is off, and both Write items are on.
// Close restores the no-tile state, with captions compared without their ampersands.
TEST(FileMenu, StatesAfterCloseAndWithATile) {
    Env env;
    bm::startProgram(env.p());
    auto& file = env.window.menus[0].items;

    env.p().tileName = "VMR03N18";
    bm::setFileMenuTileState(env.p());
    bm::setMapTitleForTile(env.p());
    EXPECT_EQ(file[0].text, "New fill");
    EXPECT_FALSE(file[1].enabled);
    EXPECT_TRUE(file[2].enabled);
    EXPECT_TRUE(file[3].enabled);
    EXPECT_EQ(env.window.title, " Land Class VMR03N18 Map ");

    EXPECT_TRUE(env.window.choose(1, 5));   // Close
    EXPECT_EQ(file[0].text, "Create new file");
    EXPECT_TRUE(file[1].enabled);
    EXPECT_FALSE(file[2].enabled);
    EXPECT_FALSE(file[3].enabled);
    EXPECT_TRUE(file[4].enabled);
    EXPECT_TRUE(file[5].enabled);
    EXPECT_EQ(env.window.title, " Land Class VMR03N18 Map ");   // Close keeps the title
}

// CLOSE0 zeroes the grid and all eight layers except elevation, which returns to kNotSampled. It
// drops the tile and elevation flags but keeps the frame position, tile name, zoom and replacement
// table, and it does not repaint.
TEST(Close, EmptiesGridAndLayersButKeepsTheRest) {
    Env env;
    bm::startProgram(env.p());
    bm::Program& p = env.p();
    p.frame = {50.625f, 7.5f, 47.8125f, 11.25f, 0.0147059f, 0.0110295f, 3, 18};
    p.tileName = "VMR03N18";
    p.elevationLoaded = true;
    p.view.zoom = 3.0f;
    p.replacement[28] = 2;
    for (int id = 1; id <= 8; ++id) p.layers.at(id, 10, 20) = id * 100;
    p.grid.set(10, 20, 55);
    p.window.canvas().fillRect(0, 0, 3, 3, 0x123456);

    bm::CLOSE0(p);
    EXPECT_FALSE(p.frame.hasTile());
    EXPECT_FALSE(p.elevationLoaded);
    EXPECT_EQ(p.grid.at(10, 20), 0);
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(p.layers.at(id, 10, 20), id == bm::kElevationLayer ? bm::kNotSampled : 0) << id;
    EXPECT_EQ(p.frame.west, 7.5f);
    EXPECT_EQ(p.frame.column, 3);
    EXPECT_EQ(p.tileName, "VMR03N18");
    EXPECT_EQ(p.view.zoom, 3.0f);
    EXPECT_EQ(p.replacement[28], 2);
    EXPECT_EQ(env.window.imageCanvas.pixel(1, 1), 0x123456u);   // no repaint
}

}  // namespace
