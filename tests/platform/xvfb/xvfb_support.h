// The real program on an X display: start it, answer its dialogs as a user would, wait for the
// window manager, grab the screen. Shared by the X tests and the screenshot tool.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/qt_window.h"
#include "tile/program.h"

class QAction;
class QImage;
class QPlainTextEdit;

namespace xvfbtest {

// Serves events until `done` holds or `milliseconds` pass; gives `done()`.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000);
// Serves events for a while.
void serve(int milliseconds);
// Serves events until the window's geometry has stayed the same for a moment (the window
// manager frames, places and may resize a window some time after it is shown).
void waitUntilSettled(QWidget& window);

// Serves events until `window` is the active window (it has the keyboard); gives whether it is.
bool waitUntilActive(QWidget& window);

// True when a window manager frames the windows.
bool windowManagerRuns(QWidget& window);

// Asks the window manager about a window with wmctrl's ARGUMENTS, as its title bar buttons or a
// user's dragging do: {"-b", "add,maximized_vert,maximized_horz"} maximises, {"-e", "0,X,Y,W,H"}
// moves and sizes (-1 keeps a value). False when wmctrl could not be run.
bool askWindowManager(QWidget& window, const QStringList& arguments);
// Asks the window manager to close the window, as its close box does (wmctrl -c).
bool askWindowManagerToClose(QWidget& window);
// The window's _NET_WM_STATE as the window manager set it (xprop's line).
QString windowManagerState(QWidget& window);
// A property of the window as xprop shows it ("_MOTIF_WM_HINTS", ...).
QString windowProperty(QWidget& window, const QString& name);

// A window's rectangle in the screen's own pixels as xwininfo reports it ("-root", "-id 0x...").
QRect deviceRect(const QString& windowArguments);
// The window's frame in the screen's own pixels: its own rectangle grown by the frame the window
// manager says it drew (_NET_FRAME_EXTENTS).
QRect deviceFrame(QWidget& window);

// Answers the program's modal dialogs in order as they open.
class DialogDriver : public QObject {
public:
    // What to do with one dialog before its button is pressed.
    using Prepare = std::function<void(platform::TemplateDialog&)>;

    DialogDriver();
    // The next dialog must be `templateId`; `prepare` runs on it, then `button` is pressed.
    void answer(int templateId, int button, Prepare prepare = {});
    // The same, but the dialog is answered from the keyboard: once it is the active window,
    // `keys` go one after another to the widget that has the focus. The last should close it;
    // with no keys, `prepare` does.
    void answerByKeys(int templateId, std::vector<int> keys, Prepare prepare = {});
    bool finished() const { return answers_.empty(); }
    // Dialogs that opened with no answer (or another one) waiting; they were closed with Escape.
    const std::vector<int>& unexpected() const { return unexpected_; }

private:
    void poll();

    struct Answer {
        int templateId;
        int button;
        Prepare prepare;
        bool byKeys;             // `keys` are typed instead of pressing `button`
        std::vector<int> keys;
    };
    std::deque<Answer> answers_;
    std::vector<int> unexpected_;
    QTimer timer_;
    bool polling_ = false;
};

// The program with the Qt window, dialogs and system, started in the working directory.
struct RunningProgram {
    platform::QtWindow window;
    platform::QtDialogs dialogs{&window.mainWindow()};
    platform::QtSystem system{window};
    std::unique_ptr<bm::Program> program;

    RunningProgram();
    // Menu item (menu, item), both from 1, as the user would choose it.
    QAction& menuItem(int menu, int item);
};

// A settings file with the start tile VMR03N18 and square size `squareSize`.
void writeSettings(int squareSize);

// File > Create new file on the start tile (or New fill of the current one): a random forest fill
// with the preset characteristics.
// True when every dialog was answered.
bool createNewFile(RunningProgram& running, DialogDriver& driver);

// The window settled on the screen, then Create new file as above, and the window settled again.
bool startWithTile(RunningProgram& running);

// Preferences > square size, as a user sets it: `radio` is the size's radio button (1021 for one
// pixel, 1022 for two, 1023 for three). True when the dialog was answered.
bool changeSquareSize(RunningProgram& running, DialogDriver& driver, int radio);

// Presets like those the program opens dialog `id` with (list lines, texts, checked buttons).
platform::ControlValues dialogPresets(int id);

// The newest line of the Debug pane lies within its viewport.
bool newestLineInView(QPlainTextEdit& text);

// The screen's pixels in `rect` (global coordinates), window frames included.
QImage grabScreen(const QRect& rect);
// The whole screen in its own pixels (under a scale factor, more than its logical size).
QImage grabScreenPixels();
// Where a widget lies in the screen's own pixels.
QRect screenPixels(const QWidget& widget);

// The user's pointer and keyboard through the X server (xdotool), as real input: the pointer to a
// pixel of the screen (its own pixels, not Qt's logical ones), a click of a button (1 left, 3
// right), keys by X name ("alt+a", "Return"). Each returns once the server has the input; the
// program sees it when events are served. False when xdotool could not be run.
bool xdotoolAvailable();
bool movePointerTo(QPoint screenPixel);
bool clickButton(int button);
bool pressKeys(const QStringList& keys);

}  // namespace xvfbtest
