// A platform with no display: menus, titles and texts kept in memory, dialog answers queued by
// the caller. Tests drive it directly; brindlemoor-script plays script files through it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/posix_system.h"
#include "platform/qt/image_canvas.h"
#include "platform/window.h"

namespace platform {

class ScriptedWindow : public Window {
public:
    struct Item {
        std::string text;
        bool enabled = true;
        std::function<void()> action;
    };
    struct Menu {
        std::string title;
        std::vector<Item> items;
    };

    // Chooses menu item (menu, item), both from 1, as a user would; a grayed item does nothing.
    // Returns false when there is no such item or it is grayed.
    bool choose(int menu, int item);
    // One mouse event of the map canvas.
    void mouse(int keys, int x, int y);

    void addMenu(const std::string& title) override;
    bool addMenuItem(int menu, const std::string& text, std::function<void()> action) override;
    bool addExitItem(int menu, const std::string& text) override;
    bool addAboutItem(int menu, const std::string& text) override;
    void setMenuItemText(int menu, int item, const std::string& text) override;
    void setMenuItemEnabled(int menu, int item, bool enabled) override;
    void setAboutText(const std::string& text) override { aboutText = text; }
    void setMainWindowSize(int width, int height) override;
    void openDebugWindow() override;
    void closeDebugWindow() override;
    void openMapWindow(int canvasWidth, int canvasHeight, const std::string& title) override;
    void closeMapWindow() override;
    bool mapWindowOpen() const override { return mapOpen; }
    void debugLine(const std::string& text) override;
    void mapLine(const std::string& text) override;
    void outputLine(const std::string& text) override;
    void setMapTitle(const std::string& title) override;
    std::string mapTitle() const override { return title; }
    Canvas& canvas() override { return imageCanvas; }
    void setStatusText(const std::string& text) override;
    void setMouseHandler(std::function<void(int, int, int)> handler) override { mouseHandler = std::move(handler); }
    void messageBox(const std::string& title, const std::string& text) override;
    void quit() override;
    // Kept for tests; nothing shows, so the transcript has no line for it.
    void beginBusy() override {
        if (busyDepth++ == 0) ++busyPeriods;
    }
    void endBusy() override { --busyDepth; }

    // What happened, in order, one line per observable event ("debug: ...", "status: ...", ...).
    std::vector<std::string> transcript;
    std::vector<Menu> menus;
    std::vector<std::string> debugLines, mapLines, outputLines;
    std::vector<std::pair<std::string, std::string>> messages;   // title, text
    std::string statusText, title, aboutText;
    int mainWidth = 0, mainHeight = 0;
    bool debugOpen = false, mapOpen = false, quitRequested = false;
    int busyDepth = 0, busyPeriods = 0;   // busy now (nesting), busy periods begun so far
    ImageCanvas imageCanvas;
    std::function<void(int, int, int)> mouseHandler;
};

class ScriptedDialogs : public Dialogs {
public:
    // An answer sees the dialog's id and its presets, changes the values as a user would and
    // returns the button pressed.
    using Answer = std::function<int(int templateId, ControlValues& values)>;

    // Queues the answer to the next dialog.
    void answer(Answer a) { answers.push_back(std::move(a)); }
    // Convenience: press `button` after setting texts and check states.
    void answer(int button, std::vector<std::pair<int, std::string>> texts = {},
                std::vector<std::pair<int, bool>> checks = {}, std::string chosenLine = {}, int listId = 0);

    int run(int templateId, ControlValues& values) override;

    // Every dialog opened: its id and the values it opened with.
    std::vector<std::pair<int, ControlValues>> opened;
    std::deque<Answer> answers;
    // Where the transcript lines go (optional).
    std::vector<std::string>* transcript = nullptr;
    // Called when a dialog opens (after its defaults are filled in) and when it closes.
    std::function<void(int templateId, const ControlValues& values)> onOpen;
    std::function<void(int templateId, int button, const ControlValues& values)> onClose;
};

// PosixSystem that also records the tools it ran.
class ScriptedSystem : public PosixSystem {
public:
    void runTool(const std::vector<std::string>& argv) override {
        toolRuns.push_back(argv);
        PosixSystem::runTool(argv);
    }
    std::vector<std::vector<std::string>> toolRuns;
};

}  // namespace platform
