/*
 * Checks the scripted player that drives the program without a screen: a Harness wires a
 * ScriptedWindow and ScriptedDialogs to a ScriptPlayer writing to a string stream, and its File
 * menu items open dialogs with preset control values. Each script line is a step: "answer" lines
 * queue replies for the next dialogs, "menu i j" chooses an item, and the player echoes each step
 * with "> " and then writes what the dialog showed and how it closed. Steps no user could take end
 * the script with a "script error" line and a false result.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include <QImage>

#include "platform/scripted/script_player.h"
#include "support/fixture.h"

using platform::ControlValues;

namespace {

// A scripted window and dialogs with a few menu items that open dialogs, as the program would.
struct Harness {
    // Counts of menus and items run from 1, so the first item added below is 1.1.
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    std::ostringstream out;
    // Declared after window, dialogs and out, so those are built before the player takes them.
    platform::ScriptPlayer player{window, dialogs, out};
    // The button that closed the last dialog opened; -1 until a dialog has run.
    int pressed = -1;
    ControlValues closed;

    Harness() {
        window.addMenu("&File");
        // 1.1: the tile dialog with "Read" disabled, as when the layer file is missing.
        window.addMenuItem(1, "&Read", [this] { open(108, [](ControlValues& v) {
            v[1000].text = "  50.6250";
            v[1].enabled = false;
        }); });
        // 1.2: the class pick dialog with three lines given out of order.
        window.addMenuItem(1, "&Pick", [this] { open(102, [](ControlValues& v) {
            v[1000].text = "  45";
            v[1008].lines = {"014 - b", "013 - a", "100 - c"};
        }); });
        window.addMenuItem(1, "&Coast", [this] { open(111, [](ControlValues& v) { v[1021].checked = true; }); });
        // Stands for a command that fails: the player reports it as an "Error:" message and goes
        // on.
        window.addMenuItem(1, "&Fails", [] { throw std::runtime_error("Cannot open X.bin"); });
        window.addExitItem(1, "E&xit");
    }
    // Fills fresh control values with the preset, runs dialog id on them and keeps both the
    // pressed button and the values as the dialog left them.
    template <class Preset>
    void open(int id, Preset preset) {
        ControlValues v;
        preset(v);
        pressed = dialogs.run(id, v);
        // The copy is taken after run, so it holds what the script's answer changed, such as a
        // moved radio group.
        closed = v;
    }
    bool play(const std::string& script) {
        std::istringstream in(script);
        return player.play(in);
    }
};

}  // namespace

TEST(ScriptPlayer, SplitsWordsAndQuotedTexts) {
    // Nine words: the quoted text keeps its inner quotes unescaped, and an empty pair of quotes is
    // still a word.
    const auto w = platform::splitScriptLine(R"(answer 1 text 1000 "N51 30 \"00\"" pick 1008 "" 12)");
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[4].text, "N51 30 \"00\"");
    EXPECT_TRUE(w[4].quoted);
    EXPECT_EQ(w[7].text, "");
    EXPECT_TRUE(w[7].quoted);
    EXPECT_FALSE(w[8].quoted);
    // An unclosed quote cannot be split and throws.
    EXPECT_THROW(platform::splitScriptLine("text 1000 \"open"), std::invalid_argument);
}

TEST(ScriptPlayer, AnswersDialogsAndWritesWhatTheyShowed) {
    Harness h;
    EXPECT_TRUE(h.play("# a comment\n"
                       "answer 1004\n"
                       "menu 1 1\n"
                       "answer enter pick 1008 \"013\"\n"
                       "menu 1 2\n"
                       "answer 1 pick 1008 3\n"
                       "menu 1 2\n"
                       "answer escape check 1023 check 1009\n"
                       "menu 1 3\n"));
    // Set by the last dialog, Coast, answered with escape.
    EXPECT_EQ(h.pressed, 2);
    EXPECT_FALSE(h.closed[1021].checked);   // the radio group moved to 1023
    EXPECT_TRUE(h.closed[1023].checked);
    EXPECT_TRUE(h.closed[1009].checked);
    const std::string pick =
        "choose: &Pick\n"
        "dialog: 102\n"
        "  title \"Modify individual square\"\n"
        "  1000 edit \"  45\"\n"
        "  1008 list 3 lines\n"
        "    \"013 - a\"\n"
        "    ...\n"
        "    \"100 - c\"\n"
        "  pressed 1 \"OK\"\n";
    EXPECT_EQ(h.out.str(),
              std::string("> answer 1004\n"
              "> menu 1 1\n"
              "choose: &Read\n"
              "dialog: 108\n"
              "  title \"Select file to read\"\n"
              "  1000 edit \"  50.6250\"\n"
              "  1001 edit \"\"\n"
              "  1002 edit \"\"\n"
              "  1003 edit \"\"\n"
              "  1027 edit \"\"\n"
              "  1 button \"Read\" disabled\n"
              "  pressed 1004 \"West\"\n"
              "> answer enter pick 1008 \"013\"\n"
              "> menu 1 2\n") +
                  pick +
                  "> answer 1 pick 1008 3\n"
                  "> menu 1 2\n" +
                  pick +
                      "> answer escape check 1023 check 1009\n"
                  "> menu 1 3\n"
                  "choose: &Coast\n"
                  "dialog: 111\n"
                  "  title \"Coast Integrity\"\n"
                  "  on: 1021 \"Coastline band 0\"\n"
                  "  closed on: 1023 \"Coastline band 2\" 1009 \"Also repair transparent coasts\"\n"
                  "  pressed 2\n");
}

TEST(ScriptPlayer, ChosenLineAndFullLists) {
    Harness h;
    EXPECT_TRUE(h.play("lists full\nanswer enter pick 1008 2\nmenu 1 2\n"));
    EXPECT_EQ(h.closed[1008].chosen, "014 - b");
    EXPECT_NE(h.out.str().find("    \"013 - a\"\n    \"014 - b\"\n    \"100 - c\"\n"), std::string::npos);
    Harness none;
    // "none" leaves the list with no chosen line.
    EXPECT_TRUE(none.play("answer 1 pick 1008 none\nmenu 1 2\n"));
    EXPECT_EQ(none.closed[1008].chosen, "");
}

// Steps a user could not take stop the script with an error, so that a scenario can't pass by
// doing the impossible.
TEST(ScriptPlayer, ImpossibleStepsAreErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"answer 1\nmenu 1 1\n", "script error: button 1 is disabled in dialog 108"},
        {"answer 2 text 1000 \"1\"\nmenu 1 1\n", "script error: control 1000 is disabled in dialog 108"},
        {"answer 1 pick 1008 \"200\"\nmenu 1 2\n", "script error: list 1008 has no line \"200\" in dialog 102"},
        {"answer 1 pick 1008 4\nmenu 1 2\n", "script error: list 1008 has no line 4 in dialog 102"},
        {"answer 1 check 1000\nmenu 1 3\n", "script error: no control 1000 in dialog 111"},
        {"answer 1 uncheck 1021\nmenu 1 3\n", "script error: control 1021 can't be unchecked in dialog 111"},
        {"answer 2\nanswer 2\nmenu 1 3\n", "script error: 1 dialog answer(s) not used"},
        {"menu 2 1\n", "script error: no menu item 2.1"},
        {"mouse 1 2\n", "script error: can't read the step: mouse 1 2"},
        {"answer 1 text 1000\n", "script error: can't read the answer part \"text\""},
    };
    // Every case appends "menus"; its listing would start with menu 1 "&File", so its absence
    // proves the player stopped at the error.
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        Harness h;
        EXPECT_FALSE(h.play(std::string(script) + "menus\n"));
        EXPECT_NE(h.out.str().find(std::string(message) + "\n"), std::string::npos) << h.out.str();
        EXPECT_EQ(h.out.str().find("menu 1 \"&File\""), std::string::npos) << "went on after the error";
    }
}

TEST(ScriptPlayer, GrayedItemsErrorsAndQuit) {
    Harness h;
    h.window.setMenuItemEnabled(1, 1, false);
    // Item 1.1 is grayed, 1.4 throws, 1.5 is Exit, so the final "menu 1 2" comes after quit.
    EXPECT_TRUE(h.play("menu 1 1\nmenu 1 4\nmenus\nmenu 1 5\nmenu 1 2\n"));
    const std::string out = h.out.str();
    EXPECT_NE(out.find("> menu 1 1\nmenu 1.1 is grayed\n"), std::string::npos);
    EXPECT_NE(out.find("choose: &Fails\nmessage: Error: Cannot open X.bin\n"), std::string::npos);
    EXPECT_NE(out.find("  1.1 \"&Read\" grayed\n  1.2 \"&Pick\"\n"), std::string::npos);
    // Exit ends the program: the steps after it are not played.
    EXPECT_NE(out.find("choose: E&xit\nquit\n"), std::string::npos);
    EXPECT_EQ(out.find("> menu 1 2"), std::string::npos);
}

TEST(ScriptPlayer, MouseEventsPixelsAndCanvasPicture) {
    bmtest::TempDir dir;
    Harness h;
    std::vector<std::array<int, 3>> events;
    h.window.setMouseHandler([&](int keys, int x, int y) { events.push_back({keys, x, y}); });
    h.window.openMapWindow(4, 3, " Land Class Map ");
    h.window.canvas().fillRect(1, 1, 1, 1, 0x12ab34);
    // A mouse step passes keys, x and y to the handler as given: 5 then 4 at pixel 1, 2.
    EXPECT_TRUE(h.play("mouse 5 1 2\nmouse 4 1 2\npixel 1 1\nsave-canvas map.png\n"));
    EXPECT_EQ(events, (std::vector<std::array<int, 3>>{{5, 1, 2}, {4, 1, 2}}));
    EXPECT_NE(h.out.str().find("pixel 1 1: #12ab34\n"), std::string::npos);
    EXPECT_NE(h.out.str().find("canvas saved: map.png 4 x 3\n"), std::string::npos);
    QImage saved("map.png");
    ASSERT_EQ(saved.size(), QSize(4, 3));
    // The mask drops the alpha byte the loaded image may carry, leaving the 0x12ab34 fill.
    EXPECT_EQ(saved.pixel(1, 1) & 0xFFFFFFu, 0x12ab34u);
}
