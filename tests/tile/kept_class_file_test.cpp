#include "tile/kept_class_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/file_lock.h"
#include "mapview/guarded.h"
#include "mapview/startup.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/script_run.h"
#include "support/syscall_shims.h"
#include "support/tile_fixture.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"
#include "tile/write_command.h"
#include "tile/write_resample_command.h"

namespace {

namespace fs = std::filesystem;
using bmtest::errorOf;
using bmtest::readFile;
using bmtest::writeFile;

constexpr int kRead = 1;
const std::string kClass = "VMR03N18.bin", kKept = "VMR03N18.bin.kept";
const std::string kRestored = "VMR03N18.bin was in its raster form and has been restored from VMR03N18.bin.kept";

// Ocean, with class `land` at square 11,11 (the square the scripts below change by hand).
bm::ClassGrid gridWith(int land) {
    bm::ClassGrid grid;
    grid.set(11, 11, land);
    return grid;
}

std::string classFileOf(const bm::ClassGrid& grid) {
    std::ostringstream out;
    bm::writeClassFile(out, 50.625f, 7.5f, grid);
    return out.str();
}

// The raster resample reads for gridWith(5), with a coast band square the grid never holds.
std::string rasterOf5() {
    bm::ClassGrid grid = gridWith(5);
    grid.set(10, 10, 2);
    std::ostringstream out;
    bm::writeRawClassRaster(out, grid);
    return out.str();
}

// Tile VMR03N18 holding `grid`, as Write leaves it in the working directory.
void writeTile(const bm::ClassGrid& grid) {
    writeFile(kClass, classFileOf(grid));
    const auto layers = std::make_unique<bm::WorkLayers>();
    std::ostringstream layerFile, controlFile;
    bm::writeLayerFile(layerFile, *layers);
    bm::writeControlFile(controlFile, bmtest::frameVMR03N18(), "VMR03N18");
    writeFile("VMR03N18.gro", layerFile.str());
    writeFile("VMR03N18.inf", controlFile.str());
}

// A stand-in for one of the terrain kit's tools in the working directory: logs its name, then
// runs `body`.
void writeTool(const std::string& name, const std::string& body) {
    writeFile(name, "#!/bin/sh\necho " + name + " >> tools.log\n" + body);
    fs::permissions(name, fs::perms::owner_all);
}

// The tile as a Write & Resample of gridWith(5) killed while resample ran leaves it.
void leftInRasterForm() {
    writeTile(gridWith(0));
    writeFile(kClass, rasterOf5());
    writeFile(kKept, classFileOf(gridWith(5)));
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads the tile, makes square 11,11 class 5 by hand, and runs Write & Resample without a band.
constexpr char kEditAndResample[] = "answer 1\nmenu 1 2\nanswer 1 pick 1008 \"005\"\nmouse 1 21 21\nanswer 1\nmenu 1 4\n";
// A fresh start that reads the tile and writes it back.
constexpr char kReadAndWrite[] = "answer 1\nmenu 1 2\nmenu 1 3\n";

// kill -9 at any moment of Write & Resample, the tool it started running on: a fresh start reads
// the grid that was written, or the old one while the raster had not gone in; never the read
// error dialog. The kills are spread over one whole run's time, and land once each while resample
// and while tmfcompress runs.
TEST(KeptClassFile, AKillAtAnyMomentOfWriteAndResampleLosesNothing) {
    const std::string oldFile = classFileOf(gridWith(0)), newFile = classFileOf(gridWith(5));
    const auto prepare = [] {
        writeTile(gridWith(0));
        writeTool("resample", "sleep 0.3\n");
        writeTool("tmfcompress", "sleep 0.2\n");
        writeTool("tmf2bgl", "");
    };
    double total = 0;
    {
        bmtest::TempDir dir;
        prepare();
        const auto start = std::chrono::steady_clock::now();
        bmtest::ScriptRun run(dir.path(), kEditAndResample);
        ASSERT_TRUE(run.finish(30));
        total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(readFile(kClass) == newFile);
        EXPECT_FALSE(fs::exists(kKept));
    }
    struct Moment {
        double delay;
        std::string whileRunning;   // a tool's name: killed once it has started
    };
    std::vector<Moment> moments;
    for (int k = 1; k < 6; ++k) moments.push_back({total * k / 6, ""});
    moments.push_back({0, "resample"});
    moments.push_back({0, "tmfcompress"});

    int restored = 0;
    for (const auto& m : moments) {
        bmtest::TempDir dir;
        prepare();
        bmtest::ScriptRun run(dir.path(), kEditAndResample);
        const std::string what =
            m.whileRunning.empty() ? "killed after " + std::to_string(m.delay) + " s" : "killed in " + m.whileRunning;
        if (m.whileRunning.empty())
            std::this_thread::sleep_for(std::chrono::duration<double>(m.delay));
        else
            ASSERT_TRUE(bmtest::waitUntil(30, [&] { return has(readFile("tools.log"), m.whileRunning); })) << what;
        run.kill();
        const bool rasterForm = fs::file_size(kClass) == 65'536u;
        // Killed after the raster went in: either resample had started or the raster is still there.
        const bool rasterWentIn = rasterForm || has(readFile("tools.log"), "resample");

        bmtest::ScriptRun next(dir.path(), kReadAndWrite);
        ASSERT_TRUE(next.finish(30)) << what;
        const std::string transcript = next.transcript();
        EXPECT_FALSE(has(transcript, "dialog: 107")) << what;
        EXPECT_FALSE(has(transcript, "message: ")) << what << "\n" << transcript;
        EXPECT_EQ(has(transcript, "debug:  " + kRestored + "\n"), rasterForm) << what;
        EXPECT_TRUE(readFile(kClass) == (rasterWentIn ? newFile : oldFile)) << what;
        if (rasterForm) {
            EXPECT_FALSE(fs::exists(kKept)) << what;
        }
        if (m.whileRunning == "resample") {
            EXPECT_TRUE(rasterForm) << what;
        }
        // The Write after the Read cleared what the killed saves of the three files left.
        for (const auto& name : bmtest::fileNames())
            EXPECT_FALSE(has(name, ".saving-") && !has(name, ".kept.")) << what << ": " << name;
        restored += rasterForm;
    }
    EXPECT_GT(restored, 0);
}

// Two instances in one folder: while the first one's resample runs, the second one's Read
// touches nothing and says why; the first one then ends as usual.
TEST(KeptClassFile, ReadLeavesAWriteAndResampleOfAnotherInstanceAlone) {
    bmtest::TempDir dir;
    writeTile(gridWith(0));
    writeTool("resample", "i=0\nwhile [ ! -e go ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n");
    bmtest::ScriptRun first(dir.path(), kEditAndResample);
    ASSERT_TRUE(bmtest::waitUntil(30, [] { return has(readFile("tools.log"), "resample"); }));
    const auto names = bmtest::fileNames();
    const std::string raster = readFile(kClass), kept = readFile(kKept);
    ASSERT_EQ(raster.size(), 65'536u);
    ASSERT_TRUE(kept == classFileOf(gridWith(5)));

    bmtest::ScriptRun second(dir.path(), "answer 1\nmenu 1 2\n");
    ASSERT_TRUE(second.finish(30));
    const std::string transcript = second.transcript();
    EXPECT_TRUE(has(transcript, "message: Error: VMR03N18.bin: held in its raster form by Write & Resample in "
                                "another running instance (VMR03N18.bin.kept is locked), nothing read\n"))
        << transcript;
    EXPECT_FALSE(has(transcript, "dialog: 107"));
    EXPECT_EQ(bmtest::fileNames(), names);
    EXPECT_TRUE(readFile(kClass) == raster);
    EXPECT_TRUE(readFile(kKept) == kept);

    writeFile("go", "");
    ASSERT_TRUE(first.finish(30));
    EXPECT_FALSE(has(first.transcript(), "message: "));
    EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(5)));
    EXPECT_FALSE(fs::exists(kKept));
}

// Two instances holding one tile: while the first one's Write & Resample runs, up to the end of its
// last tool, the second one's Write & Resample and Write stop before any file changes, and a Read
// says what runs elsewhere; a kill of the first one still loses nothing.
TEST(KeptClassFile, AWriteAndResampleOfAnotherInstanceStopsThisOneBeforeAnyFileChanges) {
    const std::string busy = " is being written by Write or Write & Resample in another running instance "
                             "(VMR03N18.bin.kept is locked), nothing written";
    for (const std::string waiting : {"resample", "tmfcompress", "tmf2bgl"}) {
        bmtest::Env env;
        bm::startProgram(env.p());
        writeTile(gridWith(0));
        env.dialogs.answer(kRead);
        bm::READBIN(env.p());
        env.p().grid = gridWith(7);
        for (const std::string tool : {"resample", "tmfcompress", "tmf2bgl"})
            writeTool(tool, tool != waiting ? ""
                                            : "i=0\nwhile [ ! -e go ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n");
        bmtest::ScriptRun first(env.dir.path(), kEditAndResample);
        ASSERT_TRUE(bmtest::waitUntil(30, [&] { return has(readFile("tools.log"), waiting); })) << waiting;
        const auto names = bmtest::fileNames();
        const std::string classFile = readFile(kClass), kept = readFile(kKept);
        ASSERT_TRUE(waiting == "resample" ? kept == classFileOf(gridWith(5)) : kept.empty()) << waiting;

        env.dialogs.answer(platform::kIdOk);
        EXPECT_EQ(errorOf([&] { bm::WRITERES(env.p()); }), "Write & Resample: tile VMR03N18" + busy) << waiting;
        EXPECT_EQ(errorOf([&] { bm::WRITEBIN(env.p()); }), "Write: tile VMR03N18" + busy) << waiting;
        if (waiting == "tmf2bgl") {
            bm::Program reader(env.window, env.dialogs, env.system);
            bm::startProgram(reader);
            env.dialogs.answer(kRead);
            EXPECT_EQ(errorOf([&] { bm::READBIN(reader); }),
                      "VMR03N18.bin: being written by Write or Write & Resample in another running instance "
                      "(VMR03N18.bin.kept is locked), nothing read");
        }
        EXPECT_TRUE(env.system.toolRuns.empty()) << waiting;
        EXPECT_EQ(bmtest::fileNames(), names) << waiting;
        EXPECT_TRUE(readFile(kClass) == classFile) << waiting;
        EXPECT_TRUE(readFile(kKept) == kept) << waiting;

        first.kill();   // the tool runs on
        writeFile("go", "");
        bm::Program next(env.window, env.dialogs, env.system);
        bm::startProgram(next);
        ASSERT_TRUE(bmtest::waitUntil(30, [] { return !bmtest::isLockedElsewhere(kKept); }));
        env.dialogs.answer(kRead);
        bm::READBIN(next);
        EXPECT_TRUE(next.grid.cells == gridWith(5).cells) << waiting;
        EXPECT_FALSE(fs::exists(kKept)) << waiting;
    }
}

// Write and Write & Resample killed at any moment: the next Read reads the tile (the new grid once
// the class file was renamed or the raster went in, else the old one) and removes the kept file;
// the next Write then leaves the tile's files and nothing else (but a killed save of the kept file's
// own temporary, which only the next Write & Resample's save of it clears). A Write & Resample
// killed after its kept file was saved, before its raster went in, leaves the kept file for the
// user: it holds a grid the class file lacks. Where the next run fills the tile anew instead of
// reading it (for a tile that had no files yet, it can only), its Write clears the kept file.
TEST(KeptClassFile, AKillAtAnyMomentOfAWriteLeavesNothingTheNextReadAndWriteDoNotClear) {
    struct Moment {
        const char* command;
        const char* syncOf;       // killed right before this file's (or its temporary's) first sync,
        const char* renameOnto;   // or right after the first rename onto this file,
        const char* tool;         // or by this tool
        bool newGrid;
        bool keptStays = false;
        bool newTile = false;   // no files before
        bool fillNext = false;  // the next run fills the tile anew instead of reading it
    };
    const Moment moments[] = {
        {"Write", kKept.c_str(), nullptr, nullptr, false},   // never synced: not killed, see below
        {"Write", "VMR03N18.bin", nullptr, nullptr, false},
        {"Write", "VMR03N18.inf", nullptr, nullptr, false},
        {"Write", nullptr, "VMR03N18.bin", nullptr, true},
        {"Write", nullptr, "VMR03N18.gro", nullptr, true},
        {"Write & Resample", kKept.c_str(), nullptr, nullptr, false},
        {"Write & Resample", nullptr, "VMR03N18.gro", nullptr, false, true},
        {"Write & Resample", nullptr, "VMR03N18.bin", nullptr, true},
        {"Write & Resample", nullptr, nullptr, "resample", true},
        {"Write & Resample", nullptr, nullptr, "tmfcompress", true},
        {"Write & Resample", nullptr, nullptr, "tmf2bgl", true},
        {"Write", "VMR03N18.bin", nullptr, nullptr, false, false, true, true},
        {"Write & Resample", kKept.c_str(), nullptr, nullptr, false, false, true, true},
        {"Write & Resample", nullptr, nullptr, "tmfcompress", false, false, false, true},
    };
    for (const auto& m : moments) {
        bmtest::shims::Reset reset;
        bmtest::Env env;
        const std::string what = std::string(m.command) + " killed at " +
                                 (m.syncOf ? std::string("the sync of ") + m.syncOf
                                           : m.renameOnto ? std::string("the rename onto ") + m.renameOnto
                                                          : std::string(m.tool));
        if (!m.newTile) writeTile(gridWith(0));
        for (const std::string tool : {"resample", "tmfcompress", "tmf2bgl"})
            writeTool(tool, m.tool && tool == m.tool ? "kill -9 $PPID\n" : "");
        bmtest::setTileVMR03N18(env.p());
        env.p().grid = gridWith(5);
        const int code = bmtest::runInChild([&] {
            if (m.syncOf) bmtest::shims::beforeSyncOf(m.syncOf, [] { ::raise(SIGKILL); });
            if (m.renameOnto) bmtest::shims::afterRenameOnto(m.renameOnto, [] { ::raise(SIGKILL); });
            env.dialogs.answer(platform::kIdOk);
            if (std::string(m.command) == "Write") bm::WRITEBIN(env.p());
            else bm::WRITERES(env.p());
            return 0;
        });
        // Write syncs no kept file: it ends whole.
        const bool whole = std::string(m.command) == "Write" && m.syncOf && m.syncOf == kKept;
        EXPECT_EQ(code, whole ? 0 : -1) << what;

        bm::Program next(env.window, env.dialogs, env.system);
        bm::startProgram(next);
        if (m.fillNext) {
            // A new fill (for a new tile the tile dialog offers no Read: there is no layer file).
            bmtest::setTileVMR03N18(next);
            next.grid = gridWith(5);
        } else {
            env.dialogs.answer(kRead);
            bm::READBIN(next);
            EXPECT_EQ(env.dialogs.opened.back().first, 108) << what;   // no read error notice
        }
        EXPECT_TRUE(env.window.messages.empty()) << what;
        EXPECT_TRUE(next.grid.cells == gridWith(m.newGrid || whole || m.fillNext ? 5 : 0).cells) << what;
        if (!m.fillNext) {
            EXPECT_EQ(fs::exists(kKept), m.keptStays) << what;
        }
        bm::WRITEBIN(next);
        std::vector<std::string> names;
        for (const auto& name : bmtest::fileNames())
            if (name.rfind("VMR03N18.", 0) == 0 && name.rfind(kKept + ".saving-", 0) != 0) names.push_back(name);
        std::vector<std::string> tile = {"VMR03N18.bin", "VMR03N18.gro", "VMR03N18.inf", "VMR03N18.rpl"};
        if (m.keptStays) tile.insert(tile.begin() + 1, kKept);
        if (m.fillNext) tile.pop_back();
        EXPECT_EQ(names, tile) << what;
    }
}

// Reads the tile, makes square 11,11 class 5 and its altitude 1500 by hand, and runs `write`.
std::string editBothAnd(const std::string& write) {
    return "answer 1\nmenu 1 2\nanswer 1 pick 1008 \"005\"\nmouse 1 21 21\nmouse 0 21 21\n"
           "answer 1 text 1002 \"  1500\"\nmouse 2 21 21\nmouse 0 21 21\n" +
           write;
}

// The altitude of square 11,11 in the layer file.
std::int32_t altitudeIn(const std::string& layerFile) {
    const std::size_t at = 6 * 262'144u + static_cast<std::size_t>(bm::squareIndex(11, 11)) * 4;
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(layerFile.at(at + static_cast<std::size_t>(i)));
    return static_cast<std::int32_t>(u);
}

// Another instance's Write or Write & Resample that comes while a Write is between its renames
// waits for it, then writes all of its own files: none of the first one's stays among them, and
// resample reads a raster.
TEST(KeptClassFile, AWriteKeepsAnotherInstancesWritesOutUntilItsLastRename) {
    for (const std::string second : {"Write", "Write & Resample"}) {
        bmtest::shims::Reset reset;
        bmtest::Env env;
        bm::startProgram(env.p());
        writeTile(gridWith(0));
        writeTool("resample", "cp VMR03N18.bin seen-by-resample.bin\n");
        writeTool("tmfcompress", "");
        writeTool("tmf2bgl", "");
        env.dialogs.answer(kRead);
        bm::READBIN(env.p());
        env.p().grid = gridWith(7);
        std::unique_ptr<bmtest::ScriptRun> other;
        // Between the class file's rename and the layer file's: the other instance starts, reads
        // and writes as fast as it may; a little longer than its start takes is waited for it.
        bmtest::shims::afterRenameOnto(kClass, [&] {
            other = std::make_unique<bmtest::ScriptRun>(
                env.dir.path(), editBothAnd(second == "Write" ? "menu 1 3\n" : "answer 1\nmenu 1 4\n"));
            other->finish(1.5);
        });
        bm::WRITEBIN(env.p());
        ASSERT_TRUE(other && other->finish(30)) << second;
        EXPECT_FALSE(has(other->transcript(), "message: ")) << second << "\n" << other->transcript();
        EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(5))) << second;
        EXPECT_EQ(altitudeIn(readFile("VMR03N18.gro")), 1500) << second;
        if (second == "Write & Resample") {
            std::ostringstream raster;
            bm::writeRawClassRaster(raster, gridWith(5));
            EXPECT_TRUE(readFile("seen-by-resample.bin") == raster.str()) << second;
        }
        EXPECT_FALSE(fs::exists(kKept)) << second;
    }
}

// While another instance writes the tile, Write and Write & Resample of this one wait a little,
// then stop before writing anything and say why.
TEST(KeptClassFile, WriteAndWriteAndResampleStopWhileAnotherInstanceWrites) {
    bmtest::shims::Reset reset;
    bmtest::Env env;
    bmtest::setTileVMR03N18(env.p());
    env.p().grid = gridWith(7);
    bm::Program other(env.window, env.dialogs, env.system);
    bmtest::setTileVMR03N18(other);
    other.grid = gridWith(5);
    std::string writeError, resampleError;
    std::vector<std::string> names;
    bmtest::shims::afterRenameOnto(kClass, [&] {
        names = bmtest::fileNames();
        writeError = errorOf([&] { bm::WRITEBIN(other); });
        env.dialogs.answer(platform::kIdOk);
        resampleError = errorOf([&] { bm::WRITERES(other); });
        EXPECT_EQ(bmtest::fileNames(), names);
    });
    bm::WRITEBIN(env.p());
    const std::string busy = "tile VMR03N18 is being written by Write or Write & Resample in another running instance "
                             "(VMR03N18.bin.kept is locked), nothing written";
    EXPECT_EQ(writeError, "Write: " + busy);
    EXPECT_EQ(resampleError, "Write & Resample: " + busy);
    EXPECT_TRUE(env.system.toolRuns.empty());
    EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(7)));
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"VMR03N18.bin", "VMR03N18.gro", "VMR03N18.inf"}));
}

// A Read putting the class file back removes the kept file only while the name still names the
// file it restored from: another instance's new kept file, put there in between, stays.
TEST(KeptClassFile, ARestoreRemovesOnlyTheKeptFileItRestoredFrom) {
    bmtest::shims::Reset reset;
    bmtest::Env env;
    bm::startProgram(env.p());
    leftInRasterForm();
    const std::string another = classFileOf(gridWith(9));
    bmtest::shims::afterRenameOnto(kClass, [&] {
        writeFile("another.kept", another);
        fs::rename("another.kept", kKept);
    });
    env.dialogs.answer(kRead);
    bm::READBIN(env.p());
    EXPECT_TRUE(env.p().grid.cells == gridWith(5).cells);
    EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(5)));
    EXPECT_TRUE(readFile(kKept) == another);
}

// While one instance's Read puts the class file back, another instance's Read waits for it and
// reads the restored file; one that waited longer than a restore takes says what is happening.
TEST(KeptClassFile, AReadWhileAnotherInstanceRestoresSaysWhatIsHappening) {
    for (const bool slow : {false, true}) {
        bmtest::shims::Reset reset;
        bmtest::Env env;
        bm::startProgram(env.p());
        leftInRasterForm();
        std::unique_ptr<bmtest::ScriptRun> second;
        bmtest::shims::afterRenameOnto(kClass, [&] {
            second = std::make_unique<bmtest::ScriptRun>(env.dir.path(), "answer 1\nmenu 1 2\n");
            if (slow) second->finish(30);   // the restore takes longer than the other one waits
            else std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        env.dialogs.answer(kRead);
        bm::READBIN(env.p());
        EXPECT_TRUE(env.p().grid.cells == gridWith(5).cells) << slow;
        ASSERT_TRUE(second && second->finish(30)) << slow;
        const std::string transcript = second->transcript();
        EXPECT_FALSE(has(transcript, "dialog: 107")) << transcript;
        if (slow) {
            EXPECT_TRUE(has(transcript, "message: Error: VMR03N18.bin: being put back from VMR03N18.bin.kept by a "
                                        "Read in another running instance, nothing read\n"))
                << transcript;
        } else {
            EXPECT_FALSE(has(transcript, "message: ")) << transcript;
            EXPECT_TRUE(has(transcript, "title:  Land Class VMR03N18 Map ")) << transcript;
        }
        EXPECT_FALSE(fs::exists(kKept));
    }
}

// The class file can't be renamed back after resample: the error says where the class file is and
// promises only what the next Read does; the kept file stays whole and unlocked and the other
// tools don't run. With the raster still in the class file's place the next Read puts it back;
// with a directory there it names the kept file and says what to do.
TEST(KeptClassFile, AFailedFinalRenameKeepsTheClassFileAndSaysWhatComesNext) {
    struct Case {
        const char* resample;
        const char* error;
        bool restoredByNextRead;
    };
    const Case cases[] = {
        {"rm -f VMR03N18.bin.saving-*\n",
         "Cannot write file: VMR03N18.bin (No such file or directory); it was left in its raster form, the class file "
         "is kept whole in VMR03N18.bin.kept and the next Read puts it back",
         true},
        {"mv VMR03N18.bin raster\nmkdir -p VMR03N18.bin/inside\n",
         "Cannot write file: VMR03N18.bin (Is a directory); the class file is kept whole in VMR03N18.bin.kept: "
         "rename it to VMR03N18.bin",
         false},
    };
    for (const auto& c : cases) {
        bmtest::Env env;
        bmtest::setTileVMR03N18(env.p());
        env.p().grid = gridWith(5);
        writeTool("resample", c.resample);
        writeTool("tmfcompress", "");
        writeTool("tmf2bgl", "");
        env.dialogs.answer(platform::kIdOk);
        EXPECT_EQ(errorOf([&] { bm::WRITERES(env.p()); }), c.error);
        EXPECT_EQ(readFile("tools.log"), "resample\n");
        EXPECT_TRUE(readFile(kKept) == classFileOf(gridWith(5)));
        EXPECT_FALSE(bmtest::isLockedElsewhere(kKept));

        bm::Program next(env.window, env.dialogs, env.system);
        bm::startProgram(next);
        env.dialogs.answer(kRead);
        if (!c.restoredByNextRead) env.dialogs.answer(platform::kIdOk);   // the read error notice
        bm::READBIN(next);
        const auto& debug = env.window.debugLines;
        if (c.restoredByNextRead) {
            EXPECT_TRUE(next.grid.cells == gridWith(5).cells);
            EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(5)));
            EXPECT_FALSE(fs::exists(kKept));
            EXPECT_EQ(std::count(debug.begin(), debug.end(), " " + kRestored), 1);
        } else {
            EXPECT_EQ(env.dialogs.opened.back().first, 107);
            EXPECT_TRUE(readFile(kKept) == classFileOf(gridWith(5)));
            EXPECT_EQ(std::count(debug.begin(), debug.end(),
                                 " VMR03N18.bin.kept was not put back as VMR03N18.bin: VMR03N18.bin is not a regular "
                                 "file. It is left as it is; if it holds the tile's class file, rename it to "
                                 "VMR03N18.bin"),
                      1);
        }
    }
}

// The restore reads the 65,544 bytes it judged and no more: a kept file whose reads never end is
// put back from them. A read that fails part-way stops the Read with the reason, the class file
// left in its raster form and the kept file kept.
TEST(KeptClassFile, TheRestoreReadsWhatItJudgedOrStopsOnAReadError) {
    const std::string whole = classFileOf(gridWith(5));
    {
        bmtest::Env env;
        bm::startProgram(env.p());
        writeTile(gridWith(0));
        writeFile(kClass, rasterOf5());
        writeFile(kKept, whole);
        const int code = bmtest::runInChild([&] {
            ::alarm(10);
            bmtest::shims::endlessReadsOf(kKept, "x");
            bm::restoreKeptClassFile(env.p(), "VMR03N18");
            return readFile(kClass) == std::string(65'544, 'x') && !fs::exists(kKept) ? 0 : 1;
        });
        EXPECT_EQ(code, 0);
    }
    bmtest::Env env;
    bm::startProgram(env.p());
    writeTile(gridWith(0));
    writeFile(kClass, rasterOf5());
    writeFile(kKept, whole);
    const bmtest::shims::Reset reset;
    bmtest::shims::failReadsOf(kKept, 30'000);
    env.dialogs.answer(kRead);
    bm::runGuarded(env.p(), [&] { bm::READBIN(env.p()); });
    bmtest::shims::failReadsOf("");
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].second, "Cannot read file: VMR03N18.bin.kept (Input/output error)");
    EXPECT_TRUE(readFile(kClass) == rasterOf5());
    EXPECT_TRUE(readFile(kKept) == whole);
    EXPECT_FALSE(env.p().gridHoldsTile());
}

// Read puts a kept file back only over a class file in its raster form, and only a whole kept
// file that is a regular file. A kept file that can't be put back stays, and is named in one Debug
// line (before the read error notice, where there is one) with why and what to do; one with the
// class file's own bytes is removed.
TEST(KeptClassFile, ReadPutsOnlyAWholeKeptFileBackAndNamesOneItCannot) {
    const std::string whole = classFileOf(gridWith(5));
    const std::string left = " VMR03N18.bin.kept was not put back as VMR03N18.bin: ";
    const std::string advice = ". It is left as it is; if it holds the tile's class file, rename it to VMR03N18.bin";
    enum Outcome { restored, removed, stays };
    struct Case {
        const char* what;
        std::string classFile;   // "<dir>", "<none>" or the bytes
        std::string kept;        // "<dir>", "<link>", "<pipe>" or the bytes; empty: none
        Outcome outcome;
        std::string said;        // the Debug line about the kept file, "" for none
        bool readError;
    };
    const Case cases[] = {
        {"raster, whole kept file", rasterOf5(), whole, restored, "", false},
        {"raster, kept file cut short", rasterOf5(), whole.substr(0, whole.size() - 1), stays,
         left + "it is 65,543 bytes, not the 65,544 of a whole class file" + advice, true},
        {"raster, kept file too long", rasterOf5(), whole + "x", stays,
         left + "it is 65,545 bytes, not the 65,544 of a whole class file" + advice, true},
        {"raster, kept file empty", rasterOf5(), "<empty>", stays, left + "it is empty" + advice, true},
        {"raster, kept file of one byte", rasterOf5(), "x", stays,
         left + "it is 1 byte, not the 65,544 of a whole class file" + advice, true},
        {"raster, no kept file", rasterOf5(), "", stays, "", true},
        {"raster, kept name a directory", rasterOf5(), "<dir>", stays, left + "it is not a regular file" + advice, true},
        {"raster, kept name a pipe", rasterOf5(), "<pipe>", stays, left + "it is not a regular file" + advice, true},
        {"raster, kept name a link to a whole file", rasterOf5(), "<link>", stays,
         left + "it is a symbolic link" + advice, true},
        {"class file missing, whole kept file", "<none>", whole, stays, left + "VMR03N18.bin is missing" + advice, true},
        {"class file a directory, whole kept file", "<dir>", whole, stays,
         left + "VMR03N18.bin is not a regular file" + advice, true},
        {"normal class file, other bytes", classFileOf(gridWith(0)), whole, stays,
         left + "VMR03N18.bin is in its normal form and differs from it" + advice, false},
        {"normal class file, same bytes", whole, whole, removed, "", false},
        {"normal class file, kept file empty", whole, "<empty>", removed, "", false},
    };
    for (const auto& c : cases) {
        bmtest::Env env;
        bm::startProgram(env.p());
        writeTile(gridWith(0));
        if (c.classFile == "<dir>") {
            fs::remove(kClass);
            fs::create_directory(kClass);
        } else if (c.classFile == "<none>") {
            fs::remove(kClass);
        } else {
            writeFile(kClass, c.classFile);
        }
        if (c.kept == "<dir>") {
            fs::create_directory(kKept);
        } else if (c.kept == "<link>") {
            writeFile("elsewhere", whole);
            fs::create_symlink("elsewhere", kKept);
        } else if (c.kept == "<pipe>") {
            ASSERT_EQ(::mkfifo(kKept.c_str(), 0600), 0);
        } else if (c.kept == "<empty>") {
            writeFile(kKept, "");
        } else if (!c.kept.empty()) {
            writeFile(kKept, c.kept);
        }
        env.dialogs.answer(kRead);
        if (c.readError) env.dialogs.answer(platform::kIdOk);
        bm::READBIN(env.p());

        ASSERT_EQ(env.dialogs.opened.size(), c.readError ? 2u : 1u) << c.what;
        if (c.readError) {
            EXPECT_EQ(env.dialogs.opened[1].first, 107) << c.what;
        }
        const auto& debug = env.window.debugLines;
        EXPECT_EQ(std::count(debug.begin(), debug.end(), " " + kRestored), c.outcome == restored ? 1 : 0) << c.what;
        const auto about = std::count_if(debug.begin(), debug.end(), [](const std::string& line) {
            return line.find("VMR03N18.bin.kept was not") != std::string::npos;
        });
        EXPECT_EQ(about, c.said.empty() ? 0 : 1) << c.what;
        if (!c.said.empty()) {
            EXPECT_EQ(std::count(debug.begin(), debug.end(), c.said), 1) << c.what;
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(kKept)), c.outcome == stays && !c.kept.empty()) << c.what;
        if (c.outcome == restored) {
            EXPECT_TRUE(readFile(kClass) == whole) << c.what;
            EXPECT_EQ(env.p().grid.at(11, 11), 5) << c.what;
            EXPECT_EQ(env.p().grid.at(10, 10), 0) << c.what;   // from the kept file, not the raster
        } else {
            if (c.classFile[0] != '<') {
                EXPECT_TRUE(readFile(kClass) == c.classFile) << c.what;
            }
            if (c.outcome == stays && !c.kept.empty() && c.kept[0] != '<') {
                EXPECT_TRUE(readFile(kKept) == c.kept) << c.what;
            }
        }
    }
}

// A kept file's name taken by something else stops Write & Resample before anything is renamed,
// and nothing is written where a link points.
TEST(KeptClassFile, AKeptNameThatIsNotARegularFileStopsBeforeAnythingIsRenamed) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { fs::create_symlink("elsewhere", kKept); }, "(a symbolic link, not followed)"},
        {[] { fs::create_directory(kKept); }, "(Is a directory)"},
        {[] { ASSERT_TRUE(bmtest::makeSocket(kKept)); }, "(not a regular file)"},
    };
    for (const auto& [make, reason] : cases) {
        SCOPED_TRACE(reason);
        bmtest::Env env;
        bmtest::setTileVMR03N18(env.p());
        writeTile(gridWith(0));
        writeFile("elsewhere", "user's");
        make();
        const auto names = bmtest::fileNames();
        env.dialogs.answer(platform::kIdOk);
        EXPECT_EQ(errorOf([&] { bm::WRITERES(env.p()); }), "Cannot write file: VMR03N18.bin.kept " + reason);
        EXPECT_EQ(bmtest::fileNames(), names);
        EXPECT_TRUE(readFile(kClass) == classFileOf(gridWith(0)));
        EXPECT_EQ(readFile("elsewhere"), "user's");
        EXPECT_TRUE(env.system.toolRuns.empty());
    }
}

// A full disk: a kept file that can't be saved stops Write & Resample before anything is renamed;
// a class file that can't be put back stops the Read with the kept file still there.
TEST(KeptClassFile, AFullDiskLosesNothing) {
    bmtest::Env env;
    bmtest::setTileVMR03N18(env.p());
    // Room for the old files and the four prepared temporaries (548 pages), not for the kept file.
    int code = bmtest::runOnSmallDisk(556 * 4096, [&] {
        writeFile(kClass, "old class file");
        writeFile("VMR03N18.gro", "old layer file");
        env.dialogs.answer(platform::kIdOk);
        const std::string error = errorOf([&] { bm::WRITERES(env.p()); });
        if (error != "Cannot write file: VMR03N18.bin.kept (No space left on device)") return 1;
        if (bmtest::fileNames() != std::vector<std::string>{"VMR03N18.bin", "VMR03N18.gro"}) return 2;
        if (readFile(kClass) != "old class file" || readFile("VMR03N18.gro") != "old layer file") return 3;
        return env.system.toolRuns.empty() ? 0 : 4;
    });
    if (code == bmtest::kNoSmallDisk) GTEST_SKIP() << "no small disk on this machine";
    EXPECT_EQ(code, 0);

    code = bmtest::runOnSmallDisk(4 << 20, [&] {
        bm::Program next(env.window, env.dialogs, env.system);
        bm::startProgram(next);
        leftInRasterForm();
        writeFile("filler", std::string(8 << 20, 'x'));   // fills the disk
        env.dialogs.answer(kRead);
        const std::string error = errorOf([&] { bm::READBIN(next); });
        if (error != "Cannot write file: VMR03N18.bin (No space left on device); it could not be restored from "
                     "VMR03N18.bin.kept, nothing read")
            return 1;
        if (readFile(kClass) != rasterOf5() || readFile(kKept) != classFileOf(gridWith(5))) return 2;
        return next.gridTileName.empty() ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
