// The classification pass over a whole tile: gap fill, 65,536 squares classified with their tests,
// city thinning. Layers hold a spread of counts (a third of the squares empty, to be filled or
// classified from their vegetation code) and elevations with sea areas.
#include <benchmark/benchmark.h>

#include <memory>

#include "generator/classification_pass.h"
#include "platform/scripted/scripted_platform.h"
#include "tile/program.h"

namespace {

void fillLayers(bm::WorkLayers& layers) {
    bm::Ranmar random;
    for (int i = 1; i <= bm::kGridSize; ++i)
        for (int j = 1; j <= bm::kGridSize; ++j) {
            const bool empty = random.RNDM2() < 0.33f;
            for (int k = bm::kForestLayer; k <= bm::kWaterLayer; ++k) {
                const float r = random.RNDM2();
                layers.at(k, i, j) = empty ? 0 : static_cast<std::int32_t>(r * r * r * 40.0f);
            }
            layers.at(bm::kElevationLayer, i, j) =
                (i + j) % 61 < 9 ? bm::kSeaElevation : static_cast<std::int32_t>(random.RNDM2() * 3000.0f);
            layers.at(bm::kVegetationLayer, i, j) = static_cast<std::int32_t>(random.RNDM2() * 16.0f);
        }
}

void BM_ClassificationPass(benchmark::State& state) {
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    auto program = std::make_unique<bm::Program>(window, dialogs, system);
    program->frame.north = 50.625f;
    program->characteristics.palmLimit = 45.0f;
    program->characteristics.meadowTypeGrass = state.range(0) != 0;
    auto layers = std::make_unique<bm::WorkLayers>();
    fillLayers(*layers);
    for (auto _ : state) {
        state.PauseTiming();
        program->layers = *layers;
        state.ResumeTiming();
        bm::classificationPass({program->grid, program->layers, program->frame.north, program->characteristics,
                                program->generator, program->coastClassSelector},
                               program->random);
        benchmark::DoNotOptimize(program->grid.cells.data());
    }
    state.SetItemsProcessed(state.iterations() * bm::kSquareCount);
}
BENCHMARK(BM_ClassificationPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
