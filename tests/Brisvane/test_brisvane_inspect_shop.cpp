// Shop inspection and the door-station preview through the real main window on a scripted page:
// channels of a test device map play, pictures are captured, a clip is recorded for 15 s and
// uploaded to loopback platform and storage servers, and the door station plays in its panel.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "MultipartForm.h"
#include "PageWindowFixture.h"

#include "Browser/PageLog.h"
#include "ClientStartup.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/VideoPlay.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoInspectShop/InspectShopFiles.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/RecordManager.h"
#include "vbl/Sim.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <mutex>

using A = BrisvaneTestAccess;
using pagewindow::Call;

namespace {

// Upper limit for a pane to start playing. The QTRY macros go on as soon as their condition holds,
// so a long limit costs time only when a stream fails to start.
constexpr int kStreamTimeoutMs = 30000;
// The double slash belongs to the path: the text is registered as it stands as a route of the
// loopback platform, so tidying it would register a different route.
const char kPolicyPath[] = "/gateway//patrolshop/captureEvaluation/policy";
const char kLinkPath[] = "/gateway//patrolshop/captureEvaluation/privatePicUrl";
// Only text handed through: the platform answers with it and the upload result must carry it
// unchanged, query part included. The test does not fetch it.
const char kLink[] = "https://files.example/inspection/clip.mp4?Expires=1&Signature=x";
const char kVideoShopRoute[] = "/evaluation/#/client/videoShop";

// Builds one entry of a channel list. The later checks rely on the derived texts: Channel("CAM2",
// "North store") gives shopCode "S-North store", channelName "CAM2 view" and devName "CAM2 box".
// The wndID of -1 names no pane, and a non-empty appraisal names the shop the page is appraising.
QJsonObject Channel(const QString &device, const QString &shop, const QString &appraisal = QString())
{
    return { { "wndID", -1 }, { "deviceID", device }, { "channelID", 0 }, { "token", "tok" }, { "shopCode", "S-" + shop },
        { "shopName", shop }, { "appraisalShopName", appraisal }, { "appraisalShopIsEdit", false },
        { "channelCode", device + "$0" }, { "channelName", device + " view" }, { "devName", device + " box" },
        { "module", 0 }, { "isOnline", 1 } };
}

// Opens one channel in a given pane. The insert replaces the -1 that Channel() put in, because a
// QJsonObject holds one value per key; isStore is left out, unlike in OpenShop().
QString OpenInPane(int pane, const QString &device, const QString &shop)
{
    QJsonObject channel = Channel(device, shop);
    channel.insert("wndID", pane);
    return Call("OpenVideo", { { "module", 0 }, { "channels", QJsonArray { channel } } });
}

// Opens a list as a shop's channels. With isPage set the same call stands for the page's answer to
// a paging request, as the paging check below uses it.
QString OpenShop(const QJsonArray &channels, bool isPage = false)
{
    return Call("OpenVideo", { { "module", 0 }, { "isStore", true }, { "isPage", isPage }, { "channels", channels } });
}

// A pane counts as playing only in state 3. A pane without a player gives false, so the helper can
// be polled before anything is open and used on empty panes.
bool Plays(RecordManager *view, int pane)
{
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(pane).pVideoPlay;
    return player && player->GetVideoState() == 3;
}

// Decodes strictly as JPEG. Text that is missing, not Base64 or of another format yields a null
// image, whose size differs from the 160x120 the callers expect, so their size check fails.
QImage Jpeg(const QJsonValue &base64)
{
    return QImage::fromData(QByteArray::fromBase64(base64.toString().toLatin1()), "JPEG");
}

// Average colour of a picture, as (r, g, b).
QColor AverageColour(const QImage &image)
{
    // 64-bit sums, so that adding up to 255 for each pixel cannot overflow on a large picture.
    qint64 r = 0, g = 0, b = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c(rgb.pixel(x, y));
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    }
    // A null image has no pixels; dividing by at least 1 then gives black instead of a division by
    // zero.
    const qint64 n = qMax<qint64>(1, qint64(rgb.width()) * rgb.height());
    return QColor(int(r / n), int(g / n), int(b / n));
}

// Takes the first member of each recorded notification. The list keeps growing until
// ClearNotifications(), so callers count from their last clear.
QStringList Toasts()
{
    QStringList texts;
    for (const auto &toast : VogGUI::sim::Notifications())
        texts << toast.first;
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and these build on each other
// through one window: the first opens the two streams the next ones use, and the recording leaves
// the clip that is uploaded again. Reordering them or running one alone fails at the QVERIFY
// guards at their start.
class TestBrisvaneInspectShop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void inspectionPlaysCapturesAndPages();
    void recordingStopsAfter15sAndUploads();
    void uploadsOnlyTheClientsOwnFiles();
    void recordingThatCannotStartIsNotRunning();
    void appraisalAndCustomMessages();
    void badChannelListsOpenNothing();
    void doorStationPlaysInItsPanel();

private:
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }
    // The number of notices the page has received so far, used as the start of a slice. Take it
    // before the call under test, or a quick answer falls before the mark and is missed.
    int Mark() { return EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), "window.notified.length").toInt(); }
    // The first notice of the method since the mark, waiting for it; empty when none came.
    QJsonObject WaitNotice(int mark, const QString &method, int timeoutMs = 10000);
    // The texts of the method's notices since the mark, as sent.
    QStringList RawNotices(int mark, const QString &method);
    QStringList FolderFiles() const;
    RecordManager *View() const;

    // Members are destroyed in reverse order, so the window goes before the page, the servers and
    // the folders it works with.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_storage;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    QString m_recFolder;
    QString m_clipPath; // the recording of the 15-second test
};

// The order matters: clips before the device map that names them, storage before the platform
// reply that carries its address, and the settings before the window that runs on them.
void TestBrisvaneInspectShop::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    m_clips.reset(new fluxartest::ClipFolder);
    // Two plain colours at a known size let a captured picture tell which device it came from.
    QVERIFY(m_clips->SolidClip("blue.mp4", "blue", 30, 160, 120));
    QVERIFY(m_clips->SolidClip("red.mp4", "red", 30, 160, 120));
    // CAM1 shows blue, CAM2 and DOOR show red. A device not listed here, such as the "NONE" used
    // further down, has no clip.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"blue.mp4"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"red.mp4"}]},
        {"deviceId":"DOOR","channels":[{"channel":0,"live":"red.mp4"}]}]})");

    // The storage speaks HTTPS, and its trust goes into the default configuration before the
    // window exists, so connections the client opens later can pick it up.
    m_storage.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
    m_storage->trustInDefaultConfiguration();
    m_storage->route(QStringLiteral("/oss/upload"), LoopbackHttpServer::Reply(200));
    m_platform.reset(new LoopbackHttpServer);
    // The policy answer sends the client on to the storage: %1 becomes the upload address of the
    // server made just above, so that server must exist first. The adjacent raw strings form one
    // literal before arg() runs.
    m_platform->route(QString::fromLatin1(kPolicyPath),
        LoopbackHttpServer::Reply(200,
            QStringLiteral(R"({"success":true,"data":{"host":"%1","dir":"inspection","policy":"cG9saWN5",)"
                           R"("accessId":"access-id","signature":"c2lnbg=="}})")
                .arg(m_storage->url(QStringLiteral("/oss/upload")))
                .toUtf8()));
    m_platform->route(
        QString::fromLatin1(kLinkPath), LoopbackHttpServer::Reply(200, QByteArray(R"({"success":true,"data":")") + kLink + "\"}"));

    m_page.reset(new ScriptedWebPage(QString(), "main"));
    // Written before the settings object is asked for the recording folder below, and with the
    // platform's address, which is known only once that server is up.
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelInspectShopTest", m_platform->url(QString()).toUtf8());
    ClientStartup::PrepareWorkFolders(*UserSettings::Instance());
    m_recFolder = UserSettings::Instance()->GetVideoShopRecPath();
    QVERIFY(QDir(m_recFolder).exists());
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneInspectShop::cleanupTestCase()
{
    // The window goes first, while the servers it may still be talking to exist.
    m_window.reset();
    // Objects released with deleteLater() normally wait for the event loop; this deletes them now,
    // before the servers go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    m_storage.reset();
}

// Polls the page until a notice of the method appears after the mark, then fetches it parsed. On a
// timeout the result is an empty object, so the callers' chained value() calls give empty values
// and their comparison fails instead of crashing.
QJsonObject TestBrisvaneInspectShop::WaitNotice(int mark, const QString &method, int timeoutMs)
{
    const QString script
        = QStringLiteral("window.notified.slice(%1).some(t => JSON.parse(t).method === '%2')").arg(mark).arg(method);
    if (!WaitForJavaScript(A::m_pBrowser(*m_window)->page(), script, timeoutMs))
        return {};
    return pagewindow::Notices(*m_window, mark, method).value(0);
}

// Returns the texts unparsed, because parsing would lose the indentation that one check looks at.
QStringList TestBrisvaneInspectShop::RawNotices(int mark, const QString &method)
{
    return EvaluateJavaScript(A::m_pBrowser(*m_window)->page(),
        QStringLiteral("window.notified.slice(%1).filter(t => JSON.parse(t).method === '%2')").arg(mark).arg(method))
        .toStringList();
}

// QDir::System also lists links whose target is gone, which a plain file listing leaves out.
// Sorting by name makes two listings comparable.
QStringList TestBrisvaneInspectShop::FolderFiles() const
{
    return QDir(m_recFolder).entryList(QDir::Files | QDir::System, QDir::Name);
}

// Null until the window has an inspection manager, so callers check the result before using it.
RecordManager *TestBrisvaneInspectShop::View() const
{
    CVideoInspectShopManager *manager = A::m_pInspectShopManager(*m_window);
    return manager ? manager->GetRecordManager() : nullptr;
}

void TestBrisvaneInspectShop::inspectionPlaysCapturesAndPages()
{
    // What an earlier run left in the temporary folder: only the client's own files go.
    const QString leftOver = InspectShopFiles::NewFileName(QStringLiteral(".mp4"));
    // Two copies of the same clip that differ only in their names, so the name alone decides which
    // one is cleared away.
    QFile::copy(QString::fromStdString(m_clips->File("blue.mp4")), m_recFolder + "/" + leftOver);
    QFile::copy(QString::fromStdString(m_clips->File("blue.mp4")), m_recFolder + "/holiday.mp4");
    QCOMPARE(FolderFiles().size(), 2);

    // The view appears only after this switch, which is why the wait below tests View() for null
    // before asking whether it is visible.
    Rpc(Call("NotifySwitchMoudle", { { "menuPath", kVideoShopRoute } }));
    Rpc(Call("SetWndRect", { { "module", 0 }, { "left", 0 }, { "top", 0 }, { "right", 1000 }, { "bottom", 800 } }));
    QTRY_VERIFY(View() && View()->isVisible());
    QCOMPARE(FolderFiles(), QStringList { "holiday.mp4" });
    // Removed by the test itself, since later checks expect an empty folder after a capture and
    // exactly one file during a recording.
    QFile::remove(m_recFolder + "/holiday.mp4");
    RecordManager *view = View();

    // Neither channel names a pane; they are expected to fill panes 0 and 1 in list order, blue
    // first and red second.
    Rpc(OpenShop({ Channel("CAM1", "North store"), Channel("CAM2", "North store") }));
    QTRY_VERIFY_WITH_TIMEOUT(Plays(view, 0) && Plays(view, 1), kStreamTimeoutMs);

    // The page confirms the user's choice of pane 1 (same shop: no question).
    int mark = Mark();
    Rpc(Call("PlayWndSelectedReply",
        { { "shopName", "North store" }, { "shopCode", "S-North store" }, { "appraisalShopName", "North store" },
            { "appraisalShopIsEdit", true }, { "wndID", 1 } }));
    QTRY_COMPARE(view->GetActiveWnd(), 1);

    // A capture of the active pane: the red clip's picture, at its size, and no file left.
    mark = Mark();
    Rpc(Call("CaptureVideoImage", {}));
    const QJsonObject capture = WaitNotice(mark, "ReturnCaptureVideoImage").value("params").toObject();
    const QImage picture = Jpeg(capture.value("picData"));
    QCOMPARE(picture.size(), QSize(160, 120));
    const QColor colour = AverageColour(picture);
    // The limits leave room for losses in video and JPEG coding around pure red (255, 0, 0). A
    // capture of pane 0 by mistake would be blue and fail on both the red and the blue part.
    QVERIFY2(colour.red() > 180 && colour.green() < 70 && colour.blue() < 70, qPrintable(colour.name()));
    QCOMPARE(capture.value("deviceID").toString(), QString("CAM2"));
    QCOMPARE(capture.value("channelName").toString(), QString("CAM2 view"));
    QCOMPARE(capture.value("devName").toString(), QString("CAM2 box"));
    QCOMPARE(capture.value("shopId").toString(), QString("S-North store"));
    QCOMPARE(capture.value("shopName").toString(), QString("North store"));
    QCOMPARE(capture.value("state").toInt(), 1);
    // The picture travels inside the notice, so any file used on the way must be gone by the time
    // the notice arrives.
    QVERIFY(FolderFiles().isEmpty());
    // The inspection page reads indented messages.
    const QString raw = RawNotices(mark, "ReturnCaptureVideoImage").value(0);
    QVERIFY(raw.startsWith("{\n    \""));
    QCOMPARE(pagewindow::Notices(*m_window, mark, "PlayWndSelectedReply").size(), 0);

    // Paging with eight panes while two play: eight entries, the empty ones with empty texts.
    CVideoInspectShopManager *manager = A::m_pInspectShopManager(*m_window);
    // The split asked for as 4 is reported as index 3, and the paging notice below then counts
    // eight panes.
    manager->SetWndSplit(4, true);
    QCOMPARE(manager->GetSplitIndex(), 3);
    auto *next = view->findChild<QPushButton *>("btnNextPage");
    QVERIFY(next);
    mark = Mark();
    next->click();
    const QJsonObject paging = WaitNotice(mark, "requestNextPageChannels").value("params").toObject();
    QCOMPARE(paging.value("order").toInt(), 1);
    QCOMPARE(paging.value("wndCount").toInt(), 8);
    const QJsonArray entries = paging.value("channels").toArray();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.at(1).toObject().value("deviceID").toString(), QString("CAM2"));
    QCOMPARE(entries.at(1).toObject().value("shopCode").toString(), QString("S-North store"));
    // Starts at 2 because panes 0 and 1 are the ones playing. The wndID check shows that an empty
    // pane still has an entry at its own position.
    for (int i = 2; i < 8; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        QCOMPARE(entry.value("wndID").toInt(), i);
        QCOMPARE(entry.value("deviceID").toString(), QString());
        QCOMPARE(entry.value("channel").toInt(), 0);
    }
    // The button stays disabled while the page's answer is outstanding, which keeps a second click
    // from asking again; the empty answer below enables it.
    QVERIFY(!next->isEnabled());

    // No further channels: the user is told, the panes keep playing and paging comes back.
    VogGUI::sim::ClearShownBoxes();
    // An empty list with isPage set is the page's way of saying there is nothing further. Without
    // the paging flag it would be a plain request to open no channels.
    Rpc(OpenShop({}, true));
    QTRY_COMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QString("The current page is the last page!"));
    QVERIFY(next->isEnabled());
    QVERIFY(Plays(view, 0) && Plays(view, 1));
}

void TestBrisvaneInspectShop::recordingStopsAfter15sAndUploads()
{
    RecordManager *view = View();
    QVERIFY(view && Plays(view, 1));
    // The toast counts below are totals, so they have to start from zero.
    VogGUI::sim::ClearNotifications();

    // Nothing plays in pane 5: no title picture, no reply, no recording.
    int mark = Mark();
    // Pane 5 is one of the eight but empty, and 99 lies beyond them. The toasts add up, so one is
    // expected after the first turn and two after the second.
    for (int pane : { 5, 99 }) {
        Rpc(Call("StartLocalRecord", { { "id", "rec-empty" }, { "wndID", pane } }));
        QTRY_COMPARE(Toasts().count("Failed to Start Local Record!"), pane == 5 ? 1 : 2);
    }
    QVERIFY(!A::m_pInspectShopManager(*m_window)->GetUploadFileInfo().recording);

    // The active pane (1) records; the reply carries its title picture.
    QCOMPARE(view->GetActiveWnd(), 1);
    Fluxar::VideoPlay *playing = view->GetPlayWndInfo(1).pVideoPlay;
    // Read before the recording starts: a stream opened anew would begin its picture time again
    // and fall below this value.
    const std::int64_t shownBefore = Fluxar::sim::FrameTimeMs(view->GetPlayWndInfo(1).playHandle);
    // A wndID of -1 means the active pane; the reply must name the real one, 1.
    Rpc(Call("StartLocalRecord", { { "id", "rec-7" }, { "wndID", -1 } }));
    const QJsonObject reply = WaitNotice(mark, "StartLocalRecordReply").value("params").toObject();
    // The recording takes the playing stream: same player, its pictures' time runs on.
    QCOMPARE(view->GetPlayWndInfo(1).pVideoPlay, playing);
    QVERIFY(Fluxar::sim::FrameTimeMs(view->GetPlayWndInfo(1).playHandle) >= shownBefore);
    QCOMPARE(pagewindow::Notices(*m_window, mark, "StartLocalRecordReply").size(), 1);
    QCOMPARE(reply.value("status").toBool(), true);
    QCOMPARE(reply.value("wndID").toInt(), 1);
    QCOMPARE(reply.value("id").toString(), QString("rec-7"));
    QCOMPARE(reply.value("module").toInt(), 0);
    QCOMPARE(Jpeg(reply.value("titlePic")).size(), QSize(160, 120));
    // The file is already there when the reply arrives, and it is the only one because the earlier
    // test left the folder empty.
    const QStringList files = FolderFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().endsWith(".mp4") && InspectShopFiles::IsClientFileName(files.first()), qPrintable(files.first()));

    // Not stopped by the page: 15 s later the client stops it and uploads the clip.
    QElapsedTimer clock;
    // Started after the reply, so slightly less than the full recording time is measured; the
    // lower bound of 13 s allows for that, while the 25 s wait leaves room for a slow stop.
    clock.start();
    const QJsonObject finished
        = WaitNotice(mark, "LocalRecordFinishedStartUpload", 25000).value("params").toObject();
    QVERIFY(clock.elapsed() > 13000);
    QVERIFY(Toasts().contains("15s Timeout,auto stop record!"));
    // Kept for the next test, which uploads the same clip again.
    m_clipPath = m_recFolder + "/" + files.first();
    QCOMPARE(finished.value("id").toString(), QString("rec-7"));
    // Canonical paths are compared because the same file can be written in different ways, for
    // instance through a linked temporary folder.
    QCOMPARE(QFileInfo(finished.value("fileLocalPath").toString()).canonicalFilePath(),
        QFileInfo(m_clipPath).canonicalFilePath());
    const QJsonObject result = WaitNotice(mark, "FileUploadResultNotify", 15000).value("params").toObject();
    QCOMPARE(result.value("result").toBool(), true);
    QCOMPARE(result.value("fileURL").toString(), QString::fromLatin1(kLink));
    QCOMPARE(result.value("id").toString(), QString("rec-7"));
    QCOMPARE(result.value("wndID").toInt(), 1);
    const QList<QJsonObject> progress = pagewindow::Notices(*m_window, mark, "UploadProgressNotify");
    QVERIFY(!progress.isEmpty());
    const QJsonObject last = progress.last().value("params").toObject();
    QCOMPARE(last.value("id").toString(), QString("rec-7"));
    QCOMPARE(last.value("wndID").toInt(), 1);
    QVERIFY(last.value("fileSize").toDouble() > 0);
    // The last progress notice must report the whole file as sent; the number of notices before it
    // is left open.
    QCOMPARE(last.value("currSize").toDouble(), last.value("fileSize").toDouble());
    QVERIFY(!A::m_pInspectShopManager(*m_window)->GetUploadFileInfo().recording);

    // The storage holds a real MP4 of about 15 s.
    QCOMPARE(m_storage->requestCount(), 1);
    const LoopbackHttpServer::Request form = m_storage->requests().at(0);
    const QByteArray stored = multipart::Field(multipart::Parse(form.header("Content-Type"), form.body), "file");
    // The uploaded bytes must equal the local file exactly. readFile() is given a path relative to
    // the program folder, hence the conversion.
    QCOMPARE(stored, m_folder->readFile(QDir(m_folder->path()).relativeFilePath(m_clipPath)));
    m_clips->WriteFile("stored.mp4", stored.toStdString());
    // The clip is written out again from the uploaded bytes, so the length measured is that of
    // what the storage received. The bounds allow for the stream's start and the delay in
    // stopping.
    const double seconds = m_clips->Duration(m_clips->File("stored.mp4"));
    QVERIFY2(seconds > 12 && seconds < 17, qPrintable(QString::number(seconds)));
}

void TestBrisvaneInspectShop::uploadsOnlyTheClientsOwnFiles()
{
    // Needs the recording of the previous test; without it there is no last clip to send again.
    QVERIFY(!m_clipPath.isEmpty());
    const int stored = m_storage->requestCount();
    const QString settings = m_folder->filePath("Localcfg.ini");
    // A link of the client's form in the folder that leads to the settings, and a file of the
    // client's form outside the folder.
    const QString link = m_recFolder + "/" + InspectShopFiles::NewFileName(QStringLiteral(".mp4"));
    QVERIFY(QFile::link(settings, link));
    const QString outside = m_folder->writeFile(InspectShopFiles::NewFileName(QStringLiteral(".jpg")), "x");
    // Each path breaks a different rule: the settings file itself, a fitting name that links to
    // it, a fitting name elsewhere, a path that begins with the folder but climbs out through
    // "..", and a file that does not exist.
    const QStringList refused = { settings, link, outside, m_recFolder + "/../" + QFileInfo(outside).fileName(),
        m_recFolder + "/missing.mp4" };
    for (const QString &path : refused) {
        // A fresh mark each turn: the refusals look alike, all with the id "bad", so an older mark
        // would find the previous path's answer.
        const int mark = Mark();
        Rpc(Call("UploadLocalFile", { { "id", "bad" }, { "filePath", path } }));
        const QJsonObject result = WaitNotice(mark, "FileUploadResultNotify").value("params").toObject();
        QCOMPARE(result.value("result").toBool(), false);
        QCOMPARE(result.value("fileURL").toString(), QString());
        QCOMPARE(result.value("id").toString(), QString("bad"));
        QCOMPARE(pagewindow::Notices(*m_window, mark, "LocalRecordFinishedStartUpload").size(), 0);
    }
    // Removes the link only; the settings file it leads to stays.
    QFile::remove(link);

    // A refused path of any length leaves only a cut of itself in the log.
    std::mutex linesLock;
    QStringList lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) {
        const std::lock_guard<std::mutex> lock(linesLock);
        lines << QString::fromStdString(line.text);
    });
    const QString endless = m_recFolder + "/" + QString(5000, 'x') + ".mp4";
    const int refusedMark = Mark();
    Rpc(Call("UploadLocalFile", { { "id", "long" }, { "filePath", endless } }));
    WaitNotice(refusedMark, "FileUploadResultNotify");
    vbl::sim::SetLogCapture({});
    const QStringList refusals = lines.filter("UploadLocalFile refused");
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().size() < PageLog::kMaxExcerpt + 100, qPrintable(refusals.first()));
    // The log gives the full length although it shows only a part. With a recording folder path of
    // 40 characters that is 40 + 1 + 5000 + 4 = 5045.
    QVERIFY(refusals.first().contains(QString("(%1 characters)").arg(endless.size())));
    // Gives an upload started by mistake time to reach the storage; the unchanged count then
    // covers all the refused paths above.
    QTest::qWait(200);
    QCOMPARE(m_storage->requestCount(), stored);

    // No path: the last recording goes again. Each progress notice leaves its line in the log and
    // the page's copy of it.
    lines.clear();
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) {
        const std::lock_guard<std::mutex> lock(linesLock);
        lines << QString::fromStdString(line.text);
    });
    const int mark = Mark();
    Rpc(Call("UploadLocalFile", { { "id", "again" } }));
    const QJsonObject started = WaitNotice(mark, "LocalRecordFinishedStartUpload").value("params").toObject();
    QCOMPARE(QFileInfo(started.value("fileLocalPath").toString()).canonicalFilePath(),
        QFileInfo(m_clipPath).canonicalFilePath());
    const QJsonObject result = WaitNotice(mark, "FileUploadResultNotify", 15000).value("params").toObject();
    vbl::sim::SetLogCapture({});
    QCOMPARE(result.value("result").toBool(), true);
    QCOMPARE(result.value("id").toString(), QString("again"));
    QCOMPARE(m_storage->requestCount(), stored + 1);
    const QList<QJsonObject> progress = pagewindow::Notices(*m_window, mark, "UploadProgressNotify");
    QVERIFY(!progress.isEmpty());
    QStringList progressLines;
    for (const QJsonObject &notice : progress) {
        const QJsonObject params = notice.value("params").toObject();
        // The sizes go through toLongLong() so they print as whole numbers; a double such as
        // 1234567 would come out of arg() as 1.23457e+06 and not match the log.
        progressLines << QString("onAliOSSUploaderResult: status: 1, fileSize: %1, currSize: %2")
                             .arg(params.value("fileSize").toVariant().toLongLong())
                             .arg(params.value("currSize").toVariant().toLongLong());
    }
    // Compares the lists in order, so a missing, doubled or swapped progress line fails as well as
    // a wrong size.
    QCOMPARE(lines.filter("onAliOSSUploaderResult: status: 1,"), progressLines);
    // Messages to the page are indented over several lines, and without this option the dot would
    // stop at the first line break, before the method name.
    const QRegularExpression pageCopy(
        "^response\\[.*UploadProgressNotify", QRegularExpression::DotMatchesEverythingOption);
    QCOMPARE(lines.filter(pageCopy).size(), progress.size());
}

void TestBrisvaneInspectShop::recordingThatCannotStartIsNotRunning()
{
    // The pane records already (the view's own record button): the player takes no second one.
    RecordManager *view = View();
    QVERIFY(view && Plays(view, 1));
    // False as the second argument starts the recording and true, further down, stops it. A return
    // of 0 is the success that the recording flag then confirms.
    QCOMPARE(view->Record(1, false, true), 0);
    QVERIFY(view->GetPlayWndInfo(1).recording);
    // Listed after the view's own recording has begun, so its file is included and the comparison
    // below shows only what the refused request would add.
    const QStringList before = FolderFiles();
    const int mark = Mark();
    Rpc(Call("StartLocalRecord", { { "id", "rec-8" }, { "wndID", 1 } }));
    const QJsonObject reply = WaitNotice(mark, "StartLocalRecordReply").value("params").toObject();
    QCOMPARE(reply.value("status").toBool(), false);
    QCOMPARE(reply.value("wndID").toInt(), 1);
    QVERIFY(!A::m_pInspectShopManager(*m_window)->GetUploadFileInfo().recording);
    QCOMPARE(FolderFiles(), before);
    // Its own recording is not the page's: stopping it uploads nothing.
    view->Record(1, true, true);
    QTest::qWait(200);
    QCOMPARE(pagewindow::Notices(*m_window, mark, "LocalRecordFinishedStartUpload").size(), 0);
}

void TestBrisvaneInspectShop::appraisalAndCustomMessages()
{
    RecordManager *view = View();
    QVERIFY(view && Plays(view, 0));

    // Another shop while the page appraises "North store": declined, nothing changes.
    int mark = Mark();
    VogGUI::sim::ClearShownBoxes();
    // Answers are queued before the call, because the box takes its answer while the call is being
    // handled.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    Rpc(OpenShop({ Channel("CAM2", "South store", "North store") }));
    QTRY_COMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text,
        QString("When the store is editing and switching to other stores, the information will be lost. Please confirm "
                "whether to switch?"));
    // Nothing can be waited for when no notice is expected, so a short pause gives a wrong one
    // time to arrive.
    QTest::qWait(100);
    QCOMPARE(pagewindow::Notices(*m_window, mark, "ClearAppraisalShopInfo").size(), 0);
    QVERIFY(Plays(view, 0) && Plays(view, 1));

    // Confirmed: the appraisal is dropped and the new shop plays.
    const int active = view->GetActiveWnd();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    Rpc(OpenShop({ Channel("CAM2", "South store", "North store") }));
    const QJsonObject clear = WaitNotice(mark, "ClearAppraisalShopInfo").value("params").toObject();
    // picData carries the name of the shop given up, while storeId is the code of the new one. The
    // extra parentheses keep the commas inside the braces from being taken as further macro
    // arguments.
    QCOMPARE(clear, (QJsonObject { { "picData", "North store" }, { "module", 0 }, { "isClear", true },
                        { "storeId", "S-South store" } }));
    // Everything closed; the new channel opened in the selected pane.
    QTRY_VERIFY_WITH_TIMEOUT(Plays(view, active), kStreamTimeoutMs);
    QCOMPARE(view->GetPlayWndInfo(active).shopName, QString("South store"));
    for (int pane = 0; pane < 8; ++pane)
        QVERIFY(pane == active || !Plays(view, pane));

    // A pane's stream replaced by another shop's: the old shop's appraisal ends only when no
    // other pane still plays that shop.
    const int other = active == 2 ? 3 : 2;
    mark = Mark();
    Rpc(OpenInPane(other, "CAM1", "South store"));
    QTRY_VERIFY_WITH_TIMEOUT(Plays(view, other), kStreamTimeoutMs);
    Rpc(OpenInPane(other, "CAM1", "East store"));
    // The shop name is part of the condition because the old stream may still be playing right
    // after the call, and Plays() alone would be true too early.
    QTRY_VERIFY_WITH_TIMEOUT(Plays(view, other) && view->GetPlayWndInfo(other).shopName == "East store", kStreamTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(pagewindow::Notices(*m_window, mark, "ClearAppraisalShopInfo").size(), 0);
    // With pane "other" now on East store, this was the last pane showing South store, so its
    // appraisal ends here and exactly one notice follows in total.
    Rpc(OpenInPane(active, "CAM2", "West store"));
    QCOMPARE(WaitNotice(mark, "ClearAppraisalShopInfo").value("params").toObject(),
        (QJsonObject { { "isClear", true }, { "module", 0 }, { "storeId", "S-South store" } }));
    QTRY_VERIFY_WITH_TIMEOUT(Plays(view, active), kStreamTimeoutMs);
    QCOMPARE(pagewindow::Notices(*m_window, mark, "ClearAppraisalShopInfo").size(), 1);

    // The page's own question, OK only, answered.
    mark = Mark();
    VogGUI::sim::ClearShownBoxes();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    Rpc(Call("CustomMessageToClient", { { "msgPrompt", "Leave the inspection?" }, { "type", "closeVideoShop" },
                                          { "cancelButtonText", "" } }));
    const QJsonObject answer = WaitNotice(mark, "CustomMessageToWeb").value("params").toObject();
    QCOMPARE(answer, (QJsonObject { { "state", 1 }, { "type", "closeVideoShop" } }));
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QString("Leave the inspection?"));
    // An empty cancel text leaves the box with OK alone, while "No" below gives two buttons. The
    // page gets state 1 for OK and 0 for Cancel.
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).buttons, int(VogGUI::VogMessageBox::Ok));

    // Two buttons, declined.
    mark = Mark();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    Rpc(Call("CustomMessageToClient",
        { { "msgPrompt", "Save the draft?" }, { "type", "draft" }, { "cancelButtonText", "No" } }));
    QCOMPARE(WaitNotice(mark, "CustomMessageToWeb").value("params").toObject(),
        (QJsonObject { { "state", 0 }, { "type", "draft" } }));
    // Index 1, because the boxes were not cleared after the first question.
    QCOMPARE(VogGUI::sim::ShownBoxes().at(1).buttons, int(VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel));
}

void TestBrisvaneInspectShop::badChannelListsOpenNothing()
{
    RecordManager *view = View();
    QVERIFY(view);
    // Starts from empty panes, so a pane found playing at the end can only come from one of the
    // calls below.
    view->CloseAllVideo(QString());
    QJsonArray many;
    // Pane numbers run from -5 over 995 up to 68995, with an unknown device and a negative
    // channel, and 70 entries are far more than the eight panes in use.
    for (int i = 0; i < 70; ++i)
        many.append(QJsonObject { { "wndID", i * 1000 - 5 }, { "deviceID", "NONE" }, { "channelID", -3 } });
    // The cases cover a text and a number in place of the list, entries that are not objects, no
    // list, and pane numbers that are huge, negative or out of range.
    for (const QString &call : {
             Call("OpenVideo", { { "module", 0 }, { "isStore", true }, { "channels", "CAM1" } }),
             Call("OpenVideo", { { "module", 0 }, { "isStore", true }, { "isPage", true }, { "channels", 12 } }),
             Call("OpenVideo", { { "module", 0 }, { "channels", QJsonArray { 1, "x", QJsonArray() } } }),
             Call("OpenVideo", { { "module", 0 } }),
             Call("PlayWndSelectedReply", { { "wndID", 1 << 30 } }),
             Call("ReplyAppraisalShopInfo", { { "wndID", -7 }, { "requesType", 0 } }),
             Call("CloseVideo", { { "module", 0 }, { "wndID", 640 } }),
             OpenShop(many),
         }) {
        // An answer is ready before each call, so a question raised by odd input cannot hold up
        // the test.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        Rpc(call);
    }
    // Opening a stream takes time; checking at once could miss a pane that starts a moment later.
    QTest::qWait(500);
    for (int pane = 0; pane < VideoManager::kMaxPanes; ++pane)
        QVERIFY2(!Plays(view, pane), qPrintable(QString::number(pane)));
    QVERIFY(!view->GetPlayWnd(64));
}

void TestBrisvaneInspectShop::doorStationPlaysInItsPanel()
{
    Rpc(Call("NotifySwitchMoudle", { { "menuPath", "/community/#/client/accessControl" } }));
    QTRY_VERIFY(A::m_pRemoteDoorPreview(*m_window));
    CRemoteDoorPreviewWnd *panel = A::m_pRemoteDoorPreview(*m_window);
    // Numbers no screen has, and no numbers: every side counts as 0.
    Rpc(Call("SetRemoteDoorPreviewHeight",
        { { "top", 1e300 }, { "left", -5e9 }, { "bottom", "310" }, { "right", 2147483647.0 } }));
    // All sides at 0 leave just the offset that the panel adds to the page's coordinates, (240,
    // 60). The text "310" counts as no number although it reads like one.
    QTRY_COMPARE(panel->pos(), QPoint(240, 60));
    QVERIFY(panel->width() <= 1 && panel->height() <= 1);
    Rpc(Call("SetRemoteDoorPreviewHeight", { { "top", 10 }, { "left", 20 }, { "bottom", 310 }, { "right", 420 } }));
    // The same offset applied to real sides: left 20 + 240 = 260, top 10 + 60 = 70, width 420 - 20
    // = 400, height 310 - 10 = 300.
    QTRY_COMPARE(panel->geometry(), QRect(260, 70, 400, 300));

    // The door station's channel is given directly in the parameters, not in a channels list, and
    // module 9 leads it to this panel.
    Rpc(Call("OpenVideo",
        { { "module", 9 }, { "deviceID", "DOOR" }, { "channelID", 0 }, { "channelName", "Gate" },
            { "devName", "Door station" } }));
    QTRY_VERIFY(panel->isVisible() && panel->GetVideoManager());
    VideoManager *manager = panel->GetVideoManager();
    // The same test as Plays(), written out because that helper takes a RecordManager and the
    // panel has a plain VideoManager.
    QTRY_VERIFY_WITH_TIMEOUT(
        manager->GetPlayWndInfo(0).pVideoPlay && manager->GetPlayWndInfo(0).pVideoPlay->GetVideoState() == 3,
        kStreamTimeoutMs);
    QCOMPARE(manager->GetPlayWndInfo(0).channelName, QString("Gate"));
    auto *bar = panel->findChild<QRemoteDoorPlayBar *>();
    QVERIFY(bar);
    for (const char *name : { "btnSnap", "btnTalk", "btnStream", "btnResolution", "btnAudio" }) {
        auto *button = bar->findChild<QPushButton *>(name);
        QVERIFY2(button, name);
        // The buttons are waited for, since they may become usable only some time after the
        // picture starts.
        QTRY_VERIFY2(button->isEnabled(), name);
    }
    QCOMPARE(bar->findChild<QPushButton *>("btnResolution")->text(), QString("9:16"));
    // The panel lies over the page (whose view is transparent) as a window of its own.
    QVERIFY(panel->testAttribute(Qt::WA_NativeWindow));
    QVERIFY(bar->isVisible());
    // The bar's lower edge, expressed in the panel's coordinates, must equal the panel's height:
    // the bar sits flush at the bottom.
    QCOMPARE(bar->mapTo(panel, QPoint(0, bar->height())).y(), panel->height());

    // The user closes the picture from its pane.
    const int mark = Mark();
    auto *paneBar = manager->GetPlayWnd(0)->findChild<CVideoWndToolBar *>();
    QVERIFY(paneBar && paneBar->CloseButton());
    paneBar->CloseButton()->click();
    const QJsonObject closed = WaitNotice(mark, "CloseRemoteDoorPreview").value("params").toObject();
    QCOMPARE(closed, (QJsonObject { { "bClosePreviewWnd", true } }));
    QTRY_VERIFY(panel->isHidden());
    // Closing also gives up the video manager, so the manager, bar and paneBar pointers taken
    // above must not be used from here on.
    QVERIFY(!panel->GetVideoManager());
}

// Supplies main() with the application object that widgets need. The include after it is required
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestBrisvaneInspectShop)
#include "test_brisvane_inspect_shop.moc"
