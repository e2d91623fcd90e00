/*
 * Implements the display-less window and dialogs. Each call that would change what a user sees
 * stores its state in memory and appends one line to the transcript vector, so a caller can read
 * the events back in order. Menu calls take 1-based menu and item numbers and ignore out-of-range
 * ones. A dialog runs by taking the next queued answer off the front of a deque, or is cancelled
 * when none is queued. ScriptedDialogs writes transcript lines only through its pointer, which
 * stays null unless the caller sets it.
 */
#include "platform/scripted/scripted_platform.h"

#include "resources/dialog_templates.h"

namespace platform {

// The range and enabled checks come before the transcript line and the action, so a rejected
// choice leaves no trace; with one menu, choose(2, 3) returns false at once. The "choose:" line is
// pushed before the action runs, so lines the action adds follow it.
bool ScriptedWindow::choose(int menu, int item) {
    if (menu < 1 || menu > static_cast<int>(menus.size())) return false;
    auto& items = menus[static_cast<std::size_t>(menu - 1)].items;
    if (item < 1 || item > static_cast<int>(items.size())) return false;
    auto& it = items[static_cast<std::size_t>(item - 1)];
    if (!it.enabled) return false;
    transcript.push_back("choose: " + it.text);
    if (it.action) it.action();
    return true;
}

// With no handler set, the event is dropped and writes no transcript line.
void ScriptedWindow::mouse(int keys, int x, int y) {
    if (mouseHandler) mouseHandler(keys, x, y);
}

// A new menu starts empty, and its number is its position after the push: the first menu added is
// menu 1.
void ScriptedWindow::addMenu(const std::string& menuTitle) { menus.push_back({menuTitle, {}}); }

// Items start enabled and are numbered by position, so the third item appended to menu 1 is
// reached by choose(1, 3).
bool ScriptedWindow::addMenuItem(int menu, const std::string& text, std::function<void()> action) {
    if (menu < 1 || menu > static_cast<int>(menus.size())) return false;
    menus[static_cast<std::size_t>(menu - 1)].items.push_back({text, true, std::move(action)});
    return true;
}

bool ScriptedWindow::addExitItem(int menu, const std::string& text) {
    // The action calls quit(), which here only sets quitRequested and writes "quit"; nothing in
    // this window ends the process.
    return addMenuItem(menu, text, [this] { quit(); });
}

bool ScriptedWindow::addAboutItem(int menu, const std::string& text) {
    // aboutText is read when the item is chosen, not when it is added, so a later setAboutText
    // still takes effect.
    return addMenuItem(menu, text, [this] { messageBox("Brindlemoor", aboutText); });
}

// Out-of-range numbers are ignored and write no line, whereas choose reports them through its
// return value.
void ScriptedWindow::setMenuItemText(int menu, int item, const std::string& text) {
    if (menu < 1 || menu > static_cast<int>(menus.size())) return;
    auto& items = menus[static_cast<std::size_t>(menu - 1)].items;
    if (item < 1 || item > static_cast<int>(items.size())) return;
    items[static_cast<std::size_t>(item - 1)].text = text;
    transcript.push_back("menu " + std::to_string(menu) + "." + std::to_string(item) + " text: " + text);
}

// A grayed item stays in its menu, and choose refuses it until it is enabled again; the line reads
// e.g. "menu 2.1 grayed".
void ScriptedWindow::setMenuItemEnabled(int menu, int item, bool enabled) {
    if (menu < 1 || menu > static_cast<int>(menus.size())) return;
    auto& items = menus[static_cast<std::size_t>(menu - 1)].items;
    if (item < 1 || item > static_cast<int>(items.size())) return;
    items[static_cast<std::size_t>(item - 1)].enabled = enabled;
    transcript.push_back("menu " + std::to_string(menu) + "." + std::to_string(item) +
                         (enabled ? " enabled" : " grayed"));
}

void ScriptedWindow::setMainWindowSize(int width, int height) {
    mainWidth = width;
    mainHeight = height;
    transcript.push_back("main window: " + std::to_string(width) + " x " + std::to_string(height));
}

// Clearing on open means debugLines holds only what was written since the latest opening.
void ScriptedWindow::openDebugWindow() {
    debugOpen = true;
    debugLines.clear();
    transcript.push_back("debug window opened");
}

void ScriptedWindow::closeDebugWindow() {
    debugOpen = false;
    debugLines.clear();
    transcript.push_back("debug window closed");
}

// The "title:" line follows the "opened" line because setMapTitle writes its own transcript line.
void ScriptedWindow::openMapWindow(int canvasWidth, int canvasHeight, const std::string& mapTitle) {
    mapOpen = true;
    imageCanvas.resize(canvasWidth, canvasHeight);
    transcript.push_back("map window opened: " + std::to_string(canvasWidth) + " x " + std::to_string(canvasHeight));
    setMapTitle(mapTitle);
}

// Unlike closing the debug window, this leaves mapLines and the canvas as they were.
void ScriptedWindow::closeMapWindow() {
    mapOpen = false;
    transcript.push_back("map window closed");
}

// The line is kept whether or not the debug window is open; debugOpen is not consulted.
void ScriptedWindow::debugLine(const std::string& text) {
    debugLines.push_back(text);
    transcript.push_back("debug: " + text);
}

void ScriptedWindow::mapLine(const std::string& text) {
    mapLines.push_back(text);
    transcript.push_back("map: " + text);
}

void ScriptedWindow::outputLine(const std::string& text) {
    outputLines.push_back(text);
    transcript.push_back("output: " + text);
}

void ScriptedWindow::setMapTitle(const std::string& mapTitle) {
    title = mapTitle;
    transcript.push_back("title: " + mapTitle);
}

void ScriptedWindow::setStatusText(const std::string& text) {
    statusText = text;
    transcript.push_back("status: " + text);
}

void ScriptedWindow::messageBox(const std::string& boxTitle, const std::string& text) {
    messages.emplace_back(boxTitle, text);
    transcript.push_back("message: " + boxTitle + ": " + text);
}

void ScriptedWindow::quit() {
    quitRequested = true;
    transcript.push_back("quit");
}

// The answer is built now but runs only when a dialog takes it. Texts are set first, then check
// states through setChecked with that dialog's id, so switching a radio button on turns off the
// rest of its group. The chosen line is set only when listId is non-zero.
void ScriptedDialogs::answer(int button, std::vector<std::pair<int, std::string>> texts,
                             std::vector<std::pair<int, bool>> checks, std::string chosenLine, int listId) {
    answers.push_back([=](int templateId, ControlValues& values) {
        for (const auto& [id, text] : texts) values[id].text = text;
        for (const auto& [id, on] : checks) resources::setChecked(templateId, values, id, on);
        if (listId != 0) values[listId].chosen = chosenLine;
        return button;
    });
}

// Defaults are filled before recording, so opened and onOpen see the values as the dialog would
// show them. onClose sees them after the answer changed them.
int ScriptedDialogs::run(int templateId, ControlValues& values) {
    resources::fillDefaults(templateId, values);
    opened.emplace_back(templateId, values);
    if (transcript) transcript->push_back("dialog: " + std::to_string(templateId));
    if (onOpen) onOpen(templateId, values);
    // Cancel is the result whenever no answer is queued.
    int button = kIdCancel;
    if (answers.empty()) {
        if (transcript) transcript->push_back("dialog " + std::to_string(templateId) + ": no answer, Cancel");
    } else {
        // Answers are used first in, first out, one per dialog.
        Answer a = std::move(answers.front());
        answers.pop_front();
        button = a(templateId, values);
    }
    if (onClose) onClose(templateId, button, values);
    return button;
}

}  // namespace platform
