// Waiting for a tool on Qt: the window keeps being served, but takes no input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>

#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/qt_window.h"
#include "support/fixture.h"

namespace {

void post(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const QPointF at(10, 10);
    QApplication::postEvent(target, new QMouseEvent(type, at, at, at, button,
                                                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                                    modifiers));
}

// A click, a Ctrl+click and a right click on the map, and a key press.
void userInput(QWidget* canvas) {
    for (auto [button, modifiers] : {std::pair{Qt::LeftButton, Qt::NoModifier},
                                     std::pair{Qt::LeftButton, Qt::ControlModifier},
                                     std::pair{Qt::RightButton, Qt::NoModifier}}) {
        post(canvas, QEvent::MouseButtonPress, button, modifiers);
        post(canvas, QEvent::MouseButtonRelease, button, modifiers);
    }
    QApplication::postEvent(canvas, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

}  // namespace

// Clicks given while the tool runs are neither handled then nor replayed once it has ended; the
// window is repainted meanwhile and shows the wait cursor. Without a tool the same clicks arrive.
TEST(QtSystem, InputDuringTheToolsWaitIsDropped) {
    bmtest::TempDir dir;
    platform::QtWindow window;
    window.setMainWindowSize(640, 284);
    window.openMapWindow(276, 256, " Land Class Map ");
    std::vector<int> handled;
    window.setMouseHandler([&](int keys, int, int) { handled.push_back(keys); });
    QWidget* canvas = window.mapCanvas();
    platform::QtSystem system(window);

    bool served = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QTimer::singleShot(50, [&] {
        served = true;
        if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
        userInput(canvas);
    });
    const auto start = std::chrono::steady_clock::now();
    system.runTool({"/bin/sleep", "0.3"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << "the wait stays";
    EXPECT_TRUE(served);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_TRUE(handled.empty()) << handled.size() << " events reached the map";

    // The same input outside a wait reaches the handler: presses and releases of both buttons.
    userInput(canvas);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(handled.size(), 6u);

    // A tool that cannot be started is no wait at all.
    handled.clear();
    system.runTool({"no-such-tool-here"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
