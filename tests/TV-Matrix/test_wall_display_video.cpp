// The multi-document wall view on a real X server: the media library draws a real clip into one
// window's video area, inside that window's rectangle only; the picture follows the window when
// the facade zooms; closing the window while the player still draws stays clean.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "OnXServer.h"
#include "TempProgramFolder.h"

#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "VogGUI/VogGlobal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace UICommonMdl;
using VogGUI::StructScaleRect;

namespace {

QColor ScreenPixel(const QPoint &global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

bool IsRed(const QColor &c) { return c.isValid() && c.red() > 200 && c.green() < 60 && c.blue() < 60; }

} // namespace

class TestWallDisplayVideo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY2(OnXServer(), NotOnXServer());
        m_folder.reset(new TempProgramFolder);
        QVERIFY(m_folder->installSkin(QStringLiteral(NIMBREL_SHIPPED_SKIN)));
        VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
        QVERIFY(m_clips.SolidClip("red.mp4", "red", 60));
        m_clips.WriteFile(
            "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"red.mp4"}]}]})");
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
    }

    void cleanupTestCase()
    {
        if (m_library)
            Fluxar::sim::Reset();
    }

    void clipShowsInItsWindowOnlyAndFollowsTheZoom()
    {
        VogTVWallOperateWnd facade;
        facade.setGeometry(40, 40, 800, 600);
        facade.SetViewMode(1);
        facade.SetRowCol(2, 2);
        facade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&facade));
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, 1), QVariant()), 0);
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 1, 1, 1), QVariant()), 1);
        VogTVWallDisplayWindow *window = facade.DisplayView()->Window(0, 0);
        VogTVWallDisplayWindow *other = facade.DisplayView()->Window(0, 1);

        const int handle = facade.CreateWindowVideo(0, 0);
        QVERIFY(handle != 0);
        Fluxar::VideoPlay *player = m_library->CreateVideoPlay(0);
        QVERIFY(player);
        QCOMPARE(player->InitVideoPlay(Fluxar::WindowHandle(handle)), 0);
        QCOMPARE(player->StartRealPlay("t", "CAM1", 0, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoState() == 3, 15000);
        facade.SetWindowVideoUpdates(0, 0, false);

        const auto centre = [](QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); };
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(centre(window->Video()))), 15000);
        // Nothing of the clip outside the window: not on the other window, not just past the
        // window's right and bottom edges.
        QVERIFY(!IsRed(ScreenPixel(centre(other))));
        const QRect r(window->mapToGlobal(QPoint(0, 0)), window->size());
        QVERIFY(!IsRed(ScreenPixel(QPoint(r.right() + 3, r.top() + 20))));
        QVERIFY(!IsRed(ScreenPixel(QPoint(r.left() + 20, r.bottom() + 3))));

        // Zoomed in at the wall's centre: the window grows and moves partly off to the left and
        // up, and the picture goes with it.
        QWheelEvent wheel(QPointF(400, 300), QPointF(facade.mapToGlobal(QPoint(400, 300))), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(facade.DisplayView(), &wheel);
        QCOMPARE(facade.DisplayView()->geometry(), QRect(-199, -149, 1200, 900)); // trunc(x + 0.5)
        QCOMPARE(window->mapTo(&facade, QPoint(0, 0)), QPoint(-199, -149));
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(centre(window->Video()))), 40000);
        QVERIFY(!IsRed(ScreenPixel(centre(other))));

        // Closing the window while the player still draws into its area.
        QVERIFY(facade.CloseWindow(0, 0));
        QTest::qWait(300);
        QVERIFY(!IsRed(ScreenPixel(centre(other))));
        player->StopPlay();
        m_library->DestroyVideoPlay(player);
    }

    void destroyingTheAreaWhilePlayingStaysClean()
    {
        VogTVWallOperateWnd facade;
        facade.setGeometry(60, 60, 640, 360);
        facade.SetViewMode(1);
        facade.SetRowCol(1, 1);
        facade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&facade));
        facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        facade.OpenWindow(0, StructScaleRect(0, 0, 1, 1, 1), QVariant());
        Fluxar::VideoPlay *player = m_library->CreateVideoPlay(0);
        QCOMPARE(player->InitVideoPlay(Fluxar::WindowHandle(facade.CreateWindowVideo(0, 0))), 0);
        QCOMPARE(player->StartRealPlay("t", "CAM1", 0, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoState() == 3, 15000);
        facade.DestroyWindowVideo(0, 0);
        QTest::qWait(300);
        // A channel the map does not name: the player fails with its code, the area stays empty.
        const int handle = facade.CreateWindowVideo(0, 0);
        Fluxar::VideoPlay *missing = m_library->CreateVideoPlay(0);
        fluxartest::Recorder recorder;
        missing->AddVideoObserver(&recorder);
        QCOMPARE(missing->InitVideoPlay(Fluxar::WindowHandle(handle)), 0);
        if (missing->StartRealPlay("t", "NOPE", 7, 0, false) == 0)
            QVERIFY(recorder.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_OpenFailed, nullptr));
        QVERIFY(missing->GetVideoState() != Fluxar::Video_State_Playing);
        missing->RemoveVideoObserver(&recorder);
        QVERIFY(!IsRed(ScreenPixel(facade.mapToGlobal(QPoint(320, 180)))));
        // The whole view goes back to mode 0 with both players still there.
        facade.SetViewMode(0);
        QTest::qWait(200);
        for (Fluxar::VideoPlay *p : { player, missing }) {
            p->StopPlay();
            m_library->DestroyVideoPlay(p);
        }
    }
};

QTEST_MAIN(TestWallDisplayVideo)
#include "test_wall_display_video.moc"
