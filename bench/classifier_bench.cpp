// Classifies a whole tile's worth of squares (65,536) with varied shares, codes and elevations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "generator/classifier.h"
#include "tile/program.h"

namespace {

struct SquareInput {
    float P, Q, R, S;
    bm::CoverShares F;
};

// A spread of squares over every part of the decision tree, drawn once from the program's stream.
std::vector<SquareInput> makeSquares() {
    bm::Ranmar random;
    std::vector<SquareInput> squares(bm::kSquareCount);
    for (SquareInput& sq : squares) {
        sq.P = 20.0f + 50.0f * random.RNDM2();
        sq.Q = 2600.0f * random.RNDM2() - 100.0f;
        sq.R = sq.P - 2.0f;
        sq.S = static_cast<float>(static_cast<int>(16.0f * random.RNDM2()));
        float shares[6];
        float sum = 0.0f;
        for (float& s : shares) {
            s = random.RNDM2();
            s = s * s * s;   // mostly one dominant share
            sum += s;
        }
        sq.F = {shares[0] / sum, shares[1] / sum, shares[2] / sum, shares[3] / sum, shares[4] / sum, shares[5] / sum};
    }
    return squares;
}

void BM_ClassifyTile(benchmark::State& state) {
    const std::vector<SquareInput> squares = makeSquares();
    bm::Characteristics ch;
    ch.palmLimit = 45.0f;
    const float forestMaximum = state.range(0) == 0 ? 0.0f : 0.9f;
    bm::Ranmar random;
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (const SquareInput& sq : squares) {
            std::int32_t cls = 0;
            bm::LC(cls, sq.P, sq.Q, sq.R, sq.S, sq.F, ch, forestMaximum, random);
            sum += cls;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * bm::kSquareCount);
}
BENCHMARK(BM_ClassifyTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
