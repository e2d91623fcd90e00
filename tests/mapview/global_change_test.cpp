/*
 * Tests the global class change command GLOBC and the class statistics command STATISTIC. Each
 * test queues a dialog answer first, then runs the command on the Program of an EditEnv. It then
 * checks the class grid, the repaint counter, the append state kept in the edit state and the edit
 * log in VMR03N18.frc. The round-trip test also replays that log with applyEditLog onto an empty
 * grid and compares the result with the edited grid.
 */
#include "mapview/global_change.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/error.h"
#include "mapview/edit_support.h"
#include "mapview/statistics.h"
#include "resources/dialog_ids.h"

namespace {

using bm::EditRecord;

// Class 45 on three squares, in column order (2, 9), (3, 1), (3, 200); everything else water.
struct GlobalEnv : bmtest::EditEnv {
    // The squares are set out of column order, so a log listed as (2, 9), (3, 1), (3, 200) cannot
    // simply come from the order the squares were set.
    GlobalEnv() {
        p().grid.set(3, 200, 45);
        p().grid.set(2, 9, 45);
        p().grid.set(3, 1, 45);
    }
    // The answer must be queued before GLOBC runs, because the command takes it when it opens its
    // dialog. Box 1000 is "Change from:", box 1001 is "To Class:" and checkbox 1009 is the append
    // choice.
    void change(const char* from, const char* to, bool append) {
        dialogs.answer(platform::kIdOk, {{1000, from}, {1001, to}}, {{1009, append}});
        bm::GLOBC(p());
    }
};

TEST(GlobalChange, ChangesEverySquareOfTheClassWithOrWithoutTheLog) {
    struct Case { const char* to; bool append; int cls; int recorded; };
    // The grid keeps only the low 8 bits of the new class: 300 & 0xFF gives 44 and -1 gives 255,
    // while each record keeps the number as typed.
    const Case cases[] = {
        {" 60", false, 60, 0},
        {" 60", true, 60, 60},
        {"300", true, 44, 300},   // the record keeps the number as typed, the grid its low 8 bits
        {" -1", true, 255, -1},
        {" 45", true, 45, 45},    // same class: records only
    };
    for (const auto& c : cases) {
        GlobalEnv env;
        env.change(" 45", c.to, c.append);
        EXPECT_EQ(env.p().grid.at(2, 9), c.cls);
        EXPECT_EQ(env.p().grid.at(3, 1), c.cls);
        EXPECT_EQ(env.p().grid.at(3, 200), c.cls);
        EXPECT_EQ(env.p().grid.at(1, 1), 0);
        // Every run repaints exactly once, even when the class stays the same.
        EXPECT_EQ(env.repaints, 1);
        EXPECT_EQ(env.p().edit.globalChangeLogsEdits, c.append);
        if (c.append) {
            EXPECT_EQ(env.log(), (std::vector<EditRecord>{{2, 9, c.recorded}, {3, 1, c.recorded}, {3, 200, c.recorded}}));
        } else {
            // Without append, no log file is created at all.
            EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));
        }
    }
}

TEST(GlobalChange, PresetsAndTheAppendState) {
    GlobalEnv env;
    env.change("", " 7", true);   // an empty "Change from:" means water
    EXPECT_EQ(env.p().grid.at(1, 1), 7);
    // All 65536 squares except the three of class 45 are water, so 65533 records are written.
    EXPECT_EQ(env.log().size(), 65536u - 3u);

    // Cancel is given with the checkbox cleared, to show that a cancelled dialog does not store
    // its checkbox.
    env.dialogs.answer(platform::kIdCancel, {}, {{1009, false}});
    bm::GLOBC(env.p());
    EXPECT_TRUE(env.p().edit.globalChangeLogsEdits);   // Cancel keeps the state
    EXPECT_EQ(env.repaints, 1);

    env.change("  9", "  9", false);
    ASSERT_EQ(env.dialogsOpened(), 3);
    // Neither class box remembers what was typed before: each of the three dialogs shows "  0" in
    // both boxes.
    for (const auto& [id, shown] : env.dialogs.opened) {
        EXPECT_EQ(id, resources::dlg::globalChange::kId);
        EXPECT_EQ(shown.at(1000).text, "  0");
        EXPECT_EQ(shown.at(1001).text, "  0");
    }
    // The checkbox shows the stored append state: true after the first run, and still true after
    // the Cancel.
    EXPECT_TRUE(env.dialogs.opened[1].second.at(1009).checked);
    EXPECT_TRUE(env.dialogs.opened[2].second.at(1009).checked);
    EXPECT_FALSE(env.p().edit.globalChangeLogsEdits);
}

TEST(GlobalChange, AFromClassOutsideTheGridClassesStillOpensTheLogAndRepaints) {
    GlobalEnv env;
    // A grid class is 8 bits wide, so no square can be of class 300. Nothing changes, yet the log
    // file is still created (empty) and the map is still repainted.
    env.change("300", "  5", true);
    EXPECT_TRUE(std::filesystem::exists("VMR03N18.frc"));
    EXPECT_TRUE(env.log().empty());
    EXPECT_EQ(env.p().grid.at(2, 9), 45);
    EXPECT_EQ(env.repaints, 1);
}

TEST(GlobalChange, RefusesWhatItCannotReadOrLogBeforeChangingAnything) {
    struct Case { const char* from; const char* to; bool append; const char* names; };
    // The error text must name the box that could not be used. Plain "5.0" is not read as a whole
    // number.
    const Case cases[] = {
        {"4x", "  5", true, "Change from:"},
        {" 45", "5.0", false, "To Class:"},
        {" 45", "10000", true, "To Class:"},   // would be written as asterisks
        {" 45", "-1000", true, "To Class:"},
    };
    for (const auto& c : cases) {
        GlobalEnv env;
        env.dialogs.answer(platform::kIdOk, {{1000, c.from}, {1001, c.to}}, {{1009, c.append}});
        try {
            bm::GLOBC(env.p());
            ADD_FAILURE() << "no error for " << c.from << " / " << c.to;
        } catch (const bm::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
        // An error comes before any effect: the grid, the append state, the log file and the
        // repaint count are all as they were.
        EXPECT_EQ(env.p().grid.at(2, 9), 45);
        EXPECT_FALSE(env.p().edit.globalChangeLogsEdits);
        EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));
        EXPECT_EQ(env.repaints, 0);
    }

    GlobalEnv env;   // without the log a wide to-class is fine: the grid takes its low 8 bits
    env.change(" 45", "10000", false);
    // 10000 & 0xFF is 16.
    EXPECT_EQ(env.p().grid.at(2, 9), 10000 & 0xFF);
}

TEST(GlobalChange, RoundTripsThroughTheEditLogReader) {
    GlobalEnv env;
    env.p().grid.set(9, 9, 12);
    // The 45 squares become 44 in the grid but are recorded as 300. The second change turns (9, 9)
    // from 12 into 255, recorded as -1. The replay must still match every square.
    env.change(" 45", "300", true);
    env.change(" 12", " -1", true);
    bm::ClassGrid replayed;
    bm::applyEditLog(replayed, env.log());
    int differ = 0;
    for (int x = 1; x <= 256; ++x)
        for (int y = 1; y <= 256; ++y) differ += replayed.at(x, y) != env.p().grid.at(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(Statistics, OneLinePerClassShownByAscendingCount) {
    bmtest::EditEnv env;
    env.dialogs.answer(platform::kIdOk);
    bm::STATISTIC(env.p());
    // With every square water, the list has one line.
    EXPECT_EQ(env.dialogs.opened.at(0).second.at(1008).lines, (std::vector<std::string>{"65536 x class:   0"}));

    // 3 squares of class 200, 1 of class 7, 1 of class 12 and 12 of class 9 leave 65536 - 17 =
    // 65519 water squares.
    for (int x = 1; x <= 3; ++x) env.p().grid.set(x, 1, 200);
    env.p().grid.set(1, 2, 7);
    env.p().grid.set(2, 2, 12);
    for (int x = 1; x <= 12; ++x) env.p().grid.set(x, 3, 9);
    env.dialogs.answer(platform::kIdOk);
    bm::STATISTIC(env.p());
    EXPECT_EQ(env.dialogs.opened.at(1).first, resources::dlg::statistics::kId);
    // The sorted list box puts the lines in text order: by count, equal counts by class.
    EXPECT_EQ(env.dialogs.opened.at(1).second.at(1008).lines,
              (std::vector<std::string>{"    1 x class:   7", "    1 x class:  12", "    3 x class: 200",
                                        "   12 x class:   9", "65519 x class:   0"}));
    // Statistics only shows a dialog and never repaints.
    EXPECT_EQ(env.repaints, 0);
}

}  // namespace
