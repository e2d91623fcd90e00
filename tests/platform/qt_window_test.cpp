// The Qt window layer on its own: menu texts, the main window sized to the whole map within the
// screen, the one-line status bar, the Debug pane and the busy state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_fit.h"

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// INIGRAF's calls for square size s.
void buildWindows(platform::QtWindow& window, int s) {
    window.setMainWindowSize(std::max(276 * s + 10, 640), 256 * s + 28);
    window.openDebugWindow();
    window.openMapWindow(256 * s + 20, 256 * s, " Land Class Map ");
    settle();
}

// Every character as wide as every other (the fonts' own flag is not set for some fixed-pitch
// fonts, so it is measured).
bool fixedPitch(const QFont& font) {
    const QFontMetrics m(font);
    const int zero = m.horizontalAdvance('0');
    for (QChar c : QString("iW :-.*|"))
        if (m.horizontalAdvance(c) != zero) return false;
    return true;
}

// What a status text looks like: 108 columns.
const std::string kStatus = "Lon: 007:43:17.4263 Lat: 049:15:33.8738 ix: 16 iy:124 LC:   2Veg:   0 H:-9998"
                            "    0    0    0    0    0    0 ";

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

// At square size 1 the whole canvas is in view without scrolling, with the Debug pane below it,
// and the window is as wide as the status bar needs for its whole text and the map title, as far
// as the screen allows.
TEST(QtWindow, WindowShowsTheWholeCanvasAndStatusText) {
    platform::QtWindow window;
    window.addMenu("&File");
    buildWindows(window, 1);
    window.setStatusText(kStatus);
    settle();

    QScrollArea& map = window.mapView();
    ASSERT_NE(window.mapCanvas(), nullptr);
    EXPECT_EQ(window.mapCanvas()->size(), QSize(276, 256));
    EXPECT_EQ(window.mapCanvas()->visibleRegion().boundingRect(), QRect(0, 0, 276, 256));
    EXPECT_FALSE(map.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(map.verticalScrollBar()->isVisible());
    EXPECT_TRUE(window.debugPane().isVisible());
    EXPECT_GE(window.debugText().height(), 4 * window.debugText().fontMetrics().lineSpacing());

    QLabel& status = window.statusLabel();
    QMainWindow& main = window.mainWindow();
    EXPECT_GE(status.sizeHint().width(), status.fontMetrics().horizontalAdvance(QString::fromStdString(kStatus)));
    const int room = main.screen()->availableGeometry().width() - (main.frameGeometry().width() - main.width());
    EXPECT_GE(main.width(), std::min(room, main.statusBar()->sizeHint().width()));
    QLabel& title = window.titleLabel();
    EXPECT_EQ(title.text(), " Land Class Map ");
    // Where the screen is too narrow for both, the title gives way first (NarrowWindowCutsTheTitleFirst).
    if (main.statusBar()->width() >= main.statusBar()->sizeHint().width()) {
        EXPECT_GE(title.width(), title.fontMetrics().horizontalAdvance(title.text()));
    }
    EXPECT_LE(title.geometry().right(), window.mainWindow().statusBar()->width());
}

// Square size 16 asks for 4426 x 4124 pixels: the window stays on the screen, so its status bar
// and the map's scroll bars can be reached.
TEST(QtWindow, MainWindowStaysOnTheScreen) {
    platform::QtWindow window;
    QMainWindow& main = window.mainWindow();
    const QSize screen = main.screen()->availableGeometry().size();
    buildWindows(window, 16);
    EXPECT_LE(main.frameGeometry().width(), screen.width());
    EXPECT_LE(main.frameGeometry().height(), screen.height());
    EXPECT_TRUE(window.mapView().verticalScrollBar()->isVisible());
    EXPECT_TRUE(window.statusLabel().isVisible());
    // Back to a size that fits: the window shrinks to it again.
    window.closeMapWindow();
    window.closeDebugWindow();
    buildWindows(window, 1);
    EXPECT_EQ(window.mapCanvas()->visibleRegion().boundingRect(), QRect(0, 0, 276, 256));
    EXPECT_LT(main.height(), screen.height());
}

// The status text stays on one line in a fixed-pitch font, so its columns stand still, and the
// bar keeps its height whatever the text; the title has its own place at the right.
TEST(QtWindow, StatusBarIsOneFixedPitchLine) {
    platform::QtWindow window;
    QMainWindow& main = window.mainWindow();
    buildWindows(window, 1);
    QLabel& status = window.statusLabel();
    EXPECT_TRUE(fixedPitch(status.font()));
    EXPECT_FALSE(status.wordWrap());
    const int height = main.statusBar()->height();
    for (const std::string& text : {std::string(), kStatus, kStatus + kStatus, std::string("Lon:")}) {
        window.setStatusText(text);
        settle();
        EXPECT_EQ(status.text().toStdString(), text);
        EXPECT_EQ(main.statusBar()->height(), height);
    }
    window.setMapTitle(" Land Class VMR03N18 Map ");
    settle();
    EXPECT_EQ(window.titleLabel().text(), " Land Class VMR03N18 Map ");
    EXPECT_EQ(window.mapView().windowTitle(), " Land Class VMR03N18 Map ");
    EXPECT_EQ(main.statusBar()->height(), height);
}

// In a window too narrow for the whole status text and the title, the title gives way first:
// the 108 columns of Lon, Lat, ix, iy, LC, Veg and H stay in view; narrower still, the status
// text is cut at the right.
TEST(QtWindow, NarrowWindowCutsTheTitleFirst) {
    platform::QtWindow window;
    QMainWindow& main = window.mainWindow();
    buildWindows(window, 1);
    window.setStatusText(kStatus);
    window.setMapTitle(" Land Class VMR03N18 Map ");
    settle();
    QLabel& status = window.statusLabel();
    QLabel& title = window.titleLabel();
    const int text = status.fontMetrics().horizontalAdvance(QString::fromStdString(kStatus));
    const int titleText = title.fontMetrics().horizontalAdvance(title.text());
    // Wide enough for both (wider than the test's screen, which the program would not ask for).
    const int whole = main.statusBar()->sizeHint().width();
    main.resize(whole, main.height());
    settle();
    ASSERT_GE(status.contentsRect().width(), text);
    ASSERT_GE(title.width(), titleText);

    main.resize(whole - titleText / 2, main.height());
    settle();
    EXPECT_GE(status.contentsRect().width(), text);
    EXPECT_LT(title.width(), titleText);
    EXPECT_LE(title.geometry().right(), main.statusBar()->width());

    main.resize(whole - titleText - text / 4, main.height());
    settle();
    EXPECT_LE(main.width(), whole - titleText - text / 4);
    EXPECT_EQ(title.width(), 0);
    EXPECT_LT(status.width(), text);
    EXPECT_GT(status.width(), text / 2);
}

// The Debug pane shows every line the program writes, the newest in view without any click,
// also the lines written before it was opened; closing it empties it.
TEST(QtWindow, DebugLinesAreInViewWithoutAClick) {
    platform::QtWindow window;
    window.debugLine(" written before the window opened");
    buildWindows(window, 1);
    for (int i = 1; i <= 40; ++i) window.debugLine(" line " + std::to_string(i));
    window.debugLine(" Latitude coordinates cannot be read");
    settle();

    QDockWidget& pane = window.debugPane();
    EXPECT_EQ(pane.windowTitle(), "Debug window");
    EXPECT_TRUE(pane.isVisible());
    EXPECT_FALSE(pane.visibleRegion().isEmpty());
    QPlainTextEdit& text = window.debugText();
    EXPECT_TRUE(fixedPitch(text.font()));
    EXPECT_EQ(text.document()->blockCount(), 42);
    EXPECT_EQ(text.document()->firstBlock().text(), " written before the window opened");
    const QTextBlock last = text.document()->lastBlock();
    EXPECT_EQ(last.text(), " Latitude coordinates cannot be read");
    QTextCursor cursor(last);
    const QRect where = text.cursorRect(cursor);
    EXPECT_TRUE(text.viewport()->rect().contains(where)) << where.y() << " in " << text.viewport()->height();

    window.closeDebugWindow();
    EXPECT_FALSE(pane.isVisible());
    window.openDebugWindow();
    EXPECT_EQ(text.toPlainText(), "");
}

// While busy, the window shows the wait cursor and clicks on the map reach no handler, neither
// then nor afterwards; busy periods nest.
TEST(QtWindow, BusyWindowTakesNoInput) {
    platform::QtWindow window;
    buildWindows(window, 1);
    int events = 0;
    window.setMouseHandler([&](int, int, int) { ++events; });
    QWidget* canvas = window.mapCanvas();
    const auto click = [&] {
        QApplication::postEvent(canvas, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                         QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                                                         Qt::NoModifier));
    };

    window.beginBusy();
    window.beginBusy();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    click();
    settle();
    window.endBusy();
    click();   // still busy: the outer period has not ended
    window.endBusy();
    settle();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    click();
    settle();
    EXPECT_EQ(events, 1);
}

// The About box and the message boxes are wide enough for their titles ("Brindlemoor" was cut
// to "Brin...oor" in a box sized to its short text).
TEST(QtWindow, MessageBoxesFitTheirTitles) {
    platform::QtWindow window;
    window.addMenu("&Help");
    ASSERT_TRUE(window.addAboutItem(1, "&About"));
    window.setAboutText("Brindlemoor 1.4");
    window.setMainWindowSize(640, 284);
    std::vector<std::pair<QString, int>> seen;
    const auto closeNextBox = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            seen.emplace_back(box->windowTitle(), box->width());
            box->accept();
        });
    };
    closeNextBox();
    window.mainWindow().menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
    closeNextBox();
    window.messageBox("Select transparent height", "x");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "Brindlemoor");
    for (const auto& [title, width] : seen) EXPECT_GE(width, platform::titleBarWidth(title)) << title.toStdString();
}
