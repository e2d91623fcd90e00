#include "mapview/rect_edit.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "mapview/edit_support.h"
#include "resources/dialog_ids.h"
#include "support/scripted_random.h"

namespace {

namespace rect = resources::dlg::rectangle;

using bm::EditRecord;

// A 3 x 2 rectangle of columns 4..6 and rows 10..11; its north-west square holds class 45.
struct RectEnv : bmtest::EditEnv {
    RectEnv() {
        for (int x = 4; x <= 6; ++x)
            for (int y = 10; y <= 11; ++y) p().grid.set(x, y, 8);
        p().grid.set(4, 10, 45);
        p().grid.set(6, 11, 45);
        p().grid.set(7, 10, 99);   // outside
    }
    void rectangle(std::pair<int, int> a, std::pair<int, int> b) {
        bm::LEFTC(p(), a.first, a.second);
        bm::LEFTC(p(), b.first, b.second);
    }
    std::string preset(int i = 0) const { return dialogs.opened.at(static_cast<std::size_t>(i)).second.at(1000).text; }
    bool cornersClear() const {
        const auto& e = p().edit;
        return e.corner1Column == 0 && e.corner1Row == 0;
    }
};

const std::pair<int, int> kCornerOrders[][2] = {
    {{4, 10}, {6, 11}}, {{6, 11}, {4, 10}}, {{6, 10}, {4, 11}}, {{4, 11}, {6, 10}}};

TEST(RectEdit, ChangeAllGivesEverySquareThePickedClassInEitherCornerOrder) {
    for (const auto& corners : kCornerOrders) {
        RectEnv env;
        env.dialogs.answer(rect::kChangeAll);
        env.pick(101);
        env.rectangle(corners[0], corners[1]);

        EXPECT_EQ(env.preset(), " 45");   // always the north-west square's class
        EXPECT_EQ(env.dialogs.opened.at(1).second.at(1000).text, "  45");
        EXPECT_EQ((env.log()), (std::vector<EditRecord>{{4, 10, 101}, {4, 11, 101}, {5, 10, 101},
                                                        {5, 11, 101}, {6, 10, 101}, {6, 11, 101}}));
        for (int x = 4; x <= 6; ++x)
            for (int y = 10; y <= 11; ++y) EXPECT_EQ(env.p().grid.at(x, y), 101);
        EXPECT_EQ(env.p().grid.at(7, 10), 99);
        EXPECT_EQ(env.repaints, 1);
        EXPECT_EQ(env.p().edit.lastPickedClass, 256);   // the rectangle's pick is not remembered
        EXPECT_TRUE(env.cornersClear());
        EXPECT_EQ(env.window.debugLines, (std::vector<std::string>{"           45", "           45"}));
    }
}

TEST(RectEdit, OnlyChangeFromTouchesTheSquaresOfTheTypedClass) {
    RectEnv env;
    env.dialogs.answer(rect::kOnlyChangeFrom, {{1000, "  8"}});
    env.pick(60);
    env.rectangle({6, 11}, {4, 10});
    EXPECT_EQ((env.log()), (std::vector<EditRecord>{{4, 11, 60}, {5, 10, 60}, {5, 11, 60}, {6, 10, 60}}));
    EXPECT_EQ(env.p().grid.at(4, 10), 45);
    EXPECT_EQ(env.p().grid.at(5, 11), 60);
    EXPECT_EQ(env.repaints, 1);
}

TEST(RectEdit, PickWithNoLineChosenUsesTheEditBox) {
    struct Case { int button; const char* typed; std::vector<EditRecord> log; };
    const Case cases[] = {
        // the preset untouched: every square takes the north-west class and gets a record
        {rect::kChangeAll, " 45", {{4, 10, 45}, {4, 11, 45}, {5, 10, 45}, {5, 11, 45}, {6, 10, 45}, {6, 11, 45}}},
        {rect::kChangeAll, " 7 7", {{4, 10, 77}, {4, 11, 77}, {5, 10, 77}, {5, 11, 77}, {6, 10, 77}, {6, 11, 77}}},
        // the chosen class equals the from-class: records, no change
        {rect::kOnlyChangeFrom, " 45", {{4, 10, 45}, {6, 11, 45}}},
        // a from-class no square holds: nothing changes, but the log is created
        {rect::kOnlyChangeFrom, "200", {}},
    };
    for (const auto& c : cases) {
        RectEnv env;
        env.dialogs.answer(c.button, {{1000, c.typed}});
        env.pick(-1);
        env.rectangle({4, 10}, {6, 11});
        EXPECT_EQ(env.log(), c.log) << c.typed;
        EXPECT_TRUE(std::filesystem::exists("VMR03N18.frc"));
        EXPECT_EQ(env.repaints, 1);
        for (const auto& r : c.log) EXPECT_EQ(env.p().grid.at(r.column, r.row), r.cls);
    }
}

TEST(RectEdit, CancelAndOutOfRangeClassesChangeNothing) {
    struct Case { int button; const char* typed; bool pickCancelled; };
    const Case cases[] = {
        {rect::kChangeAll, " 45", true},        // Cancel in the class pick
        {rect::kOnlyChangeFrom, " 45", true},
        {rect::kChangeAll, "300", false},       // OK, no line chosen, a typed class outside 0..255
        {rect::kChangeAll, " -1", false},
    };
    for (const auto& c : cases) {
        RectEnv env;
        env.dialogs.answer(c.button, {{1000, c.typed}});
        if (c.pickCancelled) env.cancel(); else env.pick(-1);
        env.p().edit.lastPickedClass = 33;
        env.rectangle({4, 10}, {6, 11});
        EXPECT_EQ(env.p().grid.at(5, 10), 8);
        EXPECT_EQ(env.repaints, 0);
        EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));
        EXPECT_EQ(env.p().edit.lastPickedClass, 33);
        EXPECT_TRUE(env.cornersClear());
    }

    RectEnv env;   // Cancel in the rectangle dialog clears both corners
    env.cancel();
    env.rectangle({4, 10}, {6, 11});
    EXPECT_EQ(env.dialogsOpened(), 1);
    EXPECT_EQ(env.p().edit.corner2Column, 0);
    EXPECT_EQ(env.p().edit.corner2Row, 0);
    EXPECT_EQ(env.repaints, 0);
}

TEST(RectEdit, CornersAreCollectedInPairsAndSameSquareMakesOneSquare) {
    RectEnv env;
    bm::LEFTC(env.p(), 0, 5);     // outside: ignored
    bm::LEFTC(env.p(), 5, 257);
    EXPECT_TRUE(env.cornersClear());
    bm::LEFTC(env.p(), 5, 10);
    EXPECT_EQ(env.dialogsOpened(), 0);
    env.dialogs.answer(rect::kChangeAll);
    env.pick(13);
    bm::LEFTC(env.p(), 5, 10);
    EXPECT_EQ((env.log()), (std::vector<EditRecord>{{5, 10, 13}}));
    EXPECT_TRUE(env.cornersClear());
}

TEST(RectEdit, UnreadableFromClassIsReportedWithoutChangesOrDraws) {
    for (int button : {rect::kChangeAll, rect::kOnlyChangeFrom, rect::kRandomForest}) {
        RectEnv env;
        bmtest::ScriptedRandom random;
        env.dialogs.answer(button, {{1000, "4.5"}});
        env.p().edit.corner1Column = 4;
        env.p().edit.corner1Row = 10;
        env.p().edit.corner2Column = 6;
        env.p().edit.corner2Row = 11;
        bm::CHRECT(env.p(), random);
        ASSERT_EQ(env.window.messages.size(), 1u);
        EXPECT_EQ(env.window.messages[0].first, "Error");
        EXPECT_NE(env.window.messages[0].second.find("Only change from:"), std::string::npos);
        EXPECT_EQ(env.dialogsOpened(), 1);
        EXPECT_EQ(random.draws, 0);
        EXPECT_EQ(env.p().grid.at(5, 10), 8);
        EXPECT_EQ(env.repaints, 0);
    }
}

TEST(RectEdit, UnwritableLogIsReportedAndNothingChanges) {
    RectEnv env;
    std::filesystem::create_directory("VMR03N18.frc");
    env.dialogs.answer(rect::kChangeAll);
    env.pick(101);
    env.rectangle({4, 10}, {6, 11});
    EXPECT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.p().grid.at(5, 10), 8);
    EXPECT_EQ(env.repaints, 0);
    EXPECT_TRUE(env.cornersClear());
}

// Random fills: one square, elevation 0, north edge 50.625, so the palm distance is 5.625 once
// the palm limit is 45, minus a quarter degree per metre the poleward neighbour stands higher.
struct FillEnv : bmtest::EditEnv {
    bmtest::ScriptedRandom random;
    explicit FillEnv(float north = 50.625f) {
        p().frame.north = north;
        random.fallback = 0.0f;
    }
    void fill(int button, int x1, int y1, int x2, int y2) {
        dialogs.answer(button);
        auto& e = p().edit;
        e.corner1Column = x1, e.corner1Row = y1, e.corner2Column = x2, e.corner2Row = y2;
        bm::CHRECT(p(), random);
    }
};

TEST(RectFill, EachButtonCallsItsRuleUnlogged) {
    struct Case { int button; int cls; int draws; };
    // With every draw 0: WOOD's band for 4 <= X < 6 gives 25; ACKER north of the palm line a city
    // 31; PLAIN a forest 5; DESERT 51.
    const Case cases[] = {{rect::kRandomForest, 25, 2}, {rect::kRandomFields, 31, 1},
                          {rect::kRandomPlains, 5, 1}, {rect::kRandomDesert, 51, 1}};
    for (const auto& c : cases) {
        FillEnv env;
        env.fill(c.button, 9, 9, 9, 9);
        EXPECT_EQ(env.p().grid.at(9, 9), c.cls) << c.button;
        EXPECT_EQ(env.random.draws, c.draws) << c.button;
        EXPECT_EQ(env.p().characteristics.palmLimit, 45.0f);
        EXPECT_EQ(env.repaints, 1);
        EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));
    }
}

TEST(RectFill, SquaresAreFilledColumnByColumn) {
    FillEnv env;
    // DESERT takes one more draw per square here; column-outer order gives 51, 44, 64, 8.
    for (float r : {0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.9f, 0.0f}) env.random.push(r);
    env.fill(rect::kRandomDesert, 2, 2, 1, 1);
    EXPECT_EQ(env.p().grid.at(1, 1), 51);
    EXPECT_EQ(env.p().grid.at(1, 2), 44);
    EXPECT_EQ(env.p().grid.at(2, 1), 64);
    EXPECT_EQ(env.p().grid.at(2, 2), 8);
    EXPECT_EQ(env.random.draws, 10);
    EXPECT_EQ(env.random.remaining(), 0u);
}

TEST(RectFill, PolewardNeighbourAndElevationMarkers) {
    struct Case { float north; int row; int northNeighbour; int southNeighbour; int cls; };
    // A neighbour 1000 m higher on the poleward side lowers X to 3.125 (WOOD: 5); on the other side it
    // does not count (X 5.625: 25). Row 1 in the north and row 256 in the south are their own neighbours.
    const Case cases[] = {
        {50.625f, 5, 1000, 0, 5},  {50.625f, 5, 0, 1000, 25},  {-50.625f, 5, 1000, 0, 25},
        {-50.625f, 5, 0, 1000, 5}, {50.625f, 1, 0, 1000, 25}, {-50.625f, 256, 1000, 0, 25},
    };
    for (const auto& c : cases) {
        FillEnv env(c.north);
        auto& elev = env.p().layers;
        if (c.row > 1) elev.at(bm::kElevationLayer, 3, c.row - 1) = c.northNeighbour;
        if (c.row < 256) elev.at(bm::kElevationLayer, 3, c.row + 1) = c.southNeighbour;
        env.random.push(0.95f);   // past WOOD's warm rows
        env.fill(rect::kRandomForest, 3, c.row, 3, c.row);
        EXPECT_EQ(env.p().grid.at(3, c.row), c.cls) << c.north << " row " << c.row;
    }

    // Not sampled (-9998): -400 m in the climate latitude (X = 56.625 - 4 - 45 = 7.625) but -9998
    // as the rule's elevation, which keeps WOOD's v = r + Q / 600 in its first column (26).
    FillEnv env(56.625f);
    env.p().layers.layer(bm::kElevationLayer).fill(bm::kNotSampled);
    for (float r : {0.95f, 10.0f}) env.random.push(r);
    env.fill(rect::kRandomForest, 3, 3, 3, 3);
    EXPECT_EQ(env.p().grid.at(3, 3), 26);
}

TEST(RectFill, AnExistingPalmLimitIsKept) {
    FillEnv env;
    env.p().characteristics.palmLimit = 41.0f;   // X = 9.625: WOOD's band 8..10, first column 26
    env.random.push(0.95f);
    env.fill(rect::kRandomForest, 3, 3, 3, 3);
    EXPECT_EQ(env.p().grid.at(3, 3), 26);
    EXPECT_EQ(env.p().characteristics.palmLimit, 41.0f);
}

}  // namespace
