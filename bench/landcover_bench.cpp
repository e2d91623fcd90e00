// Land cover image reading for a tile at 50 N: the reader, which reads only the pixels that can
// land in the tile, against a plain read of every row from the top of the image, on a full-size
// sparse image; and one whole generation read with every source selected.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "generator/base_fill.h"
#include "generator/landcover.h"
#include "generator/source_readers.h"
#include "platform/scripted/scripted_platform.h"
#include "support/geodata_fixture.h"
#include "tile/program.h"

namespace {

namespace fs = std::filesystem;

const bm::TileFrame kFrame = bmtest::tileFrame(50.625f, 7.5f);
const char* const kImage = "gusgs2_0ll.img";

double wholeRowsSeconds = 0.0;   // one plain read, timed while checking that both reads agree

// Both reads must leave the same layers after the same number of draws.
bool readsAgree() {
    bm::WorkLayers reader, wholeRows;
    bmtest::CountingRandom readerRandom, wholeRowsRandom;
    bm::readLandCover(kImage, kFrame, reader, readerRandom);
    const auto start = std::chrono::steady_clock::now();
    bmtest::readLandCoverWholeRows(kImage, kFrame, wholeRows, wholeRowsRandom);
    wholeRowsSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("draws: reader %lld, whole rows %lld\n", static_cast<long long>(readerRandom.draws),
                static_cast<long long>(wholeRowsRandom.draws));
    return readerRandom.draws == wholeRowsRandom.draws && readerRandom.draws > 0 && reader.layers == wholeRows.layers;
}

void BM_LandCoverReader(benchmark::State& state) {
    auto layers = std::make_unique<bm::WorkLayers>();
    bm::Ranmar random;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bm::readLandCover(kImage, kFrame, *layers, random);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(layers->layers[0][0]);
    }
    state.counters["whole_rows_ms"] = wholeRowsSeconds * 1e3;
    state.counters["times_faster"] = wholeRowsSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_LandCoverReader)->Unit(benchmark::kMillisecond);

void BM_LandCoverWholeRows(benchmark::State& state) {
    auto layers = std::make_unique<bm::WorkLayers>();
    bm::Ranmar random;
    for (auto _ : state) {
        bmtest::readLandCoverWholeRows(kImage, kFrame, *layers, random);
        benchmark::DoNotOptimize(layers->layers[0][0]);
    }
}
BENCHMARK(BM_LandCoverWholeRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// Elevation sampling, a random base fill and every source reader, on a loaded elevation tile.
void BM_GenerationAllSources(benchmark::State& state) {
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    auto program = std::make_unique<bm::Program>(window, dialogs, system);
    bm::Program& p = *program;
    p.frame = kFrame;
    p.useGeoData = true;
    p.generator.elevationDirRead = true;
    p.generator.fillMode = -5;
    p.characteristics.palmLimit = 45.0f;
    p.generator.sources.fill(true);
    bm::loadElevationTile(p);
    for (auto _ : state) {
        p.layers.layer(bm::kElevationLayer).fill(bm::kNotSampled);
        bm::sampleElevations(p);
        bm::baseFill(p, p.random);
        bm::readSources(p, p.random);
        window.debugLines.clear();
        window.transcript.clear();
    }
}
BENCHMARK(BM_GenerationAllSources)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("bm-landcover-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    bmtest::writeSampleWorkingDirectory(dir, kFrame, 2024);
    int status = 0;
    if (!readsAgree()) {
        std::fprintf(stderr, "the reader and the whole-row read disagree\n");
        status = 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    fs::current_path(previous);
    fs::remove_all(dir);
    return status;
}
