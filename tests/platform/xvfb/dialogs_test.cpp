// The program's dialogs on the real window (tests/platform/xvfb/with_window_manager.sh): the tile
// dialogs from the keyboard, and the window manager's close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>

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

// Whether the window's _MOTIF_WM_HINTS let the window manager offer to close it: hints that name
// the functions (flag 1) allow closing when they list it (0x20), or all (1) but it.
bool closeAllowedByHints(QWidget& window) {
    const QString property = xvfbtest::windowProperty(window, "_MOTIF_WM_HINTS");
    const int equals = property.indexOf('=');
    if (equals < 0) return true;
    const QStringList fields = property.mid(equals + 1).split(',');
    if (fields.size() < 2) return true;
    bool ok = false;
    const unsigned flags = fields[0].trimmed().toUInt(&ok, 16), functions = fields[1].trimmed().toUInt(&ok, 16);
    if (!(flags & 1u)) return true;
    return (functions & 1u) ? !(functions & 0x20u) : (functions & 0x20u) != 0;
}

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

// A dialog whose template has no close box (the coast integrity dialog of Write & Resample) asks
// the window manager for none. A close request, from a close box the window manager draws all the
// same (openbox does), leaves it open; Escape still gives 2 and the command goes on. A dialog with
// a close box (the preferences) allows closing and closes on the request.
TEST(Dialogs, NoCloseBoxWhereTheTemplateHasNone) {
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    if (!xvfbtest::windowManagerRuns(main)) GTEST_SKIP() << "no window manager";
    xvfbtest::DialogDriver driver;
    ASSERT_TRUE(xvfbtest::createNewFile(running, driver));

    struct Seen {
        QString hints;
        bool closeAllowed;
        bool openAfterTheRequest;
    };
    std::vector<Seen> seen;
    const auto askToClose = [&](platform::TemplateDialog& d) {
        xvfbtest::waitUntilSettled(d);
        const bool allowed = closeAllowedByHints(d);
        EXPECT_TRUE(xvfbtest::askWindowManagerToClose(d));
        // A dialog that closes does so at once; one that stays open is given the same time.
        xvfbtest::waitUntil([&] { return !d.isVisible(); }, 500);
        seen.push_back({xvfbtest::windowProperty(d, "_MOTIF_WM_HINTS"), allowed, d.isVisible()});
    };
    driver.answerByKeys(resources::dlg::coast::kId, {Qt::Key_Escape}, askToClose);
    running.menuItem(1, 4).trigger();   // Write & Resample
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].closeAllowed) << seen[0].hints.toStdString();
    EXPECT_TRUE(seen[0].openAfterTheRequest) << "closed by the window manager";
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin").size(), 65544u) << "Write & Resample did not go on after Escape";

    driver.answerByKeys(resources::dlg::preferences::kId, {}, askToClose);
    running.menuItem(5, 2).trigger();   // Preferences
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].closeAllowed) << seen[1].hints.toStdString();
    EXPECT_FALSE(seen[1].openAfterTheRequest);
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.unexpected().empty());
}
