// The window layer: main window, menus, the Debug and map child windows, status text, messages.
#pragma once

#include <functional>
#include <string>

#include "platform/canvas.h"

namespace platform {

// Key state bits of a mouse event.
enum MouseKeys : int { kLeft = 1, kRight = 2, kShift = 4, kCtrl = 8 };

class Window {
public:
    virtual ~Window() = default;

    // Menus, numbered from 1 in the order inserted; items from 1 within their menu. Texts keep '&'.
    virtual void addMenu(const std::string& title) = 0;
    // Returns false when the item could not be appended.
    virtual bool addMenuItem(int menu, const std::string& text, std::function<void()> action) = 0;
    // The predefined items: Exit closes the main window (the program ends at once, nothing saved);
    // About shows the about text in an information message.
    virtual bool addExitItem(int menu, const std::string& text) = 0;
    virtual bool addAboutItem(int menu, const std::string& text) = 0;
    virtual void setMenuItemText(int menu, int item, const std::string& text) = 0;
    virtual void setMenuItemEnabled(int menu, int item, bool enabled) = 0;
    virtual void setAboutText(const std::string& text) = 0;

    // Main window size in pixels, placed at the top left of the screen.
    virtual void setMainWindowSize(int width, int height) = 0;

    // Child windows. Opening the map window makes it the active window with a canvas of the given
    // size (black) and the given title, maximised. Closing removes a window and its content.
    virtual void openDebugWindow() = 0;
    virtual void closeDebugWindow() = 0;
    virtual void openMapWindow(int canvasWidth, int canvasHeight, const std::string& title) = 0;
    virtual void closeMapWindow() = 0;
    virtual bool mapWindowOpen() const = 0;

    // One line appended to the Debug window (text as given; free-text lines bring their own blank).
    virtual void debugLine(const std::string& text) = 0;
    // One line written to the map window (shown nowhere on the canvas; kept for the transcript).
    virtual void mapLine(const std::string& text) = 0;
    // One line to the default output window (standard output).
    virtual void outputLine(const std::string& text) = 0;

    virtual void setMapTitle(const std::string& title) = 0;
    virtual std::string mapTitle() const = 0;
    virtual Canvas& canvas() = 0;

    // Text shown in the status bar while the map waits for the mouse, followed by the map title.
    virtual void setStatusText(const std::string& text) = 0;

    // Every left-press, right-press and move event of the map canvas: key state bits and the
    // canvas pixel. A button release comes as a move with that button's bit clear, so a handler
    // waiting for the release sees it even when the pointer did not move. Set once; events are
    // delivered one at a time on the GUI thread.
    virtual void setMouseHandler(std::function<void(int keys, int x, int y)> handler) = 0;

    // Modal message box with a title.
    virtual void messageBox(const std::string& title, const std::string& text) = 0;

    // Ends the program at once, without a question and without saving (File > Exit, STOP).
    virtual void quit() = 0;

    // The program works or waits for longer than a moment: the window shows a busy cursor and
    // takes no input until the matching endBusy(); what the user gives meanwhile is dropped, not
    // replayed afterwards. Calls nest. A window with nothing to show may ignore them.
    virtual void beginBusy() {}
    virtual void endBusy() {}
    // Called now and then while the program is busy waiting (for another instance's lock, say):
    // the window repaints what needs it; what the user gives meanwhile is still dropped.
    virtual void keepPainted() {}
};

// Busy for the life of the scope, also when it is left by an exception.
class BusyScope {
public:
    explicit BusyScope(Window& window) : window_(window) { window_.beginBusy(); }
    ~BusyScope() { window_.endBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Window& window_;
};

}  // namespace platform
