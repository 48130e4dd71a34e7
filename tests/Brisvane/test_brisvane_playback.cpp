// Playback opened from a real page through the main window: the playback route shows live
// video with the day's recordings on the time bar; a double click in a recording plays it back,
// a 15-second skip crosses a gap, and pause holds the picture.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kStreamTimeoutMs = 30000;

using pagewindow::Call;

struct Segment
{
    qint64 begin;
    int seconds;
};

} // namespace

class TestBrisvanePlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagePlaysBackSkipsAndPauses();

private:
    void Rpc(const QString &text);
    qint64 FrameTime() const;

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    // Today's recordings: a gap of 15 s, then one of 37 s.
    QList<Segment> m_segments;
};

void TestBrisvanePlayback::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    const qint64 first = pagewindow::RecordingsBeginToday();
    m_segments = { { first, 5 }, { first + 20, 13 }, { first + 70, 6 } };
    mkdir(m_clips->File("rec").c_str(), 0755);
    for (const Segment &segment : m_segments)
        QVERIFY(
            m_clips->SolidClip("rec/" + fluxartest::LocalTimeText(std::time_t(segment.begin), "%Y%m%d-%H%M%S") + ".mp4",
                "green", segment.seconds));
    QVERIFY(m_clips->SolidClip("shop.mp4", "blue", 60, 160, 120));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"shop.mp4","records":"rec"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelPlaybackTest");

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvanePlayback::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestBrisvanePlayback::Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }

qint64 TestBrisvanePlayback::FrameTime() const
{
    Fluxar::VideoPlay *player = A::m_pRecordManager(*m_window)->GetPlayWndInfo(0).pVideoPlay;
    return player ? player->GetFrameTime() : -1;
}

void TestBrisvanePlayback::pagePlaysBackSkipsAndPauses()
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    Rpc(Call("NotifyLoginSucc", { { "userName", "u" } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
    Rpc(Call("NotifySwitchMoudle", { { "menuPath", "/basic/#/client/videoPlayBack" } }));
    Rpc(Call("SetWndRect", { { "module", 1 }, { "left", 0 }, { "top", 0 }, { "right", 1200 }, { "bottom", 800 } }));
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_pRecordManager(*m_window) && A::m_pRecordManager(*m_window)->isVisible(), kLoadTimeoutMs);
    RecordManager *view = A::m_pRecordManager(*m_window);
    const QJsonObject channel { { "wndID", 0 }, { "deviceID", "CAM1" }, { "channelID", 0 }, { "token", "tok" },
        { "channelName", "Door" }, { "shopCode", "S9" }, { "module", 1 }, { "isOnline", 1 } };
    Rpc(Call("OpenVideo", { { "module", 1 }, { "channels", QJsonArray { channel } } }));

    // Live video plays, and row 0 shows exactly today's recordings.
    QTRY_COMPARE_WITH_TIMEOUT(view->GetPlayWndInfo(0).playKind, 0, kStreamTimeoutMs);
    VogGUI::VogTimeAxis *axis = view->GetTimeProgress()->GetTimeAxis(0);
    QTRY_COMPARE_WITH_TIMEOUT(axis->TimeList(0).size(), m_segments.size(), kStreamTimeoutMs);
    for (int i = 0; i < m_segments.size(); ++i) {
        QCOMPARE(axis->TimeList(0)[i].begin, m_segments[i].begin * 1000);
        QCOMPARE(axis->TimeList(0)[i].end, (m_segments[i].begin + m_segments[i].seconds) * 1000);
    }

    // A double click 3 s into the second recording plays it back from there.
    const Segment second = m_segments[1];
    const Segment third = m_segments[2];
    axis->SetTimeAxisScale(VogGUI::VogTimeAxis::kMaxScale);
    axis->SetQueryStartTime((second.begin + 3) * 1000);
    const int x = axis->PositionOf((second.begin + 3) * 1000);
    QVERIFY(x > 0 && x < axis->width());
    QSignalSpy clicked(view->GetTimeProgress(), &QRecordTimeProgress::sgnProgressBarDoubleClicked);
    qint64 frameAtStart = -1;
    // The view outlives this function and hears of the playback from the library's thread later:
    // the receiver is this function's own, so that no late success reaches its locals.
    QObject receiver;
    connect(view, &RecordManager::sgnPlaybackSuccess, &receiver, [&](int) { frameAtStart = FrameTime(); });
    const int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    QTest::mouseDClick(axis, Qt::LeftButton, Qt::NoModifier, QPoint(x, axis->height() * 3 / 4));
    QCOMPARE(clicked.count(), 1);
    const qint64 clickedAt = clicked.first().at(1).toInt();
    QVERIFY(clickedAt >= second.begin && clickedAt <= second.begin + 5);
    QTRY_VERIFY_WITH_TIMEOUT(frameAtStart != -1, kStreamTimeoutMs);
    QVERIFY2(qAbs(frameAtStart - clickedAt) <= 1, qPrintable(QString::number(frameAtStart - clickedAt)));
    QCOMPARE(view->GetPlayWndInfo(0).playKind, 1);

    // The page hears of it from the playback view's own counter, which starts at 1.
    const QString playing = QStringLiteral("window.notified.slice(%1).map(t => JSON.parse(t)).filter(n => "
                                           "n.method === 'VideoStatusChanged' && n.params.status === 3)")
                                .arg(mark);
    QVERIFY(WaitForJavaScript(page, playing + ".length === 1", kStreamTimeoutMs));
    const QJsonObject notice
        = QJsonDocument::fromJson(EvaluateJavaScript(page, "JSON.stringify(" + playing + "[0])").toString().toUtf8())
              .object();
    QCOMPARE(notice.value("id").toInt(), 1);
    QCOMPARE(notice.value("result").toBool(), true);
    const QJsonObject params = notice.value("params").toObject();
    QCOMPARE(params.value("wndID").toInt(), 0);
    QCOMPARE(params.value("deviceID").toString(), QString("CAM1"));
    QCOMPARE(params.value("module").toInt(), 1);

    // +15 s from about 10 s before the recording's end lands on the next one's begin, across
    // the gap, long before the recording would have run out by itself.
    const qint64 left = second.begin + second.seconds - FrameTime();
    QVERIFY(left >= 8);
    QAbstractButton *forward = view->GetPlaybar()->findChild<QAbstractButton *>("btnForward");
    QVERIFY(forward);
    QElapsedTimer skipping;
    skipping.start();
    forward->click();
    QTRY_VERIFY_WITH_TIMEOUT(FrameTime() >= third.begin, 10000);
    QVERIFY2(skipping.elapsed() < left * 1000, qPrintable(QString::number(skipping.elapsed())));
    QVERIFY2(FrameTime() <= third.begin + 2, qPrintable(QString::number(FrameTime() - third.begin)));

    // Pause holds the picture; a skip while paused does nothing.
    QAbstractButton *pause = view->GetPlaybar()->findChild<QAbstractButton *>("btnPlay");
    QVERIFY(pause);
    pause->click();
    QVERIFY(view->GetPlayWndInfo(0).paused);
    QTest::qWait(300);
    const qint64 held = FrameTime();
    forward->click();
    QTest::qWait(1500);
    QCOMPARE(FrameTime(), held);
    // Speeds the player refuses are told; accepted ones are kept.
    view->SetSpeed(2.0f);
    QCOMPARE(view->GetPlayWndInfo(0).speed, 2.0f);
    VogGUI::sim::ClearNotifications();
    view->SetSpeed(16.0f);
    QCOMPARE(view->GetPlayWndInfo(0).speed, 2.0f);
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    pause->click();
    QVERIFY(!view->GetPlayWndInfo(0).paused);
    QTRY_VERIFY_WITH_TIMEOUT(FrameTime() > held, 5000);
}

QTEST_MAIN(TestBrisvanePlayback)
#include "test_brisvane_playback.moc"
