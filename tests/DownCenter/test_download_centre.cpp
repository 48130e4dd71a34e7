// The download centre's engine and lists on the media library stand-in with recordings made at run
// time: the mode of a task, the library's reports, progress, the stall watchdog, free space and
// unique names; the lists' deletes, questions, counters and logout; picture tasks against a
// loopback platform; the finished list and the progress cells.

#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "CommonModule/RequestSigner.h"
#include "DownCenter/CDownloadCenterTableDelegate.h"
#include "DownCenter/CDownloadManager.h"
#include "DownCenter/DownloadUnits.h"
#include "DownCenter/NotRecordDownloadObj.h"
#include "DownCenter/QDownloadDoneWidget.h"
#include "DownCenter/QDownloadingWidget.h"
#include "Fluxar/Sim.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogTableView.h"
#include "platform/DiskSpace.h"
#include "vbl/Sim.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolTip>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using Role = VogGUI::struTreeViewData;
using Reply = LoopbackHttpServer::Reply;

namespace {

// The text carries no time zone, so begin and end times written with it are read as local time.
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A request for one whole recording of the test channel (by file: the device says it can).
DownloadInfo FileRequest(qint64 begin, int seconds, const QString &name, quint64 size)
{
    // downloadByTime stays at its default here, so a test that wants a time range sets it on the
    // returned request.
    DownloadInfo info;
    info.recordSource = 0;
    info.channelName = "Door";
    info.shopName = "Shop";
    info.deviceId = "NVR1";
    info.channelId = 2;
    info.fileName = name;
    info.deviceAbility = "PlaybackByFilename";
    // fromSecsSinceEpoch gives local time, the same clock that names the clip in initTestCase, so
    // a request beginning at m_first falls exactly on the recorded segment.
    info.record.beginTime = QDateTime::fromSecsSinceEpoch(begin).toString(kTimeFormat).toStdString();
    info.record.endTime = QDateTime::fromSecsSinceEpoch(begin + seconds).toString(kTimeFormat).toStdString();
    info.record.channel = 2;
    // The size is what progress and completeness are measured against, not something looked up on
    // disk. Tests therefore pass sizes that differ from the clip: 0 to have the start refused, or
    // 1000 so that 10 bytes make 1 %.
    info.record.size = size;
    return info;
}

// Reads the state a list keeps as a number under Qt::UserRole, beside the translated text of the
// cell. The row must exist: item() gives null for a cell that has no item, so the tests add a task
// before they ask.
int StateOf(const QStandardItemModel *model, int row, int column)
{
    return model->item(row, column)->data(Qt::UserRole).toInt();
}

// The hint a table shows in the middle of its rows' area while it has none, when it shows one.
QLabel *ShownHint(QAbstractItemView *table)
{
    // isVisible is false as long as the window itself is not on screen, so a test has to show the
    // list and wait for its exposure before it calls this.
    auto *hint = table->viewport()->findChild<QLabel *>("emptyHint");
    return hint && hint->isVisible() && !hint->text().isEmpty() ? hint : nullptr;
}

// Whether the hint lies in the middle of the table's rows' area.
bool CentredIn(QLabel *hint, QAbstractItemView *table)
{
    // The label's geometry is in its parent's coordinates and is compared with the viewport's own
    // rectangle, which fits a label placed directly in the viewport. Up to 3 pixels of distance
    // are let through for halves lost in rounding.
    const QRect area = table->viewport()->rect();
    return area.contains(hint->geometry()) && (hint->geometry().center() - area.center()).manhattanLength() <= 3;
}

// Takes the addresses handed to the desktop, as a file manager would.
class Desktop : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices finds its handler by slot name at run time, so this has to remain a slot
    // and keep the name that is passed to setUrlHandler as "Open".
    void Open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. initTestCase builds the
// program folder, the recording, the device map and the loopback platform once for all of them.
// init and cleanup run around each function and each data row, which keeps scripts, toasts and
// downloaded files from leaking into the next. Engines and lists are made afresh inside the tests;
// the library is the one object they share.
class TestDownloadCentre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void modeOfATask_data();
    void modeOfATask();
    void sizeSpeedAndDoneTimeTexts_data();
    void sizeSpeedAndDoneTimeTexts();
    void uniqueNames_data();
    void uniqueNames();
    void progressFill_data();
    void progressFill();
    void failedProgressIsGrey();

    void startResults();
    void libraryReports();
    void progressAndWatchdog();
    void freeSpaceCountsEveryRequest();

    void closeIsTheEndOnlyWithEveryByte_data();
    void closeIsTheEndOnlyWithEveryByte();
    void deleteAsksOnceAndKeepsDeclinedDownloads();
    void logoutLeavesNoPartialFile();
    void pictureTasks();
    void slowPictureTasksLetTheQueueGoOn();
    void relayKeepsTheBytesOfItsThread();
    void finishedList();
    void finishedNamesShowWhole();
    void emptyListsSayWhatComesThere();
    void openFolderSaysWhereTheFilesAreWithoutAFileManager();

private:
    // Members are destroyed in reverse order, so the platform goes first, then the clips, and the
    // program folder last.
    std::unique_ptr<TempProgramFolder> m_program;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    // Comes from GetInstance and is not deleted by this class.
    Fluxar::IFluxar *m_library = nullptr;
    qint64 m_first = 0; // a 6-second recording an hour ago
    // Bytes of the clip on disk. The library may count a different number while it downloads,
    // which is why closeIsTheEndOnlyWithEveryByte measures its own total.
    quint64 m_firstSize = 0;
};

void TestDownloadCentre::initTestCase()
{
    m_program.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    // An hour back puts the six seconds entirely in the past, so the recording is complete when a
    // test asks for it.
    m_first = QDateTime::currentSecsSinceEpoch() - 3600;
    mkdir(m_clips->File("rec").c_str(), 0755);
    // The file name carries the local start time of the segment: a recording from 14:05:09 on 3
    // March 2025 would be rec/20250303-140509.mp4.
    const std::string segment = "rec/" + fluxartest::LocalTimeText(std::time_t(m_first), "%Y%m%d-%H%M%S") + ".mp4";
    QVERIFY(m_clips->PatternClip(segment, 6));
    m_firstSize = quint64(QFileInfo(QString::fromStdString(m_clips->File(segment))).size());
    // NVR1 with channel 2 is what FileRequest asks for, and "records" names the folder made above.
    // A request for another device, such as GHOST in the list tests, finds nothing here and fails.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"NVR1","channels":[{"channel":2,"live":"none.mp4","records":"rec"}]}]})");
    // The library is emptied before the map is set and the API started, so the device count of 1
    // below can come only from this Devices.json.
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    QCOMPARE(Fluxar::sim::DeviceCount(), 1);

    m_platform.reset(new LoopbackHttpServer);
    // The server has to exist before its address can be written. Package addresses in the tests
    // are paths such as /gateway/pkg/short, so the host they reach comes from this setting.
    m_program->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_platform->url("").toUtf8() + "\n");
    RequestSigner::Instance()->SetKey("centre-signing-key");
}

void TestDownloadCentre::cleanupTestCase()
{
    Fluxar::sim::Reset();
    DeleteToastWidgets();
}

void TestDownloadCentre::init()
{
    // A question for which a test queued no answer is declined, so nothing is deleted unless the
    // test asks for it. Toasts and boxes are cleared because tests compare their exact number, for
    // example four toasts or one box.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

void TestDownloadCentre::cleanup()
{
    // An empty script undoes the stalls and cuts a test has set for the channel. Qt Test calls
    // cleanup after a failed function too, so one failure does not make the next download hang.
    Fluxar::sim::ScriptDownload("NVR1", 2, Fluxar::sim::DownloadScript());
    // The data rows of uniqueNames depend on an empty folder: an a.mp4 left by one row would
    // change the number expected in the next. A link in the folder is removed as a link, and its
    // target stays.
    QDir download(m_program->filePath("Download"));
    for (const QString &name : download.entryList(QDir::Files))
        download.remove(name);
}

// ---- pure rules ----

void TestDownloadCentre::modeOfATask_data()
{
    // Mode 0 fetches the recording by file, mode 1 by time range. The rows change few inputs at a
    // time, so a failing row points at the rule that broke.
    QTest::addColumn<int>("byTime");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("ability");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("mode");
    // The ability would allow a download by file, but a request for a range stays a range.
    QTest::newRow("range request") << 1 << 0 << "PlaybackByFilename"
                                   << "" << 0 << 1;
    // A recording with source 1 goes by file without naming any ability; the next row shows that
    // access 3 turns the same request into one by time.
    QTest::newRow("cloud recording") << 0 << 1 << ""
                                     << "" << 0 << 0;
    QTest::newRow("cloud recording, access 3") << 0 << 1 << ""
                                               << "" << 3 << 1;
    // The ability text is a comma-separated list, and the wanted entry need not come first.
    QTest::newRow("device by file") << 0 << 0 << "A,PlaybackByFilename"
                                    << "Quor-NVR4" << 0 << 0;
    QTest::newRow("device without the ability") << 0 << 0 << "Playback"
                                                << "" << 0 << 1;
    // Some models are downloaded by time even though they report the ability, so the model has to
    // overrule the ability text.
    QTest::newRow("model that cannot") << 0 << 0 << "PlaybackByFilename"
                                       << "Quor-NVR6208TK-P" << 0 << 1;
    QTest::newRow("other model that cannot") << 0 << 0 << "PlaybackByFilename"
                                             << "Quor-NVR6204TK" << 0 << 1;
    QTest::newRow("ability is case-sensitive") << 0 << 0 << "playbackbyfilename"
                                               << "" << 0 << 1;
}

void TestDownloadCentre::modeOfATask()
{
    QFETCH(int, byTime);
    QFETCH(int, source);
    QFETCH(QString, ability);
    QFETCH(QString, model);
    QFETCH(int, access);
    QFETCH(int, mode);
    DownloadInfo info;
    info.downloadByTime = byTime;
    info.recordSource = source;
    info.deviceAbility = ability;
    info.deviceModel = model;
    info.accessSource = access;
    // ModeOf is static and works on the request alone, so no engine or library is needed here.
    QCOMPARE(CDownloadManager::ModeOf(info), mode);
}

void TestDownloadCentre::sizeSpeedAndDoneTimeTexts_data()
{
    // "kind" picks the function under test; a value other than "size" or "speed" goes to the done
    // time.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("size 1023") << "size" << qint64(1023) << "1023B";
    // Units change at powers of 1024: 1023 is still written in whole bytes, 1024 is 1.0KB, and
    // 1536 / 1024 gives 1.5KB.
    QTest::newRow("size 1024") << "size" << qint64(1024) << "1.0KB";
    QTest::newRow("size 1536") << "size" << qint64(1536) << "1.5KB";
    QTest::newRow("size 1 MiB") << "size" << qint64(1048576) << "1.0MB";
    // Sizes from one GiB on have three decimals, while the speed of the same number further down
    // keeps one.
    QTest::newRow("size 1 GiB") << "size" << qint64(1073741824) << "1.000GB";
    QTest::newRow("speed 1023") << "speed" << qint64(1023) << "1023B/s";
    QTest::newRow("speed 1024") << "speed" << qint64(1024) << "1.0KB/s";
    QTest::newRow("speed 1536") << "speed" << qint64(1536) << "1.5KB/s";
    QTest::newRow("speed 1 MiB") << "speed" << qint64(1048576) << "1.0MB/s";
    QTest::newRow("speed 1 GiB") << "speed" << qint64(1073741824) << "1.0GB/s";
    QTest::newRow("59 s") << "done" << qint64(59) << "59Seconds";
    // The text starts at the largest unit that is not zero and writes every smaller one, even at
    // 0. So 3600 has both zeros, and 3725 = 3600 + 2 * 60 + 5 reads 1Hour2Minute5Seconds.
    QTest::newRow("60 s") << "done" << qint64(60) << "1Minute0Seconds";
    QTest::newRow("3600 s") << "done" << qint64(3600) << "1Hour0Minute0Seconds";
    QTest::newRow("3725 s") << "done" << qint64(3725) << "1Hour2Minute5Seconds";
}

void TestDownloadCentre::sizeSpeedAndDoneTimeTexts()
{
    QFETCH(QString, kind);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    if (kind == "size")
        QCOMPARE(DownloadUnits::SizeText(quint64(value)), text);
    else if (kind == "speed")
        QCOMPARE(DownloadUnits::SpeedText(value), text);
    else
        QCOMPARE(QDownloadDoneWidget::DoneTimeText(int(value)), text);
}

void TestDownloadCentre::uniqueNames_data()
{
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<QStringList>("queued"); // requests with lower indices
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing there") << QStringList() << QStringList() << "x.mp4"
                                   << "x.mp4";
    // No file exists yet, but the earlier request will write x.mp4, so its name is already taken.
    QTest::newRow("two queued, empty folder") << QStringList() << QStringList { "x.mp4" } << "x.mp4"
                                              << "x(1).mp4";
    QTest::newRow("one on disk") << QStringList { "a.mp4" } << QStringList() << "a.mp4"
                                 << "a(1).mp4";
    // The plain name counts as taken and the highest number found is 4, so the new one is 5. The
    // gap from 1 to 3 is not filled.
    QTest::newRow("highest plus one") << QStringList { "a.mp4", "a(4).mp4" } << QStringList() << "a.mp4"
                                      << "a(5).mp4";
    // a.mp4 itself is free, yet numbered names exist: 2 on disk and 3 in the queue, so the highest
    // of both, plus one, is used.
    QTest::newRow("queued and on disk") << QStringList { "a(2).mp4" } << QStringList { "a(3).mp4" } << "a.mp4"
                                        << "a(4).mp4";
    // The part before the extension decides, so a.txt blocks a.mp4.
    QTest::newRow("any extension counts") << QStringList { "a.txt" } << QStringList() << "a.mp4"
                                          << "a(1).mp4";
    // What stands in the brackets is no number, so the file does not count and the plain name
    // remains free.
    QTest::newRow("unreadable number") << QStringList { "a(x).mp4" } << QStringList() << "a.mp4"
                                       << "a.mp4";
    // A name that merely begins with the wanted one must not count.
    QTest::newRow("other name") << QStringList { "ab.mp4" } << QStringList() << "a.mp4"
                                << "a.mp4";
}

void TestDownloadCentre::uniqueNames()
{
    QFETCH(QStringList, onDisk);
    QFETCH(QStringList, queued);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // No media library is set: finding a name needs just the folder and the requests.
    CDownloadManager engine;
    for (const QString &file : onDisk)
        m_program->writeFile("Download/" + file, "x");
    // Queued requests get 1, 2 and so on, and the request under test the next index. In "queued
    // and on disk" a(3).mp4 is 1, a.mp4 is 2 and the later request is 3.
    int index = 0;
    for (const QString &file : queued) {
        DownloadInfo info;
        info.fileName = file;
        engine.AddTask(++index, info);
    }
    DownloadInfo info;
    info.fileName = name;
    engine.AddTask(++index, info);
    // A request added later does not count.
    DownloadInfo later;
    later.fileName = name;
    // The index is not advanced, so it still names the request under test. The later request has
    // the same name; if it counted, the row "nothing there" would give x(1).mp4.
    engine.AddTask(index + 1, later);
    engine.MakeUniqueFileName(index);
    QCOMPARE(engine.GetTaskInfo(index).fileName, expected);
}

void TestDownloadCentre::progressFill_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("width");
    QTest::newRow("0 %") << 0 << 0;
    // 1 % of 60 pixels is 0.6, which whole pixels would cut to 0; the raise keeps a download that
    // has begun visible.
    QTest::newRow("1 % of 60 px is raised to 1") << 1 << 1;
    QTest::newRow("50 %") << 50 << 30;
    QTest::newRow("100 %") << 100 << 60;
}

void TestDownloadCentre::progressFill()
{
    QFETCH(int, percent);
    QFETCH(int, width);
    // A 106-pixel cell has a 60-pixel track.
    QCOMPARE(CDownloadCenterTableDelegate::TrackRect(QRect(0, 0, 106, 30)).width(), 60);
    QCOMPARE(CDownloadCenterTableDelegate::FilledWidth(60, percent), width);
}

void TestDownloadCentre::failedProgressIsGrey()
{
    // Both rows are progress cells at 40 %, and just row 1 gets the failed state, so a difference
    // in the fill colour can come only from that state.
    QStandardItemModel model(2, 1);
    for (int row = 0; row < 2; ++row) {
        model.setData(model.index(row, 0), true, Role::ProgressBarRole);
        model.setData(model.index(row, 0), 40, Role::ProgressValueRole);
    }
    model.setData(model.index(1, 0), CDownloadCenterTableDelegate::kFailedState, Qt::UserRole);
    CDownloadCenterTableDelegate delegate;
    const QRect cell(0, 0, 106, 30);
    const QRect track = CDownloadCenterTableDelegate::TrackRect(cell);
    for (int row = 0; row < 2; ++row) {
        QImage image(cell.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = cell;
        delegate.paint(&painter, option, model.index(row, 0));
        // The painter is ended before the pixels are read, so that all of its drawing is in the
        // image.
        painter.end();
        // 40 % of the 60-pixel track fills 24 pixels. An offset of 12 is therefore well inside the
        // fill, and 30 is past its end on the bare track.
        const QPoint inside(track.left() + 12, track.center().y());
        const QPoint past(track.left() + 30, track.center().y());
        QCOMPARE(QColor(image.pixel(inside)), row == 0 ? QColor(96, 175, 249) : QColor(191, 194, 197));
        QCOMPARE(QColor(image.pixel(past)), QColor(226, 229, 232));
        // "40%" in the last 32 pixels.
        int ink = 0;
        // Counts dark pixels, each comparison adding 0 or 1. The blue and both greys of the bar
        // have a qGray above 128, so they would not be taken for text.
        for (int x = cell.right() - 32; x < cell.right(); ++x)
            for (int y = 0; y < cell.height(); ++y)
                ink += qGray(image.pixel(x, y)) < 128;
        QVERIFY(ink > 10);
    }
}

// ---- engine ----

void TestDownloadCentre::startResults()
{
    CDownloadManager engine;
    engine.AddTask(1, FileRequest(m_first, 6, "a.mp4", m_firstSize));
    // Has to come before a library is set: a later null pointer is ignored, so this engine cannot
    // return to having none.
    QCOMPARE(engine.StartTask(1), int(CDownloadManager::NoDownloadObject));
    engine.SetMediaLibrary(m_library);
    engine.SetMediaLibrary(nullptr); // kept
    QCOMPARE(engine.StartTask(7), int(CDownloadManager::NoRequest));
    // Only files directly inside the download folder are written or deleted: not one up the
    // tree, not one a link in the folder points at.
    const QString precious = m_program->writeFile("precious.mp4", "keep");
    // Seen from the download folder, this name leads to the file just written in the program
    // folder, which must be neither overwritten nor deleted.
    engine.AddTask(2, FileRequest(m_first, 6, "../precious.mp4", m_firstSize));
    QCOMPARE(engine.StartTask(2), int(CDownloadManager::OutsideFolder));
    engine.DeleteTaskFile(2);
    // The link lies directly in the folder, so its name alone looks acceptable; it is refused
    // because its target is outside.
    QVERIFY(QFile::link(precious, engine.DownloadFolder() + "link.mp4"));
    engine.AddTask(5, FileRequest(m_first, 6, "link.mp4", m_firstSize));
    QCOMPARE(engine.StartTask(5), int(CDownloadManager::OutsideFolder));
    engine.DeleteTaskFile(5);
    QCOMPARE(m_program->readFile("precious.mp4"), QByteArray("keep"));
    // DeleteTaskFile left the link itself in place too, not just the file behind it.
    QVERIFY(QFileInfo(engine.DownloadFolder() + "link.mp4").isSymLink());
    DownloadInfo empty = FileRequest(m_first, 6, "empty.mp4", 0);
    engine.AddTask(3, empty);
    QCOMPARE(engine.StartTask(3), int(CDownloadManager::LibraryRefused));
    DownloadInfo unreadable = FileRequest(m_first, 6, "times.mp4", m_firstSize);
    // Text that does not follow kTimeFormat gives no begin time, so the start is refused instead
    // of fetching some other range.
    unreadable.record.beginTime = "yesterday";
    engine.AddTask(4, unreadable);
    QCOMPARE(engine.StartTask(4), int(CDownloadManager::LibraryRefused));
    // None of the refused starts may leave a download open in the library.
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);

    // Five hold the places; a sixth is refused and nothing is made for it.
    Fluxar::sim::DownloadScript hold;
    // A stall at 0 % keeps a started download alive without data, so it holds its place until the
    // test stops it.
    hold.stallAtPercent = 0;
    Fluxar::sim::ScriptDownload("NVR1", 2, hold);
    for (int index = 10; index < 16; ++index)
        engine.AddTask(index, FileRequest(m_first, 6, QString("f%1.mp4").arg(index), m_firstSize));
    for (int index = 10; index < 15; ++index)
        QCOMPARE(engine.StartTask(index), int(CDownloadManager::Started));
    // Requests 1 to 5 from above were added but are not running, so they take no places; 10 to 14
    // fill all five.
    QVERIFY(!engine.CanStartMore());
    QCOMPARE(engine.StartTask(15), int(CDownloadManager::TooManyRunning));
    QCOMPARE(Fluxar::sim::LiveDownloads(), 5);
    QCOMPARE(engine.RunningIndices(), QList<int>({ 10, 11, 12, 13, 14 }));
    // StartTask stamps the start time. Five seconds are allowed so that a slow machine does not
    // fail the test.
    QVERIFY(engine.GetTaskInfo(10).startTime >= uint(QDateTime::currentSecsSinceEpoch() - 5));
    QCOMPARE(engine.StopTask(99), -1);
    // Stopping does not free the place. The count stays at 5 until DestroyTask lets the library's
    // download go, so whoever stops a task must also destroy it before another can start.
    QCOMPARE(engine.StopTask(10), 0);
    QCOMPARE(engine.RunningCount(), 5); // until DestroyTask
    engine.DestroyTask(10);
    QCOMPARE(Fluxar::sim::LiveDownloads(), 4);
    engine.StopAllTasks();
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);
    // StopAllTasks ends the running downloads but keeps a request that was not running: 15 can
    // still be removed, while the unknown 99 gives -1.
    QCOMPARE(engine.RemoveTask(99), -1);
    QCOMPARE(engine.RemoveTask(15), 0);
}

void TestDownloadCentre::libraryReports()
{
    CDownloadManager engine;
    engine.SetMediaLibrary(m_library);
    Fluxar::sim::DownloadScript hold;
    // With no data coming and no end of its own, the task stays running through all the cases, and
    // the reports come from the direct calls below.
    hold.stallAtPercent = 0;
    Fluxar::sim::ScriptDownload("NVR1", 2, hold);
    engine.AddTask(1, FileRequest(m_first, 6, "r.mp4", m_firstSize));
    QCOMPARE(engine.StartTask(1), 0);
    // The library's own first report ("download ready") reports nothing.
    QSignalSpy reports(&engine, &CDownloadManager::NotifyDownloadStatus);
    QTest::qWait(50);
    QCOMPARE(reports.count(), 0);

    struct Case
    {
        // The kind of message; the same code means different things under different kinds, so both
        // are needed to tell what happened.
        int type;
        const char *code;
        // -9 lies outside the states this table expects, 0 and 3, so it cannot be mistaken for
        // one.
        int state; // -9: no report
        int result;
    };
    // State 3 with result 0 is the end of the download: code 5 under type 0, code 2 under type 1.
    // Result -1 is a failure, as for code 3 under type 0, while the same code under type 1 is
    // silent. Type 99 fails with both codes tried, the unlisted type 5 is ignored, and a code that
    // is no number counts as a failure and is not dropped.
    const Case cases[] = {
        { 0, "2", -9, 0 },
        { 0, "4", 0, 0 },
        { 0, "5", 3, 0 },
        { 0, "3", 0, -1 },
        { 1, "1", 0, 0 },
        { 1, "2", 3, 0 },
        { 1, "0", 0, -1 },
        { 1, "7", 0, -1 },
        { 1, "11", 0, -1 },
        { 1, "3", -9, 0 },
        { 99, "-1000", 0, -1 },
        { 99, "12", 0, -1 },
        { 5, "1", -9, 0 },
        { 1, "abc", 0, -1 },
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count below belongs to this call. The slot is called
        // directly on this thread and its report is expected by the time it returns, so no waiting
        // is needed.
        reports.clear();
        engine.onDownloadState(1, c.code, c.type);
        const QString what = QString("type %1 code %2").arg(c.type).arg(c.code);
        if (c.state == -9) {
            QVERIFY2(reports.isEmpty(), qPrintable(what));
            continue;
        }
        QVERIFY2(reports.count() == 1, qPrintable(what));
        const DownloadNotifyParam param = reports.at(0).at(0).value<DownloadNotifyParam>();
        QVERIFY2(param.state == c.state && param.result == c.result, qPrintable(what));
        QCOMPARE(param.index, 1);
        QCOMPARE(param.extra, -1);
    }
    // A task that does not run reports nothing.
    reports.clear();
    // The same code would report the end for a running task; index 2 was never added.
    engine.onDownloadState(2, "5", 0);
    QVERIFY(reports.isEmpty());
    engine.StopAllTasks();
}

void TestDownloadCentre::progressAndWatchdog()
{
    CDownloadManager engine;
    engine.SetMediaLibrary(m_library);
    Fluxar::sim::DownloadScript hold;
    // The library sends no data, so the bytes come only from the calls to onDataReceived below,
    // and the size of 1000 makes the percentages easy to follow.
    hold.stallAtPercent = 0;
    Fluxar::sim::ScriptDownload("NVR1", 2, hold);
    engine.AddTask(1, FileRequest(m_first, 6, "p1.mp4", 1000));
    engine.AddTask(2, FileRequest(m_first, 6, "p2.mp4", 1000));
    QCOMPARE(engine.StartTask(1), 0);
    QCOMPARE(engine.StartTask(2), 0);

    float percentage = -1;
    QString speed;
    engine.GetProgress(1, percentage, speed);
    QCOMPARE(percentage, 0.0f);
    QCOMPARE(speed, QString("0B/s"));
    // 10 of 1000 bytes are 1 %, and the 10 bytes since the previous question are shown as the
    // speed.
    engine.onDataReceived(1, 10);
    engine.GetProgress(1, percentage, speed);
    QCOMPARE(percentage, 1.0f);
    QCOMPARE(speed, QString("10B/s"));
    QCOMPARE(engine.ReceivedBytes(1), qint64(10));
    // A task that does not run leaves the values alone.
    percentage = 42;
    engine.GetProgress(9, percentage, speed);
    QCOMPARE(percentage, 42.0f);

    // Task 1 received 10 bytes and then nothing; task 2 never received any.
    QSignalSpy reports(&engine, &CDownloadManager::NotifyDownloadStatus);
    // The slot is called by hand in place of the timer, so the test needs no waiting. One tick
    // without new bytes is not enough for a report; the second reports both tasks.
    engine.OnTimerOut();
    QVERIFY(reports.isEmpty());
    engine.OnTimerOut();
    QCOMPARE(reports.count(), 2);
    for (int k = 0; k < 2; ++k) {
        const DownloadNotifyParam param = reports.at(k).at(0).value<DownloadNotifyParam>();
        QCOMPARE(param.index, k + 1);
        // State 3 with result -1 tells a stall from the regular end, which has the same state with
        // result 0.
        QCOMPARE(param.state, 3);
        QCOMPARE(param.result, -1);
    }

    // More than expected shows 99.9 %.
    engine.onDataReceived(1, 5000);
    // 10 + 5000 bytes of an expected 1000 would be 501 %. The bar stops below 100 because a wrong
    // expected size does not mean the download has ended. The stalled task still takes data, so
    // the watchdog reports it without removing it.
    engine.GetProgress(1, percentage, speed);
    QCOMPARE(percentage, 99.9f);
    QCOMPARE(speed, QString("4.9KB/s"));
    engine.StopAllTasks();
}

void TestDownloadCentre::freeSpaceCountsEveryRequest()
{
    CDownloadManager engine;
    const qint64 free = platform::VolumeFreeBytes(engine.DownloadFolder());
    QVERIFY(free > 0);
    DownloadInfo request;
    // 60 % of the free space fits once, but two such requests need 120 %. The distances from the
    // limit leave room for other programs that write to the volume meanwhile.
    request.record.size = quint64(free) * 6 / 10;
    QVERIFY(engine.HasEnoughDiskSpace(request));
    engine.AddTask(1, request);
    // Waiting, running and failed requests all count.
    QVERIFY(!engine.HasEnoughDiskSpace(request));
    // 60 % already queued plus 20 % makes 80 %, which fits.
    request.record.size = quint64(free) / 5;
    QVERIFY(engine.HasEnoughDiskSpace(request));
    // A size past what the volume can hold, or one that wraps round, is never enough.
    request.record.size = ~quint64(0);
    // Added to the queued size, the largest 64-bit number would wrap round to one byte less than
    // the queued size, about 60 % of the free space, and would seem to fit.
    QVERIFY(!engine.HasEnoughDiskSpace(request));
}

// ---- downloading list ----

void TestDownloadCentre::closeIsTheEndOnlyWithEveryByte_data()
{
    QTest::addColumn<int>("byTime");
    QTest::addColumn<int>("cutAt");
    QTest::addColumn<int>("expectedShare"); // of the bytes the whole recording makes, in per cent
    QTest::addColumn<bool>("finished");
    // The library closes the first two downloads early, at 40 % and 99 % of the bytes, while the
    // request expects all of them, so both must fail.
    QTest::newRow("range closed at 40 %") << 1 << 40 << 100 << false;
    QTest::newRow("recording cut at 99 %") << 0 << 99 << 100 << false;
    // The request expects half of what the library sends before it closes, so by then enough bytes
    // have come and the close counts as the end.
    QTest::newRow("closed once every expected byte came") << 0 << 100 << 50 << true;
}

void TestDownloadCentre::closeIsTheEndOnlyWithEveryByte()
{
    QFETCH(int, byTime);
    QFETCH(int, cutAt);
    QFETCH(int, expectedShare);
    QFETCH(bool, finished);
    // What the whole recording makes, as the library counts it.
    qint64 whole = 0;
    {
        CDownloadManager engine;
        engine.SetMediaLibrary(m_library);
        QSignalSpy reports(&engine, &CDownloadManager::NotifyDownloadStatus);
        engine.AddTask(1, FileRequest(m_first, 6, "whole.mp4", m_firstSize));
        QCOMPARE(engine.StartTask(1), 0);
        QTRY_VERIFY(!reports.isEmpty() && reports.last().at(0).value<DownloadNotifyParam>().state == 3);
        // Read before DestroyTask, while the task still has its byte count.
        whole = engine.ReceivedBytes(1);
        engine.DestroyTask(1);
    }
    // With more than 1000 bytes, a cut at 99 % leaves at least ten missing, so rounding cannot
    // hide the difference.
    QVERIFY(whole > 1000);

    // The list works with a pointer to this engine. Declared first, the engine is destroyed after
    // the list, and the other tests keep the same order.
    CDownloadManager engine;
    QDownloadingWidget list(nullptr, &engine);
    list.SetMediaLibrary(m_library);
    QSignalSpy done(&list, &QDownloadingWidget::sgnDownloadFinished);
    Fluxar::sim::DownloadScript cut;
    cut.cutAtPercent = cutAt;
    // Must be set before the request is added, because the list starts a task by itself as soon as
    // there is a place.
    Fluxar::sim::ScriptDownload("NVR1", 2, cut);
    DownloadInfo request = FileRequest(m_first, 6, "closed.mp4", quint64(whole * expectedShare / 100));
    request.downloadByTime = byTime;
    list.OnAddDownloadTask(request);
    QStandardItemModel *rows = list.RecordModel();
    if (finished) {
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(rows->rowCount(), 0);
        QCOMPARE(done.at(0).at(0).value<DownloadInfo>().fileName, QString("closed.mp4"));
        QVERIFY(QFile::exists(engine.DownloadFolder() + "closed.mp4"));
    } else {
        QTRY_COMPARE(StateOf(rows, 0, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Failed));
        // The percent cell carries the state as well, under the same role in which the progress
        // delegate looks for its failed state.
        QCOMPARE(StateOf(rows, 0, QDownloadingWidget::RColPercent), int(QDownloadingWidget::Failed));
        // Waits a little longer so that a late signal of success would be noticed. The partial
        // file is gone, but the request stays in the engine and can be started again.
        QTest::qWait(100);
        QCOMPARE(done.count(), 0);
        QVERIFY(!QFile::exists(engine.DownloadFolder() + "closed.mp4"));
        QCOMPARE(engine.TaskCount(), 1); // ready to run again
    }
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);
}

void TestDownloadCentre::deleteAsksOnceAndKeepsDeclinedDownloads()
{
    CDownloadManager engine;
    QDownloadingWidget list(nullptr, &engine);
    list.SetMediaLibrary(m_library);
    // Two places are enough to have running and waiting rows side by side.
    engine.SetMaxRunning(2);
    QStandardItemModel *rows = list.RecordModel();
    // One that fails, two that hold their place after a third of their bytes, one waiting.
    Fluxar::sim::DownloadScript hold;
    hold.stallAtPercent = 30;
    Fluxar::sim::ScriptDownload("NVR1", 2, hold);
    DownloadInfo ghost = FileRequest(m_first, 6, "ghost.mp4", m_firstSize);
    ghost.deviceId = "GHOST";
    list.OnAddDownloadTask(ghost);
    // The failure is awaited before the others are added: it frees the place, so held1 and held2
    // can both run and the last request waits.
    QTRY_COMPARE(StateOf(rows, 0, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Failed));
    list.OnAddDownloadTask(FileRequest(m_first, 6, "held1.mp4", m_firstSize));
    list.OnAddDownloadTask(FileRequest(m_first, 6, "held2.mp4", m_firstSize));
    list.OnAddDownloadTask(FileRequest(m_first, 6, "waits.mp4", m_firstSize));
    QCOMPARE(ToastTexts().count("you have new record download task,please check for it!"), 4);
    QCOMPARE(rows->rowCount(), 4);
    QCOMPARE(list.findChild<QPushButton *>("btnRecordDownloading")->text(), QString("record 4"));
    QCOMPARE(rows->item(0, QDownloadingWidget::RColStatus)->text(), QString("Failed"));
    QCOMPARE(StateOf(rows, 1, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Downloading));
    QCOMPARE(StateOf(rows, 2, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Downloading));
    QCOMPARE(StateOf(rows, 3, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Waiting));
    QCOMPARE(rows->item(3, QDownloadingWidget::RColStatus)->text(), QString("Waiting"));
    const QString held = engine.DownloadFolder() + "held1.mp4";
    // The partial file must hold bytes now, or its absence after the delete would prove nothing.
    QTRY_VERIFY(QFileInfo(held).size() > 0);

    // Nothing ticked.
    list.OnDelete();
    QCOMPARE(ToastTexts().last(), QString("no record selected!"));

    // Every row ticked, the question declined: it is asked once, the downloads stay.
    for (int row = 0; row < rows->rowCount(); ++row)
        rows->item(row, 0)->setCheckState(Qt::Checked);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    // The failed and the waiting row go without a question. The two running ones share a single
    // question, and since it is declined they remain, so 4 rows become 2.
    list.OnDelete();
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes()[0].text, QString("This file being downloading, are you sure to delete?"));
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->item(0, QDownloadingWidget::RColFileName)->text(), QString("held1.mp4"));
    QCOMPARE(engine.TaskCount(), 2);
    QCOMPARE(Fluxar::sim::LiveDownloads(), 2);

    // Confirmed: the download stops and its partial file goes.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    // held1 and held2 kept their ticks when the question was declined. Unticking held2 leaves
    // held1 as the row the confirmed delete removes.
    rows->item(1, 0)->setCheckState(Qt::Unchecked);
    list.OnDelete();
    QCOMPARE(rows->rowCount(), 1);
    QVERIFY(!QFile::exists(held));
    QCOMPARE(Fluxar::sim::LiveDownloads(), 1);
    QCOMPARE(list.findChild<QPushButton *>("btnRecordDownloading")->text(), QString("record 1"));

    list.OnPictureDownloadingClicked();
    // The list was never shown, so isVisible would be false for both tables; isVisibleTo tells
    // which one would appear with the list.
    QVERIFY(list.PictureView()->isVisibleTo(&list));
    QVERIFY(!list.RecordView()->isVisibleTo(&list));
    QCOMPARE(list.findChild<QPushButton *>("btnPictureDownloading")->property("selected").toBool(), true);
    // Delete works on the table on show. A recording is still in the other one, yet the answer is
    // the message of the picture queue.
    list.OnDelete();
    QCOMPARE(ToastTexts().last(), QString("no file selected!"));
}

void TestDownloadCentre::logoutLeavesNoPartialFile()
{
    CDownloadManager engine;
    QDownloadingWidget list(nullptr, &engine);
    list.SetMediaLibrary(m_library);
    QSignalSpy counts(&list, &QDownloadingWidget::sgnDownloadingItemNumChanaged);
    Fluxar::sim::DownloadScript hold;
    hold.stallAtPercent = 30;
    Fluxar::sim::ScriptDownload("NVR1", 2, hold);
    list.OnAddDownloadTask(FileRequest(m_first, 6, "partial.mp4", m_firstSize));
    const QString path = engine.DownloadFolder() + "partial.mp4";
    QTRY_VERIFY(QFileInfo(path).size() > 0);
    // Unlike a delete, this asks nothing: the running download is stopped, its partial file
    // removed, and both the rows and the engine's requests are emptied. The last count sent must
    // be 0, or a badge fed by it would keep an old number.
    list.Reset();
    QCOMPARE(list.RecordModel()->rowCount(), 0);
    QCOMPARE(engine.TaskCount(), 0);
    QCOMPARE(Fluxar::sim::LiveDownloads(), 0);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(counts.last().at(0).toInt(), 0);
}

void TestDownloadCentre::pictureTasks()
{
    CDownloadManager engine;
    // The stall time is a whole minute, so the package that stops halfway further down is still
    // downloading while its row is checked.
    QDownloadingWidget list(nullptr, &engine, 60000);
    QSignalSpy finished(&list, &QDownloadingWidget::sgnPicDownloadFinished);
    QStandardItemModel *rows = list.PictureModel();
    // A package whose body ends short of its "size" fails, says so in the log and leaves nothing.
    QStringList log;
    // Log lines may arrive from the thread that downloads, so the list of lines is guarded.
    QMutex logged;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) {
        QMutexLocker lock(&logged);
        log << QString::fromStdString(line.text);
    });
    // The reply itself ends properly after 500 bytes; only its "size" header of 1000 shows that
    // the package is short.
    m_platform->route("/gateway/pkg/short", Reply(200, QByteArray(500, 'z'), { { "size", "1000" } }));
    DownloadPicInfo shortPackage;
    shortPackage.fileName = "short.zip";
    shortPackage.downloadUrl = "/gateway/pkg/short";
    shortPackage.beginTime = "2024-01-01 00:00:00";
    list.OnAddPicDownloadTask(shortPackage);
    QCOMPARE(ToastTexts().last(), QString("you have new picture download task,please check for it!"));
    QTRY_COMPARE(StateOf(rows, 0, QDownloadingWidget::PColStatus), int(QDownloadingWidget::Failed));
    QCOMPARE(rows->item(0, QDownloadingWidget::PColStatus)->text(), QString("Failed"));
    // A failed row offers a second button in its operation cell, to run the download again.
    QVERIFY(rows->item(0, QDownloadingWidget::PColOperate)->data(Role::PixmapButton2Role).isValid());
    QCOMPARE(rows->item(0, QDownloadingWidget::PColOperate)->data(Role::PixmapButton2ToolTipRole).toString(),
        QString("Re-download"));
    QVERIFY(!QFile::exists(engine.DownloadFolder() + "short.zip"));
    QCOMPARE(finished.count(), 0);
    // The capture holds references to local variables, so it is ended before they go out of scope,
    // and before the log is read without the lock.
    vbl::sim::SetLogCapture({});
    QVERIFY2(
        log.contains("download failed: download incomplete, 500 of 1000 bytes received"), qPrintable(log.join('\n')));

    // One at a time: a package that stalls holds the queue; the others wait.
    Reply stall(200, QByteArray(4000, 'p'), { { "size", "4000" } });
    // 1000 of 4000 bytes is the 25 % expected below, and 4000 / 1024 gives the 3.9KB. The size is
    // on show before the body is complete, so it comes from the header.
    stall.stallAfterBytes = 1000;
    m_platform->route("/gateway/pkg/stall", stall);
    for (int k = 0; k < 100; ++k) {
        DownloadPicInfo package;
        package.fileName = QString("p%1.zip").arg(k);
        package.downloadUrl = "/gateway/pkg/stall";
        package.notice = "queued";
        list.OnAddPicDownloadTask(package);
    }
    // The failed package still has its row, so there are 101, and the button stops counting at
    // 99+.
    QCOMPARE(list.findChild<QPushButton *>("btnPictureDownloading")->text(), QString("picture 99+"));
    QCOMPARE(ToastTexts().last(), QString("queued"));
    QTRY_COMPARE(rows->item(1, QDownloadingWidget::PColSize)->text(), QString("3.9KB"));
    QTRY_COMPARE(rows->item(1, QDownloadingWidget::PColPercent)->data(Role::ProgressValueRole).toInt(), 25);
    QCOMPARE(StateOf(rows, 1, QDownloadingWidget::PColStatus), int(QDownloadingWidget::Downloading));
    QCOMPARE(StateOf(rows, 2, QDownloadingWidget::PColStatus), int(QDownloadingWidget::Waiting));
    // Resets with one transfer halfway and 99 packages waiting.
    list.Reset();
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(list.findChild<QPushButton *>("btnPictureDownloading")->text(), QString("picture 0"));
}

// The picture queue runs one task at a time: a server that drips, keeps silent or trickles a
// little above the least rate fails its task within its bounds, and the next task is asked for.
void TestDownloadCentre::slowPictureTasksLetTheQueueGoOn()
{
    CDownloadManager engine;
    // A stall time of 300 ms: the least average rate counts from three seconds on.
    QDownloadingWidget list(nullptr, &engine, 300);
    QSignalSpy finished(&list, &QDownloadingWidget::sgnPicDownloadFinished);
    QStandardItemModel *rows = list.PictureModel();
    // Ten bytes a second, no byte at all, and 1.5 KB a second of a 10 MB package.
    Reply drip(200, QByteArray(4000, 'p'), { { "size", "4000" } });
    // A byte every 100 ms never leaves a gap of 300 ms, so the stall time alone would not end
    // this; the least average rate does.
    drip.trickleBytes = 1;
    drip.trickleIntervalMs = 100;
    m_platform->route("/gateway/pkg/drip", drip);
    Reply silent(200, QByteArray(4000, 's'), { { "size", "4000" } });
    // A minute is longer than the 15 seconds the test waits, so the reply cannot come in time and
    // the stall time has to end the request.
    silent.delayMs = 60000;
    m_platform->route("/gateway/pkg/silent", silent);
    Reply trickle(200, QByteArray(10000000, 't'), { { "size", "10000000" } });
    // 150 bytes every 100 ms are 1500 a second, at which 10,000,000 bytes would take almost two
    // hours. Neither silence nor the least rate stops it, so it needs a limit of its own.
    trickle.trickleBytes = 150;
    trickle.trickleIntervalMs = 100;
    m_platform->route("/gateway/pkg/trickle", trickle);
    m_platform->route("/gateway/pkg/next", Reply(200, QByteArray(2000, 'n'), { { "size", "2000" } }));
    // Drops the requests of earlier tests, since the list of paths is compared as a whole below.
    m_platform->clearRequests();
    for (const char *name : { "drip", "silent", "trickle", "next" }) {
        DownloadPicInfo package;
        package.fileName = QString("%1.zip").arg(name);
        package.downloadUrl = QString("/gateway/pkg/%1").arg(name);
        list.OnAddPicDownloadTask(package);
    }
    // The fifteen seconds must cover three failures in a row, because next.zip is asked for only
    // after the last of them.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QCOMPARE(finished.at(0).at(0).value<DownloadPicInfo>().fileName, QString("next.zip"));
    QCOMPARE(QFile(engine.DownloadFolder() + "next.zip").size(), qint64(2000));
    // Failed packages keep their rows and their place at the head, but they do not hold up the
    // queue.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(StateOf(rows, row, QDownloadingWidget::PColStatus), int(QDownloadingWidget::Failed));
    for (const char *name : { "drip", "silent", "trickle" })
        QVERIFY2(!QFile::exists(engine.DownloadFolder() + name + ".zip"), name);
    QStringList asked;
    for (const LoopbackHttpServer::Request &request : m_platform->requests())
        asked << QString::fromUtf8(request.path);
    // Each path appears once and in queue order, so a failed package is not asked for again by
    // itself.
    QCOMPARE(asked,
        QStringList({ "/gateway/pkg/drip", "/gateway/pkg/silent", "/gateway/pkg/trickle", "/gateway/pkg/next" }));
    list.Reset();
}

void TestDownloadCentre::relayKeepsTheBytesOfItsThread()
{
    NotRecordDownloadObj idle;
    // Stop comes before the start: a relay stopped in advance, with nothing to fetch, must not be
    // left marked as downloading.
    idle.Stop();
    idle.StartThread();
    QVERIFY(!idle.IsDownloading());

    NotRecordDownloadObj relay;
    QSignalSpy progress(&relay, &NotRecordDownloadObj::SignalDownloadProgress);
    QSignalSpy errors(&relay, &NotRecordDownloadObj::SgnDownloadError);
    // Called by hand as the download thread would do it, with the percentage first and the bytes
    // received so far second. The bytes are a running total, so the second call gives 8000 and not
    // 12000.
    relay.OnDownloadProcess(40, 4000);
    relay.OnDownloadProcess(80, 8000);
    QCOMPARE(relay.ReceivedBytes(), qint64(8000));
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(0).at(0).toLongLong(), 40);
    QCOMPARE(progress.at(1).at(0).toLongLong(), 80);
    relay.OnDownloadError("timeout");
    // An error sets the count back, so a repeated download does not begin with the bytes of the
    // failed one.
    QCOMPARE(relay.ReceivedBytes(), qint64(0));
    QCOMPARE(errors.at(0).at(0).toString(), QString("timeout"));
}

// ---- finished list ----

void TestDownloadCentre::finishedList()
{
    QDownloadDoneWidget done;
    QSignalSpy counts(&done, &QDownloadDoneWidget::sgnDoneItemNumChanged);
    QStandardItemModel *rows = done.Model();
    DownloadInfo first = FileRequest(m_first, 6, "first.mp4", 1536);
    // 61 seconds give one minute and a second, but the clock may move on before the row is made,
    // so just the start of the text is compared below.
    first.startTime = uint(QDateTime::currentSecsSinceEpoch() - 61);
    done.OnDownloadFinished(first);
    DownloadPicInfo package;
    package.fileName = "package.zip";
    package.beginTime = "2024-01-01 00:00:00";
    package.endTime = "2024-01-02 00:00:00";
    package.fileSize = 1073741824;
    package.startTime = uint(QDateTime::currentSecsSinceEpoch() - 5);
    done.OnPicDownloadFinished(package);
    for (int k = 0; k < 2; ++k) {
        DownloadInfo more = FileRequest(m_first, 6, QString("more%1.mp4").arg(k), 10);
        more.startTime = uint(QDateTime::currentSecsSinceEpoch());
        done.OnDownloadFinished(more);
    }
    // Rows are put in at the top, so from first to last they are now more1, more0, the package and
    // first.
    QCOMPARE(counts.last().at(0).toInt(), 4);
    // Newest first; a package has no channel or shop.
    QCOMPARE(rows->item(0, QDownloadDoneWidget::ColFileName)->text(), QString("more1.mp4"));
    QCOMPARE(rows->item(2, QDownloadDoneWidget::ColChannel)->text(), QString("--"));
    QCOMPARE(rows->item(2, QDownloadDoneWidget::ColShop)->text(), QString("--"));
    QCOMPARE(rows->item(2, QDownloadDoneWidget::ColSize)->text(), QString("1.000GB"));
    QCOMPARE(rows->item(3, QDownloadDoneWidget::ColSize)->text(), QString("1.5KB"));
    // The plain byte count is kept beside the text, where 1.5KB would have lost the exact number.
    QCOMPARE(rows->item(3, QDownloadDoneWidget::ColSize)->data(Qt::UserRole).toULongLong(), 1536ULL);
    QCOMPARE(rows->item(3, QDownloadDoneWidget::ColChannel)->text(), QString("Door"));
    QVERIFY(rows->item(3, QDownloadDoneWidget::ColDoneTime)->text().startsWith("1Minute"));
    QCOMPARE(rows->item(3, QDownloadDoneWidget::ColBegin)->text(), QString::fromStdString(first.record.beginTime));

    // The delete icon answered with cancel removes nothing and counts nothing.
    done.resize(1400, 400);
    done.show();
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    counts.clear();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    const QRect icon = done.Table()->visualRect(rows->index(0, QDownloadDoneWidget::ColOperate));
    QTest::mouseClick(done.Table()->viewport(), Qt::LeftButton, {}, icon.center());
    QCOMPARE(VogGUI::sim::ShownBoxes().last().text, QString("are you sure to delete selected file?"));
    QCOMPARE(rows->rowCount(), 4);
    QVERIFY(counts.isEmpty());
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QTest::qWait(QApplication::doubleClickInterval() + 20); // a click, not a double click
    QTest::mouseClick(done.Table()->viewport(), Qt::LeftButton, {}, icon.center());
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(counts.last().at(0).toInt(), 3);

    // Rows 0 and 2 checked go as row 0 and then row 1.
    rows->item(0, 0)->setCheckState(Qt::Checked);
    rows->item(2, 0)->setCheckState(Qt::Checked);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    // The rows are more0, package and first. Once row 0 is gone, first has moved from 2 to 1;
    // taking the old number 2 would miss it, so the package must be the one that remains.
    done.OnDelete();
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->item(0, QDownloadDoneWidget::ColFileName)->text(), QString("package.zip"));
    // Nothing is ticked any more, so a message comes instead of a question.
    done.OnDelete();
    QCOMPARE(ToastTexts().last(), QString("no record selected!"));
    done.Reset();
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(counts.last().at(0).toInt(), 0);
}

void TestDownloadCentre::finishedNamesShowWhole()
{
    // A recording's name and its shop are longer than their 180-pixel columns: the cell keeps the
    // name's beginning and its end (the times and the extension) on one line, and its tool tip
    // tells it whole.
    QDownloadDoneWidget done;
    DownloadInfo info
        = FileRequest(m_first, 6, "Harbour Street_Front Door Camera_2026-12-18 08-29-00_2026-12-18 08-39-00.mp4", 1536);
    info.shopName = "Harbour Street Superstore and Pharmacy";
    info.startTime = uint(QDateTime::currentSecsSinceEpoch());
    done.OnDownloadFinished(info);
    done.resize(1400, 400);
    done.show();
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    VogGUI::VogTableView *table = done.Table();
    QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
    for (const int column : { int(QDownloadDoneWidget::ColFileName), int(QDownloadDoneWidget::ColShop) }) {
        const QModelIndex cell = done.Model()->index(0, column);
        const QString whole = cell.data().toString();
        // Makes sure the text really is too wide for its column; otherwise the checks below would
        // pass without any shortening.
        QVERIFY(table->fontMetrics().horizontalAdvance(whole) > table->visualRect(cell).width());
        // What the cell shows runs across it on one line (the name is not wrapped at a blank,
        // leaving its first word alone on show).
        const QRect rect = table->visualRect(cell);
        const QImage shown = table->viewport()->grab(rect).toImage();
        // A pixel near the corner serves as the background, and whatever is clearly darker counts
        // as text.
        const QRgb ground = shown.pixel(1, 1);
        // Starting values that cross: without any text, right - left is negative and the check
        // below fails.
        int left = shown.width();
        int right = -1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (qGray(shown.pixel(x, y)) < qGray(ground) - 80) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        // In a 180-pixel column the text has to span more than 135 pixels, which the first word
        // alone would not do.
        QVERIFY2(right - left > rect.width() * 3 / 4,
            qPrintable(QString("text from %1 to %2 in %3").arg(left).arg(right).arg(rect.width())));
        const QPoint at = table->visualRect(cell).center();
        // The event is sent directly, so no hovering or delay is needed. It takes the position
        // twice, in the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), whole);
        // Hidden before the next column is tried, so its tool tip is not confused with this one.
        QToolTip::hideText();
    }
}

// A list without rows says in its middle what comes there; the first row takes its place and the
// last one gone brings it back.
void TestDownloadCentre::emptyListsSayWhatComesThere()
{
    CDownloadManager engine;
    QDownloadingWidget list(nullptr, &engine);
    list.SetMediaLibrary(m_library);
    list.resize(1400, 500);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    VogGUI::VogTableView *records = list.RecordView();
    QLabel *hint = ShownHint(records);
    // The pointer is used again further down for its text, so the label must be hidden and not
    // deleted when the first row comes.
    QVERIFY(hint);
    QVERIFY2(CentredIn(hint, records), qPrintable(hint->text()));
    // A recording the device does not have fails and keeps its row.
    DownloadInfo ghost = FileRequest(m_first, 6, "ghost.mp4", m_firstSize);
    ghost.deviceId = "GHOST";
    list.OnAddDownloadTask(ghost);
    QCOMPARE(list.RecordModel()->rowCount(), 1);
    QVERIFY(!ShownHint(records));
    QTRY_COMPARE(StateOf(list.RecordModel(), 0, QDownloadingWidget::RColStatus), int(QDownloadingWidget::Failed));
    list.RecordModel()->item(0, 0)->setCheckState(Qt::Checked);
    list.OnDelete();
    QCOMPARE(list.RecordModel()->rowCount(), 0);
    QVERIFY(ShownHint(records));

    // The picture queue has its own, about the files of exports.
    QTest::mouseClick(list.findChild<QPushButton *>("btnPictureDownloading"), Qt::LeftButton);
    VogGUI::VogTableView *pictures = list.PictureView();
    QLabel *pictureHint = ShownHint(pictures);
    QVERIFY(pictureHint && pictureHint->text() != hint->text());
    QVERIFY(CentredIn(pictureHint, pictures));
    // No reply is set up for this address. The row alone is enough to hide the hint, whatever
    // becomes of the download.
    DownloadPicInfo package;
    package.fileName = "gone.zip";
    package.downloadUrl = "/gateway/pkg/none";
    list.OnAddPicDownloadTask(package);
    QVERIFY(!ShownHint(pictures));
    list.Reset();
    QVERIFY(ShownHint(pictures));

    // The finished list: its hint until a download ends, back when its row is removed.
    QDownloadDoneWidget done;
    done.resize(1400, 500);
    done.show();
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    QLabel *doneHint = ShownHint(done.Table());
    QVERIFY(doneHint && doneHint->text() != hint->text());
    QVERIFY(CentredIn(doneHint, done.Table()));
    // The package was never fetched; the finished list takes what it is handed and adds a row.
    done.OnPicDownloadFinished(package);
    QVERIFY(!ShownHint(done.Table()));
    done.Model()->item(0, 0)->setCheckState(Qt::Checked);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    done.OnDelete();
    QCOMPARE(done.Model()->rowCount(), 0);
    QVERIFY(ShownHint(done.Table()));
    // It follows the table's size.
    done.resize(900, 700);
    // The resize may reach the label a moment later, so the check is repeated until it holds.
    QTRY_VERIFY(CentredIn(doneHint, done.Table()));
}

// "Open folder" of both lists shows the download folder; on a desktop where no file manager
// takes it, the click says where the files are instead of doing nothing.
void TestDownloadCentre::openFolderSaysWhereTheFilesAreWithoutAFileManager()
{
    CDownloadManager engine;
    QDownloadingWidget downloading(nullptr, &engine);
    QDownloadDoneWidget done;
    // The finished list is given no engine, so both lists are checked against the same path under
    // the current directory.
    const QString folder = QDir::currentPath() + QStringLiteral("/Download/");
    for (QWidget *list : { static_cast<QWidget *>(&downloading), static_cast<QWidget *>(&done) }) {
        auto *button = list->findChild<QPushButton *>("btnFolder");
        QVERIFY(button);
        Desktop desktop;
        // The handler is kept as a pointer to this local object, so it must be unset before the
        // loop's body ends.
        QDesktopServices::setUrlHandler("file", &desktop, "Open");
        button->click();
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(QDir::cleanPath(desktop.opened.first().toLocalFile()), QDir::cleanPath(folder));
        // A folder that opened needs no message.
        QCOMPARE(ToastTexts(), QStringList());

        // No slot has this name, so the address cannot be delivered, and the click has to answer
        // with a toast.
        QDesktopServices::setUrlHandler("file", &desktop, "noSuchSlot");
        button->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(ToastTexts().size(), 1);
        // The words before the path are 22 characters long, and chopped(1) drops the one character
        // after it. Both paths are normalised, so a slash at the end makes no difference.
        QVERIFY2(ToastTexts().first().startsWith("Failed to open folder ")
                && QDir::cleanPath(ToastTexts().first().mid(22).chopped(1)) == QDir::cleanPath(folder),
            qPrintable(ToastTexts().first()));
        // init clears toasts once per test function, not per list, so without this the second list
        // would start with the first one's toast.
        VogGUI::sim::ClearNotifications();
    }
}

// The test classes with Q_OBJECT live in this source file and not in a header, so their generated
// code has to be included at its end.
QTEST_MAIN(TestDownloadCentre)
#include "test_download_centre.moc"
