// The real program window under an X server with a window manager (tests/platform/xvfb/
// with_window_manager.sh; without one where none is installed): menus, the whole map in view at
// the square sizes that fit the screen, a steady status bar, the Debug pane's messages in view,
// dialogs centred on the window; closing the window while the terrain kit's tools run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/qt/map_canvas_widget.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

TEST(MainWindow, StartsWithMenusWindowsAndTraceFile) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs a real X display";
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    std::cout << "window manager: " << (xvfbtest::windowManagerRuns(main) ? "yes" : "none") << std::endl;

    EXPECT_TRUE(main.isVisible());
    QStringList menus;
    for (QAction* a : main.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Zoom State", "&Action", "C&oordinates", "&Help"}));
    EXPECT_EQ(main.menuBar()->actions().at(0)->menu()->actions().size(), 6);

    EXPECT_EQ(running.window.debugPane().windowTitle(), "Debug window");
    EXPECT_TRUE(running.window.debugPane().isVisible());
    EXPECT_EQ(running.window.mapView().windowTitle(), " Land Class Map ");
    EXPECT_EQ(running.window.titleLabel().text(), " Land Class Map ");
    // The canvas of square size 2 (no settings file): 532 x 512 pixels.
    ASSERT_NE(running.window.mapCanvas(), nullptr);
    EXPECT_EQ(running.window.mapCanvas()->size(), QSize(532, 512));
    EXPECT_EQ(bmtest::readFile("ini.txt"), "  Entered Initialsettings\r\n");
}

// At square sizes 1, 2 and 3, with a tile made by Create new file: the whole canvas is in view
// without scrolling, the window lies on the screen, and the status bar keeps its height as the
// pointer moves over the map and off it.
TEST(MainWindow, WholeCanvasInViewAndSteadyStatusBar) {
    for (int s : {1, 2, 3}) {
        SCOPED_TRACE("square size " + std::to_string(s));
        bmtest::TempDir dir;
        xvfbtest::writeSettings(s);
        RunningProgram running;
        platform::QtWindow& window = running.window;
        QMainWindow& main = window.mainWindow();
        xvfbtest::waitUntilSettled(main);
        xvfbtest::DialogDriver driver;
        ASSERT_TRUE(xvfbtest::createNewFile(running, driver));
        xvfbtest::waitUntilSettled(main);
        EXPECT_EQ(window.titleLabel().text(), " Land Class VMR03N18 Map ");

        QWidget* canvas = window.mapCanvas();
        ASSERT_NE(canvas, nullptr);
        const QRect whole(0, 0, 256 * s + 20, 256 * s);
        EXPECT_EQ(canvas->rect(), whole);
        EXPECT_EQ(canvas->visibleRegion().boundingRect(), whole);
        EXPECT_FALSE(window.mapView().horizontalScrollBar()->isVisible());
        EXPECT_FALSE(window.mapView().verticalScrollBar()->isVisible());
        EXPECT_TRUE(main.screen()->availableGeometry().contains(main.frameGeometry()))
            << main.frameGeometry().width() << " x " << main.frameGeometry().height() << " at "
            << main.frameGeometry().x() << ", " << main.frameGeometry().y();
        EXPECT_TRUE(window.debugPane().isVisible());

        QStatusBar& bar = *main.statusBar();
        const int height = bar.height();
        QLabel& status = window.statusLabel();
        QLabel& title = window.titleLabel();
        const QString before = status.text();
        QCursor::setPos(canvas->mapToGlobal(QPoint(10 * s, 10 * s)));
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return status.text().startsWith("Lon:") && status.text() != before; }))
            << "no move event reached the map";
        xvfbtest::serve(50);
        EXPECT_EQ(bar.height(), height) << "over the map";
        // The whole status text and the whole title are in view.
        EXPECT_EQ(status.text().size(), 108);
        EXPECT_GE(status.contentsRect().width(), status.fontMetrics().horizontalAdvance(status.text()));
        EXPECT_GE(title.contentsRect().width(), title.fontMetrics().horizontalAdvance(title.text()));
        EXPECT_LE(status.geometry().right(), title.geometry().left());
        QCursor::setPos(window.debugText().mapToGlobal(window.debugText().rect().center()));
        xvfbtest::serve(100);
        EXPECT_EQ(bar.height(), height) << "off the map";
        const QString over = status.text();
        QCursor::setPos(canvas->mapToGlobal(QPoint(200 * s, 200 * s)));
        ASSERT_TRUE(xvfbtest::waitUntil([&] { return status.text() != over; }));
        xvfbtest::serve(50);
        EXPECT_EQ(bar.height(), height) << "back over the map";
    }
}

// A change of square size in the preferences rebuilds the windows: the whole canvas of the new
// size is in view, and the window shrinks again for a smaller one.
TEST(MainWindow, SquareSizeChangeFitsTheWindowAgain) {
    bmtest::TempDir dir;
    RunningProgram running;
    platform::QtWindow& window = running.window;
    QMainWindow& main = window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    std::vector<int> heights;
    for (const auto& [s, radio] : {std::pair{3, 1023}, std::pair{1, 1021}}) {
        SCOPED_TRACE("square size " + std::to_string(s));
        xvfbtest::DialogDriver driver;
        ASSERT_TRUE(xvfbtest::changeSquareSize(running, driver, radio));
        xvfbtest::waitUntilSettled(main);
        ASSERT_NE(window.mapCanvas(), nullptr);
        const QRect whole(0, 0, 256 * s + 20, 256 * s);
        EXPECT_EQ(window.mapCanvas()->visibleRegion().boundingRect(), whole);
        EXPECT_TRUE(window.debugPane().isVisible());
        EXPECT_EQ(window.titleLabel().text(), " Land Class Map ");
        heights.push_back(main.height());
    }
    EXPECT_LT(heights[1], heights[0]);
}

// A message written to the Debug window is in view without any click: Where am I? with a
// latitude that cannot be read.
TEST(MainWindow, DebugMessageInViewWithoutAClick) {
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    xvfbtest::DialogDriver driver;
    driver.answer(118, platform::kIdOk,
                  [](platform::TemplateDialog& d) { static_cast<QLineEdit*>(d.control(1000))->setText("nowhere"); });
    running.menuItem(4, 1).trigger();
    EXPECT_TRUE(driver.finished());
    xvfbtest::serve(100);

    QPlainTextEdit& text = running.window.debugText();
    EXPECT_EQ(text.document()->lastBlock().text(), " Latitude coordinates cannot be read");
    EXPECT_TRUE(running.window.debugPane().isVisible());
    EXPECT_FALSE(text.visibleRegion().isEmpty());
    EXPECT_TRUE(xvfbtest::newestLineInView(text));
}

// The dialogs of Create new file open centred on the main window (as far as the screen allows).
TEST(MainWindow, DialogsOpenCentredOnTheMainWindow) {
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    const QRect screen = main.screen()->availableGeometry();
    struct Seen {
        int id;
        QRect frame;
        QPoint mainCentre;   // the main window as it stood while the dialog was open
    };
    std::vector<Seen> seen;
    const auto look = [&](platform::TemplateDialog& d) {
        xvfbtest::waitUntilSettled(d);
        seen.push_back({d.templateId(), d.frameGeometry(), main.frameGeometry().center()});
    };
    xvfbtest::DialogDriver driver;
    driver.answer(101, platform::kIdOk, look);
    driver.answer(106, 1004, look);
    driver.answer(104, platform::kIdOk, look);
    running.menuItem(1, 1).trigger();
    ASSERT_TRUE(driver.finished());
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [id, frame, centre] : seen) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(screen.contains(frame));
        const QPoint offset = frame.center() - centre;
        // Off centre only where the screen's edge stops it.
        if (frame.left() > screen.left() && frame.right() < screen.right()) {
            EXPECT_LE(std::abs(offset.x()), 20);
        }
        if (frame.top() > screen.top() && frame.bottom() < screen.bottom()) {
            EXPECT_LE(std::abs(offset.y()), 40);
        }
    }
}

// Closing the main window while Write & Resample waits for a tool: the command still runs to its
// end as it would have (each tool started only once the one before has ended, the class file put
// back only after resample), and then the program ends. The close is asked of the window manager,
// as its close button does (straight from Qt where no window manager runs).
TEST(MainWindow, ClosedDuringTheToolsWaitTheCommandEndsFirst) {
    bmtest::TempDir dir;
    // Stand-ins for the terrain kit's tools: each notes when it starts and ends, and the size of
    // the class file then (65,536 bytes: the raster resample reads; 65,544: the class file).
    for (const char* tool : {"resample", "tmfcompress", "tmf2bgl"}) {
        std::ofstream script(tool);
        script << "#!/bin/sh\n"
               << "echo \"start " << tool << " $(stat -c %s VMR03N18.bin)\" >> tools.log\n"
               << "sleep 0.5\n"
               << "echo \"end " << tool << " $(stat -c %s VMR03N18.bin)\" >> tools.log\n";
        script.close();
        ::chmod(tool, 0755);
    }
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    xvfbtest::DialogDriver driver;
    ASSERT_TRUE(xvfbtest::createNewFile(running, driver));
    const bool windowManager = xvfbtest::windowManagerRuns(main);

    // Closed once resample has started; the program's own event loop runs, as in the program.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (bmtest::readFile("tools.log").find("start resample") == std::string::npos) return;
        closer.stop();
        if (windowManager) {
            std::ostringstream command;
            command << "wmctrl -i -c 0x" << std::hex << main.winId();
            EXPECT_EQ(std::system(command.str().c_str()), 0);
        } else {
            main.close();
        }
    });
    driver.answer(111, platform::kIdOk);
    QTimer::singleShot(0, [&] {
        closer.start();
        running.menuItem(1, 4).trigger();
    });
    bool ended = false;
    QTimer guard;   // a program that never ends fails the test rather than hanging it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    const int code = QApplication::exec();
    ended = code == 0;
    EXPECT_TRUE(ended) << "the program did not end";
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(bmtest::readFile("tools.log"),
              "start resample 65536\nend resample 65536\n"
              "start tmfcompress 65544\nend tmfcompress 65544\n"
              "start tmf2bgl 65544\nend tmf2bgl 65544\n");
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin").size(), 65544u);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
