#include "tile/edit_log.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/script_run.h"
#include "support/syscall_shims.h"
#include "support/tile_fixture.h"
#include "tile/tile_files.h"

namespace {

using bm::EditRecord;

// Makes a file append-only for as long as it lives (false where the file system or the user
// can't): it can then be appended to, but neither cut nor removed.
class AppendOnly {
public:
    explicit AppendOnly(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_APPEND_FL;
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~AppendOnly() {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_APPEND_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    explicit operator bool() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

// A Program whose grid holds tile VMR03N18, whose edit log holds `log`.
struct LogEnv : bmtest::Env {
    explicit LogEnv(const std::string& log) {
        bmtest::setTileVMR03N18(p());
        bmtest::writeFile("VMR03N18.frc", log);
    }
};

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

    auto records = bm::readEditLog("VMR03N18.frc").records;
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
    auto records = bm::readEditLog("log.frc").records;
    EXPECT_EQ(records.size(), 5u);
    bm::ClassGrid grid;
    bm::applyEditLog(grid, records);
    EXPECT_EQ(grid.at(1, 1), 44);
    EXPECT_EQ(grid.at(2, 2), 255);
    EXPECT_EQ(grid.at(9, 9), 0);
    int changed = 0;
    for (auto c : grid.cells) changed += c != 0;
    EXPECT_EQ(changed, 2);

    EXPECT_TRUE(bm::readEditLog("missing.frc").records.empty());
}

// Where the reading stops, and what it passes over, counted in lines as the line reader counts
// them: the replay says so, or the records after such a line would be lost without a word.
TEST(EditLog, ReaderTellsTheLineItStoppedAtAndHowManyFollow) {
    using Stop = bm::EditLogContents::Stop;
    const std::string nul12(12, '\0');
    struct Case { std::string log; std::size_t records; std::optional<Stop> stop; std::optional<std::uint64_t> crOnly; };
    const Case cases[] = {
        {"   1   1   5\r\n" + nul12 + "\r\n   2   2   5\r\n", 1, Stop{2, 1}, {}},
        {"   1   1   5\r\n" + nul12, 1, Stop{2, 0}, {}},   // a whole record's width: not the rest of an append
        {"\t   1   1   5\r\n\t   2   2   5\r\n\t   3   3   5\r\n", 0, Stop{1, 2}, {}},
        {"   1   1   5\r\n   2   2****\r\n   3   3   5\r\n   4   4   5\r\n", 1, Stop{2, 2}, {}},
        {"   1   1   5\r\n   2   2****\r\n 220 137", 1, Stop{2, 1}, {}},
        // Ended by CR alone the whole log is one line: its first record is read, the rest of it is not.
        {"   1   1   5\r   2   2   5\r   3   3   5\r", 1, {}, 1},
        {"   1   1   5\r\n   2   2   5\r   3   3   5\r\n   4   4   5\r\n", 3, {}, 2},
        {"   1   1   5\r\n\0\0\0\0", 1, {}, {}},       // the rest of an interrupted append
        {"   1   1   5\r\n 220 137", 1, {}, {}},
        {"   5  17 101\r\r\n   6   6   6\r\n", 2, {}, {}},   // a CR before the line end is no line end
        {"   5  17 101 by hand\r\n", 1, {}, {}},
    };
    for (const Case& c : cases) {
        LogEnv env(c.log);
        const auto log = bm::readEditLog("VMR03N18.frc");
        EXPECT_EQ(log.records.size(), c.records) << c.log;
        EXPECT_EQ(log.stoppedAt, c.stop) << c.log;
        EXPECT_EQ(log.crOnlyLine, c.crOnly) << c.log;
    }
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

// A last line without its end: shorter than a record it is what an interrupted append left, never
// replayed and cut away by the next append; a whole record's width or more (a hand-edited log) is
// a record, and the next append starts on a line of its own.
TEST(EditLog, AnUnfinishedLastLineIsNeverReplayedAndCutByTheNextAppend) {
    struct Case { std::string log; std::size_t recordsRead; std::string after; const char* cut; };
    const std::string first = "   1   1   9\r\n";
    const std::string added = "   2   3  44\r\n   4   5   6\r\n";
    const Case cases[] = {
        {first + " 220 137", 1, first + added, " 220 137"},
        {first + "   5  17 10", 1, first + added, "   5  17 10"},
        {" 220 137\r", 0, added, " 220 137"},    // a CR at the very end does not count
        {first + "\r", 1, first + added, ""},
        {first + "   5  17 101", 2, first + "   5  17 101\r\n" + added, nullptr},
        {first + "   5  17 101 by hand", 2, first + "   5  17 101 by hand\r\n" + added, nullptr},
        {first, 1, first + added, nullptr},
    };
    for (const auto& c : cases) {
        LogEnv env(c.log);
        auto& p = env.p();
        const auto records = bm::readEditLog("VMR03N18.frc").records;
        EXPECT_EQ(records.size(), c.recordsRead) << c.log;
        for (const auto& r : records) EXPECT_EQ(r.cls, r.column == 1 ? 9 : 101) << c.log;

        bm::appendEditRecords(p, {{2, 3, 44}, {4, 5, 6}});
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), c.after) << c.log;
        std::vector<std::string> said;
        if (c.cut)
            said.push_back(std::string(" VMR03N18.frc: unfinished last record \"") + c.cut +
                           "\" cut away (left by an interrupted append)");
        EXPECT_EQ(env.window.debugLines, said) << c.log;
    }
}

// A batch killed at any moment of its append (while its mark is written, in the middle of its
// records, once they are all in but not yet synced) is replayed not in part but not at all, and
// the next append cuts away exactly what it left, saying what that was.
TEST(EditLog, ABatchKilledPartWayIsReplayedNotAtAllAndCutAwayNext) {
    const std::string old = "   1   1   9\r\n";
    std::vector<EditRecord> batch;
    for (int i = 1; i <= 20; ++i) batch.push_back({i, 2, 44});
    struct Case {
        const char* what;
        rlim_t limit;             // the process's file size limit: SIGXFSZ ends it there (0: none)
        const char* killAtSyncOf; // or a kill right before the first sync of this file
        std::size_t left;         // bytes of the batch in the log after the kill
        std::string said;         // what the next append says it cut away
    };
    const Case cases[] = {
        {"in the mark", 30, nullptr, 0, ""},
        {"before the records", 0, "VMR03N18.frc.appending", 0, ""},
        {"in the 14th record", 200, nullptr, 200 - 14,
         " VMR03N18.frc: 13 records and unfinished last record \"  14\" cut away (left by an interrupted append)"},
        {"before the records are synced", 0, "VMR03N18.frc", 20 * 14,
         " VMR03N18.frc: 20 records cut away (left by an interrupted append)"},
    };
    for (const auto& c : cases) {
        bmtest::shims::Reset reset;
        LogEnv env(old);
        auto& p = env.p();
        const int code = bmtest::runInChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            if (c.limit != 0 && !bmtest::limitFileSize(c.limit)) return 255;
            if (c.killAtSyncOf) bmtest::shims::beforeSyncOf(c.killAtSyncOf, [] { ::raise(SIGKILL); });
            bm::appendEditRecords(p, batch);
            return 0;
        });
        EXPECT_EQ(code, -1) << c.what;
        const std::string log = bmtest::readFile("VMR03N18.frc");
        EXPECT_EQ(log.size(), old.size() + c.left) << c.what;
        EXPECT_EQ(bm::readEditLog("VMR03N18.frc").records, (std::vector<EditRecord>{{1, 1, 9}})) << c.what;
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), log) << c.what << ": the replay changes nothing";

        bm::appendEditRecord(p, 220, 137, 5);
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old + " 220 137   5\r\n") << c.what;
        EXPECT_EQ(env.window.debugLines, c.said.empty() ? std::vector<std::string>{} : std::vector{c.said}) << c.what;
        EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"VMR03N18.frc"}) << c.what;
    }
}

// Leaves in the log of `env` a batch of 20 records killed in its 14th record (its file size limit
// reached), its mark beside it.
void killBatchInItsFourteenthRecord(LogEnv& env) {
    std::vector<EditRecord> batch;
    for (int i = 1; i <= 20; ++i) batch.push_back({i, 2, 44});
    const int code = bmtest::runInChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        if (!bmtest::limitFileSize(200)) return 255;
        bm::appendEditRecords(env.p(), batch);
        return 0;
    });
    ASSERT_EQ(code, -1);
    ASSERT_TRUE(std::filesystem::exists("VMR03N18.frc.appending"));
}

// A killed batch's mark is read through interrupted and short reads (and opened again when a
// signal interrupts the open); a mark that can't be read stops the replay and the next append
// rather than letting in the batch's records.
TEST(EditLog, AKilledBatchsMarkHoldsWhateverItsReadsDo) {
    const std::string old = "   1   1   9\r\n";
    const std::string cut = " VMR03N18.frc: 13 records and unfinished last record \"  14\" cut away (left by an interrupted append)";
    {
        bmtest::shims::Reset reset;
        LogEnv env(old);
        killBatchInItsFourteenthRecord(env);
        bmtest::shims::interruptCalls(true);
        EXPECT_EQ(bm::readEditLog("VMR03N18.frc").records, (std::vector<EditRecord>{{1, 1, 9}}));
        // Once the cut is synced, the new batch's mark is opened: that open is interrupted.
        bmtest::shims::beforeSyncOf("VMR03N18.frc", [] { bmtest::shims::interruptOpenAndSyncOf("VMR03N18.frc.appending"); });
        bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}});
        bmtest::shims::interruptCalls(false);
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old + "   2   3  44\r\n   4   5   6\r\n");
        EXPECT_EQ(env.window.debugLines, std::vector<std::string>{cut});
        EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"VMR03N18.frc"});
    }
    {
        bmtest::shims::Reset reset;
        LogEnv env(old);
        killBatchInItsFourteenthRecord(env);
        const std::string log = bmtest::readFile("VMR03N18.frc");
        bmtest::shims::failReadsOf("VMR03N18.frc.appending");
        const std::string error = "Cannot read file: VMR03N18.frc.appending (Input/output error)";
        EXPECT_EQ(bmtest::errorOf([] { bm::readEditLog("VMR03N18.frc"); }), error);
        EXPECT_EQ(bmtest::errorOf([&] { bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}}); }), error);
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), log);
        bmtest::shims::failReadsOf("");
        EXPECT_EQ(bm::readEditLog("VMR03N18.frc").records, (std::vector<EditRecord>{{1, 1, 9}}));
    }
}

// A mark a killed batch left says nothing about a log that has since replaced the removed one,
// even where the new log is given the old one's inode (as ext4 does at once).
TEST(EditLog, AStrandedMarkLeavesALogThatReplacedItsOwnAlone) {
    const std::string backup = "   1   1   9\r\n   2   2   9\r\n   3   3   9\r\n";
    // Other processes may take the freed inode first (tests running side by side): tried again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        LogEnv env("   1   1   9\r\n");
        killBatchInItsFourteenthRecord(env);
        struct stat before {};
        ASSERT_EQ(::stat("VMR03N18.frc", &before), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the clock files are stamped by moves on
        std::filesystem::remove("VMR03N18.frc");
        bmtest::writeFile("VMR03N18.frc", backup);
        struct stat after {};
        ASSERT_EQ(::stat("VMR03N18.frc", &after), 0);
        if (after.st_ino != before.st_ino) continue;
        struct statx born {};
        if (::statx(AT_FDCWD, "VMR03N18.frc", 0, STATX_BTIME, &born) != 0 || (born.stx_mask & STATX_BTIME) == 0)
            GTEST_SKIP() << "no birth times on this file system";
        EXPECT_EQ(bm::readEditLog("VMR03N18.frc").records.size(), 3u);
        bm::appendEditRecords(env.p(), {{4, 4, 9}, {5, 5, 9}});
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), backup + "   4   4   9\r\n   5   5   9\r\n");
        EXPECT_TRUE(env.window.debugLines.empty());
        return;
    }
    GTEST_SKIP() << "the file system never gave the new log the removed one's inode";
}

// A Global change over the whole tile appends 65,536 records in one write: the program killed the
// moment the log grows (kill -9, or the SIGTERM and SIGHUP of a logout, which end it alike) leaves a
// log whose replay gives the whole batch or none of it, and the next append keeps just that.
TEST(EditLog, AGlobalChangeKilledWhileItsRecordsAreWrittenIsReplayedWholeOrNotAtAll) {
    const std::string old = "   1   1   9\r\n";
    const std::size_t whole = old.size() + 65'536u * 14u;
    constexpr char kScript[] =
        "answer 1\nmenu 1 2\nanswer 1 text 1000 \"0\" text 1001 \"5\" check 1009\nmenu 3 1\n";
    int partWay = 0;
    for (int round = 0; round < 30; ++round) {
        const int signal = round % 3 == 0 ? SIGKILL : round % 3 == 1 ? SIGTERM : SIGHUP;
        LogEnv env(old);
        std::ostringstream classFile, layerFile, controlFile;
        bm::writeClassFile(classFile, 50.625f, 7.5f, bm::ClassGrid{});
        bm::writeLayerFile(layerFile, *std::make_unique<bm::WorkLayers>());
        bm::writeControlFile(controlFile, bmtest::frameVMR03N18(), "VMR03N18");
        bmtest::writeFile("VMR03N18.bin", classFile.str());
        bmtest::writeFile("VMR03N18.gro", layerFile.str());
        bmtest::writeFile("VMR03N18.inf", controlFile.str());

        bmtest::ScriptRun run(env.dir.path(), kScript);
        std::error_code ec;
        ASSERT_TRUE(bmtest::waitUntil(30, [&] { return std::filesystem::file_size("VMR03N18.frc", ec) > old.size(); }));
        run.kill(signal);
        const auto size = std::filesystem::file_size("VMR03N18.frc");
        partWay += size < whole;

        const auto replayed = bm::readEditLog("VMR03N18.frc").records.size();
        EXPECT_TRUE(replayed == 1 || replayed == 65'537) << "signal " << signal << ": " << replayed << " records of "
                                                          << size << " bytes replayed";
        bm::appendEditRecord(env.p(), 220, 137, 5);
        const std::string log = bmtest::readFile("VMR03N18.frc");
        EXPECT_EQ(log.size(), (replayed == 1 ? old.size() : whole) + 14) << "signal " << signal;
        EXPECT_EQ(log.substr(log.size() - 14), " 220 137   5\r\n");
    }
    std::cout << partWay << " of 30 kills landed while the records were being written\n";
}

// A replay while another instance appends a batch waits for it and replays the whole of it.
TEST(EditLog, AReplayWaitsForAnotherInstancesBatchAndReplaysItWhole) {
    bmtest::shims::Reset reset;
    const std::string old = "   1   1   9\r\n";
    LogEnv env(old);
    pid_t replay = -1;
    int counted[2] = {-1, -1};
    ASSERT_EQ(::pipe(counted), 0);
    // The records are in, not yet synced: the append has not ended.
    bmtest::shims::beforeSyncOf("VMR03N18.frc", [&] {
        std::fflush(nullptr);
        replay = ::fork();
        if (replay == 0) {
            ::alarm(30);
            bm::Locking locking;
            const auto n = static_cast<int>(
                bm::readEditLog("VMR03N18.frc", bm::IfMissing::absent, &locking).records.size());
            ::_exit(::write(counted[1], &n, sizeof n) == sizeof n ? 0 : 1);
        }
        ::usleep(300'000);   // the replay has begun meanwhile
    });
    bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}, {7, 8, 9}});
    int status = 0, n = -1;
    ASSERT_EQ(::waitpid(replay, &status, 0), replay);
    ASSERT_EQ(::read(counted[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
    ::close(counted[0]);
    ::close(counted[1]);
    EXPECT_EQ(n, 4);
}

// The cut is said only once it is made: an append-only log can't be cut, and the append that
// tried fails with the log as it was and nothing said.
TEST(EditLog, ACutThatCannotBeMadeIsNotSaid) {
    const std::string old = "   1   1   9\r\n 220 137";
    LogEnv env(old);
    const AppendOnly appendOnly("VMR03N18.frc");
    if (!appendOnly) GTEST_SKIP() << "no append-only files here";
    EXPECT_EQ(bmtest::errorOf([&] { bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}}); }),
              "Cannot write file: VMR03N18.frc (Operation not permitted)");
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
    EXPECT_TRUE(env.window.debugLines.empty());
}

// Calls interrupted by a signal are made again, and a read that gives fewer bytes than asked is
// read on: neither is an error.
TEST(EditLog, InterruptedCallsAndShortReadsAreNoErrors) {
    const std::string old = "   1   1   9\r\n 220 137";
    bmtest::shims::Reset reset;
    LogEnv env(old);
    bmtest::shims::interruptCalls(true);
    bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}});
    bm::appendEditRecord(env.p(), 7, 8, 9);
    bmtest::shims::interruptCalls(false);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), "   1   1   9\r\n   2   3  44\r\n   4   5   6\r\n   7   8   9\r\n");
}

// A write cut short (a full disk) appends nothing: the log is cut back to what it held, less the
// rest of an interrupted append the failed append had cut away (that stays cut).
TEST(EditLog, FailedAppendAddsNoPartOfTheRecords) {
    const std::string old = "   1   1   9\r\n";
    for (const std::string& log : {old, old + " 220 137"}) {
        LogEnv env(log);
        auto& p = env.p();
        const int code = bmtest::failsUnderFileSizeLimit(old.size() + 20, "Cannot write file: VMR03N18.frc (File too large)", [&] {
            bm::appendEditRecords(p, {{4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
    }
}

// Two instances on one log, one of them failing again and again (its batch never fits under its
// file size limit): the lock keeps its cut-backs from taking out the other instances' records,
// and every batch stands whole, in its instance's order.
TEST(EditLog, AppendsOfSeveralProcessesNeitherLoseNorInterleaveRecords) {
    const std::string old = "   1   1   9\r\n";
    LogEnv env(old);
    auto& p = env.p();
    constexpr int kBatches = 1000, kBatch = 5;
    constexpr std::size_t kLimit = 300'000;   // above all the good records, below the failing batch

    auto start = [&](auto&& action) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(60);   // never hang the test
            ::_exit(action());
        }
        return pid;
    };
    // Batches of class 1 and 2: rows 1..kBatches in order, columns 1..kBatch in each batch.
    auto appender = [&](int cls) {
        return [&p, cls] {
            for (int b = 1; b <= kBatches; ++b) {
                std::vector<EditRecord> batch;
                for (int i = 1; i <= kBatch; ++i) batch.push_back({i, b, cls});
                bm::appendEditRecords(p, batch);
            }
            return 0;
        };
    };
    std::vector<pid_t> good = {start(appender(1)), start(appender(2))};
    const pid_t failing = start([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        if (!bmtest::limitFileSize(kLimit)) return 255;
        const std::vector<EditRecord> tooMany(kLimit / 14 + 1000, EditRecord{9, 9, 3});
        int failures = 0;
        while (!std::filesystem::exists("done-1") || !std::filesystem::exists("done-2") || failures == 0) {
            try {
                bm::appendEditRecords(p, tooMany);
                return 1;
            } catch (const bm::Error&) {
                ++failures;
            }
            ::usleep(300);   // now and then, as a user's edits come
        }
        return 0;
    });
    auto wait = [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(wait(good[static_cast<std::size_t>(i)]), 0);
        bmtest::writeFile("done-" + std::to_string(i + 1), "");
    }
    EXPECT_EQ(wait(failing), 0);

    const auto records = bm::readEditLog("VMR03N18.frc").records;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), (EditRecord{1, 1, 9}));
    int nextRow[3] = {0, 1, 1};
    std::size_t i = 1;
    for (; i + kBatch <= records.size(); i += kBatch) {
        const int cls = records[i].cls;
        ASSERT_TRUE(cls == 1 || cls == 2) << "record " << i << " of a failed batch";
        for (int k = 0; k < kBatch; ++k)
            ASSERT_EQ(records[i + static_cast<std::size_t>(k)], (EditRecord{k + 1, nextRow[cls], cls})) << "record " << i + k;
        ++nextRow[cls];
    }
    EXPECT_EQ(i, records.size());
    EXPECT_EQ(nextRow[1], kBatches + 1);
    EXPECT_EQ(nextRow[2], kBatches + 1);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc").size(), old.size() + 2u * kBatches * kBatch * 14u);
}

// The appended records are synced while the lock is held: a sync that fails (a network file system
// reports a lost write there) cuts them out again, so an append reported as failed left nothing
// that a later replay could take.
TEST(EditLog, AnAppendWhoseSyncFailsLeavesNothing) {
    const std::string old = "   1   1   9\r\n";
    bmtest::shims::Reset reset;
    LogEnv env(old);
    bmtest::shims::failSyncOf("VMR03N18.frc");
    EXPECT_EQ(bmtest::errorOf([&] { bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}}); }),
              "Cannot write file: VMR03N18.frc (Input/output error)");
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
    EXPECT_EQ(bm::readEditLog("VMR03N18.frc").records, (std::vector<EditRecord>{{1, 1, 9}}));
}

// An append waits only a few seconds for another process's lock, then fails naming the file,
// rather than hang the program.
TEST(EditLog, AnAppendGivesUpOnALockThatIsNotReleased) {
    const std::string old = "   1   1   9\r\n";
    LogEnv env(old);
    auto& p = env.p();
    const int holder = ::open("VMR03N18.frc", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const int code = bmtest::runInChild([&] {
        ::alarm(15);
        try {
            bm::appendEditRecords(p, {{2, 3, 44}}, std::chrono::milliseconds(20));
            return 1;
        } catch (const bm::Error& e) {
            return std::string(e.what()) == "Cannot lock file: VMR03N18.frc (in use by another process)" ? 0 : 2;
        }
    });
    ::close(holder);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
}

// Appending through a link to nothing is refused, the link stays and nothing is created; through
// a link to a file the records land in that file.
TEST(EditLog, AnAppendRefusesALinkToNothingAndAppendsThroughALinkToAFile) {
    bmtest::Env env;
    bmtest::setTileVMR03N18(env.p());
    std::filesystem::create_symlink("nowhere.frc", "VMR03N18.frc");
    for (const std::vector<EditRecord>& records : {std::vector<EditRecord>{}, std::vector<EditRecord>{{2, 3, 44}},
                                                   std::vector<EditRecord>{{2, 3, 44}, {4, 5, 6}}}) {
        EXPECT_EQ(bmtest::errorOf([&] { bm::appendEditRecords(env.p(), records); }),
                  "VMR03N18.frc: link to a missing file, nothing appended")
            << records.size();
        EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"VMR03N18.frc"}) << records.size();
    }
    bmtest::writeFile("nowhere.frc", "   1   1   9\r\n");
    bm::appendEditRecords(env.p(), {{2, 3, 44}, {4, 5, 6}});
    EXPECT_TRUE(std::filesystem::is_symlink("VMR03N18.frc"));
    EXPECT_EQ(bmtest::readFile("nowhere.frc"), "   1   1   9\r\n   2   3  44\r\n   4   5   6\r\n");
}

TEST(EditLog, BatchOpensTheLogEvenWithoutRecords) {
    bmtest::Env env;
    bmtest::setTileVMR03N18(env.p());
    bm::appendEditRecords(env.p(), {});
    EXPECT_TRUE(std::filesystem::exists("VMR03N18.frc"));
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), "");
}

}  // namespace
