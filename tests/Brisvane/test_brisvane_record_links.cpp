// Record-linked views driven by a real page through the main window, on recordings made at test
// time: the order view plays a channel whose recordings cover the order's start and closes one
// whose start falls in a gap; the video dialog plays the recording around a moment, plays the
// range again from its play button, and loads only pages of the platform.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/Dialog/CDlgVideoManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kStreamTimeoutMs = 30000;
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

using pagewindow::Call;

} // namespace

class TestBrisvaneRecordLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void orderPlaysItsRecordedChannelAndClosesTheOneInAGap();
    void videoDialogPlaysAroundTheMomentAndAgainFromItsButton();
    void videoDialogLoadsOnlyPlatformPages_data();
    void videoDialogLoadsOnlyPlatformPages();

private:
    void Rpc(const QString &text);
    // The page's "VideoStatusChanged" notices of one status since the mark, parsed.
    QList<QJsonObject> StatusNotices(int mark, int status);
    // The video dialog the last "OpenVideoDlg" left.
    QVideoDlg *VideoDialog() const;
    void OpenVideoDialog(int modeType, const QDateTime &moment, const QJsonValue &linkTime);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    // CAM1 records from m_recorded for 8 s; CAM2 only from 20 s later.
    QDateTime m_recorded;
};

void TestBrisvaneRecordLinks::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    const qint64 first = pagewindow::RecordingsBeginToday();
    m_recorded = QDateTime::fromSecsSinceEpoch(first);
    mkdir(m_clips->File("rec1").c_str(), 0755);
    mkdir(m_clips->File("rec2").c_str(), 0755);
    QVERIFY(m_clips->SolidClip(
        "rec1/" + fluxartest::LocalTimeText(std::time_t(first), "%Y%m%d-%H%M%S") + ".mp4", "green", 8));
    QVERIFY(m_clips->SolidClip(
        "rec2/" + fluxartest::LocalTimeText(std::time_t(first + 20), "%Y%m%d-%H%M%S") + ".mp4", "red", 4));
    QVERIFY(m_clips->SolidClip("live.mp4", "blue", 20, 160, 120));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"live.mp4","records":"rec1"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"live.mp4","records":"rec2"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelRecordLinksTest");

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    Rpc(Call("NotifyLoginSucc", { { "userName", "u" } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
}

void TestBrisvaneRecordLinks::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneRecordLinks::Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }

QList<QJsonObject> TestBrisvaneRecordLinks::StatusNotices(int mark, int status)
{
    QList<QJsonObject> notices;
    for (const QJsonObject &notice : pagewindow::Notices(*m_window, mark, "VideoStatusChanged")) {
        if (notice.value("params").toObject().value("status").toInt() == status)
            notices << notice;
    }
    return notices;
}

void TestBrisvaneRecordLinks::orderPlaysItsRecordedChannelAndClosesTheOneInAGap()
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    const int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    VogGUI::sim::ClearNotifications();
    Rpc(Call("SetWndRect", { { "module", 12 }, { "left", 0 }, { "top", 100 }, { "right", 1000 }, { "bottom", 800 } }));
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_pLogisticsTraceManager(*m_window) && !A::m_pLogisticsTraceManager(*m_window)->IsHidden(), kLoadTimeoutMs);
    RecordManager *view = A::m_pLogisticsTraceManager(*m_window)->GetRecordManager();
    QCOMPARE(view->geometry().topLeft(), QPoint(0, 160));

    const QDateTime orderStart = m_recorded.addSecs(2);
    const QJsonArray channels { QJsonObject { { "deviceId", "CAM1" }, { "channelId", "0" } },
        QJsonObject { { "deviceId", "CAM2" }, { "channelId", "0" }, { "channelName", "Yard" } } };
    Rpc(Call("OpenVideo",
        { { "module", 12 }, { "isLogisticsBindChannel", true }, { "orderStartTime", orderStart.toString(kTimeFormat) },
            { "channels", channels } }));

    // CAM1 plays back from the order's start and the page hears of it in module 12.
    QTRY_VERIFY_WITH_TIMEOUT(StatusNotices(mark, 3).size() == 1, kStreamTimeoutMs);
    const QJsonObject params = StatusNotices(mark, 3).first().value("params").toObject();
    QCOMPARE(params.value("module").toInt(), 12);
    QCOMPARE(params.value("wndID").toInt(), 0);
    QCOMPARE(params.value("deviceID").toString(), QString("CAM1"));
    QTRY_COMPARE_WITH_TIMEOUT(view->GetPlayWndInfo(0).playKind, 1, kStreamTimeoutMs);
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(0).pVideoPlay;
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() >= orderStart.toSecsSinceEpoch() - 1, kStreamTimeoutMs);
    QVERIFY(player->GetFrameTime() <= m_recorded.toSecsSinceEpoch() + 8);

    // CAM2 has recordings that day, none at the order's start: its pane stays closed, told once.
    QVERIFY(!view->GetPlayWndInfo(1).pVideoPlay);
    QCOMPARE(view->GetPlayWndInfo(1).channelName, QString("Yard"));
    QCOMPARE(ToastTexts(), QStringList { "No Video Record" });
    QCOMPARE(StatusNotices(mark, 3).size(), 1);

    // Closing the detail stops the order's video and hides the view.
    Rpc(Call("CloseLogisticsTracingDetail", { { "module", 12 } }));
    QTRY_VERIFY(A::m_pLogisticsTraceManager(*m_window)->IsHidden());
    QVERIFY(!view->GetPlayWndInfo(0).pVideoPlay);
}

QVideoDlg *TestBrisvaneRecordLinks::VideoDialog() const
{
    const QList<QVideoDlg *> dialogs = m_window->findChildren<QVideoDlg *>(QString(), Qt::FindDirectChildrenOnly);
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

void TestBrisvaneRecordLinks::OpenVideoDialog(int modeType, const QDateTime &moment, const QJsonValue &linkTime)
{
    Rpc(Call("OpenVideoDlg",
        { { "modeType", modeType }, { "title", "Event" }, { "zylToken", "cloud" }, { "url", "/event" },
            { "deviceId", "CAM1" }, { "channelId", "0" }, { "recordLinkTime", linkTime },
            { "queryTime", double(moment.toMSecsSinceEpoch()) } }));
}

void TestBrisvaneRecordLinks::videoDialogPlaysAroundTheMomentAndAgainFromItsButton()
{
    // A moment 4 s into CAM1's recording, 3 s either side: plays from 1 s in up to 7 s in.
    const QDateTime moment = m_recorded.addSecs(4);
    OpenVideoDialog(1, moment, "3");
    QTRY_VERIFY_WITH_TIMEOUT(VideoDialog() && VideoDialog()->isVisible(), kLoadTimeoutMs);
    QPointer<QVideoDlg> first = VideoDialog();
    CDlgVideoManager *view = first->GetVideoManager();
    QVERIFY(view);
    QCOMPARE(view->GetModuleType(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(view->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
    QCOMPARE(view->LastPlaybackWnd(), 0);
    QCOMPARE(view->LastPlaybackBegin(), moment.addSecs(-3));
    QCOMPARE(view->LastPlaybackEnd(), moment.addSecs(3));
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(0).pVideoPlay;
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() >= moment.addSecs(-3).toSecsSinceEpoch(), kStreamTimeoutMs);
    QVERIFY(player->GetFrameTime() <= moment.addSecs(3).toSecsSinceEpoch());

    // Once the playback is closed, the pane's play button plays the same range again.
    view->CloseVideo(0, false, false, false);
    QVERIFY(!view->GetPlayWndInfo(0).pVideoPlay);
    view->PauseResume(0, false);
    QVERIFY(view->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(view->LastPlaybackBegin(), moment.addSecs(-3));
    QCOMPARE(view->LastPlaybackEnd(), moment.addSecs(3));

    // A link time sent as a number reads 0: the next dialog, replacing this one, asks for the
    // moment alone, which no recording answers.
    VogGUI::sim::ClearNotifications();
    OpenVideoDialog(1, moment, 30);
    QTRY_VERIFY(first.isNull());
    QVERIFY(VideoDialog());
    QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList { "No Video Record" }, kStreamTimeoutMs);
    QVERIFY(!VideoDialog()->GetVideoManager()->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(VideoDialog()->GetVideoManager()->LastPlaybackWnd(), -1);

    // Another mode leaves a hidden dialog in place of the last one.
    QPointer<QVideoDlg> second = VideoDialog();
    OpenVideoDialog(2, moment, "3");
    QTRY_VERIFY(second.isNull());
    QVERIFY(VideoDialog() && VideoDialog()->isHidden());
    emit VideoDialog()->sgnDlgClose();
    QTRY_VERIFY(!VideoDialog());
}

void TestBrisvaneRecordLinks::videoDialogLoadsOnlyPlatformPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loads");
    QTest::newRow("platform path") << "/event?id=7" << true;
    QTest::newRow("user name leads to another host") << "@evil.example/x" << false;
    QTest::newRow("host suffix") << ".evil.example/x" << false;
    QTest::newRow("other port") << "0/x" << false;
}

void TestBrisvaneRecordLinks::videoDialogLoadsOnlyPlatformPages()
{
    QFETCH(QString, path);
    QFETCH(bool, loads);
    QVideoDlg dialog(m_window.get(), "Event");
    QSignalSpy started(dialog.Browser(), &QWebEngineView::loadStarted);
    dialog.LoadUrl(path);
    if (loads)
        QTRY_COMPARE(started.count(), 1);
    else
        QTest::qWait(300);
    QCOMPARE(started.count(), loads ? 1 : 0);
}

QTEST_MAIN(TestBrisvaneRecordLinks)
#include "test_brisvane_record_links.moc"
