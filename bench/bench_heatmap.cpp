// Rendering a full-HD heat map: read the snapshot, stretch, resize, median-filter, colour, blend.
// The baseline is the plainest pass that writes the same picture: one palette lookup a pixel from
// a full-size grey plane into a 1920 x 1080 picture of 4 bytes a pixel. A map is drawn once per
// request, so this is a guard against the renderer growing slow, not a frame rate: at most 25
// times the lookup pass. The renderer's time depends on the grid's content, so it is measured on a
// mostly cold grid (two hot spots) and on one with wide warm regions. The renderer and the lookup
// pass alternate in rounds on the benchmark's thread, timed by its processor time.
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"
#include "CommonModule/CBmp.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kRatioLimit = 25.0;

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

// A mostly cold grid: two hot spots on a faint noise.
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

// Wide warm regions: waves of heat over most of the grid, a busy shop's afternoon, with a
// little noise so that no region is flat.
QByteArray MakeWarmGrid(int width, int height)
{
    QByteArray grid(width * height, '\0');
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const double x = double(i) / width, y = double(j) / height;
            const double wave = std::sin(x * 9.0) * std::cos(y * 7.0) + std::sin((x + y) * 5.0);
            const int heat = 130 + static_cast<int>(wave * 55.0) + (i * 31 + j * 17) % 23;
            grid[j * width + i] = static_cast<char>(std::clamp(heat, 0, 255));
        }
    return grid;
}

enum Content
{
    Cold = 0,
    Warm = 1
};

QByteArray MakeGrid(int width, int height, int content)
{
    return content == Warm ? MakeWarmGrid(width, height) : MakeGrid(width, height);
}

// The plainest pass that writes the picture: one palette lookup a pixel.
class ColourLookup
{
public:
    ColourLookup()
        : m_grid(MakeGrid(kWidth, kHeight))
        , m_picture(static_cast<size_t>(kWidth) * kHeight * 4)
    {
        // A smooth grey plane like the renderer's filtered one.
        for (int i = 0; i < 256; ++i)
            m_palette[i] = { static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i / 2),
                static_cast<unsigned char>(i), 255 };
    }
    bool operator()()
    {
        const auto *grey = reinterpret_cast<const unsigned char *>(m_grid.constData());
        unsigned char *dst = m_picture.data();
        for (int i = 0; i < kWidth * kHeight; ++i, dst += 4)
            std::memcpy(dst, m_palette[grey[i]].data(), 4);
        benchmark::DoNotOptimize(m_picture.data());
        benchmark::ClobberMemory();
        return true;
    }

private:
    QByteArray m_grid;
    std::array<std::array<unsigned char, 4>, 256> m_palette;
    std::vector<unsigned char> m_picture;
};

void BM_HeatMapRounds(benchmark::State &state)
{
    const int gridWidth = static_cast<int>(state.range(0));
    const int gridHeight = static_cast<int>(state.range(1));
    const int content = static_cast<int>(state.range(2));
    QTemporaryDir dir;
    const QString background = WriteBackground(dir);
    if (background.isEmpty()) {
        state.SkipWithError("cannot write the background picture");
        return;
    }
    const QByteArray grid = MakeGrid(gridWidth, gridHeight, content);

    CBmp bmp;
    bmp.SetBackgroundPath(background);
    CBmp::SetGridSize(gridWidth, gridHeight);
    // The first render sizes the working buffers; a view re-rendering its map reuses them.
    QByteArray warmUp = grid;
    if (bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(warmUp.data())).isEmpty()) {
        state.SkipWithError("render failed");
        return;
    }
    ColourLookup lookup;
    lookup();
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            QByteArray work = grid; // the stretch rewrites the grid in place
            work.detach();
            const bool rendered = !bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(work.data())).isEmpty();
            benchmark::DoNotOptimize(bmp.GetImageData());
            return rendered;
        },
        lookup);
}

} // namespace

// Rounds of about a tenth of a second each.
BENCHMARK(BM_HeatMapRounds)
    ->Args({ 64, 36, Cold })
    ->Args({ 192, 108, Cold })
    ->Args({ 64, 36, Warm })
    ->Args({ 192, 108, Warm })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    const struct
    {
        const char *args;
        const char *grid;
    } grids[] = { { "64/36/0", "64 x 36, mostly cold" }, { "192/108/0", "192 x 108, mostly cold" },
        { "64/36/1", "64 x 36, wide warm regions" }, { "192/108/1", "192 x 108, wide warm regions" } };
    for (const auto &grid : grids) {
        const std::string what = std::string("Heat map / colour lookup (CPU time, alternating rounds), grid ") + grid.grid;
        bench::PrintRoundsRatio(
            reporter, what.c_str(), std::string("BM_HeatMapRounds/") + grid.args, kRatioLimit);
    }
    return 0;
}
