// Repaint of the map with a full scenery overlay file (400,000 lines), read into blocks once when
// it is loaded; a repaint projects and draws the blocks inside the tile. Also the load's reading.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mapview/draw.h"
#include "mapview/overlay.h"
#include "platform/scripted/scripted_platform.h"
#include "tile/program.h"

namespace {

// One reference block per 40 lines: outlines, rivers and roads, about half of them inside VMR03N18.
std::vector<std::string> overlayLines(std::size_t count) {
    // Each block is exactly 40 lines: the Points kind has 2 + 1 + 30 + 1 = 34 lines and the river
    // or road kind 2 + 2 + 1 + 29 = 34 lines, and the comment padding fills each to the next
    // multiple of 40. So 400,000 lines make 10,000 blocks.
    std::vector<std::string> lines;
    lines.reserve(count);
    int block = 0;
    while (lines.size() < count) {
        // Even blocks take the N49 reference and odd blocks N30, which is where the share of
        // blocks inside the tile comes from.
        const bool inside = block % 2 == 0;
        const int minutes = 5 + block % 50;
        const std::string coordinates = std::string(inside ? "N49:" : "N30:") + std::to_string(minutes) + " E9:" +
                                        std::to_string(minutes) + " )";
        lines.push_back("\tRefPoint( rel : 1.000 " + coordinates);
        lines.push_back("\tScale( 1 )");
        if (block % 3 == 0) {
            lines.push_back("\tPoints( 30");
            for (int v = 0; v < 30; ++v)
                lines.push_back("  " + std::to_string(100 * v) + std::string(11 - std::to_string(100 * v).size(), ' ') +
                                std::to_string(50 * v));
            lines.push_back("\t)");
        } else {
            lines.push_back("\tLineWidth( 1 )");
            lines.push_back("\tColor( 1 )");
            lines.push_back(block % 3 == 1 ? "\tRiverStart  0 0 0 0" : "\tRRStart  0 0 0 0 0");
            for (int v = 1; v < 30; ++v)
                lines.push_back(std::string(block % 3 == 1 ? "\tRiverCont " : "\tRoadCont  ") + std::to_string(200 * v) +
                                " 0 " + std::to_string(-120 * v));
        }
        while (lines.size() % 40 != 0) lines.push_back("\t; " + std::to_string(lines.size()));
        ++block;
    }
    // This only cuts the last block when count is not a multiple of 40; for 400,000 nothing is
    // cut.
    lines.resize(count);
    // Every line is padded or cut to 80 columns.
    for (auto& line : lines) line.resize(80, ' ');
    return lines;
}

struct Setup {
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    bm::Program program{window, dialogs, system};

    // The frame spans 3.75 degrees of longitude and 2.8125 of latitude over 255 square steps: 3.75
    // / 255 ≈ 0.0147059 and 2.8125 / 255 ≈ 0.0110295. The canvas is 256 squares plus 20 pixels
    // wide.
    explicit Setup(int squareSize, float zoom) {
        auto& f = program.frame;
        f.north = 50.625f;
        f.south = 47.8125f;
        f.west = 7.5f;
        f.east = 11.25f;
        f.squareWidth = 0.0147059f;
        f.squareHeight = 0.0110295f;
        program.view.squareSize = squareSize;
        program.view.zoom = zoom;
        window.imageCanvas.resize(256 * squareSize + 20, 256 * squareSize);
        program.settings.overlayOn = true;
        // The overlay is parsed once here, so the repaint timings never include parsing.
        program.settings.overlay = bm::parseOverlay(overlayLines(400'000));
    }
};

void BM_RepaintWithOverlay(benchmark::State& state) {
    // The first argument is the square size in pixels and the second the zoom.
    Setup s(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
    for (auto _ : state) bm::DRAW(s.program);
    state.SetLabel("400000 overlay lines");
}
BENCHMARK(BM_RepaintWithOverlay)->Args({1, 0})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);

void BM_OverlayStepOnly(benchmark::State& state) {
    Setup s(2, 0.0f);
    // This times the overlay step on its own, without the rest of the repaint.
    for (auto _ : state) bm::drawOverlay(s.program);
}
BENCHMARK(BM_OverlayStepOnly)->Unit(benchmark::kMillisecond);

void BM_ReadOverlayLines(benchmark::State& state) {
    const std::vector<std::string> lines = overlayLines(400'000);
    for (auto _ : state) {
        const bm::SceneryOverlay overlay = bm::parseOverlay(lines);
        // Keeping the parsed points live stops the parse from being optimised away.
        benchmark::DoNotOptimize(overlay.points.data());
    }
}
BENCHMARK(BM_ReadOverlayLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
