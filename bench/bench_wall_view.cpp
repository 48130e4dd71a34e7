// A TV wall of 64 screens (an 8 x 8 grid) with 16 windows each, in the wall view facade's
// graphics view, offscreen. Three kinds of frame, each one synthetic event followed by rendering
// the viewport into an image of its size:
//   - a drag of one screen's 16 selected windows across their screen,
//   - a resize of one window by its bottom-right corner,
//   - a wheel zoom step.
// The baseline is a bare QGraphicsView over plain items that draw the same things (screen frames,
// window fills with their title bars and two pictures, the dashed grid), moved by setPos, setRect
// and scale and rendered the same way. The median frame's processor time may be at most twice the
// baseline's for each kind.
#include "BenchRatio.h"
#include "ProcessCpu.h"
#include "SyntheticMouse.h"

#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "TV-Matrix/wallview/WallViewSkin.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using UICommonMdl::VogTVWallNormalWnd;
using UICommonMdl::VogTVWallOperateWnd;
using VogGUI::StructScaleRect;

constexpr int kGrid = 8;
constexpr int kWindowsPerSide = 4;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kRatioLimit = 2.0;
const char kFrameCpu[] = "frame_cpu_ns";

// Window (row, col) of a screen, relative to the screen: a 4 x 4 group over the screen's left
// part, so that it can travel across the screen; each window a little taller than its title bar.
StructScaleRect WindowRect(int row, int col)
{
    const double left = 0.02 + col * 0.17;
    const double top = 0.01 + row * 0.245;
    return StructScaleRect(left, top, left + 0.15, top + 0.235, 1);
}

// Runs 'frame' (its argument is the frame's number) as often as the benchmark wants and keeps the
// median frame's processor time as the counter kFrameCpu.
void TimeFrames(benchmark::State &state, const std::function<void(int)> &frame)
{
    std::vector<double> times;
    int number = 0;
    for (auto _ : state) {
        const double begin = bench::ProcessCpuSeconds();
        frame(number++);
        times.push_back(bench::ProcessCpuSeconds() - begin);
    }
    if (times.empty())
        return;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters[kFrameCpu] = times[times.size() / 2] * 1e9;
}

// The wall in the facade's graphics view, shown offscreen at the image's size.
struct Wall
{
    Wall()
    {
        facade.resize(kWidth, kHeight);
        facade.SetViewMode(0);
        facade.SetRowCol(kGrid, kGrid);
        for (int row = 0; row < kGrid; ++row) {
            for (int col = 0; col < kGrid; ++col) {
                const int screen = facade.AddScreen(StructScaleRect(
                    double(col) / kGrid, double(row) / kGrid, double(col + 1) / kGrid, double(row + 1) / kGrid, 1));
                for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i)
                    facade.OpenWindow(screen, WindowRect(i / kWindowsPerSide, i % kWindowsPerSide), i);
            }
        }
        facade.show();
        QApplication::processEvents();
        view = facade.NormalView();
        image = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Render()
    {
        view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    VogTVWallOperateWnd facade;
    VogTVWallNormalWnd *view = nullptr;
    QImage image;
};

// The same things drawn by plain items of a bare view.
struct BareWall
{
    BareWall()
    {
        view.setScene(&scene);
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        const QRectF wall(QPointF(0, 0), view.viewport()->size());
        scene.setSceneRect(wall);
        QPen dashed(QColor(255, 255, 255, 50), 1);
        dashed.setDashPattern({ 5, 10, 5, 10, 5, 10 });
        for (int i = 1; i <= kGrid; ++i) {
            scene.addLine(0, i * wall.height() / kGrid, wall.width(), i * wall.height() / kGrid, dashed);
            scene.addLine(i * wall.width() / kGrid, 0, i * wall.width() / kGrid, wall.height(), dashed);
        }
        const QPixmap close = UICommonMdl::WallWindowButtonPixmap(QStringLiteral("Close.png"));
        const QPixmap max = UICommonMdl::WallWindowButtonPixmap(QStringLiteral("Max.png"));
        const QSizeF screen(wall.width() / kGrid, wall.height() / kGrid);
        for (int row = 0; row < kGrid; ++row) {
            for (int col = 0; col < kGrid; ++col) {
                auto *frame = scene.addRect(QRectF(QPointF(col * screen.width(), row * screen.height()), screen),
                    QPen(QColor(132, 147, 165), 4), Qt::NoBrush);
                for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i) {
                    const StructScaleRect r = WindowRect(i / kWindowsPerSide, i % kWindowsPerSide);
                    auto *window = new QGraphicsRectItem(
                        0, 0, screen.width() * (r.dRight - r.dLeft), screen.height() * (r.dBottom - r.dTop), frame);
                    window->setPos(
                        frame->rect().topLeft() + QPointF(screen.width() * r.dLeft, screen.height() * r.dTop));
                    window->setPen(QPen(QColor(76, 81, 87), 1));
                    window->setBrush(QColor(33, 34, 37));
                    auto *title = new QGraphicsRectItem(1, 1, window->rect().width() - 3, 23, window);
                    title->setPen(Qt::NoPen);
                    title->setBrush(QColor(102, 106, 110));
                    auto *closeButton = new QGraphicsPixmapItem(close, title);
                    closeButton->setPos(window->rect().width() - 2 - 19, 4.5);
                    auto *maxButton = new QGraphicsPixmapItem(max, title);
                    maxButton->setPos(window->rect().width() - 2 - 38, 4.5);
                    windows.push_back(window);
                }
            }
        }
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Render()
    {
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    QGraphicsScene scene;
    QGraphicsView view;
    std::vector<QGraphicsRectItem *> windows;
    QImage image;
};

// A point of a window's body just under its title bar (24 high), in the view.
QPoint BodyPoint(const QGraphicsView &view, const QGraphicsItem *window)
{
    return view.mapFromScene(window->mapToScene(QPointF(window->boundingRect().center().x(), 25.5)));
}

// Every frame must really draw the windows, or the comparison means nothing.
bool WallIsDrawn(benchmark::State &state, const QImage &image, QPoint windowPoint)
{
    if (image.pixelColor(windowPoint) == QColor(33, 34, 37))
        return true;
    state.SkipWithError("the wall's windows are not drawn");
    return false;
}

// Screen 0's windows all selected (a rubber band in multi-selection), then one of them held.
void BM_WallDragGroup(benchmark::State &state)
{
    Wall wall;
    VogTVWallOperateWnd &facade = wall.facade;
    facade.SetOperateMode(2);
    SyntheticMouse mouse(wall.view->viewport());
    const QRectF screen = wall.view->Screen(0)->geometry();
    mouse.press(QPoint(int(screen.right()) - 3, int(screen.bottom()) - 3));
    mouse.move(QPoint(2, 2));
    mouse.release(QPoint(2, 2));
    if (facade.GetSelectedWindows().size() != kWindowsPerSide * kWindowsPerSide) {
        state.SkipWithError("the band did not select the screen's windows");
        return;
    }
    wall.Render();
    const QPoint held = BodyPoint(*wall.view, wall.view->Screen(0)->Window(0));
    if (!WallIsDrawn(state, wall.image, held))
        return;
    mouse.press(held);
    // The group must really move with the pointer.
    const QPointF before = wall.view->Screen(0)->Window(5)->pos();
    mouse.move(held + QPoint(40, 0));
    if (wall.view->Screen(0)->Window(5)->pos() == before) {
        state.SkipWithError("the drag moved nothing");
        return;
    }
    TimeFrames(state, [&](int frame) {
        mouse.move(held + QPoint(frame % 2 ? 20 : 60, 0));
        wall.Render();
    });
    mouse.release(held);
}

void BM_BareDragGroup(benchmark::State &state)
{
    BareWall wall;
    wall.Render();
    std::vector<QPointF> start;
    for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i)
        start.push_back(wall.windows[i]->pos());
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, wall.windows[0])))
        return;
    TimeFrames(state, [&](int frame) {
        const QPointF travel(frame % 2 ? 20 : 60, 0);
        for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i)
            wall.windows[i]->setPos(start[i] + travel);
        wall.Render();
    });
}

void BM_WallCornerResize(benchmark::State &state)
{
    Wall wall;
    wall.Render();
    UICommonMdl::VogTVWallNormalWindow *window = wall.view->Screen(9)->Window(5);
    const QRectF bounds = window->boundingRect();
    const QPoint corner = wall.view->mapFromScene(window->mapToScene(bounds.bottomRight() - QPointF(2, 2)));
    if (!WallIsDrawn(state, wall.image, BodyPoint(*wall.view, window)))
        return;
    SyntheticMouse mouse(wall.view->viewport());
    mouse.press(corner);
    mouse.move(corner + QPoint(20, 10));
    if (window->boundingRect() == bounds) {
        state.SkipWithError("the corner resized nothing");
        return;
    }
    TimeFrames(state, [&](int frame) {
        mouse.move(corner + (frame % 2 ? QPoint(12, 6) : QPoint(30, 14)));
        wall.Render();
    });
    mouse.release(corner);
}

void BM_BareCornerResize(benchmark::State &state)
{
    BareWall wall;
    wall.Render();
    QGraphicsRectItem *window = wall.windows[9 * 16 + 5];
    auto *title = static_cast<QGraphicsRectItem *>(window->childItems().first());
    const QRectF start = window->rect();
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, window)))
        return;
    TimeFrames(state, [&](int frame) {
        const QSizeF grow = frame % 2 ? QSizeF(12, 6) : QSizeF(30, 14);
        window->setRect(QRectF(start.topLeft(), start.size() + grow));
        title->setRect(1, 1, window->rect().width() - 3, 23);
        wall.Render();
    });
}

void BM_WallWheelZoom(benchmark::State &state)
{
    Wall wall;
    wall.Render();
    if (!WallIsDrawn(state, wall.image, BodyPoint(*wall.view, wall.view->Screen(0)->Window(0))))
        return;
    SyntheticMouse mouse(wall.view->viewport());
    const QPoint centre(kWidth / 2, kHeight / 2);
    mouse.wheel(centre, 120);
    mouse.wheel(centre, -120);
    if (wall.view->transform().m11() != 1.0) {
        state.SkipWithError("the wheel did not zoom in and out");
        return;
    }
    TimeFrames(state, [&](int frame) {
        mouse.wheel(centre, frame % 2 ? -120 : 120);
        wall.Render();
    });
}

void BM_BareWheelZoom(benchmark::State &state)
{
    BareWall wall;
    wall.Render();
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, wall.windows[0])))
        return;
    TimeFrames(state, [&](int frame) {
        const double factor = frame % 2 ? 1 / 1.5 : 1.5;
        wall.view.scale(factor, factor);
        wall.Render();
    });
}

} // namespace

BENCHMARK(BM_WallDragGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDragGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallCornerResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCornerResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallWheelZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWheelZoom)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The skin beside the program gives the title buttons their pictures.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
    if (UICommonMdl::WallWindowButtonPixmap(QStringLiteral("Close.png")).isNull()) {
        std::fprintf(stderr, "No skin beside the program: build the NimbrelResources target first.\n");
        return 1;
    }
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    const struct
    {
        const char *what;
        const char *wall;
        const char *bare;
    } kinds[] = {
        { "Wall view, drag of 16 windows / bare view (median frame, CPU time)", "BM_WallDragGroup",
            "BM_BareDragGroup" },
        { "Wall view, corner resize / bare view (median frame, CPU time)", "BM_WallCornerResize",
            "BM_BareCornerResize" },
        { "Wall view, wheel zoom step / bare view (median frame, CPU time)", "BM_WallWheelZoom", "BM_BareWheelZoom" },
    };
    for (const auto &kind : kinds)
        bench::PrintRatio(
            kind.what, reporter.Counter(kind.wall, kFrameCpu), reporter.Counter(kind.bare, kFrameCpu), kRatioLimit);
    return 0;
}
