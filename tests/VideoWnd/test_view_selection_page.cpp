// The page hears "PlayWndSelected" when the view moves on to the next idle pane after an open,
// and when the user clicks a pane that plays.
#include "Browser/CBrowser.h"
#include "FluxarClips.h"
#include "ScriptedWebPage.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "WebPageScripts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

constexpr int kLoadTimeoutMs = 60000;

// fromJson yields a null document for malformed or non-object text, and object() on that is an
// empty object. A bad message therefore shows up as missing keys in the comparisons below, not as
// a crash.
QJsonObject Parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

} // namespace

class TestViewSelectionPage : public QObject
{
    Q_OBJECT
private slots:
    void pageHearsTheSelectedPane()
    {
        TempProgramFolder folder;
        splittest::InstallStandardLayouts();
        fluxartest::ClipFolder clips;
        QVERIFY(clips.SolidClip("red.mp4", "red", 30, 320, 180));
        clips.WriteFile(
            "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"red.mp4"}]}]})");
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(clips.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);

        ScriptedWebPage page;
        CBrowser browser(nullptr);
        browser.resize(400, 300);
        browser.show();
        // The spy has to exist before load() is called, as it counts nothing emitted earlier. A
        // finished load also does not tell whether the page's script has set channelReady, so that
        // flag is awaited on its own.
        QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
        browser.load(page.url());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
        QVERIFY(WaitForJavaScript(browser.page(), "window.channelReady === true"));

        QWidget host;
        host.resize(800, 600);
        // The view is a child of host yet owned by the pointer. Being declared after host, it is
        // destroyed first, also when a failed check returns early, and a dying child leaves its
        // parent's list, so it is not deleted twice.
        auto view = std::make_unique<VideoManager>(&host, &browser, 0);
        view->SetMediaLibrary(library, 0);
        view->CreatePlayWnds(4, false);
        view->resize(800, 600);
        view->SetSplit(4, true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // Pane 1 plays the channel; pane 2 holds an idle player, pane 3 none.
        PlayWndInfo playing = view->GetPlayWndInfo(1);
        playing.pVideoPlay = view->CreateVideoPlay(view->GetPlayWnd(1)->GetHwnd(), 0);
        playing.deviceId = "CAM1";
        playing.channel = 0;
        playing.channelCode = "CAM1$0";
        playing.shopCode = "S-17";
        playing.shopName = "North store";
        view->SetPlayWndInfo(1, playing);
        QCOMPARE(playing.pVideoPlay->StartRealPlay("t", "CAM1", 0, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(playing.pVideoPlay->GetVideoState() == 3, 15000);
        PlayWndInfo idle = view->GetPlayWndInfo(2);
        idle.pVideoPlay = view->CreateVideoPlay(view->GetPlayWnd(2)->GetHwnd(), 0);
        view->SetPlayWndInfo(2, idle);

        // Empties the page's list of messages gathered during set-up, so that index 0 is the move
        // to pane 2 and index 1 the click. The trailing "true" gives the script a value that
        // toBool() can confirm.
        QVERIFY(EvaluateJavaScript(browser.page(), "window.notified.length = 0; true").toBool());
        view->SetActiveWnd(1, false);
        view->SelectNextPane(1, true);
        QCOMPARE(view->GetActiveWnd(), 2);
        QVERIFY(WaitForJavaScript(browser.page(), "window.notified.length === 1"));
        const QJsonObject next = Parse(EvaluateJavaScript(browser.page(), "window.notified[0]").toString());
        QCOMPARE(next.value("method").toString(), QString("PlayWndSelected"));
        const QJsonObject nextParams = next.value("params").toObject();
        QStringList keys = nextParams.keys();
        keys.sort();
        QCOMPARE(keys,
            QStringList(
                { "channelCode", "channelID", "deviceId", "module", "shopCode", "shopName", "videoStatus", "wndID" }));
        QCOMPARE(nextParams.value("wndID").toInt(), 2);
        // toInt() returns 0 for a missing key too, so this line alone proves little. The
        // comparison of the whole sorted key list above is what shows that videoStatus was really
        // sent.
        QCOMPARE(nextParams.value("videoStatus").toInt(), 0);

        // A click on the playing pane.
        PlayWnd *pane = view->GetPlayWnd(1);
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(pane->width() / 2, pane->height() / 2));
        QVERIFY(WaitForJavaScript(browser.page(), "window.notified.length === 2"));
        const QJsonObject click = Parse(EvaluateJavaScript(browser.page(), "window.notified[1]").toString());
        const QJsonObject params = click.value("params").toObject();
        QCOMPARE(click.value("method").toString(), QString("PlayWndSelected"));
        QCOMPARE(params.value("wndID").toInt(), 1);
        // The same 3 that the player's GetVideoState() was polled for before the click. Without
        // that wait the message could carry an earlier state.
        QCOMPARE(params.value("videoStatus").toInt(), 3);
        QCOMPARE(params.value("deviceId").toString(), QString("CAM1"));
        QCOMPARE(params.value("channelCode").toString(), QString("CAM1$0"));
        QCOMPARE(params.value("shopCode").toString(), QString("S-17"));
        QCOMPARE(params.value("shopName").toString(), QString("North store"));
        QCOMPARE(params.value("module").toInt(), 0);

        // Playback stops while the player still exists. ReleaseMediaLibrary then destroys the
        // players, which leaves the pointers in the local records playing and idle dangling, so
        // neither may be used after it. The library is reset last, once no view refers to it.
        playing.pVideoPlay->StopPlay();
        view->ReleaseMediaLibrary(); // destroys the panes' players
        view.reset();
        Fluxar::sim::Reset();
    }
};

QTEST_MAIN(TestViewSelectionPage)
#include "test_view_selection_page.moc"
