#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/error.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/tile_fixture.h"
#include "tile/write_resample_command.h"

namespace {

namespace fs = std::filesystem;

// Dialog control ids: three band choices and the transparent-coasts check box, used both in the
// answers given and in the presets the dialog opened with.
constexpr int kBand0 = 1021, kBand1 = 1022, kBand2 = 1023, kTransparentCoasts = 1009;

// Stand-ins for the terrain kit's tools, on PATH: each logs its arguments and working directory;
// resample keeps a copy of the class file as it found it.
class StandInTools {
public:
    // The directory is named by process id and emptied first, so scripts left by an earlier run
    // with the same id can't leak in; prepending it to PATH makes these scripts win over any real
    // tools.
    explicit StandInTools(bool present) : bin_(fs::temp_directory_path() / ("bm-tools-" + std::to_string(::getpid()))) {
        fs::remove_all(bin_);
        fs::create_directories(bin_);
        if (present) {
            // ${1%.inf} strips the suffix from the first argument, so for VMR03N18.inf this copies
            // VMR03N18.bin as it was when resample ran, not as WRITERES leaves it afterwards.
            write("resample", "cp \"${1%.inf}.bin\" seen-by-resample.bin\n");
            write("tmfcompress", "");
            write("tmf2bgl", "");
        }
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
    }
    // Removal uses the error_code overload so a failed cleanup can't throw from the destructor.
    ~StandInTools() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(bin_, ec);
    }

private:
    void write(const std::string& name, const std::string& body) {
        const fs::path p = bin_ / name;
        // Each script appends "name args in cwd" to tools.log in the directory it was run from;
        // owner_all makes it executable.
        std::ofstream(p) << "#!/bin/sh\necho \"" << name << " $* in $(pwd)\" >> tools.log\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }
    fs::path bin_;
    std::string oldPath_;
};

class WriteResample : public ::testing::Test {
protected:
    // The 254 squares are the transparent class, which band 1 treats as land unless transparent
    // coasts is chosen.
    void SetUp() override {
        auto& p = env.p();
        bmtest::setTileVMR03N18(p);
        // Water with a few islands: inland, near a corner, near the east edge, transparent ones.
        p.grid.set(10, 10, 5);
        p.grid.set(2, 2, 5);
        p.grid.set(255, 100, 5);
        p.grid.set(50, 50, 254);
        p.grid.set(51, 50, 5);
        p.grid.set(100, 100, 254);
        p.layers.at(bm::kElevationLayer, 3, 4) = 1234;
    }
    // Answers OK with the band's choice set and the check box set to transparentCoasts.
    void run(int band, bool transparentCoasts) {
        env.dialogs.answer(platform::kIdOk, {}, {{band, true}, {kTransparentCoasts, transparentCoasts}});
        bm::WRITERES(env.p());
    }
    std::string gridBytes() const {
        // Exactly kSquareCount bytes of the grid, 65,536 as the size check on the captured raster
        // shows.
        return std::string(reinterpret_cast<const char*>(env.program->grid.cells.data()), bm::kSquareCount);
    }
    static int classIn(const std::string& raster, int column, int row) {
        return static_cast<unsigned char>(raster[static_cast<std::size_t>(bm::squareIndex(column, row))]);
    }
    // Header is north then west as floats, 50.625 and 7.5, the edges of VMR03N18.
    std::string normalClassFile() const {
        const float header[2] = {50.625f, 7.5f};
        return std::string(reinterpret_cast<const char*>(header), 8) + gridBytes();
    }

    bmtest::Env env;
};

TEST_F(WriteResample, WithoutBandWritesTheGridAndRunsTheToolsInOrder) {
    StandInTools tools(true);
    const std::string before = gridBytes();
    run(kBand0, false);

    EXPECT_EQ(bmtest::readFile("seen-by-resample.bin"), before);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), normalClassFile());
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro").size(), 2'097'152u);
    EXPECT_NE(bmtest::readFile("VMR03N18.inf").find("SourceFile = \"VMR03N18.bin\"\r\n"), std::string::npos);
    const std::string cwd = fs::current_path().string();
    // Each tool runs in the current directory and takes the previous tool's output.
    EXPECT_EQ(bmtest::readFile("tools.log"), "resample VMR03N18.inf in " + cwd + "\n" +
                                                 "tmfcompress VMR03N18.tmf VMR03N18.tmc in " + cwd + "\n" +
                                                 "tmf2bgl VMR03N18.tmc VMR03N18.bgl in " + cwd + "\n");
    EXPECT_EQ(env.system.toolRuns, (std::vector<std::vector<std::string>>{
                                       {"resample", "VMR03N18.inf"},
                                       {"tmfcompress", "VMR03N18.tmf", "VMR03N18.tmc"},
                                       {"tmf2bgl", "VMR03N18.tmc", "VMR03N18.bgl"}}));
    EXPECT_EQ(gridBytes(), before);
    EXPECT_TRUE(env.window.debugLines.empty());
    // The dialog opens with band 0 and the check box cleared.
    ASSERT_EQ(env.dialogs.opened.size(), 1u);
    auto presets = env.dialogs.opened[0].second;
    EXPECT_EQ(env.dialogs.opened[0].first, 111);
    EXPECT_TRUE(presets[kBand0].checked);
    EXPECT_FALSE(presets[kBand1].checked || presets[kBand2].checked || presets[kTransparentCoasts].checked);
}

TEST_F(WriteResample, CoastBandIsOnlyInTheRasterResampleSees) {
    struct Square {
        int column, row, expected;
    };
    struct Case {
        const char* what;
        int band;
        bool transparentCoasts;
        bool coastSelector;
        std::vector<Square> squares;
    };
    // Band 1 puts class 2 one square around land and band 2 reaches further; the outermost column
    // and row stay 0. After a classification pass the coast class is 28 instead of 2.
    const Case cases[] = {
        {"band 1", kBand1, false, false,
         {{9, 9, 2}, {11, 11, 2}, {10, 9, 2}, {10, 10, 5}, {12, 10, 0},   // around an island
          {1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {1, 3, 0}, {3, 3, 2},           // outermost column and row stay
          {256, 100, 0}, {254, 100, 2}, {256, 99, 0},
          {100, 100, 254}, {99, 100, 2}, {50, 50, 254}, {49, 50, 2}}},     // transparent counts as land
        {"band 1, transparent coasts", kBand1, true, false,
         {{50, 50, 2}, {49, 50, 0}, {100, 100, 254}, {99, 100, 0}, {9, 9, 2}}},
        {"band 2", kBand2, false, false,
         {{12, 12, 2}, {8, 8, 2}, {13, 10, 0}, {10, 7, 0}, {3, 3, 2}, {4, 4, 2},
          {1, 1, 0}, {2, 1, 0}, {1, 4, 0}, {4, 2, 0}, {256, 100, 0}, {254, 100, 2}, {253, 102, 2}}},
        {"band 1 after a classification pass", kBand1, false, true, {{9, 9, 28}, {10, 10, 5}, {12, 10, 0}}},
    };
    for (const auto& c : cases) {
        // A fresh set of tools per case recreates the directory, so each case's log and captured
        // raster come from that case alone.
        StandInTools tools(true);
        // Set on every case, because env and its program persist across the loop.
        env.p().coastClassSelector = c.coastSelector;
        const std::string before = gridBytes();
        run(c.band, c.transparentCoasts);
        const std::string seen = bmtest::readFile("seen-by-resample.bin");
        ASSERT_EQ(seen.size(), 65'536u) << c.what;
        for (const auto& s : c.squares)
            EXPECT_EQ(classIn(seen, s.column, s.row), s.expected) << c.what << " at " << s.column << "," << s.row;
        EXPECT_EQ(gridBytes(), before) << c.what;
        EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), normalClassFile()) << c.what;
    }
}

TEST_F(WriteResample, MissingToolsStillLeaveTheFiles) {
    StandInTools tools(false);
    run(kBand2, true);
    // Runs are recorded even when no tool exists, and missing tools don't stop the files from
    // being written.
    EXPECT_EQ(env.system.toolRuns.size(), 3u);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), normalClassFile());
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro").size(), 2'097'152u);
    EXPECT_FALSE(bmtest::readFile("VMR03N18.inf").empty());
}

TEST_F(WriteResample, WithoutATileInTheGridDoesNothing) {
    StandInTools tools(true);
    // With no tile name, WRITERES stops before the dialog and writes nothing, only a message.
    env.p().gridTileName.clear();   // VMR03N18 chosen, never filled
    bm::WRITERES(env.p());
    EXPECT_TRUE(env.dialogs.opened.empty());
    EXPECT_TRUE(env.system.toolRuns.empty());
    EXPECT_TRUE(bmtest::fileNames().empty());
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].second,
              "Write & Resample: tile VMR03N18 has not been read or filled, nothing written");
}

// A failed write leaves the tile's old files and never the headerless raster as its class file.
TEST_F(WriteResample, FailedWriteLeavesTheOldFiles) {
    StandInTools tools(true);
    bmtest::writeFile("VMR03N18.bin", "old class file");
    bmtest::writeFile("VMR03N18.gro", "old layer file");
    // A directory named like the .inf makes writing it fail with bm::Error, before the old class
    // and layer files are touched and before any tool runs.
    fs::create_directory("VMR03N18.inf");   // can't be replaced by a file
    env.dialogs.answer(platform::kIdOk, {}, {{kBand1, true}});
    EXPECT_THROW(bm::WRITERES(env.p()), bm::Error);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), "old class file");
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), "old layer file");
    EXPECT_TRUE(env.system.toolRuns.empty());
    fs::remove("VMR03N18.inf");

    // A full disk: the layer file can't grow beyond 1 MiB.
    const int code = bmtest::failsUnderFileSizeLimit(1 << 20, "Cannot write file: VMR03N18.gro (File too large)", [&] {
        env.dialogs.answer(platform::kIdOk, {}, {{kBand1, true}});
        bm::WRITERES(env.p());
    });
    EXPECT_EQ(code, 0);
    // Only the two old files remain: no partial layer file, no .inf, no raster.
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"VMR03N18.bin", "VMR03N18.gro"}));
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), "old class file");
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), "old layer file");
}

}  // namespace
