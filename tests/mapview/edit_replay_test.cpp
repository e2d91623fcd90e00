// The edit log written by the editors, replayed onto the grid they started from.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "mapview/edit_support.h"
#include "mapview/global_change.h"
#include "mapview/rect_edit.h"
#include "mapview/square_edit.h"
#include "mapview/view_commands.h"
#include "resources/dialog_ids.h"

namespace {

namespace rect = resources::dlg::rectangle;

struct ReplayEnv : bmtest::EditEnv {
    bm::ClassGrid before;
    ReplayEnv() {
        for (int x = 1; x <= 256; ++x)
            for (int y = 1; y <= 256; ++y) p().grid.set(x, y, (x * 7 + y * 3) % 40);
        before = p().grid;
    }
    // Every logged kind of change: click, Ctrl+click, both rectangle changes, the global change.
    void edit(int offset) {
        pick(101);
        bm::CHTEX(p(), 3 + offset, 4, 1);
        bm::CHTEX(p(), 5 + offset, 4, 9);
        dialogs.answer(rect::kChangeAll);
        pick(13);
        bm::LEFTC(p(), 30 + offset, 40);
        bm::LEFTC(p(), 20 + offset, 35);
        dialogs.answer(rect::kOnlyChangeFrom, {{1000, "  9"}});
        pick(45);
        bm::LEFTC(p(), 1, 1);
        bm::LEFTC(p(), 60, 60);
        dialogs.answer(platform::kIdOk, {{1000, " 21"}, {1001, "300"}}, {{1009, true}});
        bm::GLOBC(p());
    }
    bool sameAs(const bm::ClassGrid& g) const { return g.cells == p().grid.cells; }
};

TEST(EditReplay, TheLogRebuildsTheEditedGrid) {
    ReplayEnv env;
    env.edit(0);
    ASSERT_FALSE(env.sameAs(env.before));
    bm::ClassGrid replayed = env.before;
    bm::applyEditLog(replayed, env.log());
    EXPECT_TRUE(env.sameAs(replayed));
}

TEST(EditReplay, ABadLineKeepsTheRecordsBeforeIt) {
    ReplayEnv env;
    env.edit(0);
    const bm::ClassGrid afterFirst = env.p().grid;
    bmtest::writeFile("VMR03N18.frc", bmtest::readFile("VMR03N18.frc") + "   1   1****\r\n");
    env.edit(100);
    bm::ClassGrid replayed = env.before;
    bm::applyEditLog(replayed, env.log());
    EXPECT_EQ(replayed.cells, afterFirst.cells);
}

// A tile named but not held by the grid (closed, or chosen and not filled): a later "Read Force"
// would replay the edits over the real tile, so they stay in memory, said once in the Debug window.
TEST(EditReplay, EditsOnAGridThatDoesNotHoldTheTileAreNotLogged) {
    const std::string notLogged = " Tile VMR03N18 has not been read or filled: edits are not written to its edit log";
    for (const bool closed : {true, false}) {
        ReplayEnv env;
        if (closed) {
            bm::CLOSE0(env.p());
        } else {
            env.p().gridTileName.clear();   // Create new file of this tile cancelled
        }
        const bm::ClassGrid unedited = env.p().grid;
        env.edit(0);
        env.edit(100);
        EXPECT_FALSE(env.sameAs(unedited));
        EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));
        EXPECT_EQ(std::count(env.window.debugLines.begin(), env.window.debugLines.end(), notLogged), 1);
    }
}

}  // namespace
