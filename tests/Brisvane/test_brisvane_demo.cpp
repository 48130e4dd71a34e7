// The demo as a shop owner meets it, on a real X server: devplatform's pages and the video it
// makes for its demo shop, the real main window, logged in as demo. Every camera the shop lists
// plays and only the PTZ domes steer; the off-line camera says it is off line; today's recordings
// end by now, play from the time bar and the calendar, and a double click on no recording says
// so; "Close all" clears the time bar's rows; the first preset of the device-link dome waits for
// the dome's account and is stored once it is given; the PTZ panel folds and unfolds as drawn.

#include "BrisvaneTestAccess.h"
#include "DemoMedia.h"
#include "DemoWindowFixture.h"
#include "DevPlatform.h"
#include "OnXServer.h"
#include "ScreenShare.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"

#include "AlarmManage/AlarmLink/AlarmRecordManager.h"
#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "PtzCtrl/DevInfoDlg.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/CalendarBar.h"
#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/CallJournal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <unistd.h>

using A = BrisvaneTestAccess;
using devplatform::DemoMedia;
using devplatform::DevPlatform;

namespace {

constexpr int kTimeoutMs = 60000;
const char *const kPlaybackRoute = "/basic/#/client/videoPlayBack";

// The demo video ends a few minutes after the last midnight: short recordings only, quick to make.
std::time_t DemoClock() { return std::min(std::time(nullptr), DemoMedia::DayStart(std::time(nullptr)) + 200); }

QString ChannelKey(const PlayWndInfo &info) { return QStringLiteral("%1_%2").arg(info.deviceId).arg(info.channel); }

void PressKey(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestBrisvaneDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyCameraOfTheShopPlaysAndOnlyTheDomesSteer();
    void todaysRecordingsPlayUpToNow();
    void closeAllClearsTheRowNames();
    void firstPresetOfTheDomeWaitsForItsAccount();
    void inspectionCapturesAndRecordsTheInspectedChannel();
    void alarmsRecordingPlaysAtTheAlarmsTime();

private:
    QVariant Js(const QString &script) { return demowindow::Js(*m_window, script); }
    bool Wait(const QString &script) { return demowindow::Wait(*m_window, script); }
    // The page's own controls, as the user clicks them: a channel of its device list, an action.
    bool Choose(const QString &channelKey)
    {
        return Js(QStringLiteral("document.querySelector('[data-channel=\"%1\"]').click(); true").arg(channelKey))
            .toBool();
    }
    bool Act(const QString &label) { return demowindow::Act(*m_window, label); }
    // The pane of a view that shows a channel, -1 when none does.
    int PaneOf(const QString &channelKey) const { return PaneOf(View(), channelKey); }
    static int PaneOf(const VideoManager *view, const QString &channelKey)
    {
        for (int i = 0; i < RecordManager::kMaxPanes; ++i) {
            if (ChannelKey(view->GetPlayWndInfo(i)) == channelKey)
                return i;
        }
        return -1;
    }
    bool OpenModule(const QString &route) { return demowindow::OpenModule(*m_window, route); }
    RecordManager *View() const { return A::m_pRecordManager(*m_window); }
    qint64 FrameTime(int pane) const
    {
        Fluxar::VideoPlay *player = View()->GetPlayWndInfo(pane).pVideoPlay;
        return player ? player->GetFrameTime() : -1;
    }
    // Double-clicks a row of the time bar at a time (seconds).
    void DoubleClickRow(int row, qint64 time)
    {
        VogGUI::VogTimeAxis *axis = View()->GetTimeProgress()->GetTimeAxis(row);
        axis->SetTimeAxisScale(VogGUI::VogTimeAxis::kMaxScale);
        axis->SetQueryStartTime(time * 1000);
        const int x = axis->PositionOf(time * 1000);
        QVERIFY(x > 0 && x < axis->width());
        QTest::mouseDClick(axis, Qt::LeftButton, Qt::NoModifier, QPoint(x, axis->height() * 3 / 4));
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<DemoMedia> m_media;
    std::unique_ptr<DevPlatform> m_platform;
    std::unique_ptr<Brisvane> m_window;
    std::time_t m_clock = 0;
};

void TestBrisvaneDemo::initTestCase()
{
    QVERIFY2(OnXServer(), NotOnXServer());
    m_folder.reset(new TempProgramFolder);
    // The demo video beside the program, where the client finds its device map by default.
    m_clock = DemoClock();
    DemoMedia::Options options;
    options.clock = [this] { return m_clock; };
    m_media.reset(new DemoMedia(m_folder->path().toStdString(), options));
    std::string error;
    // Made as scripts/run makes it, running: an alarm has the recordings reach its moment.
    QVERIFY2(m_media->Start(DemoMedia::Progress(), &error), error.c_str());
    QVERIFY(m_media->WaitMade(std::chrono::minutes(3)));
    // A recording named after a time still to come, as no recorder makes one.
    const std::string entrance = m_folder->path().toStdString() + "/DemoMedia/records/DEMO0001-1/";
    QCOMPARE(link((entrance + DemoMedia::SegmentName(m_clock - 200 + 15)).c_str(),
                 (entrance + DemoMedia::SegmentName(std::time(nullptr) + 120)).c_str()),
        0);

    // The platform lists the demo recordings; its alarms are raised at the demo's time, and the
    // recordings are made to reach each of them first.
    DevPlatform::Options platformOptions;
    platformOptions.mediaDir = m_folder->path().toStdString() + "/DemoMedia";
    platformOptions.alarmClockMs = [this] { return std::int64_t(m_clock) * 1000; };
    DemoMedia *media = m_media.get();
    platformOptions.recordUpTo = [media](std::time_t when) { return media->RecordUpTo(when, std::chrono::minutes(1)); };
    m_platform.reset(new DevPlatform(platformOptions));
    QVERIFY(m_platform->Start(0));
    QVERIFY(demowindow::PrepareFolder(*m_folder, *m_platform, "NimbrelDemoTest"));
    QVERIFY(demowindow::StartLoggedIn(m_window));
    QVERIFY(Js(QStringLiteral("document.querySelector('[data-menu-path=\"%1\"]').click(); true").arg(kPlaybackRoute))
                .toBool());
    QTRY_VERIFY_WITH_TIMEOUT(View() && View()->isVisible(), kTimeoutMs);
    QVERIFY(Wait("document.querySelectorAll('[data-channel]').length === 9"));
    // The PTZ dock shows as the folded bar it is, not in the taller box of its first placement.
    QPtzCtrlManager *ptz = A::m_pRecordBackPtz(*m_window);
    QTRY_VERIFY(ptz && ptz->isVisible());
    QCOMPARE(ptz->height(), 36);
}

void TestBrisvaneDemo::cleanupTestCase()
{
    demowindow::Finish(m_window, m_platform.get());
    if (m_media)
        m_media->Stop();
}

void TestBrisvaneDemo::everyCameraOfTheShopPlaysAndOnlyTheDomesSteer()
{
    // Every channel the shop lists on line, each in a pane of its own, playing its picture.
    const QStringList online = { "DEMO0001_1", "DEMO0001_2", "DEMO0001_3", "DEMO0001_4", "DEMO0003_1", "DEMO0101_1",
        "DEMO0102_1", "DEMO0103_1" };
    QVERIFY(Act("Open whole shop"));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(online.begin(), online.end(),
                                 [this](const QString &key) {
                                     const int pane = PaneOf(key);
                                     const PlayWndInfo info = pane < 0 ? PlayWndInfo() : View()->GetPlayWndInfo(pane);
                                     return info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3
                                         && info.playKind == 0;
                                 }),
        kTimeoutMs);
    for (const QString &key : online) {
        const int pane = PaneOf(key);
        const int handle = View()->GetPlayWndInfo(pane).pVideoPlay->GetObjectHandle();
        QTRY_VERIFY2(Fluxar::sim::FramesDrawn(handle) > 0, qPrintable(key));
        QVERIFY2(View()->GetPlayWnd(pane)->Surface()->Text().isEmpty(), qPrintable(key));
        // The client steers a channel the shop marks as PTZ, or one reached through the gateway.
        const PlayWndInfo info = View()->GetPlayWndInfo(pane);
        const bool steered = View()->IsPtzChannel(pane) || info.accessSource == 2 || info.accessSource == 3;
        QCOMPARE(steered, key.startsWith("DEMO01"));
    }

    // The stock-room camera is off line: its pane says so, in the error table's words.
    VogGUI::sim::ClearNotifications();
    QVERIFY(Choose("DEMO0002_1"));
    QVERIFY(Act("Open live"));
    QTRY_VERIFY_WITH_TIMEOUT(PaneOf("DEMO0002_1") >= 0, kTimeoutMs);
    const QString offline = QStringLiteral("[DV1007,0]设备离线");
    QTRY_COMPARE_WITH_TIMEOUT(View()->GetPlayWnd(PaneOf("DEMO0002_1"))->Surface()->Text(), offline, kTimeoutMs);
    QVERIFY(ToastTexts().contains(offline));
    QVERIFY(!View()->GetPlayWndInfo(PaneOf("DEMO0002_1")).pVideoPlay);

    // Its recordings cannot be asked for either: the same words, not an empty day.
    VogGUI::sim::ClearNotifications();
    QVERIFY(Act("Today's recordings"));
    QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList { offline }, kTimeoutMs);
    QCOMPARE(View()->GetPlayWnd(PaneOf("DEMO0002_1"))->Surface()->Text(), offline);
}

void TestBrisvaneDemo::todaysRecordingsPlayUpToNow()
{
    // The page's control for today's recordings: the pane closes and its row shows the day, with
    // the recordings that reach into it up to now, and not the one named after a time to come.
    VogGUI::sim::ClearNotifications();
    QVERIFY(Choose("DEMO0001_1"));
    const int pane = View()->GetActiveWnd();
    QVERIFY(Act("Today's recordings"));
    QTRY_VERIFY_WITH_TIMEOUT(ChannelKey(View()->GetPlayWndInfo(pane)) == "DEMO0001_1", kTimeoutMs);
    QVERIFY(!View()->GetPlayWndInfo(pane).pVideoPlay);
    const std::time_t midnight = DemoMedia::DayStart(m_clock);
    std::vector<DemoMedia::Span> today;
    for (const DemoMedia::Span &span : DemoMedia::Recordings(m_clock)) {
        if (span.End() > midnight)
            today.push_back(span);
    }
    QVERIFY(today.size() >= 2);
    VogGUI::VogTimeAxis *axis = View()->GetTimeProgress()->GetTimeAxis(pane);
    QTRY_COMPARE_WITH_TIMEOUT(axis->TimeList(0).size(), int(today.size()), kTimeoutMs);
    for (std::size_t i = 0; i < today.size(); ++i) {
        QCOMPARE(axis->TimeList(0)[int(i)].begin, qint64(today[i].begin) * 1000);
        QCOMPARE(axis->TimeList(0)[int(i)].end, qint64(today[i].End()) * 1000);
        QVERIFY(today[i].begin <= std::time(nullptr));
    }
    QVERIFY(ToastTexts().isEmpty());

    // A double click in the latest recording plays it back from there.
    const DemoMedia::Span latest = today.back();
    const qint64 inside = latest.begin + latest.seconds / 2;
    DoubleClickRow(pane, inside);
    QTRY_COMPARE_WITH_TIMEOUT(View()->GetPlayWndInfo(pane).playKind, 1, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(FrameTime(pane) >= inside - 1, kTimeoutMs);
    QVERIFY(FrameTime(pane) <= latest.End());

    // One where no recording is (amid the widest gap) says so, and the playback goes on.
    qint64 gap = 0, widest = 0;
    for (std::size_t i = 0; i + 1 < today.size(); ++i) {
        if (today[i + 1].begin - today[i].End() > widest) {
            widest = today[i + 1].begin - today[i].End();
            gap = today[i].End() + widest / 2;
        }
    }
    QVERIFY(widest > 20);
    DoubleClickRow(pane, gap);
    QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList { "No Video Record" }, kTimeoutMs);
    QCOMPARE(View()->GetPlayWndInfo(pane).playKind, 1);

    // Today in the calendar's day strip plays the day from its first recording, which began the
    // day before: from midnight.
    View()->SetActiveWnd(pane, true);
    CalendarBar *strip = View()->GetTimeProgress()->GetCalendar()->Bar();
    const QDate day = QDateTime::fromSecsSinceEpoch(m_clock).date();
    QCOMPARE(strip->getDate().month(), day.month());
    strip->repaint(); // lays its cells out, as the screen shows them
    const QRectF cell = strip->items().at(std::size_t(day.day() - 1)).rect;
    QVERIFY(cell.isValid());
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, cell.center().toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(FrameTime(pane) >= midnight && FrameTime(pane) <= midnight + 10, kTimeoutMs);
    QTRY_COMPARE(View()->GetPlayWndInfo(pane).playKind, 1);
}

void TestBrisvaneDemo::closeAllClearsTheRowNames()
{
    QRecordTimeProgress *bar = View()->GetTimeProgress();
    const int pane = PaneOf("DEMO0001_1");
    QVERIFY(pane >= 0);
    QVERIFY(!bar->GetNameLabel(pane)->text().isEmpty());
    View()->GetPlaybar()->findChild<QAbstractButton *>("btnCloseAll")->click();
    for (int row = 0; row < RecordManager::kMaxPanes; ++row) {
        QVERIFY2(bar->GetNameLabel(row)->text().isEmpty(), qPrintable(QString::number(row)));
        QVERIFY(bar->GetTimeAxis(row)->TimeList(0).isEmpty());
        QVERIFY(!View()->GetPlayWndInfo(row).pVideoPlay);
    }
}

void TestBrisvaneDemo::firstPresetOfTheDomeWaitsForItsAccount()
{
    // The device-link dome, live; the page gives no device account.
    QVERIFY(Choose("DEMO0101_1"));
    const int pane = View()->GetActiveWnd();
    QVERIFY(Act("Open live"));
    QTRY_VERIFY_WITH_TIMEOUT(ChannelKey(View()->GetPlayWndInfo(pane)) == "DEMO0101_1"
            && View()->GetPlayWndInfo(pane).pVideoPlay && View()->GetPlayWndInfo(pane).playKind == 0,
        kTimeoutMs);
    PlayWnd *dome = View()->GetPlayWnd(pane);
    QTest::mouseClick(dome, Qt::LeftButton, Qt::NoModifier, dome->rect().center());
    QPtzCtrlManager *ptz = A::m_pRecordBackPtz(*m_window);
    QTRY_VERIFY(ptz && ptz->isVisible());
    // The dome's tunnel is ready once the view and the panel have asked for the device. Its port
    // is known at once, but until the tunnel is up (state 3) every device command is told "The
    // device is connected,please do it later", as a user who clicks that fast is told too.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            const Fluxar::PortState tunnel = Fluxar::IFluxar::GetInstance()->GetDevP2pPort("DEMO0101");
            return tunnel.port > 0 && tunnel.state == 3;
        }(),
        kTimeoutMs);

    // The panel, unfolded, folded and unfolded again: what the user sees is what the dock paints,
    // its title strips and its body.
    QCheckBox *fold = ptz->PtzBar()->findChild<QCheckBox *>("chkShow");
    QWidget *window = ptz->parentWidget();
    for (bool shown : { true, false, true }) {
        fold->setChecked(shown);
        QTRY_COMPARE(ptz->height(), shown ? 303 : 36);
        // Raised at each look: other programs' windows may share this display.
        QTRY_VERIFY2_WITH_TIMEOUT((m_window->raise(), ShareOnScreen(window, ptz) > 0.95),
            qPrintable(QString::number(ShareOnScreen(window, ptz))), 30000);
        // Nothing of the folded bar's body (its step number) shows under its title.
        QCOMPARE(ptz->PtzBar()->findChild<QLabel *>("labelNum")->isVisible(), shown);
    }
    QVERIFY(ptz->PtzBar()->findChild<QWidget *>("wgtPtzBg")->isVisible());
    QVERIFY(ptz->PtzPanel()->isVisible());

    // The first preset: the dome refuses the empty account and its account is asked for.
    QPtzControlEx2 *panel = ptz->PtzPanel();
    QTest::mouseClick(panel->findChild<QLabel *>("labMore"), Qt::LeftButton);
    QTRY_COMPARE(ptz->height(), 569);
    QPushButton *add = panel->findChild<QPushButton *>("btnAdd1"); // "immediately add" of the empty list
    QVERIFY(add && add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    QPreSetPosDlg *dialog = nullptr;
    QTRY_VERIFY((dialog = panel->findChild<QPreSetPosDlg *>()) && dialog->isVisible());
    const int number = dialog->findChild<QLineEdit *>("orderEdit")->text().toInt();
    QVERIFY(number > 0);
    dialog->findChild<QLineEdit *>("nameEdit")->setText("Till");
    dialog->findChild<QPushButton *>("okButton")->click();
    // The dialog follows the dome's answer to the login with the empty account, which takes its time.
    // Should it not come, the message says what the panel showed and asked of the device instead.
    const auto whatHappened = [] {
        QStringList seen;
        for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
            seen << "box: " + box.text;
        for (const std::string &call : vbl::sim::JournalTexts("Fluxar::DeviceControl::Log"))
            seen << QString::fromStdString(call);
        return seen.join("; ");
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        panel->AccountDialog() && panel->AccountDialog()->isVisible(), qPrintable(whatHappened()), kTimeoutMs);
    QVERIFY(Fluxar::sim::CameraPresets("DEMO0101", 1).empty());
    const std::size_t added = m_platform->RequestsTo("/gateway/device/cruise/preset").size();

    // The account given, the waiting preset goes to the camera and then to the platform.
    panel->AccountDialog()->findChild<QLineEdit *>("userEdit")->setText("admin");
    QLineEdit *password = panel->AccountDialog()->findChild<QLineEdit *>("passwordEdit");
    password->setText("demo-ptz");
    PressKey(password, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!Fluxar::sim::CameraPresets("DEMO0101", 1).empty(), kTimeoutMs);
    QCOMPARE(Fluxar::sim::CameraPresets("DEMO0101", 1).front().number, number);
    QTRY_VERIFY_WITH_TIMEOUT(m_platform->RequestsTo("/gateway/device/cruise/preset").size() > added, kTimeoutMs);
    bool stored = false;
    for (const auto &request : m_platform->RequestsTo("/gateway/device/cruise/preset"))
        stored = stored || (request.method == "POST" && request.body.find("\"Till\"") != std::string::npos);
    QVERIFY(stored);
    QVERIFY(!panel->AccountDialog()->isVisible());
}

// "Inspect channel" plays the channel in a pane of the inspection view, which then moves on to the
// next empty pane; the page confirms the inspected pane, so the capture and the recording take that
// channel. The recording's title picture shows on the inspection page only: the Faces page's view
// keeps its size.
void TestBrisvaneDemo::inspectionCapturesAndRecordsTheInspectedChannel()
{
    QVERIFY(OpenModule(QStringLiteral("/face/#/client/realTimeCompare")));
    QWidget *faces = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((faces = A::m_pFaceManager(*m_window)) && faces->isVisible(), kTimeoutMs);
    const QSize facesSize = faces->size();

    QVERIFY(OpenModule(QStringLiteral("/evaluation/#/client/videoShop")));
    CVideoInspectShopManager *inspection = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((inspection = A::m_pInspectShopManager(*m_window)) && inspection->GetVideoManager()
            && inspection->GetVideoManager()->isVisible(),
        kTimeoutMs);
    VideoManager *view = inspection->GetVideoManager();
    QVERIFY(Wait("document.querySelectorAll('[data-channel]').length === 9"));
    VogGUI::sim::ClearNotifications();
    QVERIFY(Choose("DEMO0001_1"));
    QVERIFY(Act("Inspect channel"));
    int pane = -1;
    QTRY_VERIFY_WITH_TIMEOUT((pane = PaneOf(view, "DEMO0001_1")) >= 0 && view->GetPlayWndInfo(pane).pVideoPlay
            && view->GetPlayWndInfo(pane).pVideoPlay->GetVideoState() == 3,
        kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->GetActiveWnd(), pane, kTimeoutMs);
    const int handle = view->GetPlayWndInfo(pane).pVideoPlay->GetObjectHandle();
    QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::FramesDrawn(handle) > 0, kTimeoutMs);

    QVERIFY(Act("Capture picture"));
    QVERIFY2(Wait("devplatform.countReceived('ReturnCaptureVideoImage') === 1"), qPrintable(ToastTexts().join('|')));
    QCOMPARE(Js("devplatform.lastReceived('ReturnCaptureVideoImage').params.channelName").toString(),
        QStringLiteral("Entrance"));
    QVERIFY(Act("Start recording"));
    QVERIFY(Wait("devplatform.countReceived('StartLocalRecordReply') === 1"));
    QCOMPARE(Js("devplatform.lastReceived('StartLocalRecordReply').params.wndID").toInt(), pane);
    QVERIFY(Act("Stop recording"));
    QVERIFY(Wait("devplatform.countReceived('LocalRecordFinishedStartUpload') === 1"));
    for (const char *refusal : { "Failed to SnapPictrue!", "Failed to Start Local Record!" })
        QVERIFY2(!ToastTexts().contains(QString::fromUtf8(refusal)), refusal);
    QVERIFY(Wait("!document.getElementById('captureCard').hidden"));

    QVERIFY(OpenModule(QStringLiteral("/face/#/client/realTimeCompare")));
    QVERIFY(Js("document.getElementById('captureCard').hidden").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(faces->isVisible(), kTimeoutMs);
    QTRY_COMPARE(faces->size(), facesSize);
    QVERIFY(OpenModule(QStringLiteral("/client/firstPagePc")));
    QVERIFY(Js("document.getElementById('captureCard').hidden").toBool());
}

// The demo's alarm is raised while the recorder records: the alarm dialog's recording tab finds the
// recording of the alarm's time and plays it from the seconds before it.
void TestBrisvaneDemo::alarmsRecordingPlaysAtTheAlarmsTime()
{
    QVERIFY(OpenModule(QStringLiteral("/alarm/#/client/infoCenter")));
    QVERIFY(Wait("document.querySelectorAll('[data-channel]').length === 9"));
    QVERIFY(Wait("!!devplatform.recordings() && devplatform.recordings().spans.length > 0"));
    VogGUI::sim::ClearNotifications();
    QVERIFY(Choose("DEMO0001_1"));
    QVERIFY(Act("Open alarm from message centre"));
    QAlarmLinkDlg *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = A::m_pAlarmLinkDlg(*m_window)) && dialog->isVisible(), kTimeoutMs);
    const QJsonObject alarm = QJsonObject::fromVariantMap(Js("devplatform.lastSent('MsgToFlowCircle').params").toMap());
    const qint64 moment = alarm.value("createTime").toString().toLongLong() / 1000;
    const int seconds = alarm.value("records").toArray().at(0).toObject().value("recordTime").toInt();
    QVERIFY(moment > 0 && seconds > 0);

    AlarmRecordManager *records = dialog->RecordView();
    QSignalSpy playing(records, &AlarmRecordManager::sgnPlaybackSuccess);
    QTest::mouseClick(dialog->findChild<QPushButton *>("RecordBtn"), Qt::LeftButton);
    QCOMPARE(dialog->CurrentLinkPage(), 1);
    if (playing.isEmpty() && dialog->StayTopList()->count() > 0)
        emit dialog->StayTopList()->itemClicked(dialog->StayTopList()->item(0));
    QTRY_VERIFY_WITH_TIMEOUT(records->GetPlayWndInfo(0).pVideoPlay
            && records->GetPlayWndInfo(0).pVideoPlay->GetFrameTime() >= moment - seconds,
        kTimeoutMs);
    QVERIFY(records->GetPlayWndInfo(0).pVideoPlay->GetFrameTime() <= moment + seconds);
    QVERIFY(!ToastTexts().contains(QStringLiteral("No Video Record")));
    dialog->close();
}

QTEST_MAIN(TestBrisvaneDemo)
#include "test_brisvane_demo.moc"
