// The main window at a fractional scale factor (QT_SCALE_FACTOR, set by the test's entry in
// tests/CMakeLists.txt) on a 2560 x 1600 screen with a window manager: at every square size, at
// start and after a change of square size, the window's frame lies on the screen. Measured in the
// screen's own pixels, as the window manager placed the frame, not in Qt's rounded logical ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>

#include <string>

#include "resources/dialog_ids.h"
#include "support/fixture.h"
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

QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

int field(const QString& text, const QString& name) {
    const auto match = QRegularExpression(QRegularExpression::escape(name) + R"(:\s*(-?\d+))").match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1000000;
}

// A window's rectangle in screen pixels as xwininfo reports it.
QRect deviceRect(const QString& windowArguments) {
    const QString info = output("xwininfo", windowArguments.split(' '));
    return QRect(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"), field(info, "Width"),
                 field(info, "Height"));
}

// The window's frame in screen pixels: its own rectangle grown by the frame the window manager
// says it drew (_NET_FRAME_EXTENTS: left, right, top, bottom).
QRect deviceFrame(QMainWindow& main) {
    const QString id = "0x" + QString::number(main.winId(), 16);
    const QRect inner = deviceRect("-id " + id);
    const QString extents = output("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    const auto m = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(extents);
    if (!m.hasMatch()) return inner;
    return inner.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                          m.captured(4).toInt());
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
           std::to_string(r.y());
}

void expectFrameOnScreen(QMainWindow& main) {
    const QRect screen = deviceRect("-root");
    ASSERT_EQ(screen.size(), QSize(2560, 1600)) << "needs a 2560 x 1600 screen";
    const QRect frame = deviceFrame(main);
    EXPECT_TRUE(screen.contains(frame)) << "frame " << describe(frame) << " (device pixels)";
}

}  // namespace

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
