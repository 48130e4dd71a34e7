// A TV wall of 64 screens (an 8 x 8 grid) with 16 windows each, in the wall view facade's
// graphics view, offscreen. Three kinds of frame, each one synthetic event followed by rendering
// the viewport into an image of its size:
//   - a drag of one screen's 16 selected windows across their screen,
//   - a resize of one window by its bottom-right corner,
//   - a wheel zoom step.
// The baseline is a bare QGraphicsView over plain items that draw the same things (screen frames,
// window fills with their title bars and two pictures, the dashed grid, and the marks of the
// selected windows and of the screen that holds them), moved by setPos, setRect and scale and
// rendered the same way.
//
// The same wall in the facade's multi-document view (view mode 1): a wheel zoom step and a pan
// frame from the overview map, each one synthetic event followed by rendering the facade into an
// image. The baseline is the same frameless sub-windows (a title bar with three buttons each) in
// bare multi-document areas, moved by setGeometry and rendered the same way.
//
// Each kind's wall and baseline are both set up and draw a frame each in alternating rounds, on the
// process's processor time, the process kept to one processor; a frame may cost at most twice the
// baseline's.
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"
#include "SyntheticMouse.h"

#include "TV-Matrix/wallview/VogTVWallDisplayEagleEye.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "TV-Matrix/wallview/WallViewSkin.h"
#include "UICommonModule/SkinFiles.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// Window (row, col) of a screen, relative to the screen: a 4 x 4 group over the screen's left
// part, so that it can travel across the screen; each window a little taller than its title bar.
StructScaleRect WindowRect(int row, int col)
{
    const double left = 0.02 + col * 0.17;
    const double top = 0.01 + row * 0.245;
    return StructScaleRect(left, top, left + 0.15, top + 0.235, 1);
}

// One side of a kind of frame sets itself up (ending the benchmark with an error when it cannot)
// and hands 'run' its frame, which draws one frame a call (its argument the frame's number).
using Frame = std::function<void(int)>;
using Run = std::function<void(const Frame &)>;
using Side = void (*)(benchmark::State &, const Run &);

// The wall's side and the bare side of a kind, both set up, in alternating rounds of one frame each
// on the process's processor time.
void FrameRounds(benchmark::State &state, Side wall, Side bare)
{
    wall(state, [&](const Frame &wallFrame) {
        bare(state, [&](const Frame &bareFrame) {
            int wallFrames = 0;
            int bareFrames = 0;
            bench::AlternatingRounds(
                state, bench::ProcessCpuSeconds,
                [&] {
                    wallFrame(wallFrames++);
                    return true;
                },
                [&] {
                    bareFrame(bareFrames++);
                    return true;
                });
        });
    });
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

// What a selected window draws over its body: a frame inside its border and three grip strokes
// in its bottom-right corner, drawn smooth.
class SelectionMark : public QGraphicsItem
{
public:
    explicit SelectionMark(QGraphicsRectItem *window)
        : QGraphicsItem(window)
        , m_window(window)
    {
        setZValue(-1); // under the title bar, as the window paints it
    }
    // After the window's rectangle changed.
    void Follow() { prepareGeometryChange(); }
    QRectF boundingRect() const override { return m_window->rect(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF bounds = m_window->rect();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(219, 221, 225), 2));
        painter->drawRect(bounds.adjusted(1, 1, -3, -3));
        const int right = int(bounds.right());
        const int bottom = int(bounds.bottom());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::white);
        for (int i = 0; i < 3; ++i)
            painter->drawLine(QPoint(right - 1, bottom + 2 * i - 6), QPoint(right + 2 * i - 6, bottom - 1));
        painter->restore();
    }

private:
    QGraphicsRectItem *const m_window;
};

// A window's title bar and its buttons, laid out from the bar's right end; a button the bar has
// no room for is hidden, as the view's title bars hide it.
void PlaceTitle(const QGraphicsRectItem *window, QGraphicsRectItem *title)
{
    title->setRect(1, 1, window->rect().width() - 3, 23);
    const QRectF bar = title->rect();
    double x = bar.right();
    for (QGraphicsItem *button : title->childItems()) {
        const QSizeF size = button->boundingRect().size();
        x -= size.width() + 3;
        const QPointF at(x, bar.top() + (bar.height() - size.height()) / 2);
        button->setPos(at);
        button->setVisible(bar.contains(QRectF(at, size)));
    }
}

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
                    auto *title = new QGraphicsRectItem(window);
                    title->setPen(Qt::NoPen);
                    title->setBrush(QColor(102, 106, 110));
                    new QGraphicsPixmapItem(close, title);
                    new QGraphicsPixmapItem(max, title);
                    PlaceTitle(window, title);
                    windows.push_back(window);
                    titles.push_back(title);
                }
                screens.push_back(frame);
            }
        }
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Marks the windows selected and their screen as the one that holds the selection.
    std::vector<SelectionMark *> Select(int screen, const std::vector<int> &selected)
    {
        auto *held = new QGraphicsRectItem(screens[screen]->rect().adjusted(0, 0, -1, -1), screens[screen]);
        held->setPen(QPen(QColor(219, 221, 225), 1));
        std::vector<SelectionMark *> marks;
        for (int window : selected)
            marks.push_back(new SelectionMark(windows[screen * kWindowsPerSide * kWindowsPerSide + window]));
        return marks;
    }

    void Render()
    {
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    QGraphicsScene scene;
    QGraphicsView view;
    std::vector<QGraphicsRectItem *> screens;
    std::vector<QGraphicsRectItem *> windows;
    std::vector<QGraphicsRectItem *> titles;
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
void WallDragGroup(benchmark::State &state, const Run &run)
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
    run([&](int frame) {
        mouse.move(held + QPoint(frame % 2 ? 20 : 60, 0));
        wall.Render();
    });
    mouse.release(held);
}

void BareDragGroup(benchmark::State &state, const Run &run)
{
    BareWall wall;
    std::vector<QPointF> start;
    std::vector<int> group;
    for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i) {
        start.push_back(wall.windows[i]->pos());
        group.push_back(i);
    }
    wall.Select(0, group);
    wall.Render();
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, wall.windows[0])))
        return;
    run([&](int frame) {
        const QPointF travel(frame % 2 ? 20 : 60, 0);
        for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i)
            wall.windows[i]->setPos(start[i] + travel);
        wall.Render();
    });
}

void WallCornerResize(benchmark::State &state, const Run &run)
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
    run([&](int frame) {
        mouse.move(corner + (frame % 2 ? QPoint(12, 6) : QPoint(30, 14)));
        wall.Render();
    });
    mouse.release(corner);
}

void BareCornerResize(benchmark::State &state, const Run &run)
{
    BareWall wall;
    // The window held by its corner is selected, and its screen holds it.
    SelectionMark *mark = wall.Select(9, { 5 }).front();
    wall.Render();
    QGraphicsRectItem *window = wall.windows[9 * 16 + 5];
    const QRectF start = window->rect();
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, window)))
        return;
    run([&](int frame) {
        const QSizeF grow = frame % 2 ? QSizeF(12, 6) : QSizeF(30, 14);
        window->setRect(QRectF(start.topLeft(), start.size() + grow));
        PlaceTitle(window, wall.titles[9 * 16 + 5]);
        mark->Follow();
        wall.Render();
    });
}

void WallWheelZoom(benchmark::State &state, const Run &run)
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
    run([&](int frame) {
        mouse.wheel(centre, frame % 2 ? -120 : 120);
        wall.Render();
    });
}

void BareWheelZoom(benchmark::State &state, const Run &run)
{
    BareWall wall;
    wall.Render();
    if (!WallIsDrawn(state, wall.image, BodyPoint(wall.view, wall.windows[0])))
        return;
    run([&](int frame) {
        const double factor = frame % 2 ? 1 / 1.5 : 1.5;
        wall.view.scale(factor, factor);
        wall.Render();
    });
}

// The wall in the facade's multi-document view, shown offscreen at the image's size.
struct DisplayWall
{
    DisplayWall()
    {
        facade.resize(kWidth, kHeight);
        facade.SetViewMode(1);
        facade.SetRowCol(kGrid, kGrid);
        // Numbered windows show their title bars, as the baseline's do.
        facade.SetShowNum(true);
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
        image = QImage(facade.size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Render()
    {
        facade.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    VogTVWallOperateWnd facade;
    QImage image;
};

// The same sub-windows in bare multi-document areas on a plain widget that is zoomed and panned
// by setGeometry; the areas and their windows follow by setGeometry in its resize handler. The
// widget lies in a host with the facade's style sheet, so that both draw their buttons and labels
// through the same style.
class BareMdiWall : public QWidget
{
public:
    explicit BareMdiWall(QWidget *parent)
        : QWidget(parent)
    {
        QWidget sheetHolder;
        UICommonMdl::LoadStyleSheet(
            &sheetHolder, QStringLiteral("TVWallOperateWnd"), QStringLiteral("VogTVWallDisplayTitleItem.css"));
        const QString titleSheet = sheetHolder.styleSheet();
        for (int cell = 0; cell < kGrid * kGrid; ++cell) {
            auto *area = new QMdiArea(this);
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setBackground(QColor(33, 34, 37));
            for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i) {
                auto *window = new QMdiSubWindow(nullptr, Qt::FramelessWindowHint);
                window->setAutoFillBackground(true);
                window->setPalette(QPalette(QColor(33, 34, 37)));
                auto *title = new QWidget(window);
                title->setAutoFillBackground(true);
                title->setPalette(QPalette(QColor(102, 106, 110)));
                auto *layout = new QHBoxLayout(title);
                layout->setContentsMargins(8, 0, 4, 0);
                layout->addWidget(new QLabel(QStringLiteral("Window %1").arg(i + 1), title), 1);
                for (const char *name : { "pWindowSelfAdaptionBtn", "pWindowMaxBtn", "pWindowCloseBtn" }) {
                    auto *button = new QToolButton(title);
                    button->setObjectName(QLatin1String(name));
                    layout->addWidget(button);
                }
                // The title bar's sheet of the view's windows, read once for all.
                title->setStyleSheet(titleSheet);
                title->setGeometry(2, 2, 100, 24);
                area->addSubWindow(window, Qt::FramelessWindowHint);
                window->show();
                titles.push_back(title);
                windows.push_back(window);
            }
            areas.push_back(area);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const double cellWidth = double(width()) / kGrid;
        const double cellHeight = double(height()) / kGrid;
        for (int cell = 0; cell < kGrid * kGrid; ++cell) {
            const int row = cell / kGrid;
            const int col = cell % kGrid;
            const QRect screen(int(col * cellWidth), int(row * cellHeight), int(cellWidth) - 4, int(cellHeight) - 4);
            areas[cell]->setGeometry(screen);
            for (int i = 0; i < kWindowsPerSide * kWindowsPerSide; ++i) {
                const StructScaleRect r = WindowRect(i / kWindowsPerSide, i % kWindowsPerSide);
                QMdiSubWindow *window = windows[cell * kWindowsPerSide * kWindowsPerSide + i];
                window->setGeometry(int(screen.width() * r.dLeft + 0.5), int(screen.height() * r.dTop + 0.5),
                    int(screen.width() * (r.dRight - r.dLeft) + 0.5),
                    int(screen.height() * (r.dBottom - r.dTop) + 0.5));
                titles[cell * kWindowsPerSide * kWindowsPerSide + i]->setGeometry(2, 2, window->width() - 4, 24);
            }
        }
    }

private:
    std::vector<QMdiArea *> areas;
    std::vector<QMdiSubWindow *> windows;
    std::vector<QWidget *> titles;
};

struct BareMdi
{
    BareMdi()
        : wall(&host)
    {
        // Under the facade's style sheet, as the view's windows are.
        UICommonMdl::LoadStyleSheet(
            &host, QStringLiteral("TV-Matrix/TVWallOperateWnd"), QStringLiteral("VogTVWallOperateWnd.css"));
        host.resize(kWidth, kHeight);
        wall.setGeometry(0, 0, kWidth, kHeight);
        host.show();
        QApplication::processEvents();
        image = QImage(host.size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Render()
    {
        host.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    QWidget host;
    BareMdiWall wall;
    QImage image;
};

// Every frame must really draw the windows: the first window's body, under its title bar.
bool DisplayIsDrawn(benchmark::State &state, const QImage &image, const QWidget *window, const QWidget *top)
{
    const QPoint body = window->mapTo(top, QPoint(window->width() / 2, 28));
    if (image.rect().contains(body) && image.pixelColor(body) == QColor(33, 34, 37))
        return true;
    state.SkipWithError("the multi-document wall's windows are not drawn");
    return false;
}

void DisplayWheelZoom(benchmark::State &state, const Run &run)
{
    DisplayWall wall;
    UICommonMdl::VogTVWallDisplayWnd *view = wall.facade.DisplayView();
    wall.Render();
    if (!DisplayIsDrawn(state, wall.image, view->Window(0, 0), &wall.facade))
        return;
    SyntheticMouse mouse(view);
    const QPoint centre(kWidth / 2, kHeight / 2);
    mouse.wheel(centre, 120);
    if (view->width() != kWidth * 3 / 2) {
        state.SkipWithError("the wheel did not zoom");
        return;
    }
    mouse.wheel(view->mapFrom(&wall.facade, centre), -120);
    run([&](int frame) {
        mouse.wheel(view->mapFrom(&wall.facade, centre), frame % 2 ? -120 : 120);
        wall.Render();
    });
}

void BareMdiZoom(benchmark::State &, const Run &run)
{
    BareMdi bare;
    bare.Render();
    run([&](int frame) {
        if (frame % 2)
            bare.wall.setGeometry(0, 0, kWidth, kHeight);
        else
            bare.wall.setGeometry(-kWidth / 4, -kHeight / 4, kWidth * 3 / 2, kHeight * 3 / 2);
        bare.Render();
    });
}

// Zoomed in twice, the overview map's clicks show the wall's left and right halves in turn.
void DisplayPan(benchmark::State &state, const Run &run)
{
    DisplayWall wall;
    UICommonMdl::VogTVWallDisplayWnd *view = wall.facade.DisplayView();
    SyntheticMouse(view).wheel(QPoint(0, 0), 120);
    SyntheticMouse(view).wheel(QPoint(0, 0), 120);
    UICommonMdl::VogTVWallDisplayEagleEye *map = wall.facade.EagleEye();
    SyntheticMouse(map).release(QPoint(map->width() - 5, map->height() - 5)); // expand
    SyntheticMouse mouse(map);
    const QPoint left(map->width() / 3, map->height() / 2);
    const QPoint right(map->width() * 2 / 3, map->height() / 2);
    mouse.release(right);
    const QPoint before = view->pos();
    mouse.release(left);
    if (map->IsCollapsed() || view->pos() == before) {
        state.SkipWithError("the overview map did not pan the wall");
        return;
    }
    run([&](int frame) {
        mouse.release(frame % 2 ? left : right);
        wall.Render();
    });
}

void BareMdiPan(benchmark::State &, const Run &run)
{
    BareMdi bare;
    bare.wall.setGeometry(0, 0, kWidth * 9 / 4, kHeight * 9 / 4);
    bare.Render();
    run([&](int frame) {
        bare.wall.move(frame % 2 ? QPoint(-kWidth / 4, -kHeight / 4) : QPoint(-kWidth, -kHeight / 4));
        bare.Render();
    });
}

} // namespace

void BM_DragGroupRounds(benchmark::State &state) { FrameRounds(state, WallDragGroup, BareDragGroup); }
void BM_CornerResizeRounds(benchmark::State &state) { FrameRounds(state, WallCornerResize, BareCornerResize); }
void BM_WheelZoomRounds(benchmark::State &state) { FrameRounds(state, WallWheelZoom, BareWheelZoom); }
void BM_DisplayZoomRounds(benchmark::State &state) { FrameRounds(state, DisplayWheelZoom, BareMdiZoom); }
void BM_DisplayPanRounds(benchmark::State &state) { FrameRounds(state, DisplayPan, BareMdiPan); }

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_DragGroupRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_CornerResizeRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_WheelZoomRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_DisplayZoomRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_DisplayPanRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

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
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the wall and its baseline may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    const struct
    {
        const char *what;
        const char *run;
    } kinds[] = {
        { "Wall view, drag of 16 windows / bare view (CPU time, alternating rounds)", "BM_DragGroupRounds" },
        { "Wall view, corner resize / bare view (CPU time, alternating rounds)", "BM_CornerResizeRounds" },
        { "Wall view, wheel zoom step / bare view (CPU time, alternating rounds)", "BM_WheelZoomRounds" },
        { "Multi-document wall, wheel zoom step / bare areas (CPU time, alternating rounds)", "BM_DisplayZoomRounds" },
        { "Multi-document wall, pan from the overview map / bare areas (CPU time, alternating rounds)",
            "BM_DisplayPanRounds" },
    };
    for (const auto &kind : kinds)
        bench::PrintRoundsRatio(reporter, kind.what, kind.run, kRatioLimit);
    return 0;
}
