// Create new file as a whole on tile VMR03N18 with every source and Use GeoData, in a sample
// working directory (text table, vegetation list, elevation tile with a full-size sparse raster,
// full-size sparse land cover image): elevation load, sampling, base fill, every reader, the
// classification pass and city thinning. No repaint hook is set, so nothing is drawn. Every
// iteration closes the tile first, so that the elevation tile is loaded again.
//
// Before the benchmarks, the peak memory (ru_maxrss) of brindlemoor-script is measured twice in
// the same directory: once starting and ending, once running Create new file with every source.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generator/elevation_tiles.h"
#include "generator/new_file.h"
#include "generator/source_readers.h"
#include "mapview/view_commands.h"
#include "platform/scripted/scripted_platform.h"
#include "support/geodata_fixture.h"
#include "tile/program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const bm::TileFrame kFrame = bmtest::tileFrame(50.625f, 7.5f);   // the default start tile
constexpr int kUsgsBox = 1011, kUseGeoDataBox = 1034, kRandomForest = 1004;

// Every source box, "USGS" and "Use GeoData".
std::vector<int> everySourceBox() {
    std::vector<int> boxes;
    for (const bm::SourceFile& source : bm::kSourceFiles) boxes.push_back(source.controlId);
    boxes.push_back(kUsgsBox);
    boxes.push_back(kUseGeoDataBox);
    return boxes;
}

// The three dialogs of the command: Create at the start tile, Random Forest with every source,
// characteristics with a choice in each list.
void answerCreateNewFile(platform::ScriptedDialogs& dialogs) {
    dialogs.answer(platform::kIdOk);
    dialogs.answer([](int, platform::ControlValues& values) {
        for (const int box : everySourceBox()) values[box].checked = true;
        return kRandomForest;
    });
    dialogs.answer([](int, platform::ControlValues& values) {
        values[1008].chosen = values[1008].lines.at(4);   // 0.12 normal
        values[1020].chosen = values[1020].lines.at(4);
        values[1042].chosen = values[1042].lines.at(0);   // 100.0 m
        return platform::kIdOk;
    });
}

// A program on the scripted platform whose elevation tiles lie in the working directory.
struct BenchProgram {
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    std::unique_ptr<bm::Program> program = std::make_unique<bm::Program>(window, dialogs, system);

    BenchProgram() {
        program->generator.elevationDir = ".";
        program->generator.elevationDirRead = true;
    }
};

void BM_CreateNewFileEverySource(benchmark::State& state) {
    BenchProgram b;
    bm::Program& p = *b.program;
    for (auto _ : state) {
        state.PauseTiming();
        bm::CLOSE0(p);
        b.window.debugLines.clear();
        b.window.transcript.clear();
        answerCreateNewFile(b.dialogs);
        state.ResumeTiming();
        bm::NEWBIN(p);
    }
    if (!b.dialogs.answers.empty() || p.frame.north != kFrame.north || !p.elevationLoaded ||
        b.window.debugLines.size() != 22)
        state.SkipWithError("the command did not run as answered");
}
BENCHMARK(BM_CreateNewFileEverySource)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The elevation tile load alone (header and raster), as Create new file does it after a Close.
void BM_ElevationTileLoad(benchmark::State& state) {
    BenchProgram b;
    b.program->frame = kFrame;
    for (auto _ : state) bm::USGS(*b.program);
}
BENCHMARK(BM_ElevationTileLoad)->Unit(benchmark::kMillisecond);

// Peak resident memory in kB of brindlemoor-script playing `script` in `dir`, or -1.
long peakMemoryKb(const fs::path& dir, const std::string& script) {
    const fs::path scriptPath = dir / "memory.script";
    std::ofstream(scriptPath) << script;
    const std::string tool = BM_SCRIPT_TOOL, dirArg = dir.string(), scriptArg = scriptPath.string();
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("-C"),
                               const_cast<char*>(dirArg.c_str()), const_cast<char*>("-o"),
                               const_cast<char*>("/dev/null"), const_cast<char*>(scriptArg.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;   // Qt's start-up notes are of no interest here
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void reportPeakMemory(const fs::path& dir) {
    std::string boxes;
    for (const int box : everySourceBox()) boxes += " check " + std::to_string(box);
    const std::string create = "answer enter\nanswer 1004" + boxes +
                               "\nanswer enter pick 1008 \"0.12\" pick 1020 \"0.12\" pick 1042 \"100.0\"\nmenu 1 1\n";
    const long started = peakMemoryKb(dir, "");
    const long created = peakMemoryKb(dir, create);
    std::printf("peak memory of brindlemoor-script: started %.1f MB, after Create new file with every source %.1f MB\n",
                static_cast<double>(started) / 1024.0, static_cast<double>(created) / 1024.0);
    std::printf("sizeof(bm::Program): %.2f MB\n", static_cast<double>(sizeof(bm::Program)) / (1024.0 * 1024.0));
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("bm-newfile-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    bmtest::writeSampleWorkingDirectory(dir, kFrame, 2024);
    reportPeakMemory(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(previous);
    fs::remove_all(dir);
    return 0;
}
