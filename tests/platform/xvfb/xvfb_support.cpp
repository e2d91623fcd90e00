/*
 * Helpers for tests that drive the running program under an X server. Waiting loops keep serving
 * Qt events, and the window manager, X and the pointer and keyboard are queried or commanded
 * through wmctrl, xprop, xwininfo and xdotool. A DialogDriver answers modal template dialogs in
 * the order its answers were queued, so answers must be queued before the command that opens the
 * dialogs is triggered. RunningProgram builds and starts the program and reaches its menu items,
 * and dialogPresets supplies control values for each template id.
 */
#include "xvfb_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <fstream>

#include "mapview/startup.h"
#include "resources/dialog_templates.h"
#include "tile/class_catalogue.h"

namespace xvfbtest {

// Between checks, a nested event loop runs for 10 ms so that timers, paints and X events are
// served. It returns false once more than `milliseconds` have passed without `done` being true.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The condition becomes true only after `milliseconds`, and the timeout is a second longer so the
// condition decides; serve(150) returns after about 150 to 160 ms.
void serve(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= milliseconds; }, milliseconds + 1000);
}

// Settling has three steps: wait until the window is shown and exposed, give the window manager up
// to 1 s to add its frame, then wait until the frame has stayed in one place for 300 ms.
void waitUntilSettled(QWidget& window) {
    waitUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); });
    // A window manager puts its frame around the window a little later (none comes without one).
    waitUntil([&] { return windowManagerRuns(window); }, 1000);
    QRect last = window.frameGeometry();
    QElapsedTimer still;
    still.start();
    // Each move restarts the clock, so a window that keeps moving holds this wait until its
    // timeout.
    waitUntil([&] {
        if (window.frameGeometry() != last || window.geometry().size() != window.size()) {
            last = window.frameGeometry();
            still.restart();
        }
        return still.elapsed() >= 300;
    });
}

bool waitUntilActive(QWidget& window) {
    return waitUntil([&] { return window.isActiveWindow(); }, 2000);
}

// The frame and the geometry differ only when something outside the widget has put a frame around
// it.
bool windowManagerRuns(QWidget& window) { return window.frameGeometry() != window.geometry(); }

namespace {

// This is the X window id in hex, the form that both `wmctrl -i` and `xprop -id` take.
QString windowId(QWidget& window) { return "0x" + QString::number(window.winId(), 16); }

}  // namespace

// Here `-r` picks the window by that id. The result is true only when wmctrl exits with 0, so a
// missing wmctrl or a crash gives false.
bool askWindowManager(QWidget& window, const QStringList& arguments) {
    return QProcess::execute("wmctrl", QStringList{"-i", "-r", windowId(window)} + arguments) == 0;
}

bool askWindowManagerToClose(QWidget& window) {
    return QProcess::execute("wmctrl", {"-i", "-c", windowId(window)}) == 0;
}

QString windowManagerState(QWidget& window) { return windowProperty(window, "_NET_WM_STATE"); }

// It waits at most 5 s and returns whatever xprop has written by then, trimmed.
QString windowProperty(QWidget& window, const QString& name) {
    QProcess xprop;
    xprop.start("xprop", {"-id", windowId(window), name});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

namespace {

QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// It reads the integer after "name:", so "Width: 800" gives 800. When the field is absent,
// -1000000 stands out from any real coordinate.
int field(const QString& text, const QString& name) {
    const auto match = QRegularExpression(QRegularExpression::escape(name) + R"(:\s*(-?\d+))").match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1000000;
}

}  // namespace

// The arguments are split on spaces, so "-id 0x1a" becomes two arguments. The result is in device
// pixels, as xwininfo reports them.
QRect deviceRect(const QString& windowArguments) {
    const QString info = output("xwininfo", windowArguments.split(' '));
    return QRect(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"), field(info, "Width"),
                 field(info, "Height"));
}

QRect deviceFrame(QWidget& window) {
    const QString id = windowId(window);
    const QRect inner = deviceRect("-id " + id);
    const QString extents = output("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    // _NET_FRAME_EXTENTS lists left, right, top and bottom, and the inner rect grows by each. With
    // extents 2, 2, 24, 2, an inner rect (100, 100, 800, 600) becomes (98, 76, 804, 626). Without
    // the property, the inner rect is returned unchanged.
    const auto m = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(extents);
    if (!m.hasMatch()) return inner;
    return inner.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                          m.captured(4).toInt());
}

// The timer polls every 20 ms, and it also fires inside a modal dialog's own event loop and inside
// waitUntil, which is how a dialog opened by a triggered command gets answered.
DialogDriver::DialogDriver() {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

void DialogDriver::answer(int templateId, int button, Prepare prepare) {
    answers_.push_back({templateId, button, std::move(prepare), false, {}});
}

void DialogDriver::answerByKeys(int templateId, std::vector<int> keys, Prepare prepare) {
    answers_.push_back({templateId, 0, std::move(prepare), true, std::move(keys)});
}

void DialogDriver::poll() {
    // A step that waits serves events, and with them this timer again.
    if (polling_) return;
    polling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{polling_};
    auto* dialog = dynamic_cast<platform::TemplateDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // A dialog that is not at the head of the queue is recorded and rejected, and the queue is
    // left untouched, so a stray dialog consumes no answer.
    if (answers_.empty() || answers_.front().templateId != dialog->templateId()) {
        unexpected_.push_back(dialog->templateId());
        dialog->reject();
        return;
    }
    // The answer is removed before `prepare` runs, so it is used exactly once.
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.prepare) a.prepare(*dialog);
    // Keys are sent as Qt events straight to the focused widget, not through X. With no keys, the
    // dialog stays open for `prepare` to close, and the answer is consumed either way.
    if (a.byKeys) {
        waitUntilActive(*dialog);
        for (int key : a.keys) {
            // When the application has no focus widget, the dialog's own focus widget receives the
            // keys instead.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog->focusWidget();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier), release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            QApplication::sendEvent(focus, &release);
        }
        return;
    }
    // A button is clicked so that its own handlers run. Any other id ends the dialog with that id
    // as its result.
    if (auto* button = qobject_cast<QAbstractButton*>(dialog->control(a.button)))
        button->click();
    else
        dialog->done(a.button);
}

RunningProgram::RunningProgram() : program(std::make_unique<bm::Program>(window, dialogs, system)) {
    bm::startProgram(*program);
}

// Both numbers count from 1, so menuItem(5, 2) is the second item of the fifth menu.
QAction& RunningProgram::menuItem(int menu, int item) {
    QMenu* m = window.mainWindow().menuBar()->actions().at(menu - 1)->menu();
    return *m->actions().at(item - 1);
}

// The size is right-aligned in five columns, so 3 becomes "    3". The file is written in binary
// mode so the CRLF line ends stay as written.
void writeSettings(int squareSize) {
    std::string size = std::to_string(squareSize);
    size.insert(0, 5 - std::min<std::size_t>(5, size.size()), ' ');
    std::ofstream out("Brindlemoor.ini", std::ios::binary | std::ios::trunc);
    out << "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=" << size << "\r\nSceneprobe.SCA\r\n";
}

// Three answers are queued before the trigger, and the 101 answer only when no tile is current.
// The result is true only when every answer was consumed and no unexpected dialog appeared.
bool createNewFile(RunningProgram& running, DialogDriver& driver) {
    // Create, on the start tile; with a tile current, the command refills it without asking.
    if (!running.program->frame.hasTile()) driver.answer(101, platform::kIdOk);
    driver.answer(106, 1004);                 // Random Forest
    driver.answer(104, platform::kIdOk);      // the preset characteristics
    running.menuItem(1, 1).trigger();
    return driver.finished() && driver.unexpected().empty();
}

bool startWithTile(RunningProgram& running) {
    QMainWindow& main = running.window.mainWindow();
    waitUntilSettled(main);
    DialogDriver driver;
    const bool created = createNewFile(running, driver);
    waitUntilSettled(main);
    return created;
}

// The preparation clicks the radio control before OK is pressed, so the dialog closes with the new
// choice set.
bool changeSquareSize(RunningProgram& running, DialogDriver& driver, int radio) {
    driver.answer(109, platform::kIdOk,
                  [radio](platform::TemplateDialog& d) { static_cast<QAbstractButton*>(d.control(radio))->click(); });
    running.menuItem(5, 2).trigger();
    return driver.finished() && driver.unexpected().empty();
}

namespace {

// Each entry is followed by spaces to make it `width` characters long.
std::vector<std::string> padded(std::initializer_list<const char*> entries, std::size_t width) {
    std::vector<std::string> lines;
    for (const char* e : entries) lines.push_back(std::string(e) + std::string(width - std::string(e).size(), ' '));
    return lines;
}

}  // namespace

// Values are set for each known template id, and resources::fillDefaults then completes them for
// that id. An unknown id gets only the defaults.
platform::ControlValues dialogPresets(int id) {
    platform::ControlValues v;
    const std::vector<std::string> classes(bm::kClassDescriptions.begin(), bm::kClassDescriptions.end());
    switch (id) {
        case 101:
        case 108:
            if (id == 108) {
                // In a folder without the start tile's layer file: Read can't be pressed.
                v[1].enabled = false;
                v[1004].focused = true;
            }
            v[1000].text = "  50.6250";
            v[1001].text = "  47.8125";
            v[1002].text = "   7.5000";
            v[1003].text = "  11.2500";
            v[1027].text = "VMR03N18";
            break;
        case 102:
            v[1000].text = "  45";
            v[1008].lines = classes;
            break;
        case 104: {
            const auto constants = padded({"0.08 extremely dense", "0.09 very dense", "0.10 dense", "0.11 bit dense",
                                           "0.12 normal", "0.13 bit sparse", "0.14 sparse", "0.15 very sparse",
                                           "0.16 extremely sparse"}, 30);
            v[1008].lines = constants;
            v[1020].lines = constants;
            v[1042].lines = padded({"100.0 m", "120.0 m", "140.0 m", "160.0 m", "180.0 m", "200.0 m"}, 30);
            v[1023].checked = true;
            break;
        }
        case 106:
            v[1008].lines = classes;
            v[1034].checked = true;
            break;
        case 109:
            v[1022].checked = true;
            v[1010].checked = true;
            v[1000].text = "Sceneprobe.SCA";
            break;
        case 110:
            v[1000].text = "  0";
            v[1001].text = "  0";
            break;
        case 111: v[1021].checked = true; break;
        case 112:
            v[1008].lines = {"   12 x class:  13", "  310 x class: 101", " 4721 x class:   2", "60493 x class:   0"};
            break;
        case 113: v[1000].text = "  0"; break;
        case 114: {
            const char* values[] = {"    12", "    40", "   245", "    11", "     0", "     2", "     0", "     9"};
            const int ids[] = {1000, 1001, 1002, 1003, 1027, 1049, 1050, 1051};
            for (int i = 0; i < 8; ++i) v[ids[i]].text = values[i];
            break;
        }
        case 119: v[1000].text = " 2000"; break;
        case 120:
            v[1000].text = "VMR03N18";
            v[1001].text = "  12    ";
            v[1002].text = "  40    ";
            break;
        default: break;
    }
    resources::fillDefaults(id, v);
    return v;
}

// The line counts as in view when the cursor rectangle at the start of the last block lies inside
// the viewport.
bool newestLineInView(QPlainTextEdit& text) {
    const QRect where = text.cursorRect(QTextCursor(text.document()->lastBlock()));
    return text.viewport()->rect().contains(where);
}

QImage grabScreen(const QRect& rect) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// The ratio is set to 1 so that image coordinates are plain screen pixels, matching screenPixels.
QImage grabScreenPixels() {
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    image.setDevicePixelRatio(1.0);
    return image;
}

// The logical global position and size are scaled by the device pixel ratio. At ratio 2, a widget
// at (10, 20) sized 100 by 50 gives (20, 40, 200, 100).
QRect screenPixels(const QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    return QRect(widget.mapToGlobal(QPoint(0, 0)) * ratio, widget.size() * ratio);
}

namespace {

// Success needs a normal exit with code 0 within 5 s. Standard output is discarded.
bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start("xdotool", arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// Running `xdotool version` shows whether the tool can be started at all.
bool xdotoolAvailable() { return xdotool({"version"}); }

bool movePointerTo(QPoint screenPixel) {
    return xdotool({"mousemove", QString::number(screenPixel.x()), QString::number(screenPixel.y())});
}

bool clickButton(int button) { return xdotool({"click", QString::number(button)}); }

// A 30 ms delay separates the keys, so each one reaches the program separately.
bool pressKeys(const QStringList& keys) { return xdotool(QStringList{"key", "--delay", "30"} + keys); }

}  // namespace xvfbtest
