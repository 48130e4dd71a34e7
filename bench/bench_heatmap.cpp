// Rendering a full-HD heat map: read the snapshot, stretch, resize, median-filter, colour, blend.
// The baseline is the plainest pass that writes the same picture: one palette lookup a pixel from
// a full-size grey plane into a 1920 x 1080 picture of 4 bytes a pixel. The renderer has to keep
// up with 60 frames a second on one core.
#include "BenchRatio.h"
#include "CommonModule/CBmp.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFramesPerSecond = 60;
// A frame in 1/60 s is about 30 times the colour-lookup pass on the machines we measure on.
constexpr double kRatioLimit = 30.0;

// A noisy picture and a grid with a couple of hot spots, so every stage does real work.
QString WriteBackground(const QTemporaryDir &dir)
{
    const int stride = CBmp::RowStride(kWidth, 24);
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * kHeight);
    uint32_t state = 12345;
    for (auto &byte : pixels) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    const QString path = QDir(dir.path()).filePath("background.bmp");
    if (!CBmp::WriteBmp(path.toLocal8Bit().constData(), pixels.data(), kWidth, kHeight, 24))
        return QString();
    return path;
}

QByteArray MakeGrid(int width, int height)
{
    QByteArray grid(width * height, '\0');
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const int d1 = (i - width / 3) * (i - width / 3) + (j - height / 2) * (j - height / 2);
            const int d2 = (i - 3 * width / 4) * (i - 3 * width / 4) + (j - height / 4) * (j - height / 4);
            const int heat = 250 - d1 / 2 > 140 - d2 ? 250 - d1 / 2 : 140 - d2;
            grid[j * width + i] = static_cast<char>(heat < 10 ? 10 + (i * 7 + j * 13) % 20 : heat);
        }
    return grid;
}

void BM_RenderHeatMap(benchmark::State &state)
{
    const int gridWidth = static_cast<int>(state.range(0));
    const int gridHeight = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    const QString background = WriteBackground(dir);
    if (background.isEmpty()) {
        state.SkipWithError("cannot write the background picture");
        return;
    }
    const QByteArray grid = MakeGrid(gridWidth, gridHeight);

    CBmp bmp;
    bmp.SetBackgroundPath(background);
    CBmp::SetGridSize(gridWidth, gridHeight);
    // The first render sizes the working buffers; a view re-rendering its map reuses them.
    QByteArray warmUp = grid;
    if (bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(warmUp.data())).isEmpty()) {
        state.SkipWithError("render failed");
        return;
    }
    for (auto _ : state) {
        QByteArray work = grid; // the stretch rewrites the grid in place
        work.detach();
        const QString result = bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(work.data()));
        if (result.isEmpty()) {
            state.SkipWithError("render failed");
            return;
        }
        benchmark::DoNotOptimize(bmp.GetImageData());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ColourLookup(benchmark::State &state)
{
    // A smooth grey plane like the renderer's filtered one.
    const QByteArray grid = MakeGrid(kWidth, kHeight);
    const auto *grey = reinterpret_cast<const unsigned char *>(grid.constData());
    std::array<std::array<unsigned char, 4>, 256> palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = { static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i / 2),
            static_cast<unsigned char>(i), 255 };
    std::vector<unsigned char> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        unsigned char *dst = picture.data();
        for (int i = 0; i < kWidth * kHeight; ++i, dst += 4)
            std::memcpy(dst, palette[grey[i]].data(), 4);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_RenderHeatMap)->Args({ 64, 36 })->Args({ 192, 108 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourLookup)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *grid : { "64/36", "192/108" }) {
        const std::string what = std::string("Heat map / colour lookup (CPU time), grid ") + grid;
        bench::PrintRatio(
            reporter, what.c_str(), std::string("BM_RenderHeatMap/") + grid, "BM_ColourLookup", kRatioLimit);
        const double nanoseconds = reporter.Nanoseconds(std::string("BM_RenderHeatMap/") + grid);
        if (nanoseconds > 0)
            std::printf("Heat map frames a second (CPU time), grid %s: %.1f (at least %.0f)\n", grid, 1e9 / nanoseconds,
                kFramesPerSecond);
    }
    return 0;
}
