// Instant replay of a live pane over recordings made at test time, the replay bar's scale and
// clicks, and fish-eye dewarping of the inspection view's pane driven by the fish-eye panel; real
// clips decoded by the media library, on the offscreen platform.

#include "FluxarClips.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/QInstantReplayControl.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/Sim.h"
#include "vbl/CallJournal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace fluxartest;

namespace {

constexpr int kStreamTimeoutMs = 20000;
using Records = QInstantReplayControl::RecordList;

bool Playing(VideoManager &view, int pane, int playMode)
{
    Fluxar::VideoPlay *player = view.GetPlayWndInfo(pane).pVideoPlay;
    return player && player->GetVideoState() == Fluxar::Video_State_Playing && player->GetPlayMode() == playMode;
}

// The picture the pane's player made last, averaged over a share of it.
Colour Shown(VideoManager &view, int pane, double left = 0, double top = 0, double width = 1, double height = 1)
{
    Fluxar::VideoPlay *player = view.GetPlayWndInfo(pane).pVideoPlay;
    Fluxar::sim::Picture picture;
    if (!player || !Fluxar::sim::LastPicture(player->GetObjectHandle(), &picture))
        return Colour { -1, -1, -1 };
    return Average(picture, int(picture.width * left), int(picture.height * top), int(picture.width * width),
        int(picture.height * height));
}

QStringList Labels(int span)
{
    QStringList labels;
    for (const QInstantReplayControl::Tick &tick : QInstantReplayControl::ScaleTicks(span, 0))
        if (!tick.label.isEmpty())
            labels.prepend(tick.label); // the ticks run from the right edge leftwards
    return labels;
}

} // namespace

class TestInstantReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void scaleFollowsTheSpan_data();
    void scaleFollowsTheSpan();
    void clicksSeekOnlyInsideARecord();
    void replayPlaysSeeksAndClosesBackToLive();
    void answerWithoutRecordsKeepsTheLiveStream();
    void failedPlaybackShowsItsErrorUnderTheBar();
    void playbackClosedByTheLibraryGoesBackLive();
    void switchedOffIgnoresTheAnswer();
    void wallTabDewarpsTheInspectionPane();
    void plainChannelIgnoresTheTabSilently();

private:
    // A live view of four panes with the instant-replay switch as given, its pane 0 playing.
    std::unique_ptr<VideoManager> LiveView(bool replay, const char *device, int channel);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ClipFolder> m_clips;
    std::unique_ptr<QWidget> m_host;
    Fluxar::IFluxar *m_library = nullptr;
};

void TestInstantReplay::initTestCase()
{
    qRegisterMetaType<uint64_t>("uint64_t");
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    m_clips.reset(new ClipFolder());
    QVERIFY(m_clips->SolidClip("live.mp4", "green", 60));
    QVERIFY(m_clips->QuadrantClip("fish.mp4", 60));
    // Recordings get their names (their begin times) just before the replay that reads them.
    QVERIFY(m_clips->SolidClip("first.mp4", "red", 6));
    QVERIFY(m_clips->SolidClip("second.mp4", "blue", 8));
    QVERIFY(m_clips->SolidClip("third.mp4", "blue", 8));
    QVERIFY(m_clips->SolidClip("fourth.mp4", "blue", 8));
    QDir(QString::fromStdString(m_clips->Path())).mkpath("rec");
    QDir(QString::fromStdString(m_clips->Path())).mkpath("empty");
    QDir(QString::fromStdString(m_clips->Path())).mkpath("rec2");
    QDir(QString::fromStdString(m_clips->Path())).mkpath("rec3");
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"live.mp4","records":"rec"},
                                       {"channel":1,"live":"live.mp4","records":"empty"},
                                       {"channel":2,"live":"live.mp4","records":"rec2"},
                                       {"channel":3,"live":"live.mp4","records":"rec3"}]},
        {"deviceId":"FISH1","channels":[{"channel":0,"live":"fish.mp4","fisheye":true},
                                        {"channel":1,"live":"fish.mp4"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    QCOMPARE(Fluxar::sim::DeviceCount(), 2);
    LoginSession::Instance()->SetZylToken("cloud-token");
    m_host.reset(new QWidget());
    m_host->resize(800, 600);
    m_host->show();
}

void TestInstantReplay::cleanupTestCase()
{
    m_host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
}

void TestInstantReplay::init() { VogGUI::sim::ClearNotifications(); }

std::unique_ptr<VideoManager> TestInstantReplay::LiveView(bool replay, const char *device, int channel)
{
    std::unique_ptr<VideoManager> view(new VideoManager(m_host.get(), nullptr, 0));
    view->setGeometry(0, 0, 640, 480);
    view->SetInstantReplayMode(replay);
    view->SetMediaLibrary(m_library, 0);
    view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    view->ApplySplit(1, true);
    view->show();
    view->OpenVideo(0, "tok", device, channel, 1, QString());
    return view;
}

void TestInstantReplay::scaleFollowsTheSpan_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("ticks");
    QTest::newRow("30 s, a tick a second") << 30 << QStringList { "30S", "25S", "20S", "15S", "10S", "5S" } << 31;
    QTest::newRow("5 min") << 300 << QStringList { "5Min", "4Min", "3Min", "2Min", "1Min" } << 26;
    QTest::newRow("1 h, a tick every 2 min")
        << 3600 << QStringList { "60Min", "50Min", "40Min", "30Min", "20Min", "10Min" } << 31;
    QTest::newRow("another span: numbers only") << 45 << QStringList { "5", "4", "3", "2", "1" } << 46;
    // A minor step of 0 s would never end the scale: such spans are drawn as 30.
    QTest::newRow("24 s") << 24 << QStringList { "30S", "25S", "20S", "15S", "10S", "5S" } << 31;
    QTest::newRow("0 s") << 0 << QStringList { "30S", "25S", "20S", "15S", "10S", "5S" } << 31;
}

void TestInstantReplay::scaleFollowsTheSpan()
{
    QFETCH(int, span);
    QFETCH(QStringList, labels);
    QFETCH(int, ticks);
    QCOMPARE(Labels(span), labels);
    QCOMPARE(QInstantReplayControl::ScaleTicks(span, 0).size(), ticks);
    QInstantReplayControl bar;
    bar.SetTimeSpan(span);
    QCOMPARE(bar.TimeSpan(), span < 25 ? 30 : span);
}

void TestInstantReplay::clicksSeekOnlyInsideARecord()
{
    QInstantReplayControl bar;
    bar.SetWndID(5);
    bar.resize(280, 20); // a 240-pixel span area: 8 pixels a second over 30 s
    bar.show();
    bar.SetTimeSpan(30);
    const uint64_t instant = 1700000000;
    bar.SetTimeInstant(instant);
    bar.SetRecordList(Records { { int(instant) - 30, int(instant) - 20 }, { int(instant) - 10, int(instant) } });
    QSignalSpy seek(&bar, &QInstantReplayControl::sgnSeekInstantReplay);
    const QRect area = bar.SpanArea();
    QCOMPARE(area, QRect(20, 0, 240, 20));

    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(area.left() + area.width(), 10));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(area.left(), 10));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(area.left() + 15 * 8, 10)); // the gap
    QCOMPARE(seek.size(), 2);
    QCOMPARE(seek.at(0).at(0).toInt(), 5);
    QCOMPARE(seek.at(0).at(1).value<uint64_t>(), instant);
    QCOMPARE(seek.at(0).at(2).value<uint64_t>(), instant);
    QCOMPARE(seek.at(1).at(1).value<uint64_t>(), instant - 30);

    // Paused, clicks do nothing; Resume gives them back.
    QSignalSpy paused(&bar, &QInstantReplayControl::sgnPauseInstantReplay);
    QSignalSpy resumed(&bar, &QInstantReplayControl::sgnResumeInstantReplay);
    bar.PauseButton()->click();
    QCOMPARE(paused.size(), 1);
    QVERIFY(bar.PauseButton()->isHidden() && !bar.ResumeButton()->isHidden());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(area.left(), 10));
    QCOMPARE(seek.size(), 2);
    bar.ResumeButton()->click();
    QCOMPARE(resumed.size(), 1);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(area.left(), 10));
    QCOMPARE(seek.size(), 3);
}

void TestInstantReplay::replayPlaysSeeksAndClosesBackToLive()
{
    std::unique_ptr<VideoManager> view = LiveView(true, "CAM1", 0);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    // Two recordings before now, with a gap: [t0-20, t0-14) red and [t0-10, t0-2) blue.
    const std::time_t t0 = std::time(nullptr);
    const auto place = [this](const char *clip, std::time_t begin) {
        return std::rename(m_clips->File(clip).c_str(),
                   m_clips->File("rec/" + LocalTimeText(begin, "%Y%m%d-%H%M%S") + ".mp4").c_str())
            == 0;
    };
    QVERIFY(place("first.mp4", t0 - 20));
    QVERIFY(place("second.mp4", t0 - 10));
    PlayWnd *pane = view->GetPlayWnd(0);
    QCheckBox *box = pane->ToolBar()->InstantReplayCheck();
    QVERIFY(!box->isHidden());

    // The replay's instant is the time of the live picture shown when it is asked for, which on a
    // busy machine can be a second or more before the clock's time.
    const std::int64_t asked = view->GetPlayWndInfo(0).pVideoPlay->GetRealPlayFrameTime();
    box->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(view->IsInstantReplayShown(0), kStreamTimeoutMs);
    const std::time_t shown = std::time(nullptr);
    QInstantReplayControl *bar = view->GetInstantReplayBar(0);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), QRect(0, pane->height() - 20, pane->width(), 20));
    QCOMPARE(bar->TimeSpan(), 30);
    // The bar's instant is that moment, however long a busy machine took to show the bar.
    const int instant = int(bar->TimeInstant());
    QVERIFY2(instant >= asked && instant <= shown,
        qPrintable(QStringLiteral("instant %1, live picture at the request %2, bar shown at %3")
                       .arg(instant)
                       .arg(asked)
                       .arg(shown)));
    QCOMPARE(bar->Records(), (Records { { int(t0) - 20, int(t0) - 14 }, { int(t0) - 10, int(t0) - 2 } }));
    // The pane plays the device's recording from the first second of the span.
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Playback), kStreamTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(*view, 0), 255, 0, 0), kStreamTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(bar->TimeBack() > 0 && bar->TimeBack() < 30, kStreamTimeoutMs);

    // A click in the gap starts nothing; a click into the second recording plays from there.
    const QRect area = bar->SpanArea();
    const auto xOf = [&](std::time_t when) {
        return int(area.left() + (30 - (instant - when)) * double(area.width()) / 30 + 0.5);
    };
    const int handle = view->GetPlayWndInfo(0).playHandle;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(xOf(t0 - 12), 10));
    QCOMPARE(view->GetPlayWndInfo(0).playHandle, handle);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(xOf(t0 - 7), 10));
    QVERIFY(view->GetPlayWndInfo(0).playHandle != handle);
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(*view, 0), 0, 0, 255), kStreamTimeoutMs);
    // The first picture is shown before the player says it plays; Pause needs it playing.
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Playback), kStreamTimeoutMs);

    // Pause holds the picture's time until Resume.
    QTest::mouseClick(bar->PauseButton(), Qt::LeftButton);
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(0).pVideoPlay;
    QTest::qWait(300);
    const std::int64_t held = Fluxar::sim::FrameTimeMs(player->GetObjectHandle());
    QTest::qWait(500);
    QCOMPARE(Fluxar::sim::FrameTimeMs(player->GetObjectHandle()), held);
    QTest::mouseClick(bar->ResumeButton(), Qt::LeftButton);
    QTRY_VERIFY(Fluxar::sim::FrameTimeMs(player->GetObjectHandle()) > held);

    // Close: the bar goes and the pane shows the live stream again, the box unchecked.
    QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
    QVERIFY(!view->IsInstantReplayShown(0));
    QVERIFY(bar->isHidden());
    QVERIFY(!box->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(*view, 0), 0, 128, 0), kStreamTimeoutMs);
    view->ReleaseMediaLibrary();
}

void TestInstantReplay::answerWithoutRecordsKeepsTheLiveStream()
{
    std::unique_ptr<VideoManager> view = LiveView(true, "CAM1", 1);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    Fluxar::VideoPlay *live = view->GetPlayWndInfo(0).pVideoPlay;
    QCheckBox *box = view->GetPlayWnd(0)->ToolBar()->InstantReplayCheck();
    box->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(VogGUI::sim::Notifications().size(), 1, kStreamTimeoutMs);
    QCOMPARE(VogGUI::sim::Notifications().first().first, QString("Failed to turn on instant playback!"));
    QVERIFY(!box->isChecked());
    QVERIFY(!view->IsInstantReplayShown(0));
    QCOMPARE(view->GetPlayWndInfo(0).pVideoPlay, live);
    QVERIFY(Playing(*view, 0, Fluxar::PlayMode_Live));
    view->ReleaseMediaLibrary();
}

void TestInstantReplay::failedPlaybackShowsItsErrorUnderTheBar()
{
    std::unique_ptr<VideoManager> view = LiveView(true, "CAM1", 2);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    const std::time_t t0 = std::time(nullptr);
    QVERIFY(std::rename(m_clips->File("third.mp4").c_str(),
                m_clips->File("rec2/" + LocalTimeText(t0 - 10, "%Y%m%d-%H%M%S") + ".mp4").c_str())
        == 0);
    // The next open of the channel is the replay's: it fails.
    Fluxar::sim::Outcome failure;
    failure.errorText = "DV1007";
    failure.times = 1;
    Fluxar::sim::ScriptOutcome("CAM1", 2, failure);

    view->GetPlayWnd(0)->ToolBar()->InstantReplayCheck()->setChecked(true);
    PlayVideo *surface = view->GetPlayWnd(0)->Surface();
    const QString error = VideoManager::GetVideoErrorText("DV1007", 0);
    QTRY_COMPARE_WITH_TIMEOUT(surface->Text(), error, kStreamTimeoutMs);
    QVERIFY(!surface->IsLogoVisible());
    QVERIFY(!view->GetPlayWndInfo(0).pVideoPlay);
    QVERIFY(view->IsInstantReplayShown(0));

    // Close brings the live stream back.
    QTest::mouseClick(view->GetInstantReplayBar(0)->CloseButton(), Qt::LeftButton);
    QVERIFY(!view->IsInstantReplayShown(0));
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    view->ReleaseMediaLibrary();
}

// The library closes a replay whose source goes away (a notice of kind 13): the pane goes back to
// its live stream, the bar and the box with it.
void TestInstantReplay::playbackClosedByTheLibraryGoesBackLive()
{
    std::unique_ptr<VideoManager> view = LiveView(true, "CAM1", 3);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    const std::time_t t0 = std::time(nullptr);
    QVERIFY(std::rename(m_clips->File("fourth.mp4").c_str(),
                m_clips->File("rec3/" + LocalTimeText(t0 - 10, "%Y%m%d-%H%M%S") + ".mp4").c_str())
        == 0);
    // The replay's playback drops after two seconds of pictures.
    Fluxar::sim::Outcome drop;
    drop.dropAfterFrames = 50;
    drop.times = 1;
    Fluxar::sim::ScriptOutcome("CAM1", 3, drop);

    QCheckBox *box = view->GetPlayWnd(0)->ToolBar()->InstantReplayCheck();
    box->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Playback), kStreamTimeoutMs);
    QVERIFY(view->IsInstantReplayShown(0));
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    QVERIFY(!view->IsInstantReplayShown(0));
    QVERIFY(view->GetInstantReplayBar(0)->isHidden());
    QVERIFY(!box->isChecked());
    QCOMPARE(view->GetPlayWndInfo(0).deviceId, QString("CAM1"));
    QCOMPARE(view->GetPlayWndInfo(0).channel, 3);
    view->ReleaseMediaLibrary();
}

void TestInstantReplay::switchedOffIgnoresTheAnswer()
{
    std::unique_ptr<VideoManager> view = LiveView(false, "CAM1", 0);
    QTRY_VERIFY_WITH_TIMEOUT(Playing(*view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    Fluxar::VideoPlay *live = view->GetPlayWndInfo(0).pVideoPlay;
    QCheckBox *box = view->GetPlayWnd(0)->ToolBar()->InstantReplayCheck();
    QVERIFY(box->isHidden());

    // Were the hidden box checked, the query would go out and its answer be ignored.
    Recorder media;
    m_library->AddMediaObserver(&media);
    box->setChecked(true);
    Fluxar::IMediaObserver::MediaParam answer;
    QVERIFY(media.WaitMedia(Fluxar::Media_RecordQuery, &answer));
    m_library->RemoveMediaObserver(&media);
    QCOMPARE(answer.requesterCode, 0);
    QVERIFY(answer.count > 0);
    QTest::qWait(300); // the view's own copy of the answer arrives queued
    QVERIFY(!view->IsInstantReplayShown(0));
    QVERIFY(view->GetInstantReplayBar(0)->isHidden());
    QCOMPARE(view->GetPlayWndInfo(0).pVideoPlay, live);
    QVERIFY(Playing(*view, 0, Fluxar::PlayMode_Live));
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
    view->ReleaseMediaLibrary();
}

namespace {

// The inspection screen's view with its fish-eye panel, wired as the main window wires them, and
// the channel playing in its pane 0.
struct InspectionWithPanel
{
    InspectionWithPanel(QWidget *host, Fluxar::IFluxar *library, const char *device, int channel)
        : manager(host, nullptr)
        , panel(host)
    {
        QObject::connect(
            &panel, &QFishWnd::sgnFishEyeModelChanged, &manager, &CVideoInspectShopManager::OnFishEyeModelChanged);
        QObject::connect(
            &manager, &CVideoInspectShopManager::sgnSetCurWndFishModel, &panel, &QFishWnd::OnSetCurWndFishModel);
        manager.SetMediaLibrary(library, nullptr);
        manager.SetVideoWndGeometry(0, 0, 640, 480);
        manager.ShowVideoWnd();
        View()->SetActiveWnd(0, false);
        View()->OpenVideo(0, "tok", device, channel, 1, QString());
    }
    ~InspectionWithPanel() { manager.UnInitAudioTalk(); }
    VideoManager *View() { return manager.GetVideoManager(); }
    void PressWall() { emit panel.findChild<QPushButton *>("rbWall")->pressed(); }

    CVideoInspectShopManager manager;
    QFishWnd panel;
};

} // namespace

void TestInstantReplay::wallTabDewarpsTheInspectionPane()
{
    InspectionWithPanel screen(m_host.get(), m_library, "FISH1", 0);
    VideoManager &view = *screen.View();
    QTRY_VERIFY_WITH_TIMEOUT(Playing(view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    // Plain picture: red in the top-left quarter.
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(view, 0, 0.05, 0.05, 0.2, 0.2), 255, 0, 0), kStreamTimeoutMs);

    // The lens values go to the library second, third, first.
    PlayWndInfo lens = view.GetPlayWndInfo(0);
    lens.lens[0] = 11;
    lens.lens[1] = 22;
    lens.lens[2] = 33;
    lens.lensExtra[0] = 44;
    lens.lensExtra[1] = 55;
    view.SetPlayWndInfo(0, lens);
    screen.PressWall();
    vbl::sim::JournalEntry fisheye;
    QVERIFY(vbl::sim::LastCall("Fluxar::VideoPlay::SetFisheyeParams", &fisheye));
    QCOMPARE(QString::fromStdString(fisheye.args), QString("2, 2, 22, 33, 11, 44, 55"));
    QCOMPARE(view.GetPlayWndInfo(0).fishEye, true);
    QCOMPARE(view.GetPlayWndInfo(0).fishMountMode, 2);
    QCOMPARE(view.GetPlayWndInfo(0).fishShowMode, 2);
    QCOMPARE(screen.panel.CurrentMount(), 2);
    QVERIFY(screen.panel.findChild<QAbstractButton *>("rb2_1")->isChecked());
    QVERIFY(screen.panel.findChild<QWidget *>("pageWall")->isEnabled());
    // Unrolled around the centre, the rim's first quarter (right to bottom of the circle) is white.
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(view, 0, 0.05, 0.05, 0.15, 0.2), 255, 255, 255), kStreamTimeoutMs);

    // The mount in use: a second press switches dewarping off and the panel back to none.
    screen.PressWall();
    QCOMPARE(view.GetPlayWndInfo(0).fishEye, false);
    QCOMPARE(view.GetPlayWndInfo(0).fishMountMode, 0);
    QCOMPARE(screen.panel.CurrentMount(), 0);
    QVERIFY(!screen.panel.findChild<QWidget *>("pageWall")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(Near(Shown(view, 0, 0.05, 0.05, 0.2, 0.2), 255, 0, 0), kStreamTimeoutMs);
}

void TestInstantReplay::plainChannelIgnoresTheTabSilently()
{
    InspectionWithPanel screen(m_host.get(), m_library, "FISH1", 1);
    VideoManager &view = *screen.View();
    QTRY_VERIFY_WITH_TIMEOUT(Playing(view, 0, Fluxar::PlayMode_Live), kStreamTimeoutMs);
    QSignalSpy told(&view, &VideoManager::sgnSetCurWndFishModel);
    screen.PressWall();
    QCOMPARE(view.GetPlayWndInfo(0).fishEye, false);
    QCOMPARE(view.GetPlayWndInfo(0).fishMountMode, 0);
    QCOMPARE(told.size(), 0);
    QCOMPARE(screen.panel.CurrentMount(), 0);
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
}

QTEST_MAIN(TestInstantReplay)
#include "test_instant_replay.moc"
