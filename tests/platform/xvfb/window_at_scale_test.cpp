// The window from the keyboard and while it waits, at every scale factor the scaled X tests run
// at (tests/CMakeLists.txt): menu letters that items share, the lists of the dialogs, and a wait
// for another instance's lock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/qt/map_canvas_widget.h"
#include "resources/dialog_ids.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

namespace {

// The lines of a list that the screen shows marked (tinted, however faintly, where a line not
// marked is black text on a white ground), and the lines chosen, as "0 3" (rows).
std::string rows(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

std::string linesDrawnChosen(QListWidget& list) {
    xvfbtest::serve(150);   // painted
    QWidget* view = list.viewport();
    const QImage screen = xvfbtest::grabScreen(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    const double ratio = double(screen.width()) / view->width();
    std::vector<int> marked;
    for (int row = 0; row < list.count(); ++row) {
        // Inside the line by a pixel: under a scale factor a line's edge shares a screen pixel
        // with the next.
        const QRect line = list.visualItemRect(list.item(row)).intersected(view->rect()).adjusted(1, 1, -1, -1);
        if (line.isEmpty()) continue;
        int coloured = 0;
        for (int y = int(std::ceil(line.top() * ratio)); y < int((line.bottom() + 1) * ratio); ++y)
            for (int x = int(std::ceil(line.left() * ratio)); x < int((line.right() + 1) * ratio); ++x) {
                const QColor c = screen.pixelColor(x, y);
                coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 6;
            }
        if (coloured > 0) marked.push_back(row);
    }
    return rows(marked);
}

std::string linesChosen(QListWidget& list) {
    std::vector<int> chosen;
    for (QListWidgetItem* item : list.selectedItems()) chosen.push_back(list.row(item));
    std::sort(chosen.begin(), chosen.end());
    return rows(chosen);
}

// Tabs (through the X server) until `list` has the focus; false when it never gets it.
bool tabInto(QWidget& dialog, QListWidget& list) {
    for (int i = 0; i < 60 && QApplication::focusWidget() != &list; ++i) {
        xvfbtest::pressKeys({"Tab"});
        xvfbtest::waitUntil([&] { return !dialog.isVisible(); }, 30);
    }
    return QApplication::focusWidget() == &list;
}

}  // namespace

// The menus from the keyboard, typed through the X server: in a menu just opened, a letter that
// several items share highlights the first of them, each further press the next, round again
// to the first; Enter runs the highlighted item; a letter only one item has runs it at once.
TEST(MainWindow, MenuLettersThatItemsShare) {
    if (!xvfbtest::xdotoolAvailable()) GTEST_SKIP() << "needs xdotool";
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    main.activateWindow();
    ASSERT_TRUE(xvfbtest::waitUntilActive(main));
    const auto highlighted = [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->activeAction() ? menu->activeAction()->text() : QString();
    };
    // Each key typed once the one before it has been dealt with; what each leaves highlighted.
    const auto type = [&](const QStringList& keys) {
        QStringList seen;
        for (const QString& key : keys) {
            const QString before = highlighted();
            EXPECT_TRUE(xvfbtest::pressKeys({key}));
            xvfbtest::waitUntil([&] { return highlighted() != before; }, 500);
            seen << highlighted();
        }
        return seen.join(" | ").toStdString();
    };
    struct Case {
        const char* menu;
        QStringList letters;
        const char* expected;   // the item highlighted after each letter
    };
    const Case cases[] = {
        {"alt+f", {"c", "c", "c"}, "&Create new file | &Close | &Create new file"},
        {"alt+a", {"g", "g", "g"}, "&Global change | &Greener plains | &Global change"},
        {"alt+a", {"e", "e"}, "&Export Image | &Europe cities"},
        {"alt+z", {"v", "v"}, "&View all map | &View north west"},
        // Capitals, typed with Shift: the Shift alone moves nothing.
        {"alt+a", {"G", "g"}, "&Global change | &Greener plains"},
        {"alt+f", {"shift+c", "C"}, "&Create new file | &Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu + (" " + c.letters.join(" ").toStdString()));
        ASSERT_TRUE(xvfbtest::pressKeys({c.menu}));
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_EQ(type(c.letters), c.expected);
        xvfbtest::pressKeys({"Escape", "Escape"});
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    }

    // Enter runs the item the letter highlighted: Global change asks for its classes.
    xvfbtest::DialogDriver driver;
    driver.answer(resources::dlg::globalChange::kId, platform::kIdCancel);
    ASSERT_TRUE(xvfbtest::pressKeys({"alt+a"}));
    ASSERT_TRUE(xvfbtest::waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    type({"g"});
    ASSERT_TRUE(xvfbtest::pressKeys({"Return"}));
    EXPECT_TRUE(xvfbtest::waitUntil([&] { return driver.finished(); })) << "Global change did not run";
    // A letter that one item alone has runs it at once: P, the preferences.
    driver.answer(resources::dlg::preferences::kId, platform::kIdCancel);
    ASSERT_TRUE(xvfbtest::pressKeys({"alt+h"}));
    ASSERT_TRUE(xvfbtest::waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(xvfbtest::pressKeys({"p"}));
    EXPECT_TRUE(xvfbtest::waitUntil([&] { return driver.finished(); })) << "Preferences did not run";
    EXPECT_TRUE(driver.unexpected().empty());
    EXPECT_EQ(running.program->grid.at(1, 1), 0) << "a remap ran";
}

// Every list of the dialogs shows as chosen exactly the line that OK or Enter applies: none as
// a list opens or takes the focus, the line the arrow keys move to once they do. The class pick
// dialog from a click on the map: Enter at once, after Down, after Down Down, and after Ctrl+Space
// took the choice away again; the new-file dialog's class list and the three lists of the
// characteristics, each given the focus with Tab, then Enter.
TEST(Lists, DrawnChosenIsWhatOkApplies) {
    if (!xvfbtest::xdotoolAvailable()) GTEST_SKIP() << "needs xdotool";
    namespace pick = resources::dlg::classPick;
    namespace chars = resources::dlg::characteristics;
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    bm::Program& program = *running.program;
    const auto list = [](platform::TemplateDialog& d, int id) { return static_cast<QListWidget*>(d.control(id)); };

    // Create new file: the new-file dialog's class list, then the characteristics, with Enter.
    xvfbtest::DialogDriver driver;
    driver.answer(resources::dlg::position::kId, platform::kIdOk);
    driver.answer(resources::dlg::newFile::kId, resources::dlg::newFile::kRandomForest,
                  [&](platform::TemplateDialog& d) {
                      xvfbtest::waitUntilActive(d);
                      QListWidget& classes = *list(d, resources::dlg::newFile::kClassList);
                      ASSERT_TRUE(tabInto(d, classes));
                      EXPECT_EQ(linesDrawnChosen(classes), linesChosen(classes)) << "new-file class list";
                  });
    driver.answerByKeys(chars::kId, {}, [&](platform::TemplateDialog& d) {
        xvfbtest::waitUntilActive(d);
        for (int id : {chars::kCityList, chars::kWoodList, chars::kHeightList}) {
            SCOPED_TRACE("characteristics list " + std::to_string(id));
            QListWidget& l = *list(d, id);
            ASSERT_TRUE(tabInto(d, l));
            EXPECT_EQ(linesDrawnChosen(l), linesChosen(l));
            EXPECT_EQ(linesChosen(l), "");
        }
        xvfbtest::pressKeys({"Return"});
        xvfbtest::waitUntil([&] { return !d.isVisible(); });   // before the driver looks again
    });
    program.characteristics.cityConstant = 0.5f;
    running.menuItem(1, 1).trigger();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(program.characteristics.cityConstant, 0.0f) << "Enter applied a line";

    // A left click on square (10, 10), of class 2: the class pick dialog.
    program.grid.set(10, 10, 2);
    program.repaint();
    QWidget* canvas = running.window.mapCanvas();
    const int s = program.view.squareSize;
    const QPoint square = canvas->mapToGlobal(QPoint(9 * s + s / 2, 9 * s + s / 2)) * canvas->devicePixelRatioF();
    struct Round {
        QStringList keys;      // typed before Enter
        std::string chosen;    // the line drawn chosen then
        int result;            // the square's class after Enter
    };
    for (const Round& round : {Round{{}, "", 2}, Round{{"Down"}, "0", 0}, Round{{"Down", "Down"}, "1", 1},
                               Round{{"Down", "ctrl+space"}, "", 1}}) {
        SCOPED_TRACE("class pick after " + round.keys.join(" ").toStdString());
        driver.answerByKeys(pick::kId, {}, [&](platform::TemplateDialog& d) {
            xvfbtest::waitUntilActive(d);
            QListWidget& classes = *list(d, pick::kClassList);
            EXPECT_EQ(QApplication::focusWidget(), &classes);
            EXPECT_EQ(linesDrawnChosen(classes), linesChosen(classes)) << "as it opened";
            for (const QString& key : round.keys) xvfbtest::pressKeys({key});
            EXPECT_EQ(linesDrawnChosen(classes), round.chosen);
            EXPECT_EQ(linesChosen(classes), round.chosen);
            xvfbtest::pressKeys({"Return"});
            xvfbtest::waitUntil([&] { return !d.isVisible(); });
        });
        ASSERT_TRUE(xvfbtest::movePointerTo(square));
        xvfbtest::serve(100);
        ASSERT_TRUE(xvfbtest::clickButton(1));
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return driver.finished(); }));
        xvfbtest::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_EQ(program.grid.at(10, 10), round.result);
    }
    EXPECT_TRUE(driver.unexpected().empty());
}

// Write while another instance's Write & Resample holds the tile (its kept file locked), chosen
// from the File menu with the keyboard: for the 2 s the command waits for the lock, the window
// shows the wait cursor, is painted (the menu it was chosen from is gone from the screen) and
// drops what the user gives (a click on the map opens nothing); then the command says what holds
// the tile. What happens during the wait is seen by a timer, which runs only while the waiting
// program serves events.
TEST(LockWait, BusyAndPaintedWhileAnotherInstanceHoldsTheTile) {
    if (!xvfbtest::xdotoolAvailable()) GTEST_SKIP() << "needs xdotool";
    bmtest::TempDir dir;
    RunningProgram running;
    ASSERT_TRUE(xvfbtest::startWithTile(running));
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::DialogDriver driver;
    // Another instance's Write & Resample at work on the tile.
    const int other = ::open("VMR03N18.bin.kept", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    main.activateWindow();
    ASSERT_TRUE(xvfbtest::waitUntilActive(main));
    xvfbtest::serve(200);
    const QImage before = xvfbtest::grabScreenPixels();
    ASSERT_TRUE(xvfbtest::pressKeys({"alt+f"}));
    ASSERT_TRUE(xvfbtest::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(xvfbtest::pressKeys({"w"}));
    ASSERT_TRUE(xvfbtest::waitUntil([&] {
        const QAction* item = static_cast<QMenu*>(menu)->activeAction();
        return item && item->text() == "&Write";
    })) << "W did not highlight Write";
    xvfbtest::serve(100);
    const QRect menuPixels = xvfbtest::screenPixels(*menu);
    const QPoint map = xvfbtest::screenPixels(*running.window.mapCanvas()).topLeft() + QPoint(30, 30);

    int samples = 0, busy = 0, painted = 0;
    QString message;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
            return;
        }
        if (!message.isEmpty()) return;
        // While the menu is still open Enter has not reached it yet: the command has not begun.
        if (QApplication::activePopupWidget() != nullptr) return;
        ++samples;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busy += cursor && cursor->shape() == Qt::WaitCursor;
        painted += xvfbtest::grabScreenPixels().copy(menuPixels) == before.copy(menuPixels);
        if (samples == 2) {   // a click on the map while the command waits
            xvfbtest::movePointerTo(map);
            xvfbtest::clickButton(1);
        }
    });
    sampler.start();
    ASSERT_TRUE(xvfbtest::pressKeys({"Return"}));
    EXPECT_TRUE(xvfbtest::waitUntil([&] { return !message.isEmpty(); }, 8000)) << "no message";
    xvfbtest::serve(500);   // a click that got through would open the class pick dialog by now
    sampler.stop();
    ::close(other);

    EXPECT_GE(samples, 3) << "the window was not served during the 2 s wait";
    EXPECT_EQ(busy, samples) << "no wait cursor";
    EXPECT_GE(painted, samples - 1) << "the menu stayed on the screen";
    EXPECT_TRUE(message.contains("is being written by Write or Write & Resample in another running instance"))
        << message.toStdString();
    EXPECT_TRUE(driver.unexpected().empty()) << "the click reached the map";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
