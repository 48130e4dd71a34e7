// A full-HD heat map as a user asks for it, against FFmpeg's own 15 x 15 median filter
// (libavfilter's "median", radius 7, on one thread) over the same grid enlarged to the same
// 1920 x 1080 grey frame. The median is the renderer's costliest stage, and the reference a reader
// can place: a frame costs it 90-115 ms here.
// - The whole render (read the snapshot, stretch, resize, median-filter, colour, blend), within
//   0.4 times that median: it reads 0.17x-0.20x, so a renderer that doubled its cost fails, while
//   a busy machine, which slows both sides of a round alike, does not.
// - A user's whole request (the render, the picture written as BMP, read back and saved as JPEG,
//   and the JPEG as Base64 text for the page), as the fish-eye snapshot composes its answer,
//   within 0.8 times the median alone: it reads 0.39x-0.50x, and a request that cost as much as
//   that one median of its picture would be slow for what it does.
// Each prints its pictures a second at 1920 x 1080 beside the median's. The renderer's time
// depends on the grid's content, so both run on a mostly cold grid (two hot spots) and on one with
// wide warm regions, of two sizes. The two sides alternate in rounds on the benchmark's thread,
// timed by its processor time (the files' system time included), the process kept to one
// processor. The request writes its passing files where the client writes them, in the folder
// "FishEyePicture" beside the program; the benchmark removes that folder again when it made it.
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "CommonModule/CBmp.h"
#include "ProcessCpu.h"
#include "VideoWnd/QFishEyeSnapShot.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kRenderLimit = 0.4;
constexpr double kRequestLimit = 0.8;
const char kDevice[] = "BENCH";

// A noisy picture, so every stage does real work.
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
QByteArray MakeColdGrid(int width, int height)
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
    return content == Warm ? MakeWarmGrid(width, height) : MakeColdGrid(width, height);
}

// The grid as the frame the median filters: spread over 0..255 and enlarged smoothly to the
// picture.
QImage GreyFrame(const QByteArray &grid, int width, int height)
{
    const auto [low, high] = std::minmax_element(grid.begin(), grid.end(),
        [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    const int min = static_cast<unsigned char>(*low), range = std::max(1, static_cast<unsigned char>(*high) - min);
    QImage small(width, height, QImage::Format_Grayscale8);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            small.scanLine(j)[i]
                = static_cast<uchar>((static_cast<unsigned char>(grid[j * width + i]) - min) * 255 / range);
    return small.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// libavfilter's median of radius 7 (15 x 15) on a grey frame, its graph on one thread: a buffer
// source, the filter and a buffer sink, set up once; each call filters the frame once.
class FFmpegMedian
{
public:
    explicit FFmpegMedian(const QImage &frame)
    {
        m_graph = avfilter_graph_alloc();
        if (!m_graph)
            return;
        m_graph->nb_threads = 1;
        char source[128];
        std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1",
            frame.width(), frame.height(), int(AV_PIX_FMT_GRAY8));
        AVFilterContext *median = nullptr;
        const bool made
            = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", source, nullptr, m_graph)
                >= 0
            && avfilter_graph_create_filter(
                   &median, avfilter_get_by_name("median"), "median", "radius=7", nullptr, m_graph)
                >= 0
            && avfilter_graph_create_filter(
                   &m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, m_graph)
                >= 0;
        if (!made || avfilter_link(m_source, 0, median, 0) < 0 || avfilter_link(median, 0, m_sink, 0) < 0
            || avfilter_graph_config(m_graph, nullptr) < 0)
            return;
        m_in = av_frame_alloc();
        m_out = av_frame_alloc();
        if (!m_in || !m_out)
            return;
        m_in->format = AV_PIX_FMT_GRAY8;
        m_in->width = frame.width();
        m_in->height = frame.height();
        if (av_frame_get_buffer(m_in, 0) < 0)
            return;
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(m_in->data[0] + y * m_in->linesize[0], frame.constScanLine(y), size_t(frame.width()));
        m_ready = true;
    }
    FFmpegMedian(const FFmpegMedian &) = delete;
    FFmpegMedian &operator=(const FFmpegMedian &) = delete;
    ~FFmpegMedian()
    {
        av_frame_free(&m_out);
        av_frame_free(&m_in);
        avfilter_graph_free(&m_graph);
    }
    bool Ready() const { return m_ready; }
    // Filters the frame; false when FFmpeg gave no filtered frame of the picture's size.
    bool operator()()
    {
        m_in->pts = m_pts++;
        if (av_buffersrc_add_frame_flags(m_source, m_in, AV_BUFFERSRC_FLAG_KEEP_REF) < 0
            || av_buffersink_get_frame(m_sink, m_out) < 0)
            return false;
        const bool whole = m_out->width == kWidth && m_out->height == kHeight && m_out->format == AV_PIX_FMT_GRAY8;
        benchmark::DoNotOptimize(m_out->data[0]);
        av_frame_unref(m_out);
        return whole;
    }

private:
    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_sink = nullptr;
    AVFrame *m_in = nullptr;
    AVFrame *m_out = nullptr;
    int64_t m_pts = 0;
    bool m_ready = false;
};

// What a benchmark's arguments give: the grid (width, height, content), the background picture
// and FFmpeg's median of the same grid's frame.
struct Setup
{
    QTemporaryDir dir;
    QString background;
    QByteArray grid;
    int width = 0;
    int height = 0;
    FFmpegMedian median;

    explicit Setup(const benchmark::State &state)
        : background(WriteBackground(dir))
        , grid(MakeGrid(int(state.range(0)), int(state.range(1)), int(state.range(2))))
        , width(int(state.range(0)))
        , height(int(state.range(1)))
        , median(GreyFrame(grid, width, height))
    {
    }
    // False, with the benchmark ended by the error, when a part is missing.
    bool Ready(benchmark::State &state)
    {
        if (background.isEmpty())
            state.SkipWithError("cannot write the background picture");
        else if (!median.Ready() || !median())
            state.SkipWithError("FFmpeg's median filter cannot be set up");
        return !state.error_occurred();
    }
    // The side against the median, in alternating rounds.
    template <class Side> void Rounds(benchmark::State &state, Side side)
    {
        bench::AlternatingRounds(state, bench::ThreadCpuSeconds, side, [this] { return median(); });
    }
};

// The renderer: the whole render of the grid over the snapshot, as a view renders its map again.
void BM_RenderRounds(benchmark::State &state)
{
    Setup setup(state);
    if (!setup.Ready(state))
        return;
    CBmp bmp;
    bmp.SetBackgroundPath(setup.background);
    CBmp::SetGridSize(setup.width, setup.height);
    const auto render = [&] {
        QByteArray work = setup.grid; // the stretch rewrites the grid in place
        work.detach();
        const bool rendered = !bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(work.data())).isEmpty();
        benchmark::DoNotOptimize(bmp.GetImageData());
        return rendered && bmp.GetWidth() == kWidth && bmp.GetHeight() == kHeight;
    };
    // The first render sizes the working buffers; a view re-rendering its map reuses them.
    if (!render())
        return state.SkipWithError("render failed");
    setup.Rounds(state, render);
}

// A user's request: the fish-eye snapshot's answer, from the page's grid to the JPEG's text.
void BM_RequestRounds(benchmark::State &state)
{
    Setup setup(state);
    if (!setup.Ready(state))
        return;
    QFishEyeSnapShot snapshot(nullptr, nullptr, nullptr);
    HeatPicParam request;
    request.width = setup.width;
    request.height = setup.height;
    request.heatData = setup.grid;
    request.dataLength = setup.grid.size();
    request.deviceId = QString::fromLatin1(kDevice);
    snapshot.SetHeatPicParam(request);
    const auto answer = [&] {
        const QString text = snapshot.ComposeHeatMap(setup.background);
        benchmark::DoNotOptimize(text.constData());
        return !text.isEmpty();
    };
    // The answer is the picture: a JPEG of the snapshot's size.
    const QImage picture
        = QImage::fromData(QByteArray::fromBase64(snapshot.ComposeHeatMap(setup.background).toLatin1()), "JPG");
    if (picture.size() != QSize(kWidth, kHeight))
        return state.SkipWithError("the request gave no picture of the snapshot's size");
    setup.Rounds(state, answer);
}

#define HEAT_MAP_GRIDS                                                                                                 \
    Args({ 64, 36, Cold })                                                                                             \
        ->Args({ 192, 108, Cold })                                                                                     \
        ->Args({ 64, 36, Warm })                                                                                       \
        ->Args({ 192, 108, Warm })                                                                                     \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()

// Rounds of about a tenth of a second each.
BENCHMARK(BM_RenderRounds)->HEAT_MAP_GRIDS->Iterations(25);
BENCHMARK(BM_RequestRounds)->HEAT_MAP_GRIDS->Iterations(25);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the two sides of a round may meet different cores.\n");
    // Where the request writes its passing BMP and JPEG, as beside the client's program.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/FishEyePicture");
    const bool madeFolder = !QDir(folder).exists() && QDir().mkpath(folder);
    bench::RatioReporter reporter;
    const bool ran = bench::RunBenchmarks(&argc, argv, reporter);
    if (madeFolder)
        QDir(folder).removeRecursively();
    if (!ran)
        return 1;
    const struct
    {
        const char *args;
        const char *grid;
    } grids[] = { { "64/36/0", "64 x 36, mostly cold" }, { "192/108/0", "192 x 108, mostly cold" },
        { "64/36/1", "64 x 36, wide warm regions" }, { "192/108/1", "192 x 108, wide warm regions" } };
    const auto perSecond = [](double ms) { return ms > 0 ? 1e3 / ms : 0.0; };
    for (const auto &grid : grids) {
        const std::string render = std::string("BM_RenderRounds/") + grid.args;
        const std::string request = std::string("BM_RequestRounds/") + grid.args;
        bench::PrintRoundsRatio(reporter,
            (std::string("Heat map render / FFmpeg's 15 x 15 median (CPU time, alternating rounds), grid ") + grid.grid)
                .c_str(),
            render, kRenderLimit);
        bench::PrintRoundsRatio(reporter,
            (std::string("Heat map request (render, BMP, JPEG, Base64) / FFmpeg's 15 x 15 median, grid ") + grid.grid)
                .c_str(),
            request, kRequestLimit);
        const double renderMs = reporter.Counter(render, "measured_ms");
        const double requestMs = reporter.Counter(request, "measured_ms");
        const double medianMs = reporter.Counter(render, "baseline_ms");
        if (renderMs > 0 && requestMs > 0 && medianMs > 0)
            std::printf("  pictures a second at 1920 x 1080: render %.0f, request %.0f, FFmpeg's median alone %.1f\n",
                perSecond(renderMs), perSecond(requestMs), perSecond(medianMs));
    }
    return 0;
}
