#include "tile/edit_log.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/tile_fixture.h"

namespace {

using bm::EditRecord;

TEST(EditLogFormat, RecordsAreTwelveFixedColumnsAndTooWideIsAsterisks) {
    EXPECT_EQ(bm::formatEditRecord({5, 17, 101}), "   5  17 101");
    EXPECT_EQ(bm::formatEditRecord({256, 1, -1}), " 256   1  -1");
    EXPECT_EQ(bm::formatEditRecord({1, 1, 12345}), "   1   1****");
}

TEST(EditLogFormat, ParsesFieldsByColumn) {
    struct Case { const char* line; std::optional<EditRecord> want; };
    const Case cases[] = {
        {"   5  17 101", EditRecord{5, 17, 101}},
        {"   5  17 101trailing text", EditRecord{5, 17, 101}},
        {" 1 2 3 4 5 6", EditRecord{12, 34, 56}},   // blanks inside a field are ignored
        {"   7   8", EditRecord{7, 8, 0}},          // short line reads as blank-filled
        {"", EditRecord{0, 0, 0}},
        {"  -1  +2  -3", EditRecord{-1, 2, -3}},
        {"   1   1****", std::nullopt},
        {"   1   1 1.5", std::nullopt},
        {"  ab   1   1", std::nullopt},
        {"\t  1   1   1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::parseEditRecord(c.line), c.want) << '"' << c.line << '"';
}

TEST(EditLog, AppendsCrLfRecordsAndReplaysThemExactly) {
    bmtest::Env env;
    auto& p = env.p();
    bmtest::setTileVMR03N18(p);
    bmtest::writeFile("VMR03N18.frc", "   1   1   9\r\n");   // earlier runs' records are kept
    bm::appendEditRecord(p, 5, 17, 101);
    bm::appendEditRecords(p, {{2, 3, 300}, {2, 3, -1}, {256, 256, 0}});
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"),
              "   1   1   9\r\n   5  17 101\r\n   2   3 300\r\n   2   3  -1\r\n 256 256   0\r\n");

    auto records = bm::readEditLog("VMR03N18.frc");
    ASSERT_EQ(records.size(), 5u);
    bm::ClassGrid grid;
    grid.set(256, 256, 77);
    bm::applyEditLog(grid, records);
    EXPECT_EQ(grid.at(1, 1), 9);
    EXPECT_EQ(grid.at(5, 17), 101);
    EXPECT_EQ(grid.at(2, 3), 255);   // the later record wins; -1 keeps its low 8 bits
    EXPECT_EQ(grid.at(256, 256), 0);
}

TEST(EditLog, ReaderStopsAtTheFirstBadLineAndSkipsSquaresOutsideTheGrid) {
    bmtest::Env env;
    bmtest::writeFile("log.frc",
                      "   1   1 300\r\n"
                      "   0   5   7\r\n"     // column 0: skipped
                      "\r\n"                 // empty line: column 0, skipped
                      "   3 257   7\r\n"     // row 257: skipped
                      "   2   2  -1\n"       // LF alone ends a line too
                      "   4   4****\r\n"
                      "   9   9   9\r\n");
    auto records = bm::readEditLog("log.frc");
    EXPECT_EQ(records.size(), 5u);
    bm::ClassGrid grid;
    bm::applyEditLog(grid, records);
    EXPECT_EQ(grid.at(1, 1), 44);
    EXPECT_EQ(grid.at(2, 2), 255);
    EXPECT_EQ(grid.at(9, 9), 0);
    int changed = 0;
    for (auto c : grid.cells) changed += c != 0;
    EXPECT_EQ(changed, 2);

    EXPECT_TRUE(bm::readEditLog("missing.frc").empty());
}

TEST(EditLog, WithoutATileNameWritesNothingAndSaysSoOnce) {
    bmtest::Env env;
    auto& p = env.p();
    bm::appendEditRecord(p, 1, 1, 1);
    bm::appendEditRecords(p, {{2, 2, 2}});
    EXPECT_EQ(env.window.debugLines.size(), 1u);
    EXPECT_TRUE(p.edit.editLogNoTileNoted);
    EXPECT_TRUE(std::filesystem::is_empty(env.dir.path()));
}

TEST(EditLog, UnwritableLogThrowsAnErrorNamingTheFile) {
    bmtest::Env env;
    auto& p = env.p();
    bmtest::setTileVMR03N18(p);
    std::filesystem::create_directory("VMR03N18.frc");   // cannot be opened as a file
    try {
        bm::appendEditRecord(p, 1, 1, 1);
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("VMR03N18.frc"), std::string::npos);
    }
}

// An append cut short earlier (a full disk, a crash) left a last line without its ending: the next
// records start on a line of their own and read back whole.
TEST(EditLog, AppendAfterALineCutShortKeepsEveryRecordWhole) {
    bmtest::Env env;
    auto& p = env.p();
    bmtest::setTileVMR03N18(p);
    bmtest::writeFile("VMR03N18.frc", "   1   1   9\r\n   5  1");
    bm::appendEditRecord(p, 2, 3, 44);
    bm::appendEditRecords(p, {{4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"),
              "   1   1   9\r\n   5  1\r\n   2   3  44\r\n   4   5   6\r\n   7   8   9\r\n");
    const auto records = bm::readEditLog("VMR03N18.frc");
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2], (EditRecord{2, 3, 44}));
    EXPECT_EQ(records[3], (EditRecord{4, 5, 6}));
    EXPECT_EQ(records[4], (EditRecord{7, 8, 9}));
}

// A write cut short (a full disk) appends nothing: the log is cut back to what it held.
TEST(EditLog, FailedAppendAddsNoPartOfTheRecords) {
    bmtest::Env env;
    auto& p = env.p();
    bmtest::setTileVMR03N18(p);
    const std::string old = "   1   1   9\r\n";
    bmtest::writeFile("VMR03N18.frc", old);
    const int code = bmtest::failsUnderFileSizeLimit(old.size() + 20, "Cannot write file: VMR03N18.frc (File too large)", [&] {
        bm::appendEditRecords(p, {{4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
}

TEST(EditLog, BatchOpensTheLogEvenWithoutRecords) {
    bmtest::Env env;
    bmtest::setTileVMR03N18(env.p());
    bm::appendEditRecords(env.p(), {});
    EXPECT_TRUE(std::filesystem::exists("VMR03N18.frc"));
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), "");
}

}  // namespace
