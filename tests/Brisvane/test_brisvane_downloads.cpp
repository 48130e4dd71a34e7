// The download centre through the real main window on a scripted page, with recordings made at test
// time and a loopback platform: a range marked across a gap in the playback view lands as one MP4
// file, six file requests run five at once, transfers cut short or stalled fail without leaving a
// file and run again, a picture task's ZIP lands with the server's bytes, and logout empties the
// lists.

#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "ToastTexts.h"

#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "DownCenter/CDownloadManager.h"
#include "DownCenter/DownloadFileName.h"
#include "DownCenter/QAddFileDownload.h"
#include "DownCenter/QAddTimeDownload.h"
#include "DownCenter/QDownloadCenter.h"
#include "DownCenter/QDownloadDoneWidget.h"
#include "DownCenter/QDownloadingWidget.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogBaseViewItemDelegate.h"
#include "VogGUI/VogHeaderView.h"
#include "VogGUI/VogTableView.h"

#include <QPushButton>
#include <QStandardItemModel>

#include <sys/stat.h>

using A = BrisvaneTestAccess;
using Reply = LoopbackHttpServer::Reply;
using Role = VogGUI::struTreeViewData;

namespace {

constexpr int kStreamTimeoutMs = 30000;
constexpr int kDownloadTimeoutMs = 30000;
const char kToken[] = "platform-token";

// Recordings of the two channels: a gap of 12 s on channel 1, six short ones on channel 2.
constexpr int kRangeSeconds = 8;
constexpr int kShortSeconds = 2;
constexpr int kShortCount = 6;

QString Text(const QStandardItemModel *model, int row, int column) { return model->item(row, column)->text(); }

int CountState(const QStandardItemModel *model, int state)
{
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        count += model->item(row, QDownloadingWidget::RColStatus)->data(Qt::UserRole).toInt() == state;
    return count;
}

} // namespace

class TestBrisvaneDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pictureTaskLandsWithTheServersBytes();
    void rangeAcrossAGapLandsAsOneFile();
    void sixFileRequestsRunFiveAtOnce();
    void cutAndStalledDownloadsFailAndRunAgain();
    void logoutEmptiesBothLists();

private:
    Brisvane &W() { return *m_window; }
    void Rpc(const QString &method, const QJsonObject &params)
    {
        pagewindow::Rpc(W(), pagewindow::Call(method, params));
    }
    QDownloadCenter *Centre() { return A::m_pDownloadCenter(W()); }
    QDownloadingWidget *Downloading() { return Centre()->DownloadingList(); }
    QDownloadDoneWidget *Done() { return Centre()->DoneList(); }
    QString Button(const char *name) { return Centre()->findChild<QPushButton *>(name)->text(); }
    QString DownloadPath(const QString &name) { return m_folder->filePath("Download/" + name); }
    // The playback view with channel 'channel' of the test device in pane 0, its recordings of
    // today on the time bar.
    RecordManager *PlaybackOf(int channel, int recordings);
    // The file dialog of pane 0 with today's recordings of its channel.
    QAddFileDownload *FileDialog(RecordManager *view);
    // The short recordings' tasks the file dialog makes for the rows (all when empty).
    void TakeRows(QAddFileDownload *dialog, const QList<int> &rows);
    void ShowCentre();
    // Clicks the picture button of that role in the row's Operate cell of the record list.
    void ClickOperate(int row, int role);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<Brisvane> m_window;
    qint64 m_rangeFirst = 0;
    qint64 m_rangeSecond = 0;
    qint64 m_shortFirst = 0;
    qint64 m_shortBytes = 0;
};

void TestBrisvaneDownloads::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    const qint64 begin = pagewindow::RecordingsBeginToday();
    m_rangeFirst = begin;
    m_rangeSecond = begin + kRangeSeconds + 12;
    m_shortFirst = begin;
    mkdir(m_clips->File("rec1").c_str(), 0755);
    mkdir(m_clips->File("rec2").c_str(), 0755);
    const auto name = [](qint64 at) { return fluxartest::LocalTimeText(std::time_t(at), "%Y%m%d-%H%M%S") + ".mp4"; };
    for (const qint64 at : { m_rangeFirst, m_rangeSecond })
        QVERIFY(m_clips->PatternClip("rec1/" + name(at), kRangeSeconds));
    for (int k = 0; k < kShortCount; ++k)
        QVERIFY(m_clips->PatternClip("rec2/" + name(m_shortFirst + 5 * k), kShortSeconds));
    m_shortBytes = QFileInfo(QString::fromStdString(m_clips->File("rec2/" + name(m_shortFirst)))).size();
    QVERIFY(m_clips->SolidClip("shop.mp4", "blue", 60));
    m_clips->WriteFile("Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[
        {"channel":1,"live":"shop.mp4","records":"rec1"},
        {"channel":2,"live":"shop.mp4","records":"rec2"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    m_platform.reset(new LoopbackHttpServer);
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelDownloadsTest", m_platform->url("").toUtf8());

    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    // A stalled recording is noticed after two half-second passes here, not fifteen seconds.
    collaborators.timing.downloadWatchdogMs = 500;
    QVERIFY(pagewindow::StartWindow(m_window, *m_page, collaborators));
    Rpc("NotifyLoginSucc", { { "userName", "alice" } });
    QTRY_VERIFY(A::m_bLoggedIn(W()));
    QTRY_VERIFY(Centre()->IsInited());
    A::m_strToken(W()) = kToken;
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
    RequestSigner::Instance()->SetKey("downloads-signing-key");
}

void TestBrisvaneDownloads::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
    DeleteToastWidgets();
}

void TestBrisvaneDownloads::init()
{
    VogGUI::sim::ClearNotifications();
    Fluxar::sim::ScriptDownload("CAM1", -1, Fluxar::sim::DownloadScript());
}

RecordManager *TestBrisvaneDownloads::PlaybackOf(int channel, int recordings)
{
    Rpc("NotifySwitchMoudle", { { "menuPath", "/basic/#/client/videoPlayBack" } });
    Rpc("SetWndRect", { { "module", 1 }, { "left", 0 }, { "top", 0 }, { "right", 1200 }, { "bottom", 800 } });
    if (!QTest::qWaitFor(
            [this] { return A::m_pRecordManager(W()) && A::m_pRecordManager(W())->isVisible(); }, kStreamTimeoutMs))
        return nullptr;
    RecordManager *view = A::m_pRecordManager(W());
    const QJsonObject pane { { "wndID", 0 }, { "deviceID", "CAM1" }, { "channelID", channel }, { "token", "tok" },
        { "channelName", "Door*" + QString::number(channel) }, { "shopName", "Harbour:St" }, { "devName", "NVR" },
        { "shopCode", "S9" }, { "module", 1 }, { "isOnline", 1 } };
    Rpc("OpenVideo", { { "module", 1 }, { "channels", QJsonArray { pane } } });
    const bool shown = QTest::qWaitFor(
        [&] {
            return view->GetPlayWndInfo(0).channel == channel
                && view->GetTimeProgress()->GetTimeAxis(0)->TimeList(0).size() == recordings;
        },
        kStreamTimeoutMs);
    return shown ? view : nullptr;
}

QAddFileDownload *TestBrisvaneDownloads::FileDialog(RecordManager *view)
{
    view->ShowFileDownload();
    QAddFileDownload *dialog = view->GetFileDownloadDialog();
    if (!QTest::qWaitFor([&] { return dialog->GetRecordModel()->rowCount() == kShortCount; }, kStreamTimeoutMs))
        return nullptr;
    return dialog;
}

void TestBrisvaneDownloads::TakeRows(QAddFileDownload *dialog, const QList<int> &rows)
{
    if (rows.isEmpty()) {
        dialog->GetRecordTable()->HeaderView()->SetCheckState(0, Qt::Checked);
    } else {
        for (const int row : rows)
            dialog->GetRecordModel()->item(row, 0)->setCheckState(Qt::Checked);
    }
    dialog->findChild<QPushButton *>("btnDownload")->click();
    dialog->findChild<QPushButton *>("btnClose")->click();
}

void TestBrisvaneDownloads::ShowCentre()
{
    Rpc("NotifySwitchMoudle", { { "menuPath", "/#/client/noPage" } });
    QTRY_VERIFY(Centre()->isVisible());
    Centre()->findChild<QPushButton *>("btnDownloading")->click();
}

void TestBrisvaneDownloads::ClickOperate(int row, int role)
{
    VogGUI::VogTableView *table = Downloading()->RecordView();
    const QModelIndex cell = table->model()->index(row, QDownloadingWidget::RColOperate);
    table->scrollTo(cell);
    const QRect rect = table->visualRect(cell);
    for (const auto &button : VogGUI::VogBaseViewItemDelegate::PixmapButtons(cell, rect)) {
        if (button.role == role) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.rect.center());
            return;
        }
    }
    QFAIL("no such button in the row");
}

// "ExportRetentionRecord" from the page becomes a picture task of the centre: its package lands in
// the download folder with the bytes the platform sent.
void TestBrisvaneDownloads::pictureTaskLandsWithTheServersBytes()
{
    const QByteArray package = "PK\x03\x04" + QByteArray(30000, 'r') + "end";
    // The package comes once the centre was seen counting its task.
    Reply reply(200, package, { { "size", QByteArray::number(package.size()) } });
    reply.gate = std::make_shared<LoopbackHttpServer::Gate>();
    m_platform->route("/gateway/device/record/CAM1/1", reply);
    Rpc("ExportRetentionRecord",
        { { "beginTime", "2024-05-01 09:00:00" }, { "endTime", "2024-05-01 09:05:00" },
            { "downloadUrl", "/gateway/device/record/CAM1/1" }, { "isRelativeUrl", true } });
    QTRY_COMPARE(Downloading()->findChild<QPushButton *>("btnPictureDownloading")->text(), QString("picture 1"));
    QCOMPARE(Button("btnDownloading"), QString("Downloading 1"));
    reply.gate->open();
    QTRY_COMPARE_WITH_TIMEOUT(Button("btnDone"), QString("Done 1"), kDownloadTimeoutMs);
    QCOMPARE(Downloading()->findChild<QPushButton *>("btnPictureDownloading")->text(), QString("picture 0"));

    const QStringList zips = QDir(m_folder->filePath("Download")).entryList({ "*.zip" });
    QCOMPARE(zips.size(), 1);
    QFile file(DownloadPath(zips[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), package);
    // The platform's token and the page's request went with it.
    const LoopbackHttpServer::Request request = m_platform->requests().last();
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken);
    QVERIFY(request.body.contains("2024-05-01 09:00:00"));
    QCOMPARE(Text(Done()->Model(), 0, QDownloadDoneWidget::ColFileName), zips[0]);
    QCOMPARE(Text(Done()->Model(), 0, QDownloadDoneWidget::ColChannel), QString("--"));
}

// A range marked across the gap and confirmed in the time dialog becomes one file of the
// recorded part of the range.
void TestBrisvaneDownloads::rangeAcrossAGapLandsAsOneFile()
{
    RecordManager *view = PlaybackOf(1, 2);
    QVERIFY(view);
    const qint64 begin = m_rangeFirst + 2;
    const qint64 end = m_rangeSecond + 4;
    emit view->GetTimeProgress()->sgnSelectBorn(0, int(begin), int(end));
    QAddTimeDownload *times = view->GetTimeDownloadDialog();
    QTRY_VERIFY(times->isVisible());
    times->findChild<QPushButton *>("btnOK")->click();

    const QString name = DownloadFileName::Make(
        "Harbour:St", "Door*1", QDateTime::fromSecsSinceEpoch(begin), QDateTime::fromSecsSinceEpoch(end));
    QVERIFY(name.startsWith("HarbourSt_Door1_"));
    QTRY_COMPARE_WITH_TIMEOUT(Button("btnDone"), QString("Done 2"), kDownloadTimeoutMs);
    QCOMPARE(Text(Done()->Model(), 0, QDownloadDoneWidget::ColFileName), name);
    const std::string path = DownloadPath(name).toStdString();
    QVERIFY(m_clips->Decodes(path));
    // 6 s of the first recording (from the key frame at or before its begin: up to 0.4 s more)
    // and 4 s of the second.
    const double seconds = m_clips->Duration(path);
    QVERIFY2(seconds >= 9.9 && seconds <= 10.5, qPrintable(QString::number(seconds)));
}

// Five downloads run at once; the sixth waits for a place. "Done" lists the newest first.
void TestBrisvaneDownloads::sixFileRequestsRunFiveAtOnce()
{
    RecordManager *view = PlaybackOf(2, kShortCount);
    QVERIFY(view);
    Fluxar::sim::DownloadScript paced;
    paced.bytesPerSecond = int(m_shortBytes / 2); // about two seconds each
    Fluxar::sim::ScriptDownload("CAM1", 2, paced);
    QAddFileDownload *dialog = FileDialog(view);
    QVERIFY(dialog);
    const QStringList names = [&] {
        QStringList list;
        for (int row = 0; row < kShortCount; ++row)
            list << Text(dialog->GetRecordModel(), row, QAddFileDownload::ColFileName);
        return list;
    }();
    TakeRows(dialog, {});

    QStandardItemModel *rows = Downloading()->RecordModel();
    QCOMPARE(rows->rowCount(), kShortCount);
    QCOMPARE(CountState(rows, QDownloadingWidget::Downloading), 5);
    QCOMPARE(CountState(rows, QDownloadingWidget::Waiting), 1);
    QCOMPARE(
        rows->item(5, QDownloadingWidget::RColStatus)->data(Qt::UserRole).toInt(), int(QDownloadingWidget::Waiting));
    QCOMPARE(Button("btnDownloading"), QString("Downloading 6"));
    // Once a second the running rows show their speed.
    QTRY_VERIFY([rows] {
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->item(row, QDownloadingWidget::RColSpeed)->text().endsWith("B/s"))
                return true;
        return false;
    }());
    QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 0, kDownloadTimeoutMs);
    QCOMPARE(Button("btnDone"), QString("Done 8"));

    // The sixth started last and ended last: it is on top, with its size and the time it took.
    QStandardItemModel *done = Done()->Model();
    QCOMPARE(Text(done, 0, QDownloadDoneWidget::ColFileName), names.last());
    QVERIFY(Text(done, 0, QDownloadDoneWidget::ColSize).endsWith("KB"));
    QVERIFY(Text(done, 0, QDownloadDoneWidget::ColDoneTime).endsWith("Seconds"));
    for (const QString &file : names)
        QVERIFY2(m_clips->Decodes(DownloadPath(file).toStdString()), qPrintable(file));
}

// A source that closes at 40 % and one that stalls end as failed rows with nothing left on disk
// and nothing in "Done"; the failed one runs again from its row.
void TestBrisvaneDownloads::cutAndStalledDownloadsFailAndRunAgain()
{
    RecordManager *view = PlaybackOf(2, kShortCount);
    QVERIFY(view);
    // The same recordings again: their names get "(1)".
    Fluxar::sim::DownloadScript cut;
    cut.cutAtPercent = 40;
    cut.times = 1;
    Fluxar::sim::ScriptDownload("CAM1", 2, cut);
    QAddFileDownload *dialog = FileDialog(view);
    QVERIFY(dialog);
    TakeRows(dialog, { 0 });
    QStandardItemModel *rows = Downloading()->RecordModel();
    QTRY_COMPARE_WITH_TIMEOUT(CountState(rows, QDownloadingWidget::Failed), 1, kDownloadTimeoutMs);
    const QString cutName = Text(rows, 0, QDownloadingWidget::RColFileName);
    QVERIFY(cutName.endsWith("(1).mp4"));
    QCOMPARE(Text(rows, 0, QDownloadingWidget::RColStatus), QString("Failed"));
    QCOMPARE(Text(rows, 0, QDownloadingWidget::RColSpeed), QString("--"));
    QVERIFY(rows->item(0, QDownloadingWidget::RColOperate)->data(Role::PixmapButton2Role).isValid());
    QVERIFY(!QFile::exists(DownloadPath(cutName)));

    Fluxar::sim::DownloadScript stall;
    stall.stallAtPercent = 30;
    stall.times = 1;
    Fluxar::sim::ScriptDownload("CAM1", 2, stall);
    dialog = FileDialog(view);
    QVERIFY(dialog);
    TakeRows(dialog, { 1 });
    QTRY_COMPARE_WITH_TIMEOUT(CountState(rows, QDownloadingWidget::Failed), 2, kDownloadTimeoutMs);
    const QString stalledName = Text(rows, 1, QDownloadingWidget::RColFileName);
    QVERIFY(!QFile::exists(DownloadPath(stalledName)));
    QCOMPARE(Button("btnDone"), QString("Done 8"));
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);

    // Again, from its row: it completes under the same name.
    ShowCentre();
    ClickOperate(0, Role::PixmapButton2Role);
    QTRY_COMPARE_WITH_TIMEOUT(Button("btnDone"), QString("Done 9"), kDownloadTimeoutMs);
    QCOMPARE(Text(Done()->Model(), 0, QDownloadDoneWidget::ColFileName), cutName);
    QVERIFY(m_clips->Decodes(DownloadPath(cutName).toStdString()));
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(Text(rows, 0, QDownloadingWidget::RColFileName), stalledName);
    for (int row = 0; row < Done()->Model()->rowCount(); ++row)
        QVERIFY(Text(Done()->Model(), row, QDownloadDoneWidget::ColFileName) != stalledName);
}

void TestBrisvaneDownloads::logoutEmptiesBothLists()
{
    Fluxar::sim::DownloadScript hold;
    hold.stallAtPercent = 30;
    Fluxar::sim::ScriptDownload("CAM1", 2, hold);
    Reply stall(200, QByteArray(4000, 'p'), { { "size", "4000" } });
    stall.stallAfterBytes = 1000;
    m_platform->route("/gateway/device/record/CAM1/2", stall);
    RecordManager *view = PlaybackOf(2, kShortCount);
    QVERIFY(view);
    QAddFileDownload *dialog = FileDialog(view);
    QVERIFY(dialog);
    TakeRows(dialog, { 2 });
    Rpc("ExportRetentionRecord", { { "downloadUrl", "/gateway/device/record/CAM1/2" }, { "isRelativeUrl", true } });
    QTRY_COMPARE(Downloading()->PictureModel()->rowCount(), 1);
    QTRY_COMPARE(Fluxar::sim::RunningDownloads(), 1);

    Rpc("NotifyLoginOut", {});
    QTRY_VERIFY(!A::m_bLoggedIn(W()));
    QTRY_COMPARE(Downloading()->RecordModel()->rowCount(), 0);
    QCOMPARE(Downloading()->PictureModel()->rowCount(), 0);
    QCOMPARE(Done()->Model()->rowCount(), 0);
    QCOMPARE(Button("btnDone"), QString("Done 0"));
    QCOMPARE(Button("btnDownloading"), QString("Downloading 0"));
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);
    QVERIFY(Centre()->isHidden());
}

QTEST_MAIN(TestBrisvaneDownloads)
#include "test_brisvane_downloads.moc"
