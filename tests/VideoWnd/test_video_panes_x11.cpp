// Panes of a video view on a real X server: the media library draws a real clip into one pane's
// native window, inside that pane's rectangle only; a wheel zooms the drawn picture; the overlay
// windows sit over their pane in screen coordinates.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "SplitLayoutFixture.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QDisplayZoom.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoManager.h"
#include "VideoWnd/VideoPlayBtn.h"
#include "VideoWnd/VideoWndPtz.h"
#include "X11Probe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// The screen's pixel at a global point.
QColor ScreenPixel(const QPoint &global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

bool Near(const QColor &c, int r, int g, int b, int tolerance = 60)
{
    return c.isValid() && qAbs(c.red() - r) <= tolerance && qAbs(c.green() - g) <= tolerance
        && qAbs(c.blue() - b) <= tolerance;
}

bool IsRed(const QColor &c) { return Near(c, 255, 0, 0); }
bool IsPaneBackground(const QColor &c) { return Near(c, 43, 45, 51, 20); }

} // namespace

class TestVideoPanesX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server");
        m_folder.reset(new TempProgramFolder());
        splittest::InstallStandardLayouts();
        QVERIFY(m_clips.QuadrantClip("quad.mp4", 60));
        m_clips.WriteFile(
            "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"quad.mp4"}]}]})");
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
    }

    void cleanupTestCase() { Fluxar::sim::Reset(); }

    void clipShowsInItsPaneOnlyAndZoomsWithTheWheel()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.SetMediaLibrary(m_library, 0);
        view.CreatePlayWnds(4, false);
        view.setGeometry(40, 40, 802, 642);
        view.SetSplit(4, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        PlayWnd *pane = view.GetPlayWnd(2);
        Fluxar::VideoPlay *player = view.CreateVideoPlay(pane->GetHwnd(), 0);
        QVERIFY(player);
        QCOMPARE(player->StartRealPlay("t", "CAM1", 0, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoState() == 3, 15000);
        pane->SetVideoUpdatesEnabled(false);

        // Pane 2 is the bottom-left cell; its four quadrants show the clip's four colours.
        const QRect r(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        const QPoint topLeftQuarter(r.left() + r.width() / 4, r.top() + r.height() / 4);
        const QPoint bottomRightQuarter(r.left() + 3 * r.width() / 4, r.top() + 3 * r.height() / 4);
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(topLeftQuarter)), 15000);
        QTRY_VERIFY(Near(ScreenPixel(bottomRightQuarter), 255, 255, 255));
        QVERIFY(Near(ScreenPixel(QPoint(r.left() + 3 * r.width() / 4, r.top() + r.height() / 4)), 0, 255, 0));
        QVERIFY(Near(ScreenPixel(QPoint(r.left() + r.width() / 4, r.top() + 3 * r.height() / 4)), 0, 0, 255));
        QVERIFY(IsRed(ScreenPixel(r.topLeft() + QPoint(1, 1))));

        // Nothing of the clip outside the rectangle: the other panes and the pixels just past
        // pane 2's top and right edges keep the pane background.
        for (int other : { 0, 1, 3 }) {
            PlayWnd *wnd = view.GetPlayWnd(other);
            QVERIFY2(IsPaneBackground(ScreenPixel(wnd->mapToGlobal(wnd->rect().center()))),
                qPrintable(QString::number(other)));
        }
        QVERIFY(IsPaneBackground(ScreenPixel(QPoint(r.left() + 5, r.top() - 3))));
        QVERIFY(IsPaneBackground(ScreenPixel(QPoint(r.right() + 3, r.top() + 5))));

        // Nine wheel notches with the cursor at the surface's top-left corner: the tenth of the
        // picture there, all red, fills the pane.
        QVERIFY(view.GetDisplayZoom()->Register(pane->GetHwnd(), player) == 0);
        const QPoint corner = pane->mapToGlobal(QPoint(2, 2));
        QCursor::setPos(corner);
        QTRY_COMPARE(QCursor::pos(), corner);
        for (int notch = 0; notch < 9; ++notch) {
            QWheelEvent wheel(QPointF(2, 2), QPointF(corner), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(pane, &wheel);
        }
        QCOMPARE(view.GetDisplayZoom()->Level(pane->GetHwnd()), 9);
        QVERIFY(pane->IsZoomed());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(bottomRightQuarter)), 15000);

        view.GetDisplayZoom()->Unregister(pane->GetHwnd());
        player->StopPlay();
        view.DestroyVideoPlay(player);
        view.ReleaseMediaLibrary();
    }

    void overlaysSitOverTheirPaneOnScreen()
    {
        QWidget host;
        host.setGeometry(100, 80, 400, 300);
        PlayWnd pane(0, &host, 13, false);
        pane.setGeometry(20, 10, 360, 240);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        pane.ShowToolBar(true); // kind 13: shown although the window may not be active
        QTRY_VERIFY(pane.ToolBar()->isVisible());
        QVERIFY(pane.ToolBar()->isWindow());
        QCOMPARE(pane.ToolBar()->pos(), pane.mapToGlobal(QPoint(0, 0)));
        QCOMPARE(pane.ToolBar()->size(), QSize(360, 32));

        pane.ShowPlayButton(true);
        QTRY_VERIFY(pane.PlayButton()->isVisible());
        QCOMPARE(pane.PlayButton()->geometry(), QRect(pane.mapToGlobal(QPoint(180 - 33, 120 - 33)), QSize(66, 66)));
        pane.SetVideoLoading(true, QString());
        QVERIFY(pane.PlayButton()->isHidden());
        pane.SetVideoLoading(false, QString());

        // The pane grows: its overlays follow.
        pane.setGeometry(10, 10, 380, 280);
        QCOMPARE(pane.ToolBar()->size(), QSize(380, 32));
        QCOMPARE(pane.PlayButton()->pos(), pane.mapToGlobal(VideoGeometry::PlayButtonPos(QSize(380, 280))));
        pane.SetToolBarAllowed(false);
        pane.ShowToolBar(true);
        QVERIFY(pane.ToolBar()->isHidden());
    }

    void rectangleWindowsStayOffTheScreenAtRest()
    {
        // The playback view as the main window makes it: 64 panes with 3D positioning.
        RecordManager view(nullptr, nullptr, 1);
        view.SetMediaLibrary(m_library);
        view.CreatePlayWnds(VideoManager::kMaxPanes, true);
        view.setGeometry(60, 60, 802, 642);
        view.SetSplit(4, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(100);
        X11Probe x11;
        QVERIFY(x11.IsConnected());
        const auto onScreen = [&x11](VideoWndPtz *overlay) {
            return overlay->internalWinId() && x11.IsOnScreen(overlay->internalWinId());
        };
        for (int pane = 0; pane < VideoManager::kMaxPanes; ++pane) {
            VideoWndPtz *overlay = view.GetPlayWnd(pane)->PtzOverlay();
            QVERIFY(overlay);
            QVERIFY2(!overlay->isVisible() && !onScreen(overlay), qPrintable(QString::number(pane)));
        }

        // A rectangle dragged on a playing pane shows over it, and the pointer's input stays the view's.
        PlayWnd *pane = view.GetPlayWnd(1);
        pane->SetVideoState(0);
        pane->SetVideoStarted(true);
        pane->Set3DPositioning(true);
        VideoWndPtz *overlay = pane->PtzOverlay();
        SyntheticMouse mouse(pane);
        mouse.press(QPoint(40, 40));
        mouse.move(QPoint(200, 150));
        QTRY_VERIFY(onScreen(overlay));
        QCOMPARE(overlay->geometry(), QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()));
        const QPoint inside = pane->mapToGlobal(QPoint(120, 90));
        QCOMPARE(x11.InputWindowAt(inside.x(), inside.y()), static_cast<unsigned long>(view.winId()));
        mouse.release(QPoint(200, 150));
        QTRY_VERIFY(!onScreen(overlay));

        // Hidden views keep theirs off the screen too.
        view.hide();
        mouse.press(QPoint(40, 40));
        QVERIFY(!overlay->isVisible());
        mouse.release(QPoint(40, 40));
        view.ReleaseMediaLibrary();
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
};

QTEST_MAIN(TestVideoPanesX11)
#include "test_video_panes_x11.moc"
