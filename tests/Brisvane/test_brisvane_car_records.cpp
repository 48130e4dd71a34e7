// Vehicle stays opened by a real page through the main window, on recordings made at test time:
// how a record reads and fills the table, the windows a finished stay is searched and played in
// for cloud and device recordings, the axis around the stay, a stay in progress played live, an
// answer that comes after the close, and the one notice the page gets when the dialog closes.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/Dialog/CCarRecordManager.h"
#include "VideoWnd/Dialog/CarRecord.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Dialog/QCarDetailInfoWidget.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogTimeAxis.h"
#include "vbl/CallJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

using A = BrisvaneTestAccess;

namespace {

// Upper bound for waits on searches and streams. The QTRY macros return as soon as their condition
// holds, so the full 30 s is spent only by a failing check.
constexpr int kStreamTimeoutMs = 30000;
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

using pagewindow::Call;

// The exit is a QJsonValue so that a test can pass a number or text such as "0". Device CAR1 and
// channel "3" must match the entry initTestCase writes to Devices.json, and the channel is text
// because a JSON number reads as channel 0.
QJsonObject Stay(const QDateTime &in, const QJsonValue &out)
{
    return { { "plateNumber", "沪A12345" }, { "storeName", "East Shop" }, { "channelName", "Gate" },
        { "stationNumber", "S-02" }, { "deviceId", "CAR1" }, { "channelId", "3" },
        { "inTime", double(in.toMSecsSinceEpoch()) }, { "outTime", out } };
}

// Gives empty text when the call was not journaled, so a comparison with expected arguments then
// fails.
QString LastArgs(const char *call)
{
    vbl::sim::JournalEntry entry;
    return vbl::sim::LastCall(call, &entry) ? QString::fromStdString(entry.args) : QString();
}

} // namespace

// The slots share one window and one dialog, started in initTestCase, so a test has to leave the
// dialog closed and the record type at 0 for the next one.
class TestBrisvaneCarRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordReads_data();
    void recordReads();
    void finishedStayIsSearchedAndPlayedFromEntryToExit_data();
    void finishedStayIsSearchedAndPlayedFromEntryToExit();
    void stayWithoutRecordingsTellsSoAndShowsTheTable();
    void stayInProgressPlaysLive();
    void answerAfterTheCloseDoesNotPlay();
    void onlyTheLatestStaysAnswerPlays();
    void closingTellsThePageOnceAndStopsTheVideo();
    void maximiseButtonToggles();
    // Has to stay the last test: Qt Test runs slots in declaration order, and this one destroys
    // the window the others reach the dialog through.
    void shutdownLetsTheDialogsPlayersGoBeforeTheLibrary();

private:
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }
    QCarDetailInfoDlg *Dialog() const { return A::m_pCarDetailDlg(*m_window); }
    // Opens the stay through the page and waits for the dialog.
    void OpenStay(const QJsonObject &stay);
    void CloseDialog();
    void SetRecordType(int type);

    // Members are destroyed in reverse order, so a window still alive at that point goes before
    // the page, the clips and the program folder it was started with.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    // CAR1 channel 3 recorded 6 s from 10:00:00 yesterday.
    QDateTime m_in;
};

void TestBrisvaneCarRecords::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    // Yesterday, so that the whole stay and its widest search window, which ends at 10:21, lie in
    // the past at whatever hour the test runs.
    m_in = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0));
    // The folder has to exist before the clip is written into it. It is also the "records" folder
    // named in Devices.json.
    mkdir(m_clips->File("rec").c_str(), 0755);
    // The file name carries the start time, for example 20240305-100000.mp4 for 10:00:00 on 5
    // March 2024.
    QVERIFY(m_clips->SolidClip("rec/" + m_in.toString("yyyyMMdd-HHmmss").toStdString() + ".mp4", "green", 6));
    QVERIFY(m_clips->SolidClip("live.mp4", "blue", 20, 160, 120));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAR1","channels":[{"channel":3,"live":"live.mp4","records":"rec"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    // The settings name the page and the device list, so they are written after both exist and
    // before the window starts.
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelCarRecordsTest");

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    Rpc(Call("NotifyLoginSucc", { { "userName", "u" } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
}

void TestBrisvaneCarRecords::cleanupTestCase()
{
    // The window goes first. Objects it handed to deleteLater are then deleted by hand, as no
    // event loop will run again to do it. After the shutdown test the pointer is already null and
    // the reset does nothing.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneCarRecords::OpenStay(const QJsonObject &stay)
{
    // Toasts and journal are emptied before the page's call, so later counts and LastArgs speak of
    // this stay alone.
    VogGUI::sim::ClearNotifications();
    vbl::sim::ClearJournal();
    Rpc(Call("CarManagerDetail", stay));
    QTRY_VERIFY_WITH_TIMEOUT(Dialog() && Dialog()->isVisible(), pagewindow::kLoadTimeoutMs);
}

// Does nothing when there is no dialog or it is already hidden. Closing hides the dialog without
// destroying it, so tests may still use Dialog() and its views afterwards.
void TestBrisvaneCarRecords::CloseDialog()
{
    if (Dialog() && Dialog()->isVisible())
        Dialog()->close();
}

void TestBrisvaneCarRecords::SetRecordType(int type)
{
    // The whole config is read and written back so that settings other than recType survive. 1
    // selects cloud recordings and 0 device recordings.
    RecordConfig config = UserSettings::Instance()->GetRecordConfig();
    config.recType = type;
    UserSettings::Instance()->SetRecordConfig(config);
}

void TestBrisvaneCarRecords::recordReads_data()
{
    // The inputs are raw JSON values because the rows vary the type as well as the value: number,
    // text and null.
    QTest::addColumn<QJsonValue>("in");
    QTest::addColumn<QJsonValue>("out");
    QTest::addColumn<QJsonValue>("channelId");
    QTest::addColumn<bool>("inProgress");
    QTest::addColumn<int>("channel");

    const double in = double(QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch());
    QTest::newRow("finished") << QJsonValue(in) << QJsonValue(in + 1200000) << QJsonValue("3") << false << 3;
    // With the "exit at entry" row this pins the boundary: an exit 1 ms after the entry is
    // finished, an equal one is still in progress.
    QTest::newRow("one millisecond") << QJsonValue(in) << QJsonValue(in + 1) << QJsonValue("3") << false << 3;
    QTest::newRow("no exit") << QJsonValue(in) << QJsonValue(0) << QJsonValue("3") << true << 3;
    QTest::newRow("exit at entry") << QJsonValue(in) << QJsonValue(in) << QJsonValue("3") << true << 3;
    // QJsonValue() is JSON null, not undefined, so this row sends outTime as null. A key that is
    // absent altogether is covered by the second parse in recordReads.
    QTest::newRow("exit missing") << QJsonValue(in) << QJsonValue() << QJsonValue("3") << true << 3;
    // The cast to qint64 keeps all digits; QString::number on a double would give something like
    // 1.70963e+12.
    QTest::newRow("numeric text") << QJsonValue(QString::number(qint64(in)))
                                  << QJsonValue(QString::number(qint64(in) + 60000)) << QJsonValue("12") << false << 12;
    // Text that is no number gives channel 0, and so does a real JSON number in the next row: the
    // channel is read from text only.
    QTest::newRow("channel abc") << QJsonValue(in) << QJsonValue(in + 1000) << QJsonValue("abc") << false << 0;
    QTest::newRow("channel as number") << QJsonValue(in) << QJsonValue(in + 1000) << QJsonValue(5) << false << 0;
    // Neither value fits a 64-bit millisecond count. The row asks that parsing survives them and
    // that the stay counts as in progress.
    QTest::newRow("times beyond any date") << QJsonValue(1e300) << QJsonValue(-1e300) << QJsonValue("1") << true << 1;
}

void TestBrisvaneCarRecords::recordReads()
{
    QFETCH(QJsonValue, in);
    QFETCH(QJsonValue, out);
    QFETCH(QJsonValue, channelId);
    QFETCH(bool, inProgress);
    QFETCH(int, channel);

    CarRecord record;
    QJsonObject params { { "plateNumber", "A1" }, { "storeName", "Shop" }, { "inTime", in }, { "channelId", channelId } };
    if (!out.isUndefined())
        params.insert("outTime", out);
    record.ParseJson(params);
    QCOMPARE(record.IsInProgress(), inProgress);
    QCOMPARE(record.channelId, channel);
    QCOMPARE(record.status, inProgress ? QStringLiteral("进行中") : QStringLiteral("已完成"));
    // The expected text comes from the record's own inTime, not from the input, so the check also
    // holds for the row whose times are beyond any date.
    QCOMPARE(record.inText, QDateTime::fromMSecsSinceEpoch(record.inTime).toString(kTimeFormat));
    if (inProgress)
        QCOMPARE(record.outText, QStringLiteral("- -"));
    else
        QCOMPARE(record.outText, QDateTime::fromMSecsSinceEpoch(record.outTime).toString(kTimeFormat));

    // A later parse overwrites every field, absent ones with empty text and 0.
    record.ParseJson({ { "deviceId", "D" } });
    QVERIFY(record.plateNumber.isEmpty() && record.storeName.isEmpty());
    QCOMPARE(record.inTime, 0);
    QCOMPARE(record.channelId, 0);
    // With both times at 0 the exit is not later than the entry, so an emptied record counts as in
    // progress.
    QVERIFY(record.IsInProgress());
}

void TestBrisvaneCarRecords::finishedStayIsSearchedAndPlayedFromEntryToExit_data()
{
    QTest::addColumn<int>("recordType");
    QTest::addColumn<QString>("searchBegin");
    QTest::addColumn<QString>("searchEnd");
    QTest::addColumn<QString>("playCall");
    // The stay runs from 10:00 to 10:20. For cloud recordings the search starts an hour earlier
    // and ends a minute later, 09:00 to 10:21; for device recordings it is exactly the stay.
    QTest::newRow("cloud") << 1 << "09:00:00" << "10:21:00" << "Fluxar::VideoPlay::StartPlaybackByFile";
    QTest::newRow("device") << 0 << "10:00:00" << "10:20:00" << "Fluxar::VideoPlay::StartPlaybackByTime";
}

void TestBrisvaneCarRecords::finishedStayIsSearchedAndPlayedFromEntryToExit()
{
    QFETCH(int, recordType);
    QFETCH(QString, searchBegin);
    QFETCH(QString, searchEnd);
    QFETCH(QString, playCall);
    // Set before the stay is opened, since the view takes its recordSource from this setting when
    // it shows the record.
    SetRecordType(recordType);
    const QDateTime out = m_in.addSecs(20 * 60);
    OpenStay(Stay(m_in, double(out.toMSecsSinceEpoch())));

    QCOMPARE(Dialog()->GetVideoStack()->currentIndex(), int(QCarDetailInfoDlg::kPlaybackPage));
    CCarRecordManager *view = Dialog()->GetPlaybackView();
    QCOMPARE(view->GetPlayWndInfo(0).recordSource, recordType);
    const QString day = m_in.date().toString("yyyy-MM-dd ");
    // The player appears only after the search has been answered, so once this wait is over the
    // query is in the journal and can be checked.
    QTRY_VERIFY_WITH_TIMEOUT(view->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
    QCOMPARE(LastArgs("Fluxar::IFluxar::QueryRecord"), "CAR1, 3, " + day + searchBegin + ", " + day + searchEnd);
    QCOMPARE(vbl::sim::CallCount("Fluxar::IFluxar::QueryRecord"), size_t(1));
    // Played from entry to exit, whichever window was searched.
    const QString window = QString("%1, %2").arg(m_in.toSecsSinceEpoch()).arg(out.toSecsSinceEpoch());
    QVERIFY2(LastArgs(playCall.toUtf8().constData()).contains(window), qPrintable(LastArgs(playCall.toUtf8())));
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(0).pVideoPlay;
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() >= m_in.toSecsSinceEpoch(), kStreamTimeoutMs);
    // The clip lasts 6 s, so a frame time past 10:00:06 could not come from it, although the stay
    // goes on to 10:20.
    QVERIFY(player->GetFrameTime() <= m_in.toSecsSinceEpoch() + 6);

    // The stay fills the right half of the axis: 09:40 to 10:20.
    VogGUI::VogTimeAxis *axis = view->GetTimeProgress()->GetTimeAxis(0);
    QCOMPARE(axis->RangeBegin(), m_in.addSecs(-20 * 60).toMSecsSinceEpoch());
    QCOMPARE(axis->RangeEnd(), out.toMSecsSinceEpoch());
    QVERIFY(ToastTexts().isEmpty());
    QVERIFY(!Dialog()->GetLiveView()->GetPlayWndInfo(0).pVideoPlay);
    CloseDialog();
    // Back to device recordings: later tests count StartPlaybackByTime, which is the call used for
    // that type.
    SetRecordType(0);
}

void TestBrisvaneCarRecords::stayWithoutRecordingsTellsSoAndShowsTheTable()
{
    // Two days ago: the only recording made is yesterday's, so this search finds nothing.
    const QDateTime in = m_in.addDays(-1);
    OpenStay(Stay(in, double(in.addSecs(600).toMSecsSinceEpoch())));
    // Comparing the whole list also proves that the notice is shown once.
    QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList { "No Video Record" }, kStreamTimeoutMs);
    QVERIFY(!Dialog()->GetPlaybackView()->GetPlayWndInfo(0).pVideoPlay);

    QStandardItemModel *model = Dialog()->GetInfoWidget()->Model();
    QCOMPARE(model->rowCount(), 7);
    QCOMPARE(model->columnCount(), 2);
    // The row order matters beyond this test: stayInProgressPlaysLive reads the status from row 1
    // and the exit from row 6.
    const QStringList names { "CarNumber:", "status:", "storeType:", "channelName:", "stationNumber:", "InputTime:",
        "OutputTime:" };
    const QStringList values { "沪A12345", "已完成", "East Shop", "Gate", "S-02", in.toString(kTimeFormat),
        in.addSecs(600).toString(kTimeFormat) };
    for (int row = 0; row < 7; ++row) {
        QCOMPARE(model->item(row, 0)->text(), names.at(row));
        QCOMPARE(model->item(row, 1)->text(), values.at(row));
    }
    CloseDialog();
}

void TestBrisvaneCarRecords::stayInProgressPlaysLive()
{
    // The exit "0" parses to 0, which is before the entry, so the dialog takes the stay as in
    // progress and turns to the live page.
    OpenStay(Stay(m_in, "0"));
    QCOMPARE(Dialog()->GetVideoStack()->currentIndex(), int(QCarDetailInfoDlg::kLivePage));
    CCarRecordManager *live = Dialog()->GetLiveView();
    QTRY_COMPARE_WITH_TIMEOUT(live->GetPlayWndInfo(0).playKind, 0, kStreamTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(live->GetPlayWndInfo(0).pVideoPlay->GetVideoState() == 3, kStreamTimeoutMs);
    QCOMPARE(live->GetPlayWndInfo(0).deviceId, QString("CAR1"));
    QCOMPARE(live->GetPlayWndInfo(0).channel, 3);
    // A live stay must not search recordings at all.
    QCOMPARE(vbl::sim::CallCount("Fluxar::IFluxar::QueryRecord"), size_t(0));
    QCOMPARE(Dialog()->GetInfoWidget()->Model()->item(1, 1)->text(), QStringLiteral("进行中"));
    QCOMPARE(Dialog()->GetInfoWidget()->Model()->item(6, 1)->text(), QStringLiteral("- -"));
    CloseDialog();
    QVERIFY(!live->GetPlayWndInfo(0).pVideoPlay);
}

void TestBrisvaneCarRecords::answerAfterTheCloseDoesNotPlay()
{
    // Opening and closing a live stay first leaves an existing, hidden dialog without any
    // recording search, so ShowCarRecord can be called on it directly.
    OpenStay(Stay(m_in, "0"));
    CloseDialog();
    vbl::sim::ClearJournal();
    // Shown and closed in one turn of the event loop, the library answering in between: the
    // answer passed the shown view but is handled only after the close.
    Dialog()->ShowCarRecord(Stay(m_in, double(m_in.addSecs(600).toMSecsSinceEpoch())));
    QVERIFY(Dialog()->isVisible());
    // Blocks this thread without running its event loop: the library can answer meanwhile, but the
    // answer stays queued. QTest::qWait would deliver it before the close and miss the case.
    QThread::msleep(500);
    Dialog()->close();
    QTRY_COMPARE_WITH_TIMEOUT(vbl::sim::CallCount("Fluxar::IFluxar::QueryRecord"), size_t(1), kStreamTimeoutMs);
    // Here events do run, which gives the queued answer a full second to be handled before the
    // checks that nothing plays.
    QTest::qWait(1000);
    QVERIFY(!Dialog()->GetPlaybackView()->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(vbl::sim::CallCount("Fluxar::VideoPlay::StartPlaybackByTime"), size_t(0));
}

void TestBrisvaneCarRecords::onlyTheLatestStaysAnswerPlays()
{
    OpenStay(Stay(m_in, "0"));
    vbl::sim::ClearJournal();
    VogGUI::sim::ClearNotifications();
    // The recorded stay's answer is queued when the next stay, without recordings, replaces it.
    Dialog()->ShowCarRecord(Stay(m_in, double(m_in.addSecs(600).toMSecsSinceEpoch())));
    // As above, the sleep lets the first answer arrive without being handled, so it is already
    // outdated when the second stay is shown.
    QThread::msleep(500);
    const QDateTime other = m_in.addDays(-1);
    Dialog()->ShowCarRecord(Stay(other, double(other.addSecs(600).toMSecsSinceEpoch())));
    QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList { "No Video Record" }, kStreamTimeoutMs);
    // The toast belongs to the second stay. The extra wait would expose a late start of the first
    // one, whose recording does exist.
    QTest::qWait(300);
    QVERIFY(!Dialog()->GetPlaybackView()->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(vbl::sim::CallCount("Fluxar::VideoPlay::StartPlaybackByTime"), size_t(0));
    CloseDialog();
}

void TestBrisvaneCarRecords::closingTellsThePageOnceAndStopsTheVideo()
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    // The page keeps its notices in window.notified for the whole run. The mark is their number so
    // far, so those from closes in earlier tests are not counted.
    const int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    OpenStay(Stay(m_in, double(m_in.addSecs(600).toMSecsSinceEpoch())));
    CCarRecordManager *view = Dialog()->GetPlaybackView();
    QTRY_VERIFY_WITH_TIMEOUT(view->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
    QVERIFY(Dialog()->testAttribute(Qt::WA_ShowModal));

    // The press alone has to close the dialog; no release is sent.
    QTest::mousePress(Dialog()->GetCloseButton(), Qt::LeftButton);
    QTRY_VERIFY(Dialog()->isHidden());
    QVERIFY(!view->GetPlayWndInfo(0).pVideoPlay);
    // A second close of the hidden dialog is no news.
    Dialog()->close();
    QTRY_COMPARE(pagewindow::Notices(*m_window, mark, "CarDetailDlgClose").size(), 1);
    // The wait above ends at the first notice. Waiting and reading again catches a second one that
    // arrives late.
    QTest::qWait(300);
    const QList<QJsonObject> notices = pagewindow::Notices(*m_window, mark, "CarDetailDlgClose");
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().value("params").toObject(), (QJsonObject { { "isClose", true } }));
    QCOMPARE(notices.first().value("result").toBool(), true);
    QCOMPARE(notices.first().value("async").toBool(), false);
}

void TestBrisvaneCarRecords::maximiseButtonToggles()
{
    OpenStay(Stay(m_in, "0"));
    QPushButton *max = Dialog()->GetMaxButton();
    QTest::mousePress(max, Qt::LeftButton);
    QVERIFY(max->property("isFullScreen").toBool());
    QVERIFY(Dialog()->windowState() & Qt::WindowMaximized);
    // The state changes on the press, so it is checked before the release. The release ends this
    // click so that the next press starts a new one.
    QTest::mouseRelease(max, Qt::LeftButton);
    QTest::mousePress(max, Qt::LeftButton);
    QVERIFY(!max->property("isFullScreen").toBool());
    QVERIFY(!(Dialog()->windowState() & Qt::WindowMaximized));
    QTest::mouseRelease(max, Qt::LeftButton);
    CloseDialog();
}

void TestBrisvaneCarRecords::shutdownLetsTheDialogsPlayersGoBeforeTheLibrary()
{
    OpenStay(Stay(m_in, "0"));
    // A player must exist before the shutdown, otherwise there would be no DestroyVideoPlay to
    // find.
    QTRY_VERIFY_WITH_TIMEOUT(Dialog()->GetLiveView()->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
    // Emptied here so that the journal holds only the calls made while the window is destroyed.
    vbl::sim::ClearJournal();
    m_window.reset();

    const std::vector<std::string> calls = vbl::sim::JournalCalls("Fluxar::");
    const auto released = std::find(calls.begin(), calls.end(), "Fluxar::IFluxar::ReleaseInstance");
    QVERIFY(released != calls.end());
    // The search stops at the release, so a player destroyed after it, or not at all, fails here.
    QVERIFY(std::find(calls.begin(), released, "Fluxar::IFluxar::DestroyVideoPlay") != released);
    // Nothing reaches the library once it is released.
    QCOMPARE(std::distance(released, calls.end()), std::ptrdiff_t(1));
}

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TestBrisvaneCarRecords)
#include "test_brisvane_car_records.moc"
