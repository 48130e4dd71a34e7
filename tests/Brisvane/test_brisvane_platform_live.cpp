// The local platform's own pages in the main window, on a real X server: after the login, the
// "Video" menu shows the client's pane grid, tool bar and time bar over the page, from the
// page's view area to the window's edges, and the page's "Open live" button plays the demo channel
// there, on screen, with the view's PTZ bar at the window's bottom left.

#include "BrisvaneTestAccess.h"
#include "ClientStartup.h"
#include "DevPlatform.h"
#include "FluxarClips.h"
#include "OnXServer.h"
#include "ScreenShare.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogGui.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;
using devplatform::DevPlatform;

namespace {

constexpr int kTimeoutMs = 60000;
const char *const kPlaybackRoute = "/basic/#/client/videoPlayBack";

bool IsRed(const QColor &c) { return c.isValid() && c.red() > 190 && c.green() < 70 && c.blue() < 70; }
// The window system shows a native window over the page some time after it is made; on a busy
// machine that has taken up to 15 s.
constexpr int kShownTimeoutMs = 30000;

bool IsNavy(const QColor &c) { return c.isValid() && c.red() < 70 && c.green() < 80 && c.blue() < 100; }

// Whether every pane's native video surface window lies at its surface's place in the native
// window around it.
bool SurfaceWindowsInPlace(RecordManager *view)
{
    bool inPlace = true;
    for (int i = 0; i < view->GetPaneCount(); ++i) {
        QWidget *surface = view->GetPlayWnd(i)->Surface();
        if (!surface->internalWinId())
            continue;
        const QRect place(surface->mapTo(surface->nativeParentWidget(), QPoint(0, 0)), surface->size());
        if (surface->windowHandle()->geometry() != place) {
            qWarning() << "pane" << i << "surface window at" << surface->windowHandle()->geometry() << "not" << place;
            inPlace = false;
        }
    }
    return inPlace;
}

} // namespace

class TestBrisvanePlatformLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveMenuShowsTheClientViewAndOpenLivePlaysThere();

private:
    QVariant Js(const QString &script)
    {
        return EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), script, kTimeoutMs);
    }
    bool Wait(const QString &script) { return WaitForJavaScript(A::m_pBrowser(*m_window)->page(), script, kTimeoutMs); }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    DevPlatform m_platform;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvanePlatformLive::initTestCase()
{
    QVERIFY2(OnXServer(), NotOnXServer());
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    QVERIFY(m_clips->SolidClip("front.mp4", "red", 60, 160, 120));
    m_clips->WriteFile("Devices.json",
        R"({"devices":[{"deviceId":"DEMO0001","online":true,"channels":[{"channel":1,"live":"front.mp4"}]}]})");
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    // The shipped skin, as the program finds it beside itself.
    QVERIFY(m_folder->installSkin(NIMBREL_SHIPPED_DIR "/Skin"));
    VogGUI::SetSkinVersion("NimbrelBase");
    QVERIFY(m_platform.Start(0));
    m_folder->writeFile("Localcfg.ini",
        QByteArray::fromStdString(m_platform.LocalcfgText())
            + "\n[Type]\nLanguage=en\nProgram=NimbrelPlatformLiveTest\n[Media]\nDeviceMap="
            + QByteArray::fromStdString(m_clips->File("Devices.json")) + "\n");
    QCoreApplication::setOrganizationName("NimbrelPlatformLiveTest");
    QCoreApplication::setApplicationName("NimbrelPlatformLiveTest");
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    // As the program sets it up: native windows leave their siblings ordinary widgets.
    ClientStartup::KeepNativeWindowSiblingsPlain();

    m_window.reset(new Brisvane(nullptr, OnScreen(QRect(0, 0, 1400, 1000))));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(Wait("!!window.devplatform && devplatform.ready === true"));
    QCOMPARE(Js("devplatform.view()").toString(), QStringLiteral("login"));
}

void TestBrisvanePlatformLive::cleanupTestCase()
{
    if (m_window && A::m_bLoggedIn(*m_window))
        m_window->DealWithLoginOut();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.Stop();
}

void TestBrisvanePlatformLive::liveMenuShowsTheClientViewAndOpenLivePlaysThere()
{
    Brisvane &w = *m_window;
    Js("devplatform.login('demo', 'demo'); true");
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_bTokenReady(w) && A::m_strCurrentMenuPath(w) == QLatin1String("/client/firstPagePc"), kTimeoutMs);

    // The user's click on the menu entry, as the page handles it.
    QVERIFY(Js(QStringLiteral("document.querySelector('[data-menu-path=\"%1\"]').click(); true").arg(kPlaybackRoute))
                .toBool());
    QTRY_VERIFY_WITH_TIMEOUT(A::m_pRecordManager(w) && A::m_pRecordManager(w)->isVisible(), 10000);
    RecordManager *view = A::m_pRecordManager(w);
    QVERIFY(Wait("!document.getElementById('nativeArea').hidden"));
    const QJsonObject area = QJsonDocument::fromJson(Js("JSON.stringify(document.getElementById('nativeArea')"
                                                        ".getBoundingClientRect())")
                                                         .toString()
                                                         .toUtf8())
                                 .object();
    // Page coordinates start below the window's 60-pixel title bar; the view reaches the window's
    // right and bottom edges.
    const QRect client = w.contentsRect();
    QCOMPARE(view->geometry(),
        QRect(qRound(area.value("left").toDouble()), qRound(area.value("top").toDouble()) + 60,
            client.width() - qRound(area.value("left").toDouble()), client.height() - 60));
    QVERIFY(view->width() > 100 && view->height() > 100);

    // The panes fill the view above the 140 pixels of the bars: the tool bar 140 and the time bar
    // 100 pixels above the view's bottom row.
    const QRect inside = view->rect();
    const QRect paneArea = QRect(0, 0, inside.width(), inside.height() - 140).adjusted(1, 1, -1, -2);
    QVERIFY(view->GetPaneCount() > 1);
    QRect panes;
    for (int i = 0; i < view->GetPaneCount(); ++i) {
        PlayWnd *pane = view->GetPlayWnd(i);
        QVERIFY(pane && pane->isVisible());
        QVERIFY2(paneArea.contains(pane->geometry()), qPrintable(QString::number(i)));
        panes |= pane->geometry();
    }
    QCOMPARE(panes, paneArea.adjusted(1, 1, -1, -1));
    QPlaybar *toolBar = view->GetPlaybar();
    QRecordTimeProgress *timeBar = view->GetTimeProgress();
    QVERIFY(toolBar && timeBar);
    QCOMPARE(toolBar->geometry(), QRect(0, inside.bottom() - 140, inside.width(), 41));
    QCOMPARE(timeBar->geometry().topLeft(), QPoint(0, inside.bottom() - 100));
    QCOMPARE(timeBar->width(), inside.width());
    QVERIFY(toolBar->isVisible() && timeBar->isVisible());

    // And the user sees them: the page, whose picture the web engine lays over the window's plain
    // widgets, covers none of them.
    PlayWnd *lastPane = view->GetPlayWnd(view->GetPaneCount() - 1);
    for (QWidget *part :
        { static_cast<QWidget *>(lastPane), static_cast<QWidget *>(toolBar), static_cast<QWidget *>(timeBar) }) {
        QTRY_VERIFY2_WITH_TIMEOUT(ShareOnScreen(view, part) > 0.9,
            qPrintable(QStringLiteral("%1 %2").arg(part->metaObject()->className()).arg(ShareOnScreen(view, part))),
            kShownTimeoutMs);
    }

    // "Open live" on the selected demo channel: the first pane plays it, visibly.
    QVERIFY(Js("Array.from(document.querySelectorAll('#moduleActions button'))"
               ".filter(b => b.textContent === 'Open live')[0].click(); true")
                .toBool());
    QVERIFY(Wait("devplatform.received.some(e => e.message && e.message.method === 'VideoStatusChanged'"
                 " && e.message.params.status === 3)"));
    PlayWnd *pane = view->GetPlayWnd(0);
    QVERIFY(pane && pane->isVisible());
    const QPoint centre = pane->mapToGlobal(pane->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(IsRed(ScreenPixel(centre)), 15000);

    // The view's PTZ bar lies at the foot of the page's device list, at the window's bottom left, and
    // the user sees it over the page, folded and unfolded with its skinned pad.
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, pane->rect().center());
    QPtzCtrlManager *ptz = A::m_pRecordBackPtz(w);
    QVERIFY(ptz && ptz->isVisible());
    QCOMPARE(ptz->geometry(), QRect(0, client.height() - 36, 205, 36));
    QTRY_VERIFY2_WITH_TIMEOUT(ShareOnScreen(ptz->parentWidget(), ptz) > 0.9,
        qPrintable(QString::number(ShareOnScreen(ptz->parentWidget(), ptz))), kShownTimeoutMs);
    ptz->PtzBar()->findChild<QCheckBox *>("chkShow")->setChecked(true);
    QTRY_COMPARE(ptz->geometry(), QRect(0, client.height() - 303, 205, 303));
    QTRY_VERIFY2_WITH_TIMEOUT(ShareOnScreen(ptz->parentWidget(), ptz) > 0.9,
        qPrintable(QString::number(ShareOnScreen(ptz->parentWidget(), ptz))), kShownTimeoutMs);
    QWidget *pad = ptz->PtzBar()->findChild<QWidget *>("wgtPtzBg");
    QVERIFY(pad && pad->isVisible());
    QVERIFY(IsNavy(ScreenPixel(pad->mapToGlobal(QPoint(58, 14)))));

    // A pane's video surface window lies where the pane is: one made once the panes are laid out
    // (the next channel's), and after a pane moves.
    QVERIFY(view->GetPlayWnd(1)->GetHwnd() != 0);
    QVERIFY(SurfaceWindowsInPlace(view));
    PlayWnd *moved = view->GetPlayWnd(1);
    moved->move(moved->pos() + QPoint(40, 0));
    QVERIFY(SurfaceWindowsInPlace(view));

    view->CloseAllVideo(QString());
}

QTEST_MAIN(TestBrisvanePlatformLive)
#include "test_brisvane_platform_live.moc"
