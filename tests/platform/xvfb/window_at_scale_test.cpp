// The window from the keyboard and while it waits, at every scale factor the scaled X tests run
// at (tests/CMakeLists.txt): menu letters that items share, the lists of the dialogs, and a wait
// for another instance's lock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>

#include <string>

#include "resources/dialog_ids.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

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
