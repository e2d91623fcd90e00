/*
 * Plays a text script against the scripted window and dialogs and writes a transcript of what
 * happens. Each line is trimmed, echoed with "> ", split by splitScriptLine and dispatched on its
 * first word: menu and mouse act as the user, answer queues a closure that fills in and closes the
 * next dialog, and menus, lists, pixel and save-canvas inspect state. The constructor hooks the
 * opening and closing of dialogs so that their controls, checked boxes and pressed button enter
 * the transcript; the destructor unhooks them. The first error is kept and stops play.
 */
#include "platform/scripted/script_player.h"

#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>
#include <stdexcept>

#include <QString>

#include "resources/dialog_templates.h"

namespace platform {

namespace {

using resources::ControlKind;

// Escapes quote and backslash with a backslash, the reverse of splitScriptLine: a"b becomes
// "a\"b".
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A whole number written without quotes; false for anything else.
bool number(const ScriptWord& w, int& value) {
    // Nine characters at most, so std::stoi cannot overflow an int: both -99999999 and 999999999
    // fit.
    if (w.quoted || w.text.empty() || w.text.size() > 9) return false;
    std::size_t i = w.text[0] == '-' ? 1 : 0;
    // A lone "-" is not a number.
    if (i == w.text.size()) return false;
    for (std::size_t j = i; j < w.text.size(); ++j)
        if (w.text[j] < '0' || w.text[j] > '9') return false;
    value = std::stoi(w.text);
    return true;
}

// One thing the user does in a dialog before pressing its button.
struct DialogAction {
    // Text types into an edit box; Check and Uncheck set a check box or radio button; Pick chooses
    // a list line.
    enum Kind { Text, Check, Uncheck, Pick } kind = Text;
    int id = 0;
    std::string text;     // Text: the new text; Pick: the beginning of the line to choose
    int line = 0;         // Pick: 1-based line number as shown, 0 = by text, -1 = none
};

// Applies the actions and returns the button, or an error message in `error`.
int answerDialog(int templateId, ControlValues& values, const std::vector<DialogAction>& actions, int button,
                 std::string& error) {
    // Without a template nothing can be checked, so the dialog is cancelled with an error.
    const resources::DialogTemplate* d = resources::findDialog(templateId);
    if (!d) {
        error = "dialog " + std::to_string(templateId) + " has no template";
        return kIdCancel;
    }
    const std::string where = " in dialog " + std::to_string(templateId);
    for (const DialogAction& a : actions) {
        const resources::ControlTemplate* c = resources::findControl(*d, a.id);
        ControlValue& v = values[a.id];
        const bool checkable = c && (c->kind == ControlKind::CheckBox || c->kind == ControlKind::RadioButton);
        if (!c) {
            error = "no control " + std::to_string(a.id) + where;
        } else if (!v.enabled) {
            error = "control " + std::to_string(a.id) + " is disabled" + where;
        } else if (a.kind == DialogAction::Text) {
            if (c->kind != ControlKind::EditBox || (c->flags & resources::kReadOnly))
                error = "control " + std::to_string(a.id) + " can't be typed into" + where;
            else
                v.text = a.text;
        } else if (a.kind == DialogAction::Check || a.kind == DialogAction::Uncheck) {
            // A radio button may be checked here but never unchecked.
            if (!checkable || (a.kind == DialogAction::Uncheck && c->kind == ControlKind::RadioButton))
                error = "control " + std::to_string(a.id) + " can't be " +
                        (a.kind == DialogAction::Check ? "checked" : "unchecked") + where;
            else
                resources::setChecked(templateId, values, a.id, a.kind == DialogAction::Check);
        } else if (c->kind != ControlKind::ListBox) {
            error = "control " + std::to_string(a.id) + " is no list" + where;
        } else if (a.line < 0) {
            // A line of -1 (written as none) clears the choice.
            v.chosen.clear();
        } else if (a.line > 0) {
            if (a.line > static_cast<int>(v.lines.size()))
                error = "list " + std::to_string(a.id) + " has no line " + std::to_string(a.line) + where;
            else
                v.chosen = v.lines[static_cast<std::size_t>(a.line - 1)];
        } else {
            bool found = false;
            for (const auto& line : v.lines)
                if (line.compare(0, a.text.size(), a.text) == 0) {
                    v.chosen = line;
                    found = true;
                    break;
                }
            if (!found) error = "list " + std::to_string(a.id) + " has no line " + quoted(a.text) + where;
        }
        // The first failing action stops the rest, and the dialog is cancelled.
        if (!error.empty()) return kIdCancel;
    }
    // Cancel needs no button check, so escape works even when the dialog has no Cancel button.
    if (button == kIdCancel) return button;   // Escape works in every dialog
    // Zero stands for the enter answer and is resolved to the template's default button.
    if (button == 0) button = resources::defaultButton(*d);   // Enter
    const resources::ControlTemplate* b = resources::findControl(*d, button);
    if (!b || b->kind != ControlKind::PushButton)
        error = "no button " + std::to_string(button) + where;
    else if (!values[button].enabled)
        error = "button " + std::to_string(button) + " is disabled" + where;
    return error.empty() ? button : kIdCancel;
}

}  // namespace

// Splits a line into words at spaces, tabs and carriage returns; a quoted word may contain these
// characters, and inside quotes a backslash keeps the next character literally, so "a \"b\"" gives
// the word a "b".
std::vector<ScriptWord> splitScriptLine(const std::string& line) {
    std::vector<ScriptWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        ScriptWord w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            for (;; ++i) {
                // Reached at the end of the line without a closing quote, including when the last
                // character is a backslash.
                if (i >= line.size()) throw std::invalid_argument("a quote is not closed");
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w.text += line[i];
            }
            // Steps past the closing quote; the next word may start right away, so "a"b gives the
            // two words a and b.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

ScriptPlayer::ScriptPlayer(ScriptedWindow& window, ScriptedDialogs& dialogs, std::ostream& out)
    : window_(window), dialogs_(dialogs), out_(out) {
    // The dialogs write into the same transcript as the window, so lines stay in the order they
    // occur.
    dialogs_.transcript = &window_.transcript;
    dialogs_.onOpen = [this](int id, const ControlValues& values) { describeDialog(id, values); };
    dialogs_.onClose = [this](int id, int button, const ControlValues& values) {
        const resources::DialogTemplate* d = resources::findDialog(id);
        const resources::ControlTemplate* c = d ? resources::findControl(*d, button) : nullptr;
        // A "closed on" line is written only if the set of checked controls changed while the
        // dialog was open.
        const std::string closedOn = checkedList(id, values);
        if (closedOn != openedOn_) window_.transcript.push_back("  closed on:" + closedOn);
        window_.transcript.push_back("  pressed " + std::to_string(button) + (c ? " " + quoted(c->label) : ""));
    };
}

// The hooks capture this object, so they are cleared before it goes away.
ScriptPlayer::~ScriptPlayer() {
    dialogs_.onOpen = nullptr;
    dialogs_.onClose = nullptr;
}

void ScriptPlayer::flush() {
    // printed_ marks how far the transcript has been written, so each line is output once across
    // repeated flushes.
    for (; printed_ < window_.transcript.size(); ++printed_) out_ << window_.transcript[printed_] << '\n';
    out_.flush();
}

void ScriptPlayer::fail(const std::string& message) {
    // Only the first message is kept as the error, but every message is written to the transcript.
    if (error_.empty()) error_ = message;
    window_.transcript.push_back("script error: " + message);
}

bool ScriptPlayer::play(std::istream& script) {
    std::string line;
    // Play stops when the program asks to quit, at the end of input, or at the first failing step.
    while (!window_.quitRequested && std::getline(script, line))
        if (!step(line)) return false;
    flush();
    return !failed();
}

bool ScriptPlayer::step(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;
    line.erase(0, first);
    window_.transcript.push_back("> " + line);

    std::vector<ScriptWord> w;
    try {
        // A split error is recorded, and the empty failed() branch below then runs nothing for
        // this line.
        w = splitScriptLine(line);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    const std::string verb = w.empty() ? "" : w[0].text;
    int a = 0, b = 0, c = 0;
    // After a menu or mouse step, every queued answer must have been used by a dialog that step
    // opened.
    const bool userAction = verb == "menu" || verb == "mouse";
    try {
        if (failed()) {
        } else if (verb == "menu" && w.size() == 3 && number(w[1], a) && number(w[2], b)) {
            // Menus and items are counted from 1: menu 2 3 needs at least two menus and three
            // items in the second.
            const bool exists = a >= 1 && a <= static_cast<int>(window_.menus.size()) && b >= 1 &&
                                b <= static_cast<int>(window_.menus[static_cast<std::size_t>(a - 1)].items.size());
            // A grayed item is reported in the transcript, but play goes on.
            if (!exists)
                fail("no menu item " + std::to_string(a) + "." + std::to_string(b));
            else if (!window_.choose(a, b))
                window_.transcript.push_back("menu " + std::to_string(a) + "." + std::to_string(b) + " is grayed");
        } else if (verb == "mouse" && w.size() == 4 && number(w[1], a) && number(w[2], b) && number(w[3], c)) {
            window_.mouse(a, b, c);
        } else if (verb == "answer" && w.size() >= 2) {
            queueAnswer(w);
        } else if (verb == "menus" && w.size() == 1) {
            printMenus();
        } else if (verb == "lists" && w.size() == 2 && (w[1].text == "full" || w[1].text == "brief")) {
            fullLists_ = w[1].text == "full";
        } else if (verb == "pixel" && w.size() == 3 && number(w[1], a) && number(w[2], b)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(window_.imageCanvas.pixel(a, b)));
            window_.transcript.push_back("pixel " + std::to_string(a) + " " + std::to_string(b) + ": " + hex);
        } else if (verb == "save-canvas" && w.size() == 2) {
            const QImage& image = window_.imageCanvas.image();
            // A null image, meaning there is no canvas content, counts as a failure, just like a
            // failed write.
            if (image.isNull() || !image.save(QString::fromStdString(w[1].text), "PNG"))
                fail("the canvas could not be saved as " + w[1].text);
            else
                window_.transcript.push_back("canvas saved: " + w[1].text + " " + std::to_string(image.width()) +
                                             " x " + std::to_string(image.height()));
        } else {
            // Reached by an unknown verb, a wrong word count or a word that is not a number.
            fail("can't read the step: " + line);
        }
    } catch (const std::exception& e) {
        // As the real window layer does with an error that reaches it.
        window_.messageBox("Error", e.what());
    }
    // Leftover answers are cleared so that they cannot answer a dialog opened by a later step.
    if (userAction && !dialogs_.answers.empty()) {
        fail(std::to_string(dialogs_.answers.size()) + " dialog answer(s) not used");
        dialogs_.answers.clear();
    }
    flush();
    return !failed();
}

void ScriptPlayer::queueAnswer(const std::vector<ScriptWord>& w) {
    int button = 0;
    // An unquoted escape means Cancel, an unquoted enter leaves 0 for the default button, and
    // anything else must be a positive id; a quoted "enter" is not enter.
    if (w[1].text == "escape" && !w[1].quoted)
        button = kIdCancel;
    else if (!(w[1].text == "enter" && !w[1].quoted) && (!number(w[1], button) || button <= 0))
        return fail("an answer begins with a button id, enter or escape");

    std::vector<DialogAction> actions;
    // Each part takes two or three words, as in answer 1 text 5 "abc" check 7 pick 9 2.
    for (std::size_t i = 2; i < w.size();) {
        DialogAction act;
        const std::string& what = w[i].text;
        if (i + 1 >= w.size() || !number(w[i + 1], act.id)) return fail("\"" + what + "\" needs a control id");
        // text or pick without a value word falls through to the error below.
        if (what == "text" && i + 2 < w.size()) {
            act.text = w[i + 2].text;
            i += 3;
        } else if (what == "check" || what == "uncheck") {
            act.kind = what == "check" ? DialogAction::Check : DialogAction::Uncheck;
            i += 2;
        } else if (what == "pick" && i + 2 < w.size()) {
            act.kind = DialogAction::Pick;
            const ScriptWord& line = w[i + 2];
            if (line.quoted)
                act.text = line.text;
            else if (line.text == "none")
                act.line = -1;
            else if (!number(line, act.line) || act.line < 1)
                return fail("pick takes a quoted beginning of a line, a line number or none");
            i += 3;
        } else {
            return fail("can't read the answer part \"" + what + "\"");
        }
        actions.push_back(std::move(act));
    }
    // The closure keeps its own actions and button and runs for the next dialog that opens; its
    // errors reach fail like any other.
    dialogs_.answer([this, actions, button](int templateId, ControlValues& values) {
        std::string error;
        const int pressed = answerDialog(templateId, values, actions, button, error);
        if (!error.empty()) fail(error);
        return pressed;
    });
}

// Writes only what the program set: buttons and static text whose text changed or that are
// disabled, every edit box, and each list with its lines; checkable controls go on the "on:" line.
void ScriptPlayer::describeDialog(int templateId, const ControlValues& values) {
    auto& t = window_.transcript;
    const resources::DialogTemplate* d = resources::findDialog(templateId);
    if (!d) return;
    t.push_back("  title " + quoted(d->title));
    for (const auto& c : d->controls) {
        const auto it = values.find(c.id);
        // Controls with negative ids, or with no value, are left out.
        if (c.id < 0 || it == values.end()) continue;
        const ControlValue& v = it->second;
        const std::string id = "  " + std::to_string(c.id);
        // What the program chose to disable (the template's own display-only controls are not news).
        const std::string disabled = !v.enabled && !(c.flags & resources::kDisabled) ? " disabled" : "";
        switch (c.kind) {
            case ControlKind::PushButton:
            case ControlKind::StaticText:
                if (v.text != c.label || !disabled.empty())
                    t.push_back(id + (c.kind == ControlKind::PushButton ? " button " : " text ") + quoted(v.text) +
                                disabled);
                break;
            case ControlKind::EditBox:
                t.push_back(id + " edit " + quoted(v.text) + disabled);
                break;
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                break;   // listed together on the "on:" line
            case ControlKind::ListBox: {
                t.push_back(id + " list " + std::to_string(v.lines.size()) + " lines" +
                            (v.chosen.empty() ? "" : ", chosen " + quoted(v.chosen)) + disabled);
                const std::size_t n = v.lines.size();
                for (std::size_t i = 0; i < n; ++i) {
                    // In brief mode, a list of more than two lines shows its first line, "...",
                    // and its last line; five lines give the first, "..." and the fifth.
                    if (!fullLists_ && n > 2 && i > 0 && i + 1 < n) {
                        if (i == 1) t.push_back("    ...");
                        continue;
                    }
                    t.push_back("    " + quoted(v.lines[i]));
                }
                break;
            }
            case ControlKind::Frame:
                break;
        }
    }
    // Kept so that the close hook can tell whether the checked set changed.
    openedOn_ = checkedList(templateId, values);
    if (!openedOn_.empty()) t.push_back("  on:" + openedOn_);
}

std::string ScriptPlayer::checkedList(int templateId, const ControlValues& values) {
    const resources::DialogTemplate* d = resources::findDialog(templateId);
    if (!d) return {};
    std::string on;
    bool checkable = false;
    for (const auto& c : d->controls) {
        if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) continue;
        checkable = true;
        const auto it = values.find(c.id);
        if (it != values.end() && it->second.checked) on += " " + std::to_string(c.id) + " " + quoted(c.label);
    }
    // The result is " none" when the dialog has checkable controls but none is checked, and empty
    // when it has none, so that case writes no "on:" line.
    return checkable && on.empty() ? std::string(" none") : on;
}

void ScriptPlayer::printMenus() {
    for (std::size_t m = 0; m < window_.menus.size(); ++m) {
        const auto& menu = window_.menus[m];
        // The numbers count from 1, matching the menu step's arguments.
        window_.transcript.push_back("menu " + std::to_string(m + 1) + " " + quoted(menu.title));
        for (std::size_t i = 0; i < menu.items.size(); ++i)
            window_.transcript.push_back("  " + std::to_string(m + 1) + "." + std::to_string(i + 1) + " " +
                                         quoted(menu.items[i].text) + (menu.items[i].enabled ? "" : " grayed"));
    }
}

}  // namespace platform
