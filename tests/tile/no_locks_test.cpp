// Where the file system gives no locks, every caller goes on as a single instance would, and the
// run says once that two instances must not share a tile there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "mapview/startup.h"
#include "support/fixture.h"
#include "support/syscall_shims.h"
#include "support/tile_fixture.h"
#include "tile/edit_log.h"
#include "tile/kept_class_file.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"
#include "tile/write_resample_command.h"

namespace {

namespace fs = std::filesystem;
using bmtest::readFile;
using bmtest::writeFile;

// Writes the grid through writeClassFile with 50.625 and 7.5 into a string. Both the kept file and
// the restored .bin are compared byte for byte against this string.
std::string classFileOf(const bm::ClassGrid& grid) {
    std::ostringstream out;
    bm::writeClassFile(out, 50.625f, 7.5f, grid);
    return out.str();
}

TEST(NoLocks, EditsAreLoggedTheClassFileIsPutBackAndTheRunSaysItOnce) {
    // The whole scenario is rebuilt for each of the three lock errors. Every expectation streams
    // the error, so a failure shows which one it was.
    for (const int error : {ENOLCK, EBADF, EOPNOTSUPP}) {
        bmtest::shims::Reset reset;
        bmtest::Env env;
        bm::startProgram(env.p());
        bm::ClassGrid grid;
        grid.set(11, 11, 5);
        const auto layers = std::make_unique<bm::WorkLayers>();
        std::ostringstream layerFile, controlFile, raster;
        bm::writeLayerFile(layerFile, *layers);
        bm::writeControlFile(controlFile, bmtest::frameVMR03N18(), "VMR03N18");
        bm::writeRawClassRaster(raster, grid);
        writeFile("VMR03N18.gro", layerFile.str());
        writeFile("VMR03N18.inf", controlFile.str());
        // What a Write & Resample killed while resample ran leaves, and what a killed save leaves.
        writeFile("VMR03N18.bin", raster.str());
        writeFile("VMR03N18.bin.kept", classFileOf(grid));
        // Lock calls fail only from this point on, so none of the setup writes above are affected.
        bmtest::shims::failLocksWith(error);

        // The checks below show that this answer leads READBIN to restore the kept class file over
        // the .bin and delete .kept.
        env.dialogs.answer(1);
        bm::READBIN(env.p());
        EXPECT_EQ(env.p().grid.at(11, 11), 5) << error;
        EXPECT_TRUE(readFile("VMR03N18.bin") == classFileOf(grid)) << error;
        EXPECT_FALSE(fs::exists("VMR03N18.bin.kept")) << error;

        bm::appendEditRecord(env.p(), 2, 3, 44);
        bm::appendEditRecords(env.p(), {{4, 5, 6}, {7, 8, 9}});
        // Both single and batch appends write to .frc in call order. Each value is right-aligned
        // in four characters, and each record ends in CRLF.
        EXPECT_EQ(readFile("VMR03N18.frc"), "   2   3  44\r\n   4   5   6\r\n   7   8   9\r\n") << error;

        // A temporary form of the layer file, of the kind a killed save leaves behind, must be
        // removed by the next Write & Resample.
        const std::string leftover = bmtest::temporaryFormOf("VMR03N18.gro", "0badf00d");
        writeFile(leftover, "left by a killed save");
        env.dialogs.answer(platform::kIdOk);
        bm::WRITERES(env.p());
        EXPECT_FALSE(fs::exists(leftover)) << error;
        EXPECT_EQ(env.system.toolRuns.size(), 3u) << error;
        EXPECT_TRUE(readFile("VMR03N18.bin") == classFileOf(grid)) << error;

        // The lock warning quotes strerror for the error under test. It must appear exactly once,
        // and no other debug line may mention locking, even though locks fail throughout the read,
        // the edit log and the write.
        const std::string said = " VMR03N18.bin.kept: files in this folder cannot be locked (" +
                                 std::string(std::strerror(error)) +
                                 "), so two instances must not work on one tile at once";
        const auto& debug = env.window.debugLines;
        EXPECT_EQ(std::count(debug.begin(), debug.end(), said), 1) << error;
        EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                                [](const std::string& line) { return line.find("cannot be locked") != std::string::npos; }),
                  1)
            << error;
        // These exact names rule out a remaining .kept or temporary file. They include .frc and
        // .rpl, which the test never wrote itself.
        EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"Brindlemoor.ini", "VMR03N18.bin", "VMR03N18.frc",
                                                                 "VMR03N18.gro", "VMR03N18.inf", "VMR03N18.rpl",
                                                                 "ini.txt"}))
            << error;
    }
}

}  // namespace
