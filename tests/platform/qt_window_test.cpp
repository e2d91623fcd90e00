// The Qt window layer on its own: menu texts, the main window on a small screen, the status bar
// and the map coming to the front on a repaint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "platform/qt/qt_window.h"

namespace {

QLabel* statusLabel(QMainWindow& main) { return main.statusBar()->findChildren<QLabel*>().value(0); }

}  // namespace

// A lone '&' before a blank is a plain ampersand: the item reads "Write & Resample", not
// "Write  Resample" with the blank underlined.
TEST(QtWindow, MenuTextsKeepPlainAmpersands) {
    platform::QtWindow window;
    window.addMenu("&File");
    ASSERT_TRUE(window.addMenuItem(1, "&Write & Resample", [] {}));
    ASSERT_TRUE(window.addMenuItem(1, "&Create new file", [] {}));
    window.setMenuItemText(1, 2, "New & old");
    QMenu* file = window.mainWindow().menuBar()->actions().at(0)->menu();
    EXPECT_EQ(window.mainWindow().menuBar()->actions().at(0)->text(), "&File");
    EXPECT_EQ(file->actions().at(0)->text(), "&Write && Resample");
    EXPECT_EQ(file->actions().at(0)->iconText(), "Write & Resample");
    EXPECT_EQ(file->actions().at(1)->iconText(), "New & old");
}

// Square size 16 asks for 4426 x 4124 pixels: the window stays on the screen, so its status bar
// and the map's scroll bars can be reached. Sizes that fit are taken as asked.
TEST(QtWindow, MainWindowStaysOnTheScreen) {
    platform::QtWindow window;
    QMainWindow& main = window.mainWindow();
    const QSize screen = main.screen()->availableGeometry().size();
    window.setMainWindowSize(4426, 4124);
    EXPECT_LE(main.frameGeometry().width(), screen.width());
    EXPECT_LE(main.frameGeometry().height(), screen.height());
    window.setMainWindowSize(640, 284);
    EXPECT_EQ(main.size(), QSize(640, 284));
}

// At 640 pixels the status text and the map title don't fit one line: the status bar grows to
// show all of it, and the window keeps its width.
TEST(QtWindow, StatusBarShowsTheWholeTextAndTitle) {
    platform::QtWindow window;
    QMainWindow& main = window.mainWindow();
    window.setMainWindowSize(640, 540);
    window.openMapWindow(532, 512, " Land Class VMR03N18 Map ");
    const std::string status = "Lon: 007:43:17.4263 Lat: 049:15:33.8738 ix: 16 iy:124 LC:   2Veg:   0 H:-9998"
                               "    0    0    0    0    0    0 ";
    window.setStatusText(status);
    QApplication::processEvents();
    QApplication::processEvents();

    QLabel* label = statusLabel(main);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), status + " Land Class VMR03N18 Map ");
    EXPECT_EQ(main.width(), 640);
    // The text wrapped at the label's width must fit the label, and the label the status bar.
    const QRect room = label->contentsRect();
    const QRect need =
        label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
    EXPECT_LE(need.height(), room.height()) << "text cut off";
    EXPECT_LE(label->geometry().right(), main.statusBar()->width());
    EXPECT_LE(label->geometry().bottom(), main.statusBar()->height());
}

// A repaint puts the map in front of the Debug window.
TEST(QtWindow, RepaintBringsTheMapToTheFront) {
    platform::QtWindow window;
    window.openDebugWindow();
    window.openMapWindow(276, 256, " Land Class Map ");
    QMdiArea& area = window.mdiArea();
    QMdiSubWindow* debug = area.subWindowList().at(0);
    area.setActiveSubWindow(debug);
    ASSERT_EQ(area.activeSubWindow(), debug);
    window.canvas().present();
    EXPECT_EQ(area.activeSubWindow()->windowTitle(), " Land Class Map ");
}
