// The local platform's own pages in the main window, on a real X server: after the login, the
// "Live & Playback" menu shows the client's pane grid over the page's view area, and the page's
// "Open live" button plays the demo channel there, on screen.

#include "BrisvaneTestAccess.h"
#include "DevPlatform.h"
#include "FluxarClips.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;
using devplatform::DevPlatform;

namespace {

constexpr int kTimeoutMs = 60000;
const char *const kPlaybackRoute = "/basic/#/client/videoPlayBack";

QColor ScreenPixel(const QPoint &global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

bool IsRed(const QColor &c) { return c.isValid() && c.red() > 190 && c.green() < 70 && c.blue() < 70; }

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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    QVERIFY(m_clips->SolidClip("front.mp4", "red", 60, 160, 120));
    m_clips->WriteFile("Devices.json",
        R"({"devices":[{"deviceId":"DEMO0001","online":true,"channels":[{"channel":1,"live":"front.mp4"}]}]})");
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    QVERIFY(m_platform.Start(0));
    m_folder->writeFile("Localcfg.ini",
        QByteArray::fromStdString(m_platform.LocalcfgText())
            + "\n[Type]\nLanguage=en\nProgram=NimbrelPlatformLiveTest\n[Media]\nDeviceMap="
            + QByteArray::fromStdString(m_clips->File("Devices.json")) + "\n");
    QCoreApplication::setOrganizationName("NimbrelPlatformLiveTest");
    QCoreApplication::setApplicationName("NimbrelPlatformLiveTest");
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);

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
    // Page coordinates start below the window's 60-pixel title bar.
    QCOMPARE(view->geometry().left(), qRound(area.value("left").toDouble()));
    QCOMPARE(view->geometry().top(), qRound(area.value("top").toDouble()) + 60);
    QVERIFY(view->width() > 100 && view->height() > 100);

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

    view->CloseAllVideo(QString());
}

QTEST_MAIN(TestBrisvanePlatformLive)
#include "test_brisvane_platform_live.moc"
