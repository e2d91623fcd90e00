// The main window and the window manager (tests/platform/xvfb/with_window_manager.sh): the program
// fits the window only when it asks for a size itself (start, a change of square size), never
// against the window manager, with the Debug pane below or beside the map and without it while it
// floats on its own; the Debug pane can't be closed.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QTextBlock>
#include <QScreen>
#include <QScrollArea>

#include <string>
#include <utility>

#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/screen_fit.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

namespace {

// Longer than the program follows the window manager's frame after it asked for a size.
constexpr int kHoldMilliseconds = platform::kFrameFollowMilliseconds + 1000;

// A change of square size in the preferences: the program asks for a size.
void changeSquareSize(RunningProgram& running, int radio) {
    xvfbtest::DialogDriver driver;
    ASSERT_TRUE(xvfbtest::changeSquareSize(running, driver, radio));
}

bool maximised(QMainWindow& main) {
    const QString state = xvfbtest::windowManagerState(main);
    return (main.windowState() & Qt::WindowMaximized) && state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
           state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Room for the title in the pane's title bar, as the style lays it out beside the float button.
int titleRoom(QDockWidget& pane) {
    QStyleOptionDockWidget option;
    option.initFrom(&pane);
    option.rect = QRect(0, 0, pane.width(), 2 * pane.fontMetrics().height());
    option.title = pane.windowTitle();
    option.movable = true;
    option.floatable = true;
    return pane.style()->subElementRect(QStyle::SE_DockWidgetTitleBarText, &option, &pane).width();
}

}  // namespace

// Maximised through the window manager (as its button does), also just after the program asked
// for a size, the window stays maximised; and when the program then asks for a larger canvas,
// only the content changes.
TEST(WindowManager, MaximisedWindowStaysMaximised) {
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    if (!xvfbtest::windowManagerRuns(main)) GTEST_SKIP() << "no window manager";
    const auto maximise = [&] {
        EXPECT_TRUE(xvfbtest::askWindowManager(main, {"-b", "add,maximized_vert,maximized_horz"}));
        return xvfbtest::waitUntil([&] { return bool(main.windowState() & Qt::WindowMaximized); }, 2000);
    };
    for (const auto& [radio, delay] : {std::pair{1021, 50}, std::pair{1022, 800}}) {
        SCOPED_TRACE("maximised " + std::to_string(delay) + " ms after a change of square size");
        changeSquareSize(running, radio);
        xvfbtest::serve(delay);
        EXPECT_TRUE(maximise());
        xvfbtest::serve(300);
        EXPECT_TRUE(maximised(main));
        ASSERT_TRUE(xvfbtest::askWindowManager(main, {"-b", "remove,maximized_vert,maximized_horz"}));
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return !(main.windowState() & Qt::WindowMaximized); }, 2000));
        xvfbtest::waitUntilSettled(main);
    }

    ASSERT_TRUE(maximise());
    xvfbtest::waitUntilSettled(main);
    const QSize size = main.size();
    EXPECT_EQ(size.width(), main.screen()->availableGeometry().width());
    xvfbtest::serve(kHoldMilliseconds);
    EXPECT_TRUE(maximised(main)) << xvfbtest::windowManagerState(main).toStdString();
    EXPECT_EQ(main.size(), size);

    changeSquareSize(running, 1023);
    xvfbtest::serve(kHoldMilliseconds);
    EXPECT_TRUE(maximised(main)) << xvfbtest::windowManagerState(main).toStdString();
    EXPECT_EQ(main.size(), size);
    ASSERT_NE(running.window.mapCanvas(), nullptr);
    EXPECT_EQ(running.window.mapCanvas()->size(), QSize(256 * 3 + 20, 256 * 3));
}

// With the Debug pane floating on its own, the main window is fitted without it: no empty band
// under the map.
TEST(WindowManager, FloatingDebugPaneTakesNoRoom) {
    bmtest::TempDir dir;
    RunningProgram running;
    platform::QtWindow& window = running.window;
    QMainWindow& main = window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    const auto bandUnderTheMap = [&] {
        return window.mapView().viewport()->height() - window.mapCanvas()->height();
    };
    ASSERT_NE(window.mapCanvas(), nullptr);
    EXPECT_EQ(bandUnderTheMap(), 0) << "docked";

    window.debugPane().setFloating(true);
    xvfbtest::waitUntilSettled(window.debugPane());
    changeSquareSize(running, 1021);
    xvfbtest::waitUntilSettled(main);
    ASSERT_NE(window.mapCanvas(), nullptr);
    EXPECT_TRUE(window.debugPane().isFloating());
    EXPECT_TRUE(window.debugPane().isVisible());
    EXPECT_EQ(bandUnderTheMap(), 0) << "floating";
}

// The Debug pane can be floated but not lost: a close request from the window manager (a close
// box of its own, Alt+F4) docks it back, and the next line written is in view.
TEST(WindowManager, DebugPaneClosedByTheWindowManagerDocksBack) {
    bmtest::TempDir dir;
    RunningProgram running;
    platform::QtWindow& window = running.window;
    xvfbtest::waitUntilSettled(window.mainWindow());
    if (!xvfbtest::windowManagerRuns(window.mainWindow())) GTEST_SKIP() << "no window manager";
    QDockWidget& pane = window.debugPane();
    pane.setFloating(true);
    xvfbtest::waitUntilSettled(pane);

    ASSERT_TRUE(xvfbtest::askWindowManagerToClose(pane));
    EXPECT_TRUE(xvfbtest::waitUntil([&] { return !pane.isFloating(); }, 2000)) << "still floating";
    xvfbtest::waitUntilSettled(window.mainWindow());
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(window.mainWindow().dockWidgetArea(&pane), Qt::BottomDockWidgetArea);

    running.program->debugText("Written after the close request");
    xvfbtest::serve(100);
    QPlainTextEdit& text = window.debugText();
    EXPECT_EQ(text.document()->lastBlock().text(), " Written after the close request");
    EXPECT_FALSE(text.visibleRegion().isEmpty());
    EXPECT_TRUE(xvfbtest::newestLineInView(text));
}

// Docked beside the map (where the user dragged it), the Debug pane is counted when the program
// next asks for a size: the whole canvas, legend included, is in view without scrolling, and the
// pane shows its whole title and at least 40 columns of a line.
TEST(WindowManager, DebugPaneBesideTheMapIsCounted) {
    for (const auto area : {Qt::RightDockWidgetArea, Qt::LeftDockWidgetArea}) {
        SCOPED_TRACE(area == Qt::RightDockWidgetArea ? "right" : "left");
        bmtest::TempDir dir;
        RunningProgram running;
        platform::QtWindow& window = running.window;
        QMainWindow& main = window.mainWindow();
        xvfbtest::waitUntilSettled(main);
        QDockWidget& pane = window.debugPane();
        main.addDockWidget(area, &pane);
        for (const auto& [s, radio] : {std::pair{3, 1023}, std::pair{1, 1021}}) {
            SCOPED_TRACE("square size " + std::to_string(s));
            changeSquareSize(running, radio);
            xvfbtest::waitUntilSettled(main);
            ASSERT_NE(window.mapCanvas(), nullptr);
            EXPECT_EQ(window.mapCanvas()->visibleRegion().boundingRect(), QRect(0, 0, 256 * s + 20, 256 * s));
            EXPECT_FALSE(window.mapView().horizontalScrollBar()->isVisible());
            EXPECT_EQ(main.dockWidgetArea(&pane), area);
            EXPECT_TRUE(pane.isVisible());
            EXPECT_GE(titleRoom(pane), pane.fontMetrics().horizontalAdvance(pane.windowTitle()))
                << "pane " << pane.width() << " px wide";
            QPlainTextEdit& text = window.debugText();
            EXPECT_GE(text.viewport()->width(), 40 * text.fontMetrics().horizontalAdvance('0'));
            EXPECT_TRUE(main.screen()->availableGeometry().contains(main.frameGeometry()));
            if (area == Qt::LeftDockWidgetArea) break;   // one size is enough on this side
        }
    }
}
