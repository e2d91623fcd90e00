// Land cover image reading for tile VMR03N18 (50.6 N) on a full-size sparse image: the reader,
// which reads only the pixels that can land in the tile, against the literal read of every row
// from the top of the image down to the first row south of the tile, every pixel converted. Both
// sides are warm (read once while checking that they agree) and repeated in rounds; the ratio of
// their times is printed at the end (BM_NO_ROUNDS=1 leaves the rounds out, for profiling).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "generator/landcover.h"
#include "support/geodata_fixture.h"
#include "tile/program.h"

namespace {

namespace fs = std::filesystem;

const bm::TileFrame kFrame = bmtest::tileFrame(50.625f, 7.5f);
const char* const kImage = "gusgs2_0ll.img";

// Both reads must leave the same layers after the same number of draws.
bool readsAgree() {
    auto reader = std::make_unique<bm::WorkLayers>(), literal = std::make_unique<bm::WorkLayers>();
    bmtest::CountingRandom readerRandom, literalRandom;
    bm::readLandCover(kImage, kFrame, *reader, readerRandom);
    bmtest::readLandCoverWholeRows(kImage, kFrame, *literal, literalRandom);
    std::printf("draws: reader %lld, whole rows %lld\n", static_cast<long long>(readerRandom.draws),
                static_cast<long long>(literalRandom.draws));
    return readerRandom.draws == literalRandom.draws && readerRandom.draws > 0 && reader->layers == literal->layers;
}

void BM_LandCoverReader(benchmark::State& state) {
    auto layers = std::make_unique<bm::WorkLayers>();
    bm::Ranmar random;
    for (auto _ : state) {
        bm::readLandCover(kImage, kFrame, *layers, random);
        benchmark::DoNotOptimize(layers->layers[0][0]);
    }
}
BENCHMARK(BM_LandCoverReader)->Unit(benchmark::kMillisecond)->Repetitions(5);

// CPU time of this thread, in milliseconds.
double threadMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds of one literal read and 21 reader reads, each side timed in thread CPU time; a round
// compares the two under the same load. Prints every round and the median ratio.
void compareInRounds(int rounds) {
    auto layers = std::make_unique<bm::WorkLayers>();
    bm::Ranmar random;
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        double start = threadMs();
        bmtest::readLandCoverWholeRows(kImage, kFrame, *layers, random);
        const double literal = threadMs() - start;
        std::vector<double> reads;
        for (int n = 0; n < 21; ++n) {
            start = threadMs();
            bm::readLandCover(kImage, kFrame, *layers, random);
            reads.push_back(threadMs() - start);
        }
        const double reader = median(reads);
        ratios.push_back(literal / reader);
        std::printf("round %d: whole rows %.1f ms, reader %.3f ms (median of 21): %.0f times as fast\n", round, literal,
                    reader, ratios.back());
    }
    std::printf("the reader is %.0f times as fast as the whole-row read (median of %d rounds, lowest %.0f)\n",
                median(ratios), rounds, *std::min_element(ratios.begin(), ratios.end()));
}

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
        if (!std::getenv("BM_NO_ROUNDS")) compareInRounds(5);
    }
    fs::current_path(previous);
    fs::remove_all(dir);
    return status;
}
