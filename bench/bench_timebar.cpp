// Painting the record time bar of a 64-pane playback view with every row in view and 1,000
// recordings a row, into an image. The baseline is the least any drawing of those recordings can
// cost: QPainter filling the same 64,000 rectangles into an image of the same size. The bar may
// take at most twice that, labels, scale and calendar included.
#include "BenchRatio.h"
#include "VideoWnd/QRecordTimeProgress.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 64;
constexpr int kIntervals = 1000;
constexpr int kWidth = 1920;
constexpr double kRatioLimit = 2.0;
// Where the bar puts a row's axis (after the number and name labels, before the scroll bar) and
// where the axis puts its recordings: the lower half of its 17 pixels.
constexpr int kAxisLeft = 125;
constexpr int kAxisWidth = kWidth - kAxisLeft - 20;

const QDateTime kDay(QDate(2024, 3, 5), QTime(0, 0));

// Recording i of a row: one a 86.4-s slot, 60 s long, shifted a little from row to row.
void Recording(int row, int i, int &begin, int &end)
{
    const int day = int(kDay.toSecsSinceEpoch());
    begin = day + int(qint64(i) * 86400 / kIntervals) + row % 20;
    end = begin + 60;
}

std::unique_ptr<QRecordTimeProgress> MakeBar()
{
    auto bar = std::make_unique<QRecordTimeProgress>();
    bar->CreateTimeAxes(kRows);
    bar->SetVisibleRows(kRows);
    bar->resize(kWidth, bar->minimumHeight());
    bar->show();
    for (int row = 0; row < kRows; ++row) {
        bar->InitTimeAxis(row, kDay, kDay.addDays(1));
        bar->InsertLevelColor(row, 0, { QColor(46, 160, 90), QColor(120, 210, 150) });
        bar->SetChannelName(row, QStringLiteral("Shop camera %1").arg(row + 1));
        for (int i = 0; i < kIntervals; ++i) {
            int begin = 0;
            int end = 0;
            Recording(row, i, begin, end);
            bar->InsertTimeInterval(row, 0, begin, end);
        }
    }
    return bar;
}

void BM_TimeBarRender(benchmark::State &state)
{
    const auto bar = MakeBar();
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    // The last row must really be drawn, recordings and all, or the comparison means nothing.
    bar->render(&image);
    const int lastRowTop = QRecordTimeProgress::kCalendarHeight + (kRows - 1) * QRecordTimeProgress::kRowHeight;
    if (image.pixelColor(kAxisLeft + 1, lastRowTop + 10) != QColor(46, 160, 90)) {
        state.SkipWithError("the last row shows no recordings");
        return;
    }
    for (auto _ : state) {
        bar->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FillRectangles(benchmark::State &state)
{
    // The same rectangles the rows hold, mapped as the axes map them.
    const int height = QRecordTimeProgress::kCalendarHeight + kRows * QRecordTimeProgress::kRowHeight + 1;
    const qint64 dayMs = qint64(86400) * 1000;
    const qint64 dayBegin = kDay.toMSecsSinceEpoch();
    std::vector<QRect> rects;
    rects.reserve(kRows * kIntervals);
    for (int row = 0; row < kRows; ++row) {
        const int top = QRecordTimeProgress::kCalendarHeight + row * QRecordTimeProgress::kRowHeight;
        for (int i = 0; i < kIntervals; ++i) {
            int begin = 0;
            int end = 0;
            Recording(row, i, begin, end);
            const int x0 = int((qint64(begin) * 1000 - dayBegin) * kAxisWidth / dayMs);
            const int x1 = int((qint64(end) * 1000 - dayBegin) * kAxisWidth / dayMs);
            rects.emplace_back(kAxisLeft + x0, top + 8, qMax(1, x1 - x0), 9);
        }
    }
    QImage image(kWidth, height, QImage::Format_ARGB32_Premultiplied);
    const QColor color(46, 160, 90);
    for (auto _ : state) {
        QPainter painter(&image);
        for (const QRect &rect : rects)
            painter.fillRect(rect, color);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_TimeBarRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectangles)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "Time bar, 64 rows of 1000 recordings / filling the rectangles (CPU time)",
        "BM_TimeBarRender", "BM_FillRectangles", kRatioLimit);
    return 0;
}
