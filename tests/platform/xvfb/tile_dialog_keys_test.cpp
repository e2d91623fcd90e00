// The tile dialogs from the keyboard on the real window (tests/platform/xvfb/with_window_manager.sh):
// Enter presses the button that has the focus, so the focus must never start on "STOP" or
// "Cancel" by itself, and after a step it stays on that step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

namespace {

namespace ids = resources::dlg::tileDialog;
using platform::kIdCancel;
using platform::kIdOk;

// One showing of a tile dialog: the tile it shows, the control that has the keyboard focus once
// it is the active window, and how it is answered (typed keys, or else a click on a button).
struct Showing {
    std::string tile;
    int focus;
    std::vector<int> keys;
    int button = 0;

    bool operator==(const Showing& other) const { return tile == other.tile && focus == other.focus; }
};

std::ostream& operator<<(std::ostream& out, const Showing& s) { return out << s.tile << " focus " << s.focus; }

int focusedControl(platform::TemplateDialog& d) {
    xvfbtest::waitUntilActive(d);
    QWidget* focus = QApplication::focusWidget();
    for (int id : {kIdOk, kIdCancel, ids::kWest, ids::kEast, ids::kNorth, ids::kSouth, ids::kTenWest, ids::kTenEast,
                   ids::kTenNorth, ids::kTenSouth})
        if (focus && d.control(id) == focus) return id;
    return -1;
}

}  // namespace

// Read with no layer file for the start tile ("Read" disabled), Read with one, and the position
// dialog of Create new file: each opens on "Read"/"Create" when it can be pressed, else on "West";
// Enter on a step steps and the reopened dialog keeps the focus there, so Enter, Enter steps
// twice, even once "Read" has become enabled; Escape still cancels the position dialog.
TEST(TileDialogs, EnterStepsOnAndNeverEndsTheProgramByItself) {
    const int read = 2, create = 1;   // File menu items
    struct Case {
        const char* name;
        int item;
        std::vector<std::string> layerFiles;
        std::vector<Showing> showings;
        bool readError;   // the last answer reads the tile, whose class file is missing
    };
    const Case cases[] = {
        {"Read, no layer file", read, {"VMR01N18.gro"},
         {{"VMR03N18", ids::kWest, {Qt::Key_Return}},
          {"VMR02N18", ids::kWest, {Qt::Key_Enter}},
          {"VMR01N18", ids::kWest, {}, kIdOk}},
         true},
        {"Read, layer file", read, {"VMR03N18.gro"}, {{"VMR03N18", kIdOk, {Qt::Key_Return}}}, true},
        {"Create new file", create, {},
         {{"VMR03N18", kIdOk, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}},
          {"VMR02N18", ids::kWest, {Qt::Key_Return}},
          {"VMR01N18", ids::kWest, {Qt::Key_Escape}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::TempDir dir;
        for (const auto& file : c.layerFiles) bmtest::writeFile(file, "");
        RunningProgram running;
        QMainWindow& main = running.window.mainWindow();
        xvfbtest::waitUntilSettled(main);
        const int dialog = c.item == read ? resources::dlg::selectTile::kId : resources::dlg::position::kId;
        std::vector<Showing> seen;
        const auto look = [&](platform::TemplateDialog& d) {
            seen.push_back({static_cast<QLineEdit*>(d.control(ids::kTileName))->text().toStdString(),
                            focusedControl(d), {}});
        };
        xvfbtest::DialogDriver driver;
        for (const Showing& s : c.showings) {
            if (s.keys.empty())
                driver.answer(dialog, s.button, look);
            else
                driver.answerByKeys(dialog, s.keys, look);
        }
        if (c.readError) driver.answer(resources::dlg::readError::kId, kIdOk);
        running.menuItem(1, c.item).trigger();
        EXPECT_EQ(seen, c.showings);
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(driver.unexpected().empty());
        EXPECT_TRUE(main.isVisible()) << "the program ended";
        EXPECT_FALSE(running.program->frame.hasTile());
    }
}
