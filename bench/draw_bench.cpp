// One full repaint of the map: legend plus 65,536 squares (whole map) or 16,384 (a quarter),
// at the square sizes the preferences offer. A repaint must stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>

#include "mapview/draw.h"
#include "mapview/windows.h"
#include "platform/scripted/scripted_platform.h"
#include "tile/class_catalogue.h"
#include "tile/program.h"

namespace {

void repaint(benchmark::State& state) {
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    bm::Program program(window, dialogs, system);
    program.view.squareSize = static_cast<int>(state.range(0));
    program.view.zoom = static_cast<float>(state.range(1));
    window.openMapWindow(256 * program.view.squareSize + 20, 256 * program.view.squareSize, bm::kMapTitle);
    // A varied grid, so that neighbouring squares differ in colour.
    for (int col = 1; col <= bm::kGridSize; ++col)
        for (int row = 1; row <= bm::kGridSize; ++row) program.grid.set(col, row, (col * 7 + row * 13) % 256);

    for (auto _ : state) {
        bm::DRAW(program);
        benchmark::DoNotOptimize(window.imageCanvas.image().constBits());
    }
}
BENCHMARK(repaint)
    ->ArgNames({"size", "zoom"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 4})
    ->Args({4, 0})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond);

// Texture mode: a 16-pixel bitmap per square of the whole map, every class with a stem on file.
void textureRepaint(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bm-draw-bench";
    std::filesystem::create_directories(dir);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (const std::string& stem : bm::kTextureNames) {
        if (stem.front() == ' ') continue;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(QString::fromStdString(stem + "_4.bmp"), "BMP");
    }
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    bm::Program program(window, dialogs, system);
    program.view.squareSize = 16;
    window.openMapWindow(256 * 16 + 20, 256 * 16, bm::kMapTitle);
    for (int col = 1; col <= bm::kGridSize; ++col)
        for (int row = 1; row <= bm::kGridSize; ++row) program.grid.set(col, row, (col + row) % 142);

    for (auto _ : state) {
        bm::DRAW(program);
        benchmark::DoNotOptimize(window.imageCanvas.image().constBits());
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(textureRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
