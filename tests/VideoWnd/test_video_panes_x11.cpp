// Panes of a video view on a real X server: the media library draws a real clip into one pane's
// native window, inside that pane's rectangle only; a wheel zooms the drawn picture; the overlay
// windows sit over their pane in screen coordinates. This server blends no windows (it runs no
// compositing manager): the overlays show what lies beneath them around what they draw, and the
// covers dim the picture instead of blacking it out.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "OnXServer.h"
#include "PublicManager/QMaskWidget.h"
#include "PublicManager/TranslucentWindow.h"
#include "SplitLayoutFixture.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QDisplayZoom.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoManager.h"
#include "VideoWnd/VideoPlayBtn.h"
#include "VideoWnd/VideoWndPtz.h"
#include "VogGUI/VogGlobal.h"
#include "X11Probe.h"

#include <QGuiApplication>
#include <QJsonObject>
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
// The dark plate of an overlay button (its picture's colour at 200 of 255, drawn unblended).
bool IsButtonPlate(const QColor &c) { return Near(c, 17, 19, 23, 20); }
// About half as bright as the colour beneath: a dim, not black.
bool IsDimmed(const QColor &c, int r, int g, int b) { return Near(c, r / 2, g / 2, b / 2, 40); }

// A pane of a kind, 360 x 240 at (20, 10) in a window of its own, shown.
struct ShownPane
{
    explicit ShownPane(int kind)
        : pane(0, &host, kind, false)
    {
        host.setGeometry(100, 80, 400, 300);
        pane.setGeometry(20, 10, 360, 240);
        host.show();
    }
    QWidget host;
    PlayWnd pane;
};

QString Described(const QColor &c) { return QString("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

} // namespace

class TestVideoPanesX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(OnXServer(), NotOnXServer());
        // The test's own X server runs no compositing manager: the overlays' pixels are theirs.
        QVERIFY2(!TranslucentWindow::Blended(), "windows are said to be blended on an X server without a compositor");
        m_folder.reset(new TempProgramFolder());
        // The overlays' buttons wear the skin's pictures.
        QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
        VogGUI::SetSkinVersion("NimbrelBase");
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
        Fluxar::VideoPlay *player = nullptr;
        QVERIFY(Play(view, pane, &player));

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
            QVERIFY2(IsPaneBackground(ScreenPixel(wnd->mapToGlobal(QPoint(wnd->width() / 4, wnd->height() / 4)))),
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
        ShownPane shown(13);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        PlayWnd &pane = shown.pane;

        pane.ShowToolBar(true); // kind 13: shown although the window may not be active
        QTRY_VERIFY(pane.ToolBar()->isVisible());
        QVERIFY(pane.ToolBar()->isWindow());
        QCOMPARE(pane.ToolBar()->pos(), pane.mapToGlobal(QPoint(0, 0)));
        QCOMPARE(pane.ToolBar()->size(), QSize(360, 32));
        // The bar is its buttons on their plates (close at the left, download at the right end):
        // the pane shows between them, not a black band.
        const QPoint bar = pane.ToolBar()->pos();
        for (const QPoint &plate : { QPoint(8 + 2, 6 + 10), QPoint(360 - 28 + 2, 6 + 10) })
            QTRY_VERIFY2(IsButtonPlate(ScreenPixel(bar + plate)), qPrintable(Described(ScreenPixel(bar + plate))));
        for (const QPoint &between : { QPoint(60, 16), QPoint(180, 4), QPoint(300, 28) })
            QVERIFY2(IsPaneBackground(ScreenPixel(bar + between)), qPrintable(Described(ScreenPixel(bar + between))));

        pane.ShowPlayButton(true);
        QTRY_VERIFY(pane.PlayButton()->isVisible());
        QCOMPARE(pane.PlayButton()->geometry(), QRect(pane.mapToGlobal(QPoint(180 - 33, 120 - 33)), QSize(66, 66)));
        // The button's round plate, and the pane in the corners of its square.
        const QPoint button = pane.PlayButton()->pos();
        QTRY_VERIFY2(IsButtonPlate(ScreenPixel(button + QPoint(33, 8))),
            qPrintable(Described(ScreenPixel(button + QPoint(33, 8)))));
        QVERIFY2(IsPaneBackground(ScreenPixel(button + QPoint(2, 2))),
            qPrintable(Described(ScreenPixel(button + QPoint(2, 2)))));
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

    // The hover bar of a live pane in the active window: its close button on its plate at the
    // right end, the pane everywhere else along the bar.
    void liveHoverBarIsItsCloseButton()
    {
        ShownPane shown(0);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        shown.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shown.host));
        PlayWnd &pane = shown.pane;
        pane.ShowToolBar(true);
        QTRY_VERIFY(pane.ToolBar()->isVisible());
        const QPoint bar = pane.ToolBar()->pos();
        const QPoint close = bar + QPoint(360 - 28 + 2, 2 + 10);
        QTRY_VERIFY2(IsButtonPlate(ScreenPixel(close)), qPrintable(Described(ScreenPixel(close))));
        for (const QPoint &along : { QPoint(10, 12), QPoint(180, 4), QPoint(300, 20) })
            QVERIFY2(IsPaneBackground(ScreenPixel(bar + along)), qPrintable(Described(ScreenPixel(bar + along))));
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
        // The red outline alone is drawn over the pane.
        const QPoint edge = pane->mapToGlobal(QPoint(40, 90));
        QTRY_VERIFY2(IsRed(ScreenPixel(edge)), qPrintable(Described(ScreenPixel(edge))));
        QVERIFY2(IsPaneBackground(ScreenPixel(inside)), qPrintable(Described(ScreenPixel(inside))));
        mouse.release(QPoint(200, 150));
        QTRY_VERIFY(!onScreen(overlay));

        // Hidden views keep theirs off the screen too.
        view.hide();
        mouse.press(QPoint(40, 40));
        QVERIFY(!overlay->isVisible());
        mouse.release(QPoint(40, 40));
        view.ReleaseMediaLibrary();
    }

    // A notice's cover over the main window and a page pop-up's shade over a view: the picture
    // beneath shows through, dimmed.
    void coverAndShadeDimThePicture()
    {
        QWidget host;
        host.setGeometry(60, 60, 640, 520);
        VideoManager view(&host, nullptr, 1);
        view.SetMediaLibrary(m_library, 0);
        view.CreatePlayWnds(1, false);
        view.SetSplit(1, true);
        view.SetWndGeometry(0, 0, 640, 520);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        PlayWnd *pane = view.GetPlayWnd(0);
        Fluxar::VideoPlay *player = nullptr;
        QVERIFY(Play(view, pane, &player));
        const QRect r(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        const QPoint red(r.left() + 3 * r.width() / 8, r.top() + r.height() / 4);
        const QPoint white(r.left() + 3 * r.width() / 4, r.top() + 3 * r.height() / 4);
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(red)), 15000);
        QTRY_VERIFY(Near(ScreenPixel(white), 255, 255, 255));

        {
            QMaskWidget cover(&host);
            cover.setGeometry(host.geometry());
            cover.show();
            QTRY_VERIFY2(IsDimmed(ScreenPixel(white), 255, 255, 255), qPrintable(Described(ScreenPixel(white))));
            QVERIFY2(IsDimmed(ScreenPixel(red), 255, 0, 0), qPrintable(Described(ScreenPixel(red))));
        }
        QTRY_VERIFY(Near(ScreenPixel(white), 255, 255, 255));

        // A menu of the page over the top-left corner asks for shade: cut out of the view, the
        // rest of the picture dimmed.
        const QJsonObject menu { { "left", 0 }, { "top", 0 }, { "width", 120 }, { "height", 90 }, { "round", 0 },
            { "show", true }, { "name", "menu" }, { "shade", true } };
        view.RPCCallHandler("SetMask", 1, false, menu);
        QTRY_VERIFY2(IsDimmed(ScreenPixel(white), 255, 255, 255), qPrintable(Described(ScreenPixel(white))));
        QVERIFY2(IsDimmed(ScreenPixel(red), 255, 0, 0), qPrintable(Described(ScreenPixel(red))));
        QJsonObject closed = menu;
        closed["show"] = false;
        closed["shade"] = false;
        view.RPCCallHandler("SetMask", 2, false, closed);
        QTRY_VERIFY(Near(ScreenPixel(white), 255, 255, 255));

        player->StopPlay();
        view.DestroyVideoPlay(player);
        view.ReleaseMediaLibrary();
    }

    // The access-control page shows the door station's panel before its picture opens: an empty
    // video pane, not a blank white box.
    void doorPanelWithoutPictureIsAnEmptyPane()
    {
        QWidget host;
        host.setGeometry(60, 60, 640, 520);
        CRemoteDoorPreviewWnd panel(&host, nullptr);
        panel.setGeometry(20, 20, 360, 480);
        panel.show();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPoint middle = panel.mapToGlobal(QPoint(180, 240));
        QTRY_VERIFY2(IsPaneBackground(ScreenPixel(middle)), qPrintable(Described(ScreenPixel(middle))));
    }

private:
    // The clip playing in the pane, drawn by the media library and no longer painted over by Qt.
    bool Play(VideoManager &view, PlayWnd *pane, Fluxar::VideoPlay **player)
    {
        *player = view.CreateVideoPlay(pane->GetHwnd(), 0);
        if (!*player || (*player)->StartRealPlay("t", "CAM1", 0, 0, false) != 0
            || !QTest::qWaitFor([player] { return (*player)->GetVideoState() == 3; }, 15000))
            return false;
        pane->SetVideoUpdatesEnabled(false);
        return true;
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
};

QTEST_MAIN(TestVideoPanesX11)
#include "test_video_panes_x11.moc"
