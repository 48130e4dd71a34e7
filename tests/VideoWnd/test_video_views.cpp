/*
 * Checks the video views and the managers built around them without a browser: notifications from
 * library threads, tokens, split layouts, pane records, page calls and masks. The test functions
 * create their own views, mostly without a parent, so they share just the configuration and
 * layouts installed by initTestCase. Library callbacks are imitated by calling the observer
 * methods from a std::thread, and a receiver on the GUI thread notes where and how often it was
 * reached. Page calls are made directly through RPCCallHandler, and their effects are read from
 * signals and getters.
 */
#include "CommonModule/CircleDisplayConfig.h"
#include "DownCenter/DownloadInfo.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/VideoManager.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Records the thread each delivery ran on, with a copy of what arrived.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Taken inside the slot, so it tells where the slot ran and not where the signal was emitted.
    // It stays null until something is delivered.
    QThread *thread = nullptr;
    Param param;
    TalkParam talk;
    MediaParam media;
    DownloadInfo download;
    // One counter for all four slots, so a test that connects two of them expects the sum.
    int deliveries = 0;

public slots:
    // In a queued call the reference points to Qt's own copy of the argument, which is gone after
    // the slot returns. Hence the copy into a member.
    void OnParam(const Param &p)
    {
        thread = QThread::currentThread();
        param = p;
        ++deliveries;
    }
    void OnTalk(const TalkParam &p)
    {
        thread = QThread::currentThread();
        talk = p;
        ++deliveries;
    }
    void OnMedia(const MediaParam &p)
    {
        thread = QThread::currentThread();
        media = p;
        ++deliveries;
    }
    void OnDownload(const DownloadInfo &info)
    {
        thread = QThread::currentThread();
        download = info;
        ++deliveries;
    }
};

} // namespace

// A slot with a "_data" partner runs once for each row of its table and builds a new view each
// time, so the rows do not influence one another.
class TestVideoViews : public QObject
{
    Q_OBJECT
private slots:
    // Has to run before any view exists: the pane record test expects record source 1, and the
    // mask test calculates with a zoom of 2.
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        // Cloud recordings: new pane records take record source 1; pages zoom their masks by 2.
        m_folder->writeFile("Config.ini", "[RecordConfig]\nRecType=1\n[WebInfo]\nZoomFactor=2\n");
        splittest::InstallStandardLayouts();
    }

    void libraryNotificationsArriveQueuedOnTheGuiThread_data()
    {
        QTest::addColumn<int>("type");
        // The signal is kept as text so that one test body can connect whichever signal its row
        // names. SIGNAL() adds the prefix that the string form of connect() requires.
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("live status") << 0 << QByteArray(SIGNAL(sgnVideoStatusNotify(Param)));
        QTest::newRow("live closed") << 1 << QByteArray(SIGNAL(sgnVideoStatusNotify(Param)));
        QTest::newRow("instant replay") << 13 << QByteArray(SIGNAL(sgnInstantReplayPlaybackStatusNotify(Param)));
        QTest::newRow("encoding") << 15 << QByteArray(SIGNAL(sgnVideoEncChangeNotify(Param)));
    }
    void libraryNotificationsArriveQueuedOnTheGuiThread()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, signal);
        VideoManager view(nullptr, nullptr, 1);
        Receiver receiver;
        // String connections are matched at run time, so a wrong signature would show up only as a
        // failed connect. Without this check it would look like a lost notification.
        QVERIFY(connect(&view, signal.constData(), &receiver, SLOT(OnParam(Param))));

        // The Param lives on the library thread's stack and is gone when the lambda ends. The
        // values checked after join() must therefore come from a copy.
        std::thread library([&view, type]() {
            Param param;
            param.type = type;
            param.state = 4;
            param.handle = 77;
            param.errorText = "open timeout";
            view.OnVideoObserverNotify(param);
        });
        library.join();
        // The thread has finished, but the GUI thread has not yet gone through its events. A
        // direct delivery would already have counted 1 here.
        QCOMPARE(receiver.deliveries, 0); // queued: nothing ran on the library's thread
        // Runs the event loop, and this is what lets the queued delivery take place.
        QTRY_COMPARE(receiver.deliveries, 1);
        QCOMPARE(receiver.thread, QThread::currentThread());
        QCOMPARE(receiver.param.type, type);
        QCOMPARE(receiver.param.handle, 77);
        QCOMPARE(QString::fromStdString(receiver.param.errorText), QString("open timeout"));
    }

    void talkAndMediaNotificationsAreRoutedByType()
    {
        VideoManager view(nullptr, nullptr, 1);
        Receiver receiver;
        connect(&view, &VideoManager::sgnTalkStatusNotify, &receiver, &Receiver::OnTalk);
        connect(&view, &VideoManager::sgnGetDeviceInfo, &receiver, &Receiver::OnMedia);
        QSignalSpy flip(&view, &VideoManager::sgnFrameReverseStatus);

        // Five notifications go in and three should come out: talk type 0, media type 110 to
        // sgnGetDeviceInfo and media type 102 to sgnFrameReverseStatus. Talk type 3 and media type
        // 7 are left out.
        std::thread library([&view]() {
            TalkParam ignored;
            ignored.type = 3;
            view.OnTalkObserverNotify(ignored);
            TalkParam talk;
            talk.type = 0;
            talk.result = 0;
            talk.handle = 5;
            view.OnTalkObserverNotify(talk);
            MediaParam info;
            info.type = 110;
            info.deviceId = "DEV1";
            info.port = 37777;
            view.OnMediaObserverNotify(info);
            MediaParam bitmap; // month bitmaps belong to the playback view
            bitmap.type = 7;
            view.OnMediaObserverNotify(bitmap);
            MediaParam reverse;
            reverse.type = 102;
            reverse.flipState = "flip";
            view.OnMediaObserverNotify(reverse);
        });
        library.join();
        QTRY_COMPARE(receiver.deliveries, 2);
        QTRY_COMPARE(flip.count(), 1);
        QCOMPARE(receiver.talk.handle, 5);
        QCOMPARE(QString::fromStdString(receiver.media.deviceId), QString("DEV1"));
        QCOMPARE(receiver.media.port, 37777);
        // The spy keeps its arguments as QVariants, so MediaParam has to be known to Qt's
        // meta-type system to be read back.
        QCOMPARE(QString::fromStdString(flip.at(0).at(0).value<MediaParam>().flipState), QString("flip"));
        QCOMPARE(receiver.deliveries, 2); // the ignored talk type and the bitmap stayed out
    }

    void downloadRequestsCrossThreadsWhole()
    {
        RecordManager view(nullptr, nullptr, 1);
        Receiver receiver;
        connect(&view, &RecordManager::sgnAddDownloadTask, &receiver, &Receiver::OnDownload);
        std::thread library([&view]() {
            DownloadInfo info;
            info.downloadByTime = 1;
            info.channelId = 3;
            info.accessSource = 3;
            info.record.beginTime = "2023-03-01 08:00:00";
            // The size is above 4294967295, the largest 32-bit number, so a field narrowed on its
            // way between the threads would change the value.
            info.record.size = 5000000000LL;
            emit view.sgnAddDownloadTask(info);
        });
        library.join();
        QTRY_COMPARE(receiver.deliveries, 1);
        QCOMPARE(receiver.thread, QThread::currentThread());
        QCOMPARE(receiver.download.accessSource, 3);
        QCOMPARE(receiver.download.channelId, 3);
        QCOMPARE(receiver.download.record.size, 5000000000LL);
        QCOMPARE(QString::fromStdString(receiver.download.record.beginTime), QString("2023-03-01 08:00:00"));
        QCOMPARE(DownloadInfo().recordSource, 1);
    }

    void tokensReachTheViews()
    {
        VideoManager view(nullptr, nullptr, 1);
        // Each object gets its own pair of texts, and the two texts of a pair differ. Swapped
        // tokens, or values left over from another object, would therefore be noticed.
        view.SetTitleStrings("platform-token", "cloud-token");
        QCOMPARE(view.GetToken(), QString("platform-token"));
        QCOMPARE(view.GetZylToken(), QString("cloud-token"));

        RealVideoManager live(nullptr, nullptr);
        live.SetTitleStrings("p2", "c2");
        QCOMPARE(live.GetToken(), QString("p2"));
        QCOMPARE(live.GetZylToken(), QString("c2"));

        QWidget host;
        LogisticsInfoTracingManager trace(&host, nullptr);
        trace.SetUserToken("p3", "c3");
        QCOMPARE(trace.GetZylToken(), QString("c3"));
        // The token is set on the outer manager and read from the view inside it, so this checks
        // that the manager hands both on.
        QCOMPARE(trace.GetRecordManager()->GetToken(), QString("p3"));
        QCOMPARE(trace.GetRecordManager()->GetZylToken(), QString("c3"));

        CVideoInspectShopManager inspection(&host, nullptr);
        inspection.SetLoginInfo("p4", "c4");
        QCOMPARE(inspection.GetVideoManager()->GetToken(), QString("p4"));
        QCOMPARE(inspection.GetVideoManager()->GetZylToken(), QString("c4"));
    }

    void splitLayouts_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("panes");
        QTest::addColumn<int>("gridMode");
        // The pane that fills the area is the one row with grid mode 0; all others have 1.
        QTest::newRow("one pane fills the area") << false << 1 << 0 << 1 << 0;
        QTest::newRow("nine") << false << 9 << 4 << 9 << 1;
        QTest::newRow("sixteen") << false << 16 << 6 << 16 << 1;
        // A count without a layout of its own falls back to four panes in entry 1 instead of
        // failing.
        QTest::newRow("any other count is four") << false << 5 << 1 << 4 << 1;
        // The custom positions shown lie 11 below their entry: 4 gives 15 and 12 gives 23.
        // Position 13 is out of range and falls back to entry 15 with 8 panes, the same as
        // position 4.
        QTest::newRow("custom 4") << true << 4 << 15 << 8 << 1;
        QTest::newRow("custom 12") << true << 12 << 23 << 64 << 1;
        QTest::newRow("custom out of range") << true << 13 << 15 << 8 << 1;
    }
    void splitLayouts()
    {
        QFETCH(bool, custom);
        QFETCH(int, value);
        QFETCH(int, entry);
        QFETCH(int, panes);
        QFETCH(int, gridMode);
        VideoManager view(nullptr, nullptr, 1);
        // The call returns 0 for the substituted values 5 and 13 too, so the return value does not
        // tell a caller that another layout was chosen.
        QCOMPARE(custom ? view.SetCustomSplit(value, true) : view.SetSplit(value, true), 0);
        QCOMPARE(view.GetSplitEntry(), entry);
        QCOMPARE(view.GetPaneCount(), panes);
        QCOMPARE(view.IsGridMode(), gridMode);
        // The main window stores the slider position + 1 at exit; the slider keeps to its 12 positions.
        if (custom)
            QCOMPARE(view.GetSplitModule() + 1, qMin(value, 12));
        // Entry 24 is one past the 23 that custom position 12 selects. Unlike the setters above,
        // ApplySplit refuses it with -1 and leaves the current entry in place.
        QCOMPARE(view.ApplySplit(24, true), -1);
        QCOMPARE(view.GetSplitEntry(), entry);
    }

    void activePaneRules()
    {
        VideoManager view(nullptr, nullptr, 1);
        // All 64 panes exist but the layout shows 9. Index 9 is refused although that pane was
        // created, because the limit is the layout's count: 0 to 8.
        view.CreatePlayWnds(64, false);
        view.SetSplit(9, false);
        QSignalSpy selected(&view, &VideoManager::sgnPlayWndSeclect);
        view.SetActiveWnd(5, true);
        QCOMPARE(view.GetActiveWnd(), 5);
        view.SetActiveWnd(9, true); // beyond the layout's panes
        view.SetActiveWnd(-1, true);
        QCOMPARE(view.GetActiveWnd(), 5);
        // Counts the one accepted selection; the two refused ones must not emit the signal.
        QCOMPARE(selected.count(), 1);
        view.SetGridMode(0); // one pane fills the area: clicking another keeps the active one
        view.SetActiveWnd(2, true);
        QCOMPARE(view.GetActiveWnd(), 5);
        view.SetGridMode(1);
        view.SelectFirstWnd();
        QCOMPARE(view.GetActiveWnd(), 0);
    }

    void paneRecordsFollowSettingsAndReset()
    {
        VideoManager view(nullptr, nullptr, 1);
        QCOMPARE(view.CreatePlayWnds(64, false), 0);
        QCOMPARE(view.GetPlayWndInfo(63).recordSource, 1);
        // The info is a copy, so its changes reach the view only through SetPlayWndInfo.
        PlayWndInfo info = view.GetPlayWndInfo(2);
        info.deviceId = "DEV";
        info.shopCode = "S1";
        info.userName = "admin";
        info.password = "secret";
        // Set to 0 because a reset gives 1. Had it been 1 before, the check below could not tell
        // whether the reset touched it.
        info.definitionMode = 0;
        view.SetPlayWndInfo(2, info);
        view.ResetAllPlayWndInfo();
        const PlayWndInfo reset = view.GetPlayWndInfo(2);
        QVERIFY(reset.deviceId.isEmpty());
        QVERIFY(reset.userName.isEmpty());
        QVERIFY(reset.password.isEmpty());
        QCOMPARE(reset.definitionMode, 1);
        QCOMPARE(reset.brand, QString("general"));
        QCOMPARE(reset.shopCode, QString("S1")); // shop data is kept
    }

    void credentialsAndCruiseStateGoToTheActivePane()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.CreatePlayWnds(4, false);
        // Neither OnSetWndInfo nor OnDealWithPtz takes a pane index, so the active pane chosen
        // here decides whose record they change.
        view.SetActiveWnd(1, false);
        QString user = "admin";
        QString password = "pw";
        view.OnSetWndInfo(user, password);
        QCOMPARE(view.GetPlayWndInfo(1).userName, QString("admin"));
        view.OnDealWithPtz(true, 7);
        QVERIFY(view.GetPlayWndInfo(1).cruising);
        // A stop counts only if its number matches the running cruise, here 7. A late stop for 8
        // therefore does not end it.
        view.OnDealWithPtz(false, 8); // another cruise's stop leaves this one running
        QVERIFY(view.GetPlayWndInfo(1).cruising);
        view.OnDealWithPtz(false, 7);
        QVERIFY(!view.GetPlayWndInfo(1).cruising);
    }

    void closeAllReportsEveryCreatedPane()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.CreatePlayWnds(16, false);
        QSignalSpy manual(&view, &VideoManager::sgnCloseManual);
        view.CloseAllVideo(QString());
        // No pane is playing, yet each of the 16 created ones is reported, and the last signal
        // carries index 15. The count follows the created panes and not those in use.
        QCOMPARE(manual.count(), 16);
        QCOMPARE(manual.last().at(0).toInt(), 15);
    }

    void pageMasksCutTheView()
    {
        // Locals are destroyed in reverse order, so the view goes before the parent it was created
        // on. The other way round the parent would delete a child that lives on the stack.
        QWidget parent;
        parent.resize(800, 600);
        VideoManager view(&parent, nullptr, 1);
        view.setGeometry(0, 0, 800, 600);
        const QJsonObject hideUnknown { { "name", "menu" }, { "show", false } };
        // Hiding a name that was not shown before must not create a mask.
        view.RPCCallHandler("SetMask", 1, false, hideUnknown);
        QVERIFY(!view.HasMask());

        // With the factor 2 the cut-out becomes left 20, top 40, width 100 and height 80, so it
        // covers x from 20 to 119 and y from 40 to 119.
        const QJsonObject show { { "left", 10 }, { "top", 20 }, { "width", 50 }, { "height", 40 }, { "show", true },
            { "name", "menu" }, { "shade", false } };
        view.RPCCallHandler("SetMask", 1, false, show);
        QVERIFY(view.HasMask());
        // Zoomed by the page factor 2 and applied at once: the pop-up's area is cut out.
        const QRegion mask = view.PendingMaskRegion();
        QVERIFY(!mask.contains(QPoint(30, 50)));
        // This point shows that the zoom is applied: without it the area would end at 59 in both
        // directions and (110, 110) would stay visible.
        QVERIFY(!mask.contains(QPoint(110, 110)));
        QVERIFY(mask.contains(QPoint(130, 130)));
        QVERIFY(mask.contains(QPoint(5, 5)));

        const QJsonObject hide { { "name", "menu" }, { "show", false } };
        view.RPCCallHandler("SetMask", 1, false, hide);
        QVERIFY(!view.HasMask());
    }

    void facePageCallsAreHandedOn()
    {
        VideoManager view(nullptr, nullptr, 4);
        QStringList methods;
        QString type;
        // Sender and receiver are on the same thread, so the lambda runs inside RPCCallHandler and
        // the results can be checked without waiting.
        connect(&view, &VideoManager::sgnFacePicInfo, this, [&](const QJsonObject &params, const QString &method) {
            methods << method;
            type = params.value("type").toString();
        });
        view.RPCCallHandler("PutSnapList", 1, false, QJsonObject { { "type", "snap" } });
        view.RPCCallHandler("Unknown", 2, false, QJsonObject());
        QCOMPARE(methods, QStringList { "PutSnapList" });
        QCOMPARE(type, QString("snap"));
    }

    void liveTourConfigurationIsParsedOncePerChange()
    {
        RealVideoManager live(nullptr, nullptr);
        QSignalSpy updates(&live, &RealVideoManager::sgnCircleConfigDataUpdate);
        const QJsonObject config { { "CircleDisplayTask",
                                       QJsonArray { QJsonObject { { "id", "T1" }, { "name", "Task one" } } } },
            { "CircleDisplayPlan", QJsonArray() } };
        live.RPCCallHandler("CircleDisplayConfig", 1, false, config);
        // The same content under a new call id counts as unchanged, so the comparison is about the
        // configuration and not about the call.
        live.RPCCallHandler("CircleDisplayConfig", 2, false, config); // unchanged: a running tour is left alone
        QCOMPARE(updates.count(), 1);
        const auto parsed = updates.at(0).at(0).value<QSharedPointer<CircleDisplayConfig_t>>();
        // Compares pointers: the signal hands out the very object the view holds, not a second
        // parse of it.
        QCOMPARE(parsed, live.CircleDisplayConfig());
        QVERIFY(parsed->tasks.contains("T1"));

        QJsonObject other = config;
        other.insert("CircleDisplayPlan", QJsonArray { QJsonObject { { "id", 5 }, { "name", "Plan" } } });
        // The changed plan replaces the view's configuration, but only "CircleDisplayConfig"
        // raises the signal, so the count stays at 1.
        live.RPCCallHandler("OtherMethod", 3, false, other); // parsed but not announced
        QCOMPARE(updates.count(), 1);
        QVERIFY(live.CircleDisplayConfig() != nullptr);
        // The video wall's copy outlives the next configuration.
        QVERIFY(parsed->tasks.contains("T1"));
        // The new parse is a new object. The old one is kept alive by the shared pointers still
        // held to it, so a receiver can go on reading it.
        QVERIFY(live.CircleDisplayConfig() != parsed);
    }

    void liveLayoutForTourWindows_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("layout");
        // The layout is the first one with enough panes: 2 windows already need the four panes of
        // entry 1, 9 just fill entry 4, and 10 move on to entry 5. No layout holds 65, which gives
        // -1.
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 1;
        QTest::newRow("4") << 4 << 1;
        QTest::newRow("5") << 5 << 2;
        QTest::newRow("9") << 9 << 4;
        QTest::newRow("10") << 10 << 5;
        QTest::newRow("36") << 36 << 9;
        QTest::newRow("37") << 37 << 10;
        QTest::newRow("64") << 64 << 11;
        QTest::newRow("65") << 65 << -1;
    }
    void liveLayoutForTourWindows()
    {
        QFETCH(int, windows);
        QFETCH(int, layout);
        RealVideoManager live(nullptr, nullptr);
        QCOMPARE(live.LayoutForWindows(windows), layout);
    }

    void liveAreaLeavesRoomForToolAndPlanBars()
    {
        RealVideoManager live(nullptr, nullptr);
        live.resize(800, 600);
        // The width is 800 less 2 in all three cases. With bars the live view's height falls from
        // 597 to 457, and the base view below keeps 557, so the live view gives up 100 more than
        // the base view does.
        QCOMPARE(live.GetVideoAreaRect(true), QRectF(1, 1, 798, 457));
        QCOMPARE(live.GetVideoAreaRect(false), QRectF(1, 1, 798, 597));
        VideoManager view(nullptr, nullptr, 1);
        view.resize(800, 600);
        QCOMPARE(view.GetVideoAreaRect(true), QRectF(1, 1, 798, 557));
    }

    void traceViewIsSetUpForItsModuleAndClosesItsDetail()
    {
        QWidget host;
        LogisticsInfoTracingManager trace(&host, nullptr);
        RecordManager *view = trace.GetRecordManager();
        QCOMPARE(view->GetMenuModule(), 12);
        QCOMPARE(view->GetModuleType(), 12);
        QCOMPARE(view->GetViewName(), QString("logisticTracing"));
        QCOMPARE(view->GetCreatedPaneCount(), 64);
        QCOMPARE(view->GetSplitModule(), 3);
        // The manager starts hidden, so the check after the detail is closed means something only
        // because Show() is called in between.
        QVERIFY(trace.IsHidden());
        trace.SetGeometry(10, 70, 300, 200);
        QCOMPARE(view->WndGeometry(), QRect(10, 70, 300, 200));
        trace.Show();
        QVERIFY(!trace.IsHidden());
        // Created just before the call, so the 64 signals belong to closing the detail. They match
        // the number of created panes, though none of them was playing.
        QSignalSpy manual(view, &VideoManager::sgnCloseManual);
        trace.RPCCallHandler("CloseLogisticsTracingDetail", 1, false, QJsonObject());
        QVERIFY(trace.IsHidden());
        QCOMPARE(manual.count(), 64);
    }

    void inspectionRelaysItsViewAndServesMasks()
    {
        QWidget host;
        host.resize(800, 600);
        CVideoInspectShopManager inspection(&host, nullptr);
        QCOMPARE(inspection.SetWndSplit(6, true), 0);
        // The split is passed in counting from 1 and read back counting from 0, so 6 becomes 5.
        QCOMPARE(inspection.GetSplitIndex(), 5);
        QSignalSpy fish(&inspection, &CVideoInspectShopManager::sgnSetCurWndFishModel);
        // Emitted on the inner view and expected on the manager, with its arguments in the same
        // order. Users of the manager therefore need not connect to the view inside.
        emit inspection.GetVideoManager()->sgnSetCurWndFishModel(2, 3);
        QCOMPARE(fish.count(), 1);
        QCOMPARE(fish.at(0).at(1).toInt(), 3);

        inspection.SetVideoWndGeometry(0, 0, 400, 300);
        inspection.RPCCallHandler("SetMask", 1, false,
            QJsonObject {
                { "left", 1 }, { "top", 1 }, { "width", 10 }, { "height", 10 }, { "show", true }, { "name", "pop" } });
        QVERIFY(inspection.HasMask());
        // The window is asked to show first, because ClearMask is expected to hide it as well as
        // to drop the mask.
        inspection.ShowVideoWnd();
        inspection.ClearMask();
        QVERIFY(!inspection.HasMask());
        QVERIFY(inspection.IsVideoWndHidden());
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestVideoViews)
#include "test_video_views.moc"
