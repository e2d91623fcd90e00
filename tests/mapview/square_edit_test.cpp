/*
 * Tests CHTEX, the single-square class edit driven by clicks, and the CLASSPICK dialog. EditEnv
 * scripts the class-pick answer, counts dialogs and repaints, and keeps the edit log. With a tile
 * loaded, each edit is appended to VMR03N18.frc as column, row and class. A plain click always
 * opens the dialog. A Ctrl click reuses lastPickedClass unless that is 256, which a cancel stores.
 */
#include "mapview/square_edit.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "mapview/edit_support.h"
#include "resources/dialog_ids.h"

namespace {

using bm::EditRecord;
// Button states passed as CHTEX's last argument: plain click and Ctrl+click.
constexpr int kClick = 1, kCtrlClick = 9;

// The dialog shows the square's current class in four columns and lists 116 classes. The log line
// holds column, row and class, each right-aligned in four columns, ended by CR LF.
TEST(SquareEdit, ClickPicksAClassRecordsItAndRepaints) {
    bmtest::EditEnv env;
    env.p().grid.set(5, 17, 45);
    env.pick(101);
    bm::CHTEX(env.p(), 5, 17, kClick);

    ASSERT_EQ(env.dialogsOpened(), 1);
    const auto& [id, shown] = env.dialogs.opened[0];
    EXPECT_EQ(id, resources::dlg::classPick::kId);
    EXPECT_EQ(shown.at(1000).text, "  45");
    EXPECT_EQ(shown.at(1008).lines.size(), 116u);
    EXPECT_EQ(env.p().grid.at(5, 17), 101);
    EXPECT_EQ(env.p().edit.lastPickedClass, 101);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), "   5  17 101\r\n");
    EXPECT_EQ(env.repaints, 1);
}

// Only the first Ctrl click asks for a class. The four drag events that follow reuse 60 without a
// dialog, and each one is logged and repainted, the repeated square too: five records and five
// repaints.
TEST(SquareEdit, CtrlClickAndDragReuseTheLastPickedClass) {
    bmtest::EditEnv env;
    env.pick(60);
    bm::CHTEX(env.p(), 1, 1, kCtrlClick);   // nothing picked yet: the dialog opens
    EXPECT_EQ(env.dialogsOpened(), 1);

    // A Ctrl+drag delivers one event per square passed, the same square possibly twice.
    for (int column : {2, 3, 3, 4}) bm::CHTEX(env.p(), column, 7, kCtrlClick);
    EXPECT_EQ(env.dialogsOpened(), 1);
    EXPECT_EQ((env.log()), (std::vector<EditRecord>{{1, 1, 60}, {2, 7, 60}, {3, 7, 60}, {3, 7, 60}, {4, 7, 60}}));
    EXPECT_EQ(env.repaints, 5);
    for (int column : {2, 3, 4}) EXPECT_EQ(env.p().grid.at(column, 7), 60);

    // A plain click always asks, and its answer becomes the class Ctrl reuses.
    env.pick(13);
    bm::CHTEX(env.p(), 9, 9, kClick);
    bm::CHTEX(env.p(), 10, 9, kCtrlClick);
    EXPECT_EQ(env.dialogsOpened(), 2);
    EXPECT_EQ(env.p().grid.at(10, 9), 13);
}

// After a cancel lastPickedClass is 256, the square keeps class 8, and no log file is created.
TEST(SquareEdit, CancelChangesNothingAndForgetsTheLastPick) {
    bmtest::EditEnv env;
    env.p().edit.lastPickedClass = 30;
    env.p().grid.set(4, 4, 8);
    env.cancel();
    bm::CHTEX(env.p(), 4, 4, kClick);
    EXPECT_EQ(env.p().grid.at(4, 4), 8);
    EXPECT_EQ(env.p().edit.lastPickedClass, 256);
    EXPECT_EQ(env.repaints, 0);
    EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));

    env.cancel();
    bm::CHTEX(env.p(), 4, 4, kCtrlClick);   // nothing to reuse: asks again
    EXPECT_EQ(env.dialogsOpened(), 2);
}

// pick(-1) is OK with no line chosen. The square keeps 45, 45 becomes the class Ctrl reuses, and
// the edit is still logged and repainted.
TEST(SquareEdit, OkWithNoLineChosenKeepsTheSquaresClassAndRecordsIt) {
    bmtest::EditEnv env;
    env.p().grid.set(3, 3, 45);
    env.pick(-1);
    bm::CHTEX(env.p(), 3, 3, kClick);
    EXPECT_EQ(env.p().grid.at(3, 3), 45);
    EXPECT_EQ(env.p().edit.lastPickedClass, 45);
    EXPECT_EQ(env.repaints, 1);

    bm::CHTEX(env.p(), 8, 8, kCtrlClick);
    EXPECT_EQ(env.dialogsOpened(), 1);
    EXPECT_EQ(env.p().grid.at(8, 8), 45);
    EXPECT_EQ((env.log()), (std::vector<EditRecord>{{3, 3, 45}, {8, 8, 45}}));
}

TEST(SquareEdit, SquaresOutsideTheGridAreIgnored) {
    bmtest::EditEnv env;
    // Columns and rows 0 and 257 lie outside 1..256, so no dialog opens and nothing repaints.
    for (auto [c, r] : {std::pair{0, 5}, {257, 5}, {5, 0}, {5, 257}}) bm::CHTEX(env.p(), c, r, kClick);
    EXPECT_EQ(env.dialogsOpened(), 0);
    EXPECT_EQ(env.repaints, 0);
}

// A directory in the log's place makes the append fail. The square stays 0 and is not repainted,
// so the grid changes only once the log line is written.
TEST(SquareEdit, UnwritableLogReportsAndLeavesTheSquare) {
    bmtest::EditEnv env;
    std::filesystem::create_directory("VMR03N18.frc");
    env.pick(101);
    bm::CHTEX(env.p(), 5, 5, kClick);
    EXPECT_EQ(env.p().grid.at(5, 5), 0);
    EXPECT_EQ(env.repaints, 0);
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].first, "Error");
    EXPECT_NE(env.window.messages[0].second.find("VMR03N18.frc"), std::string::npos);
}

// With an empty tile name, edits still apply and repaint, but no file is written to the test
// directory.
TEST(SquareEdit, WithoutATileTheSquareChangesUnlogged) {
    bmtest::EditEnv env("");
    env.pick(7);
    bm::CHTEX(env.p(), 2, 2, kClick);
    bm::CHTEX(env.p(), 3, 2, kCtrlClick);
    EXPECT_EQ(env.p().grid.at(2, 2), 7);
    EXPECT_EQ(env.p().grid.at(3, 2), 7);
    EXPECT_EQ(env.repaints, 2);
    EXPECT_EQ(env.window.debugLines.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(env.dir.path()));
}

// On cancel CLASSPICK sets the class to 256. Lines begin with the zero-padded three-digit class
// number, so plain string order is class order: "013 " comes before "014 ".
TEST(ClassPick, ListIsSortedByClassNumber) {
    bmtest::EditEnv env;
    env.cancel();
    std::int32_t cls = 5;
    bm::CLASSPICK(env.p(), cls);
    EXPECT_EQ(cls, 256);
    const auto& lines = env.dialogs.opened.at(0).second.at(1008).lines;
    auto at = [&](const char* prefix) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_LT(at("013 "), at("014 "));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

}  // namespace
