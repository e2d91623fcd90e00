// Plays a script of user actions against the scripted platform and writes a transcript of what
// the program showed. The script format is described in tests/README.md.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"

namespace platform {

struct ScriptWord {
    std::string text;
    bool quoted = false;   // written in double quotes: "12" is a text, 12 a number
};

// Splits a script line into words at blanks; a word in double quotes may hold blanks, \" and \\.
// Throws std::invalid_argument on a quote that is not closed.
std::vector<ScriptWord> splitScriptLine(const std::string& line);

class ScriptPlayer {
public:
    // Hooks itself into the window's transcript and the dialogs; `out` receives the transcript.
    ScriptPlayer(ScriptedWindow& window, ScriptedDialogs& dialogs, std::ostream& out);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Plays every line until the end, a script error or the end of the program. Returns false
    // after a script error (it is written to the transcript).
    bool play(std::istream& script);
    // Plays one script line; false after a script error.
    bool step(const std::string& line);
    // Writes the transcript lines that arrived since the last flush.
    void flush();

    bool failed() const { return !error_.empty(); }

private:
    void fail(const std::string& message);
    void queueAnswer(const std::vector<ScriptWord>& words);
    void describeDialog(int templateId, const ControlValues& values);
    // The check boxes and radio buttons that are on, as the "on:" line shows them.
    static std::string checkedList(int templateId, const ControlValues& values);
    void printMenus();

    ScriptedWindow& window_;
    ScriptedDialogs& dialogs_;
    std::ostream& out_;
    std::size_t printed_ = 0;    // transcript lines already written
    std::string openedOn_;       // the open dialog's "on:" list, to show a change when it closes
    bool fullLists_ = false;     // show every line of a list box, not only the first and last
    std::string error_;
};
}  // namespace platform
