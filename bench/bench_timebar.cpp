// Painting the record time bar of a 64-pane playback view with every row in view and 1,000
// recordings a row, into an image, with the skin the client loads. The baseline paints the same
// rows with QPainter alone, as the bar's widgets paint them today: the bar's background; each row's
// number and channel name; its axis's strip, the strip's scale (ticks and hour texts, drawn once
// beforehand, as each axis keeps its own) and the recordings, each mapped to pixels as the axis
// maps it, neighbours that meet joined into one rectangle, filled in the lower part of the strip;
// and the play indicator. Before anything is timed, the baseline's recordings must cover the
// bar's pixels, pixel for pixel. The two alternate in rounds on the thread's processor time, the
// process kept to one processor. The calendar row and the scroll bar are the bar's alone.
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 64;
constexpr int kIntervals = 1000;
constexpr int kWidth = 1920;
constexpr double kRatioLimit = 3.0;
// Where the bar puts a row's labels and axis (the axis after them, before the scroll bar's room)
// and where the axis puts its recordings: below its 10-pixel scale, to the strip's foot.
constexpr int kNumberWidth = 20;
constexpr int kNameWidth = 100;
constexpr int kLabelHeight = 16;
constexpr int kAxisLeft = kNumberWidth + kNameWidth + 5;
constexpr int kAxisWidth = kWidth - kAxisLeft - 20;
constexpr int kStrip = QRecordTimeProgress::kRowHeight;
constexpr int kScaleHeight = 10;
// The skin's and the axis's colours.
const QColor kBackground(43, 45, 49);
const QColor kLabelText(200, 204, 210);
const QColor kTick(120, 124, 130);
const QColor kTickText(170, 174, 180);
const QColor kIndicator(255, 190, 0);
const QColor kRecorded(46, 160, 90);

const QDateTime kDay(QDate(2024, 3, 5), QTime(0, 0));

// Recording i of a row: one a 86.4-s slot, 60 s long, shifted a little from row to row.
void Recording(int row, int i, int &begin, int &end)
{
    const int day = int(kDay.toSecsSinceEpoch());
    begin = day + int(qint64(i) * 86400 / kIntervals) + row % 20;
    end = begin + 60;
}

QString ChannelName(int row) { return QStringLiteral("Shop camera %1").arg(row + 1); }

int RowTop(int row) { return QRecordTimeProgress::kCalendarHeight + row * kStrip; }

std::unique_ptr<QRecordTimeProgress> MakeBar()
{
    auto bar = std::make_unique<QRecordTimeProgress>();
    bar->CreateTimeAxes(kRows);
    bar->SetVisibleRows(kRows);
    bar->resize(kWidth, bar->minimumHeight());
    bar->show();
    for (int row = 0; row < kRows; ++row) {
        bar->InitTimeAxis(row, kDay, kDay.addDays(1));
        bar->InsertLevelColor(row, 0, { kRecorded, QColor(120, 210, 150) });
        bar->SetChannelName(row, ChannelName(row));
        for (int i = 0; i < kIntervals; ++i) {
            int begin = 0;
            int end = 0;
            Recording(row, i, begin, end);
            bar->InsertTimeInterval(row, 0, begin, end);
        }
    }
    return bar;
}

// The same rows painted bare.
class BareRows
{
public:
    explicit BareRows(const QSize &size)
        : m_image(size, QImage::Format_ARGB32_Premultiplied)
        , m_scale(kAxisWidth, kStrip)
        , m_recordings(kRows)
    {
        const qint64 dayBegin = kDay.toMSecsSinceEpoch();
        for (int row = 0; row < kRows; ++row) {
            m_names << ChannelName(row);
            for (int i = 0; i < kIntervals; ++i) {
                int begin = 0;
                int end = 0;
                Recording(row, i, begin, end);
                m_recordings[row].push_back({ qint64(begin) * 1000 - dayBegin, qint64(end) * 1000 - dayBegin });
            }
        }
        m_font.setPixelSize(10);
        // The axis's scale at its width: a tick every 5 minutes, an hour text every 30.
        m_scale.fill(Qt::transparent);
        QPainter painter(&m_scale);
        QFont font = painter.font();
        font.setPixelSize(kScaleHeight - 1);
        painter.setFont(font);
        for (int minute = 0; minute < 24 * 60; minute += 5) {
            const int x = int(qint64(minute) * kAxisWidth / (24 * 60));
            const bool labelled = minute % 30 == 0;
            painter.setPen(kTick);
            painter.drawLine(x, 0, x, labelled ? kScaleHeight - 1 : kScaleHeight / 3);
            if (labelled) {
                painter.setPen(kTickText);
                painter.drawText(x + 2, 0, 36, kScaleHeight, Qt::AlignLeft | Qt::AlignVCenter,
                    QTime(minute / 60, minute % 60).toString(QStringLiteral("HH:mm")));
            }
        }
    }

    void Paint()
    {
        constexpr qint64 span = qint64(86400) * 1000;
        QPainter painter(&m_image);
        painter.fillRect(m_image.rect(), kBackground);
        painter.setFont(m_font);
        painter.setPen(kLabelText);
        for (int row = 0; row < kRows; ++row) {
            const int top = RowTop(row);
            painter.drawText(QRect(0, top, kNumberWidth, kLabelHeight), Qt::AlignCenter, QString::number(row + 1));
            painter.drawText(
                QRect(kNumberWidth, top, kNameWidth, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter, m_names[row]);
            painter.fillRect(QRect(kAxisLeft, top, kAxisWidth, kStrip), kBackground);
            painter.drawPixmap(kAxisLeft, top, m_scale);
            int left = INT_MIN;
            int right = INT_MIN;
            const auto fill = [&] {
                if (right > left)
                    painter.fillRect(
                        QRect(kAxisLeft + left, top + kScaleHeight, right - left, kStrip - kScaleHeight), kRecorded);
            };
            for (const Span &recording : m_recordings[row]) {
                const int x0 = int(recording.begin * kAxisWidth / span);
                const int x1 = qMax(x0 + 1, int((recording.end * kAxisWidth + span - 1) / span));
                if (x0 <= right) {
                    right = qMax(right, x1);
                    continue;
                }
                fill();
                left = x0;
                right = x1;
            }
            fill();
            // The indicator at the day's begin: the part of its 2 pixels inside the axis.
            painter.fillRect(QRect(kAxisLeft, top, 1, kStrip), kIndicator);
        }
    }

    const QImage &Image() const { return m_image; }

private:
    struct Span
    {
        qint64 begin;
        qint64 end;
    };
    QImage m_image;
    QPixmap m_scale;
    QFont m_font;
    QStringList m_names;
    std::vector<std::vector<Span>> m_recordings;
};

// The first pixel of an axis strip whose recordings differ between the two pictures, or -1.
int FirstDifference(const QImage &bar, const QImage &bare, int row)
{
    const int top = RowTop(row);
    for (int y = top; y < top + kStrip; ++y) {
        for (int x = kAxisLeft + 1; x < kAxisLeft + kAxisWidth; ++x) {
            if ((bar.pixelColor(x, y) == kRecorded) != (bare.pixelColor(x, y) == kRecorded))
                return (y - top) * kAxisWidth + x - kAxisLeft;
        }
    }
    return -1;
}

void BM_TimeBarRounds(benchmark::State &state)
{
    const auto bar = MakeBar();
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    BareRows bare(bar->size());
    bar->render(&image);
    bare.Paint();
    for (int row : { 0, kRows - 1 }) {
        const int at = FirstDifference(image, bare.Image(), row);
        if (at >= 0) {
            const std::string what = "the baseline's recordings of row " + std::to_string(row + 1)
                + " are not where the bar draws them (from pixel " + std::to_string(at % kAxisWidth) + " of line "
                + std::to_string(at / kAxisWidth) + " of the strip)";
            return state.SkipWithError(what.c_str());
        }
    }
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            bar->render(&image);
            benchmark::DoNotOptimize(image.constBits());
            return true;
        },
        [&] {
            bare.Paint();
            benchmark::DoNotOptimize(bare.Image().constBits());
            return true;
        });
}

// Rounds of a few milliseconds; enough that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_TimeBarRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The skin beside the program, as the client loads it: the bar's colours and its labels' font.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
    if (!QFile::exists(QStringLiteral("Skin/NimbrelBase/QRecordTimeProgress.qss"))) {
        std::fprintf(stderr, "No skin beside the program: build the NimbrelResources target first.\n");
        return 1;
    }
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the bar and its baseline may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(reporter,
        "Time bar, 64 rows of 1000 recordings / the same rows painted bare (CPU time, alternating rounds)",
        "BM_TimeBarRounds", kRatioLimit);
    return 0;
}
