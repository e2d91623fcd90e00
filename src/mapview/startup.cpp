/*
 * Builds the menu bar from a fixed table and runs start-up in order: SIGXFSZ ignored,
 * INITIALSETTINGS (trace file, menus, whole-map zoom), the repaint hook, then VERDANTIX. Each menu
 * command is wrapped so that a thrown error is reported under the item's name and the program
 * keeps running. VERDANTIX reads the settings before INIGRAF because INIGRAF sizes the windows
 * from view.squareSize, which the settings may change.
 */
#include "mapview/startup.h"

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "generator/new_file.h"
#include "mapview/bitmap_io.h"
#include "mapview/draw.h"
#include "mapview/global_change.h"
#include "mapview/guarded.h"
#include "mapview/mouse.h"
#include "mapview/preferences.h"
#include "mapview/remaps.h"
#include "mapview/settings.h"
#include "mapview/statistics.h"
#include "mapview/view_commands.h"
#include "mapview/windows.h"
#include "tile/position_query.h"
#include "tile/read_command.h"
#include "tile/write_command.h"
#include "tile/write_resample_command.h"

namespace bm {

namespace {

using Command = void (*)(Program&);

// The window layer's own items, which carry no command of ours.
enum class Predefined { None, Exit, About };

// A menu entry: command is null for the window layer's own items, whose predefined value picks the
// add call instead.
struct MenuItem {
    const char* text;
    Command command;
    Predefined predefined = Predefined::None;
};

struct MenuDef {
    const char* title;
    std::vector<MenuItem> items;
};

// Built once on the first call and kept; the order of the menus fixes the menu numbers 1 to 5 that
// items are appended to.
const std::vector<MenuDef>& menuBar() {
    static const std::vector<MenuDef> bar = {
        {"&File",
         {{"&Create new file", NEWBIN},
          {"&Read", READBIN},
          {"&Write", WRITEBIN},
          {"&Write & Resample", WRITERES},
          {"&Close", CLOSE0},
          {"E&xit", nullptr, Predefined::Exit}}},
        {"&Zoom State",
         {{"&View all map", ZOOM0},
          {"&View north west", ZOOM1},
          {"&View north east", ZOOM2},
          {"&View south west", ZOOM3},
          {"&View south east", ZOOM4}}},
        {"&Action",
         {{"&Global change", GLOBC},
          {"&Statistic", STATISTIC},
          {"&Export Image", EXP},
          {"&Import Image", IMP},
          {"&More US like cities", MOUS},
          {"&Europe cities", LESSUS},
          {"&Dryer plains", DRYER},
          {"&Greener plains", WETER},
          {"&No palms", NOPALM},
          {"&Transparent Sea", TRANSSEA},
          {"Transparent &Mountains", TRANSMOUNT}}},
        {"C&oordinates", {{"&Where am I?", GOCO}}},
        {"&Help", {{"&About", nullptr, Predefined::About}, {"&Preferences", PREFER}}},
    };
    return bar;
}

// A failing command reports its error and leaves the program running.
std::function<void()> guarded(Program& program, const char* text, Command command) {
    // The name is worked out once, when the item is wired; program is captured by reference, so it
    // must outlive the menu.
    const std::string name = commandName(text);
    return [&program, command, name] { runGuarded(program, [&] { command(program); }, name); };
}

}  // namespace

bool INITIALSETTINGS(Program& program) {
    // The trace file only shows that start-up got this far; failing to write it stops nothing.
    runGuarded(program, [&] { writeTextFileCrLf("ini.txt", {"  Entered Initialsettings"}, program.locking); });

    auto& w = program.window;
    bool appended = true;
    // Raised before each menu's items are added, so the first menu's items go to menu 1.
    int menuNumber = 0;
    for (const MenuDef& menu : menuBar()) {
        w.addMenu(menu.title);
        ++menuNumber;
        for (const MenuItem& item : menu.items) {
            switch (item.predefined) {
                case Predefined::None:
                    // appended keeps only the latest item's result, which is what the function
                    // returns.
                    appended = w.addMenuItem(menuNumber, item.text, guarded(program, item.text, item.command));
                    break;
                case Predefined::Exit: appended = w.addExitItem(menuNumber, item.text); break;
                case Predefined::About: appended = w.addAboutItem(menuNumber, item.text); break;
            }
        }
    }
    program.view.zoom = 0.0f;
    return appended;
}

void VERDANTIX(Program& program) {
    program.window.setAboutText(kAboutText);
    readSettings(program);
    INIGRAF(program);
    // Every elevation square starts unsampled, as after File > Close.
    program.layers.layer(kElevationLayer).fill(kNotSampled);
    MOUSE(program);
}

void startProgram(Program& program) {
    // A write past the file size limit then fails like one on a full disk, and is reported,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A menu bar that could not be built is only reported; start-up goes on.
    if (!INITIALSETTINGS(program)) program.reportError("The menu bar could not be built");
    // Installed before VERDANTIX opens the windows.
    program.draw = [&program] { DRAW(program); };
    VERDANTIX(program);
}

}  // namespace bm
