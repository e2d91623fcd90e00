// The main window under a scale factor (QT_SCALE_FACTOR, set by the test's entry in
// tests/CMakeLists.txt: 1, 1.25, 1.5, 1.75 and 2) on a 2560 x 1600 screen with a window manager:
// the pointer acts on the square drawn under it, on every pixel of the screen; at every square
// size, at start and after a change of square size, the window's frame lies on the screen.
// Measured in the screen's own pixels, not in Qt's rounded logical ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/window_fit.h"
#include "resources/dialog_ids.h"
#include "support/fixture.h"
#include "tile/class_catalogue.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

namespace {

namespace prefs = resources::dlg::preferences;

struct SquareSize {
    int size;
    int radio;   // its radio button in the preferences
};
constexpr SquareSize kSquareSizes[] = {{1, prefs::kSize1}, {2, prefs::kSize2}, {3, prefs::kSize3},
                                       {4, prefs::kSize4}, {6, prefs::kSize6}, {16, prefs::kSatellite}};

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
           std::to_string(r.y());
}

void expectFrameOnScreen(QMainWindow& main) {
    const QRect screen = xvfbtest::deviceRect("-root");
    ASSERT_EQ(screen.size(), QSize(2560, 1600)) << "needs a 2560 x 1600 screen";
    const QRect frame = xvfbtest::deviceFrame(main);
    EXPECT_TRUE(screen.contains(frame)) << "frame " << describe(frame) << " (device pixels)";
}

// Counts the pointer events that reach a widget, or the widgets around it (which Qt gives the
// events of a screen pixel the widget covers only in part): a test waits for the one its input
// caused.
class PointerEvents : public QObject {
public:
    explicit PointerEvents(QWidget& widget) {
        widget.installEventFilter(this);
        for (QWidget* around = widget.parentWidget(); around && around != widget.window(); around = around->parentWidget())
            around->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) ++count;
        return false;
    }
};

// Four classes of four colours in a 2 x 2 pattern: the colour the screen shows at a pixel tells
// whether the square drawn there has an even or odd column and row.
constexpr int kPattern[4] = {0, 1, 7, 13};
int patternClass(int column, int row) { return kPattern[column % 2 + 2 * (row % 2)]; }

void paintPattern(bm::Program& program) {
    for (int column = 1; column <= bm::kGridSize; ++column)
        for (int row = 1; row <= bm::kGridSize; ++row) program.grid.set(column, row, patternClass(column, row));
    program.repaint();
}

// The square drawn at a screen pixel as the parities of its column and row; {-1, -1} for a colour
// of none of the pattern's classes.
QPoint drawnParity(const QImage& screen, QPoint pixel) {
    const QRgb colour = screen.pixel(pixel) & 0xFFFFFFu;
    for (int i = 0; i < 4; ++i)
        if ((bm::kColourTable[static_cast<std::size_t>(kPattern[i])] & 0xFFFFFFu) == colour) return {i % 2, i / 2};
    return {-1, -1};
}

// The square the status text names (ix, iy).
QPoint statusSquare(const QString& status) { return {status.mid(43, 3).toInt(), status.mid(50, 3).toInt()}; }

// The screen pixels from the one that holds the canvas's logical pixel `first` up to the one
// before the pixel that holds `last`, along one axis.
std::vector<int> screenPixels(double ratio, int canvasOrigin, int first, int last) {
    std::vector<int> pixels;
    for (int d = int(std::floor(ratio * (canvasOrigin + first))); d < int(std::ceil(ratio * (canvasOrigin + last)));
         ++d)
        pixels.push_back(d);
    return pixels;
}

// `check` on the program started with a tile (Create new file), at square sizes 1, 2 and 3.
void withATileAtSquareSizes1To3(const std::function<void(RunningProgram&, int squareSize)>& check) {
    for (int s : {1, 2, 3}) {
        SCOPED_TRACE("square size " + std::to_string(s) + ", scale " + qgetenv("QT_SCALE_FACTOR").toStdString());
        bmtest::TempDir dir;
        xvfbtest::writeSettings(s);
        RunningProgram running;
        ASSERT_TRUE(xvfbtest::startWithTile(running));
        check(running, s);
    }
}

}  // namespace

// Square sizes 1, 2 and 3, the whole map: with the pointer on each screen pixel column across a
// few squares (and each row down a few), the status text names the square the screen shows
// there, and a left click edits that square. At a fractional scale factor a square is not a whole
// number of the screen's pixels, and the pointer's logical position has a fraction.
TEST(FractionalScale, PointerActsOnTheSquareDrawnUnderIt) {
    if (!xvfbtest::xdotoolAvailable()) GTEST_SKIP() << "needs xdotool";
    withATileAtSquareSizes1To3([](RunningProgram& running, int s) {
        xvfbtest::DialogDriver driver;
        bm::Program& program = *running.program;
        QWidget* canvas = running.window.mapCanvas();
        ASSERT_NE(canvas, nullptr);
        PointerEvents events(*canvas);
        const double ratio = canvas->devicePixelRatioF();
        const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
        QLabel& status = running.window.statusLabel();

        paintPattern(program);
        xvfbtest::serve(300);
        QImage screen = xvfbtest::grabScreenPixels();
        // The pointer on one screen pixel; false when no event came of it.
        const auto pointTo = [&](QPoint pixel) {
            const int before = events.count;
            return xvfbtest::movePointerTo(pixel) && xvfbtest::waitUntil([&] { return events.count > before; }, 2000);
        };
        std::vector<std::string> misses;
        const auto check = [&](QPoint pixel) {
            // At the map's edges a screen pixel may show what lies beside the map.
            if (drawnParity(screen, pixel).x() < 0) {
                misses.push_back("screen pixel " + std::to_string(pixel.x()) + ", " + std::to_string(pixel.y()) +
                                 " shows no square");
                return;
            }
            if (!pointTo(pixel)) {
                misses.push_back("no event at " + std::to_string(pixel.x()) + ", " + std::to_string(pixel.y()));
                return;
            }
            const QPoint drawn = drawnParity(screen, pixel);
            const QPoint named = statusSquare(status.text());
            if (drawn.x() != named.x() % 2 || drawn.y() != named.y() % 2)
                misses.push_back("screen pixel " + std::to_string(pixel.x()) + ", " + std::to_string(pixel.y()) +
                                 ": the status names square " + std::to_string(named.x()) + ", " +
                                 std::to_string(named.y()));
        };
        // Across squares 20 to 25 of row 20, then down rows 20 to 25 of column 20; each line of
        // pixels through the middle of its square.
        const int across = int(std::floor(ratio * (origin.y() + 19.5 * s)));
        const int down = int(std::floor(ratio * (origin.x() + 19.5 * s)));
        for (int x : screenPixels(ratio, origin.x(), 19 * s, 25 * s)) check({x, across});
        for (int y : screenPixels(ratio, origin.y(), 19 * s, 25 * s)) check({down, y});
        // The map's first two columns and its first and last two rows, on every screen pixel that
        // shows them: there the canvas may cover a pixel of the screen only in part.
        const auto showsMap = [&](QPoint pixel) {
            return screen.rect().contains(pixel) && drawnParity(screen, pixel).x() >= 0;
        };
        for (int x : screenPixels(ratio, origin.x(), 0, 2 * s))
            if (showsMap({x, across})) check({x, across});
        for (int y : screenPixels(ratio, origin.y(), 0, 2 * s))
            if (showsMap({down, y})) check({down, y});
        std::optional<QPoint> lastRow;
        if (canvas->visibleRegion().boundingRect().height() == canvas->height())
            for (int y : screenPixels(ratio, origin.y(), 254 * s, 256 * s))
                if (showsMap({down, y})) {
                    check({down, y});
                    lastRow = QPoint(down, y);   // the last screen row that shows the map
                }

        // A left click on each screen pixel column of squares 21 and 22, and on the map's last
        // screen row, changes the square drawn there.
        constexpr int kPicked = 45;
        std::vector<QPoint> clicks;
        for (int x : screenPixels(ratio, origin.x(), 20 * s, 22 * s)) clicks.emplace_back(x, across);
        if (lastRow) clicks.push_back(*lastRow);
        for (const QPoint pixel : clicks) {
            const QPoint drawn = drawnParity(screen, pixel);
            driver.answer(resources::dlg::classPick::kId, platform::kIdOk, [](platform::TemplateDialog& d) {
                auto* list = static_cast<QListWidget*>(d.control(resources::dlg::classPick::kClassList));
                list->setCurrentItem(list->findItems("045", Qt::MatchStartsWith).front());
            });
            ASSERT_TRUE(pointTo(pixel));
            ASSERT_TRUE(xvfbtest::clickButton(1));
            QPoint changed;
            xvfbtest::waitUntil([&] {
                for (int c = 1; c <= bm::kGridSize; ++c)
                    for (int r = 1; r <= bm::kGridSize; ++r)
                        if (program.grid.at(c, r) == kPicked) changed = {c, r};
                return !changed.isNull();
            });
            ASSERT_TRUE(driver.finished()) << "no class pick dialog at screen pixel " << pixel.x() << ", " << pixel.y();
            if (drawn.x() != changed.x() % 2 || drawn.y() != changed.y() % 2)
                misses.push_back("click at screen pixel " + std::to_string(pixel.x()) + ", " + std::to_string(pixel.y()) +
                                 ": changed square " + std::to_string(changed.x()) + ", " +
                                 std::to_string(changed.y()));
            if (!changed.isNull()) program.grid.set(changed.x(), changed.y(), patternClass(changed.x(), changed.y()));
            program.repaint();
            xvfbtest::serve(100);
            screen = xvfbtest::grabScreenPixels();
        }
        EXPECT_TRUE(misses.empty()) << misses.size() << " misses, first: " << misses.front();
    });
}

// Square sizes 1, 2 and 3 after Create new file: wherever the screen has room for the window's
// content, the whole map is in view with no scroll bar.
TEST(FractionalScale, WholeMapInViewWithoutScrollBarsWhereTheScreenHasRoom) {
    withATileAtSquareSizes1To3([](RunningProgram& running, int s) {
        QMainWindow& main = running.window.mainWindow();
        QWidget* canvas = running.window.mapCanvas();
        ASSERT_NE(canvas, nullptr);
        const QSize frame = main.frameGeometry().size() - main.geometry().size();
        const QSize room = platform::roomOnScreen(main).size();
        if (running.window.contentSize().height() + frame.height() > room.height()) return;   // the map scrolls
        EXPECT_EQ(describe(canvas->visibleRegion().boundingRect()), describe(QRect(0, 0, 256 * s + 20, 256 * s)));
        EXPECT_FALSE(running.window.mapView().horizontalScrollBar()->isVisible());
        EXPECT_FALSE(running.window.mapView().verticalScrollBar()->isVisible());
    });
}

TEST(FractionalScale, FrameOnTheScreenAtStartAtEverySquareSize) {
    ASSERT_NE(qgetenv("QT_SCALE_FACTOR"), "") << "run with QT_SCALE_FACTOR";
    for (const auto& [size, radio] : kSquareSizes) {
        SCOPED_TRACE("square size " + std::to_string(size) + ", scale " + qgetenv("QT_SCALE_FACTOR").toStdString());
        bmtest::TempDir dir;
        xvfbtest::writeSettings(size);
        RunningProgram running;
        QMainWindow& main = running.window.mainWindow();
        xvfbtest::waitUntilSettled(main);
        ASSERT_TRUE(xvfbtest::windowManagerRuns(main)) << "needs a window manager";
        expectFrameOnScreen(main);
    }
}

TEST(FractionalScale, FrameOnTheScreenAfterEveryChangeOfSquareSize) {
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    // Up through every size and back down to the smallest.
    for (const auto& [size, radio] : {kSquareSizes[2], kSquareSizes[3], kSquareSizes[4], kSquareSizes[5],
                                      kSquareSizes[0], kSquareSizes[1]}) {
        SCOPED_TRACE("square size " + std::to_string(size) + ", scale " + qgetenv("QT_SCALE_FACTOR").toStdString());
        xvfbtest::DialogDriver driver;
        ASSERT_TRUE(xvfbtest::changeSquareSize(running, driver, radio));
        xvfbtest::waitUntilSettled(main);
        expectFrameOnScreen(main);
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
