/*
 * Drives the export and download calls of one Brisvane window from a scripted page, against two
 * loopback HTTP servers, and checks the files saved, the requests sent and the notices pushed back
 * to the page. Window, page and servers are built once and shared, while init() clears what the
 * previous test recorded. A test usually routes its reply, queues the folder the file chooser will
 * hand back, takes a Mark() and then sends its call with Rpc(). WaitNotices() counts from that
 * mark, so the mark has to be taken before the call. The checks on the folder come after the end
 * notice.
 */
#include "PageWindowFixture.h"

#include "CommonExportManager/CPicDlg.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "CommonModule/WorkerThread.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "ExportFiles.h"
#include "ExportFixtures.h"
#include "LoopbackHttpServer.h"
#include "ToastTexts.h"
#include "ZipEntries.h"
#include "vbl/Sim.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

using A = BrisvaneTestAccess;
using Reply = LoopbackHttpServer::Reply;

namespace {

// The window and the login session are both given this one value, so a test can look for it in the
// headers of a request.
const char kToken[] = "platform-token";

QByteArray ReadAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a comparison with non-empty bytes fails, or
    // is retried under QTRY_COMPARE.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBrisvaneExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init() and cleanup() around each row of a data-driven test too, not just once
    // for the whole function.
    void init();
    void cleanup();

    void commonExportSavesUnderTheReplyName();
    void alarmWorkbook();
    void aTimeOffsetWithLineBreaksSendsNothing();
    void signedDownload();
    void pictureWaterMaskForThePage();
    void singleInspectionImage();
    void singleInspectionImageAsksBeforeReplacing_data();
    void singleInspectionImageAsksBeforeReplacing();
    void cancelRemovesThePartialFile();
    void stalledPictureTimesOut();

private:
    Brisvane &W() { return *m_window; }
    // The number of notices the page holds now. The page outlives the single test, so its list
    // still has the notices of earlier ones, and this index separates them from what the next call
    // brings.
    int Mark() { return EvaluateJavaScript(A::m_pBrowser(W())->page(), "window.notified.length").toInt(); }
    void Rpc(const QString &method, const QJsonObject &params)
    {
        pagewindow::Rpc(W(), pagewindow::Call(method, params));
    }
    // The notices of the method since the mark, once there are that many.
    QList<QJsonObject> WaitNotices(int mark, const QString &method, int count = 1);
    QString NewFolder();

    // Members are destroyed in reverse order, so the window would go before the servers, the page
    // and the program folder it was started with.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_elsewhere;
    std::unique_ptr<Brisvane> m_window;
    // Answers for the file chooser, used from the front, one for each time the window asks.
    QStringList m_answers;
    // Never reset, so a folder number is not used twice and a test's folder starts out empty.
    int m_folders = 0;
};

void TestBrisvaneExports::initTestCase()
{
    // The folder, the page and the platform server must exist before WriteSettings(), which takes
    // all three, and the settings must be written before the window starts.
    m_folder.reset(new TempProgramFolder);
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    m_platform.reset(new LoopbackHttpServer);
    m_elsewhere.reset(new LoopbackHttpServer);
    pagewindow::WriteSettings(*m_folder, *m_page, "", "NimbrelExportsTest", m_platform->url("").toUtf8());

    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    // No real chooser opens. With nothing queued the window gets an empty string, so an unexpected
    // question cannot block the run.
    collaborators.chooseFile
        = [this](const FileChoiceRequest &) { return m_answers.isEmpty() ? QString() : m_answers.takeFirst(); };
    // A stall fails after half a second here, not thirty.
    collaborators.timing.exportStallMs = 500;
    QVERIFY(pagewindow::StartWindow(m_window, *m_page, collaborators));
    // The same token goes into the window and into LoginSession, so the checks on the
    // Authorization header have a single value to expect.
    A::m_strToken(W()) = kToken;
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
    RequestSigner::Instance()->SetKey("exports-signing-key");
    Rpc("LoginUserInfo", QJsonObject { { "userName", "alice" } });
}

void TestBrisvaneExports::cleanupTestCase()
{
    // Objects released with deleteLater() while the window goes down are deleted only when their
    // event is handled. No event loop is running here, so the events are sent by hand, for all
    // receivers.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneExports::init()
{
    // A test may leave an answer unused, as the refused exports do, and the next test would then
    // be given that folder.
    m_answers.clear();
    m_platform->clearRequests();
    m_elsewhere->clearRequests();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

void TestBrisvaneExports::cleanup()
{
    // No job of one test reports into the next one, and no dialog holds the next one modal.
    QTRY_VERIFY_WITH_TIMEOUT(W().findChildren<WorkerThread *>().isEmpty(), 15000);
    // This also runs after a test that failed halfway, which is when a picture dialog can still be
    // open.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CPicDlg *>(widget))
            widget->close();
    }
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QList<QJsonObject> TestBrisvaneExports::WaitNotices(int mark, const QString &method, int count)
{
    // Polls every 50 ms for at most 20 seconds, with the event loop running so that the window can
    // work meanwhile. On a timeout it returns what there is, so the caller must check the size. It
    // may also return more than asked for, which lets a check for exactly one notice catch a
    // double.
    QElapsedTimer waited;
    waited.start();
    QList<QJsonObject> notices;
    // The list is read before the time is looked at, so a notice that arrives during the last wait
    // is still returned.
    while ((notices = pagewindow::Notices(W(), mark, method)).size() < count && waited.elapsed() < 20000)
        QTest::qWait(50);
    return notices;
}

QString TestBrisvaneExports::NewFolder()
{
    // The counter is raised first: the folders are "exports/1", "exports/2" and so on, below the
    // temporary program folder.
    const QString folder = m_folder->filePath(QStringLiteral("exports/%1").arg(++m_folders));
    QDir().mkpath(folder);
    return folder;
}

void TestBrisvaneExports::commonExportSavesUnderTheReplyName()
{
    const QByteArray file("server bytes of a workbook");
    // The "name" header gives the file its name, and "size" is the true length of the body, 26
    // bytes.
    m_platform->route("/gateway/export/rank", Reply(200, file, { { "name", "a.xlsx" }, { "size", "26" } }));
    const QString folder = NewFolder();
    const QJsonObject task { { "exportType", 0 }, { "requestType", "GET" }, { "requestUrl", "/gateway/export/rank" } };
    // The same export goes twice into the same folder. The first round gives "a.xlsx"; the second
    // finds that name taken and must add "a(1).xlsx" instead of replacing the first file.
    for (int i = 0; i < 2; ++i) {
        m_answers << folder;
        Rpc("CommonExportFile", task);
        // This test waits for the file itself, not for a notice: one entry after the first round,
        // two after the second.
        QTRY_COMPARE_WITH_TIMEOUT(FolderEntries(folder).size(), i + 1, 15000);
        // Written whole, and closed, before the export counts as done.
        QTRY_COMPARE(ReadAll(folder + (i == 0 ? "/a.xlsx" : "/a(1).xlsx")), file);
    }
    // "a(1).xlsx" is expected first, because "(" comes before "." in ASCII.
    QCOMPARE(FolderEntries(folder), (QStringList { "a(1).xlsx", "a.xlsx" }));
    QCOMPARE(m_platform->requests().at(0).header("Authorization"), QByteArray("Bearer ") + kToken);
    QVERIFY(ToastTexts().isEmpty());
}

void TestBrisvaneExports::alarmWorkbook()
{
    std::string error;
    // A real workbook, so that the saved file can be opened as a zip archive further down. An
    // empty result means that the table could not be built, and the error text says why.
    const std::string workbook = devplatform::ExportFiles::Table("Alarms", { "Time", "Kind", "Where", "State" },
        { { "2026-03-02 09:12", "Alarm", "Entrance", "Unread" } }, &error);
    QVERIFY2(!workbook.empty(), error.c_str());
    m_platform->route(
        "/gateway/messagecenter/message/export", Reply(200, Base64Envelope(QByteArray::fromStdString(workbook))));
    const QString folder = NewFolder();
    m_answers << folder;
    const int mark = Mark();
    Rpc("ExportAlarmExcel", QJsonObject { { "msgTypes", QJsonArray { 1 } }, { "status", 1 } });
    QCOMPARE(WaitNotices(mark, "ExportAlarmExcelEnd").size(), 1);

    const QStringList files = FolderEntries(folder);
    QCOMPARE(files.size(), 1);
    // The time of the export is not known beforehand, so the name is checked by its pattern: a
    // date with hyphens, then the time with underscores, as in "_2026-03-02_09_12_05.xlsx".
    QVERIFY2(QRegularExpression(QString::fromUtf8("^报警消息_\\d{4}-\\d\\d-\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.xlsx$"))
                 .match(files.first())
                 .hasMatch(),
        qPrintable(files.first()));
    const QByteArray saved = ReadAll(folder + "/" + files.first());
    // The server sent the workbook inside a Base64 envelope, and the file must hold the decoded
    // bytes.
    QCOMPARE(saved, QByteArray::fromStdString(workbook));
    QVERIFY(ZipEntries(saved).contains("xl/workbook.xml"));
    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    // The page's parameters are the whole body, as compact JSON.
    QCOMPARE(request.body, QByteArray(R"({"msgTypes":[1],"status":1})"));
    QVERIFY(!request.header("Content-Signature").isEmpty());
}

// The page's "timeoffset" goes into a header of the signed request: with a line break it would
// add headers of its own and a second request carrying the client's signature. The export is
// refused before anything is sent, and ends as a failed one does.
void TestBrisvaneExports::aTimeOffsetWithLineBreaksSendsNothing()
{
    // The route exists, so a request that did go out would be answered, and would show in the
    // count and in the folder.
    m_platform->route("/gateway/messagecenter/message/export", Reply(200, Base64Envelope("workbook")));
    const QString folder = NewFolder();
    // Both methods report their end under the same notice name, so one check serves for both. The
    // mark is taken anew in each round, or the first notice would satisfy the second wait.
    for (const char *method : { "ExportAlarmExcel", "ExportInspectionFailDetail" }) {
        VogGUI::sim::ClearNotifications();
        // Assigned, not appended: the first round leaves its folder in the queue, and the check
        // below compares the whole queue.
        m_answers = QStringList { folder };
        const int mark = Mark();
        Rpc(method,
            QJsonObject { { "msgTypes", QJsonArray { 1 } },
                { "timeoffset", "0\r\nX-Injected: yes\r\n\r\nGET /smuggled HTTP/1.1\r\nHost: 127.0.0.1" } });
        QCOMPARE(WaitNotices(mark, "ExportAlarmExcelEnd").size(), 1);
        QTRY_COMPARE(ToastTexts(), QStringList { "Fail to export Excel!" });
        // Refused before the user is asked for a folder for it.
        QVERIFY2(m_answers == QStringList { folder }, method);
        QCOMPARE(m_platform->requestCount(), 0);
        QCOMPARE(FolderEntries(folder), QStringList());
    }
}

void TestBrisvaneExports::signedDownload()
{
    const QByteArray file("decoded file bytes");
    m_platform->route("/gateway/report/shop/HS", Reply(200, Base64Envelope(file)));
    m_elsewhere->route("/report", Reply(200, Base64Envelope(file)));

    // To the platform: the token, the signature, the decoded "data" in the file.
    QString folder = NewFolder();
    m_answers << folder;
    int mark = Mark();
    // The "filename" tries to climb out of the chosen folder. Only its last part may survive, so
    // the file lies directly in the folder as "report_" and so on, with "FileType" as its
    // extension.
    Rpc("download",
        QJsonObject { { "filename", "../../report" }, { "FileType", "xlsx" }, { "type", "post" },
            { "url", m_platform->url("/gateway/report/shop/HS") }, { "data", R"({"shop":"HS"})" } });
    QCOMPARE(WaitNotices(mark, "CommonDownloadEnd").size(), 1);
    QStringList files = FolderEntries(folder);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith("report_") && files.first().endsWith(".xlsx"), qPrintable(files.first()));
    QCOMPARE(ReadAll(folder + "/" + files.first()), file);
    const LoopbackHttpServer::Request atPlatform = m_platform->requests().at(0);
    QCOMPARE(atPlatform.header("Authorization"), QByteArray("Bearer ") + kToken);
    // The text in "data" is sent as the body just as the page gave it.
    QCOMPARE(atPlatform.body, QByteArray(R"({"shop":"HS"})"));

    // To a second host: the same download, but the token and the signature stay home.
    folder = NewFolder();
    m_answers << folder;
    // A new mark, since the notice of the first download has the same name and would end the wait
    // at once.
    mark = Mark();
    Rpc("download",
        QJsonObject { { "filename", "r" }, { "FileType", "xlsx" }, { "type", "post" },
            { "url", m_elsewhere->url("/report") }, { "data", "{}" } });
    QCOMPARE(WaitNotices(mark, "CommonDownloadEnd").size(), 1);
    QCOMPARE(FolderEntries(folder).size(), 1);
    QCOMPARE(m_elsewhere->requestCount(), 1);
    const LoopbackHttpServer::Request away = m_elsewhere->requests().at(0);
    for (const char *header : { "Authorization", "Content-Signature", "nonce", "timestamp" })
        QVERIFY2(!away.hasHeader(header), header);
    // Looks through the value of each header, so the token would also be found under a name not
    // listed above.
    for (const auto &pair : away.headers)
        QVERIFY2(!pair.second.contains(kToken), pair.first.constData());
    // Still the one request of the first download: the second one did not touch the platform.
    QCOMPARE(m_platform->requestCount(), 1);
}

void TestBrisvaneExports::pictureWaterMaskForThePage()
{
    m_platform->route("/oss/p.jpg", Reply(200, DarkJpeg(320, 180)));
    m_platform->route("/oss/note.txt", Reply(200, "a text"));
    // An SVG that draws a picture of this computer, served as a JPEG: no picture goes back.
    QImage local(32, 32, QImage::Format_RGB32);
    local.fill(Qt::red);
    // The linked picture must really exist. Otherwise a link that was followed but led nowhere
    // would look the same as one that was refused.
    QVERIFY(local.save(m_folder->filePath("local.png")));
    m_platform->route("/oss/svgrel.jpg",
        Reply(200,
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="32" )"
            R"(height="32"><image width="32" height="32" xlink:href=")"
                + QFile::encodeName(m_folder->filePath("local.png")) + R"("/></svg>)",
            { { "Content-Type", "image/jpeg" } }));
    // One mark covers all three calls. Their answers may come in any order, so the loop tells them
    // apart by "uid".
    const int mark = Mark();
    Rpc("SetPictureWaterMask", QJsonObject { { "uid", "p-1.jpg" }, { "downloadUrl", m_platform->url("/oss/p.jpg") } });
    Rpc("SetPictureWaterMask", QJsonObject { { "uid", "t-1" }, { "downloadUrl", m_platform->url("/oss/note.txt") } });
    Rpc("SetPictureWaterMask", QJsonObject { { "uid", "a1" }, { "downloadUrl", m_platform->url("/oss/svgrel.jpg") } });
    const QList<QJsonObject> answers = WaitNotices(mark, "SetPictureWaterMask", 3);
    QCOMPARE(answers.size(), 3);
    for (const QJsonObject &answer : answers) {
        const QJsonObject params = answer.value("params").toObject();
        // The extension is cut from the "uid" on its way back: "p-1.jpg" is answered as "p-1".
        if (params.value("uid").toString() == QLatin1String("p-1")) {
            QCOMPARE(answer.value("result").toBool(), true);
            QCOMPARE(params.value("errMsg").toString(), QString());
            const QImage marked
                = QImage::fromData(QByteArray::fromBase64(params.value("data").toString().toLatin1()), "JPG");
            QCOMPARE(marked.size(), QSize(320, 180));
            // The mark is bright on a dark picture, so counting bright pixels shows it was drawn
            // without depending on its exact text or place.
            QVERIFY(BrightPixels(marked) > 100);
        } else {
            QVERIFY(QStringList({ "t-1", "a1" }).contains(params.value("uid").toString()));
            QCOMPARE(answer.value("result").toBool(), false);
            QCOMPARE(params.value("data").toString(), QString());
            QCOMPARE(params.value("errMsg").toString(), QStringLiteral("not a picture"));
        }
    }
}

void TestBrisvaneExports::singleInspectionImage()
{
    // The page gives only the path "/oss/shop.jpg" with "isRelativeUrl" set, so the client has to
    // put the platform's address in front.
    m_platform->route("/oss/shop.jpg", Reply(200, DarkJpeg(400, 300)));
    const QString folder = NewFolder();
    m_answers << folder;
    const int mark = Mark();
    Rpc("ExportSingleInspectionImage",
        QJsonObject { { "name", "Shop A 10:20" }, { "downloadUrl", "/oss/shop.jpg" }, { "isRelativeUrl", true } });
    QCOMPARE(WaitNotices(mark, "ExportInspectionImageEnd").size(), 1);
    // The name is made fit for a file: spaces become underscores and the colon a hyphen, so "Shop
    // A 10:20" is saved as "Shop_A_10-20.jpg".
    QCOMPARE(FolderEntries(folder), QStringList { "Shop_A_10-20.jpg" });
    const QImage saved(folder + "/Shop_A_10-20.jpg");
    QCOMPARE(saved.size(), QSize(400, 300));
    QVERIFY(BrightPixels(saved) > 100);
    QVERIFY(ToastTexts().isEmpty());
    // Nothing was there: nothing to ask.
    QVERIFY(VogGUI::sim::ShownBoxes().isEmpty());
}

// A picture of the user's under the export's name: the user is asked before anything is fetched,
// "Cancel" ends the export as a declined folder does, a failed export leaves the picture byte for
// byte, and only a whole new picture, after "OK", takes its place. Nothing else stays in the folder.
void TestBrisvaneExports::singleInspectionImageAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    const int ok = VogGUI::VogMessageBox::Ok;
    const int cancel = VogGUI::VogMessageBox::Cancel;
    // Both failing rows get status 200, so the failure has to be found in the content or in its
    // length.
    QTest::newRow("no picture, OK") << "/oss/note.jpg" << ok << false;
    QTest::newRow("cut short, OK") << "/oss/short.jpg" << ok << false;
    QTest::newRow("a picture, Cancel") << "/oss/new.jpg" << cancel << false;
    QTest::newRow("a picture, OK") << "/oss/new.jpg" << ok << true;
}

void TestBrisvaneExports::singleInspectionImageAsksBeforeReplacing()
{
    QFETCH(QString, path);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    m_platform->route("/oss/new.jpg", Reply(200, DarkJpeg(400, 300)));
    m_platform->route("/oss/note.jpg", Reply(200, "not a picture"));
    m_platform->route("/oss/short.jpg", Reply(200, DarkJpeg(400, 300), { { "size", "999999" } }));
    // The JPEG itself is whole, but "size" announces 999999 bytes, so the download counts as cut
    // short.
    const QString folder = NewFolder();
    // 64 by 48 pixels against the server's 400 by 300, so the two pictures cannot be mistaken for
    // each other.
    const QByteArray theirs = DarkJpeg(64, 48);
    // writeFile() is given a path relative to the program folder, so the absolute folder is turned
    // back into "exports/" and its number.
    m_folder->writeFile(QDir(m_folder->path()).relativeFilePath(folder) + "/keepme.jpg", theirs);
    m_answers << folder;
    // Queued before the call, since the question comes up while the export is running.
    VogGUI::sim::QueueMessageBoxAnswer(answer);
    const int mark = Mark();
    Rpc("ExportSingleInspectionImage",
        QJsonObject { { "downloadUrl", m_platform->url(path) }, { "isRelativeUrl", false }, { "name", "keepme" } });
    // All four rows end with this notice, the cancelled one included.
    QCOMPARE(WaitNotices(mark, "ExportInspectionImageEnd").size(), 1);

    // One entry means that neither a partial file nor a second, numbered copy was left behind.
    QCOMPARE(FolderEntries(folder), QStringList { "keepme.jpg" });
    const QByteArray saved = ReadAll(folder + "/keepme.jpg");
    if (replaced) {
        const QImage picture = QImage::fromData(saved, "JPG");
        QCOMPARE(picture.size(), QSize(400, 300));
        QVERIFY(BrightPixels(picture) > 100);
    } else {
        QVERIFY2(saved == theirs, "the user's picture changed");
    }
    const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("keepme.jpg already exists. Do you want to replace it?"));
    QCOMPARE(boxes.first().buttons, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    if (answer == VogGUI::VogMessageBox::Cancel) {
        QCOMPARE(m_platform->requestCount(), 0);
        QVERIFY(ToastTexts().isEmpty());
    } else if (!replaced) {
        QTRY_COMPARE(ToastTexts(), QStringList { "Fail to export picture!" });
    }
}

void TestBrisvaneExports::cancelRemovesThePartialFile()
{
    // 60000 bytes become 80000 characters in Base64, so stopping after 3000 leaves the download
    // far from its end.
    Reply stall(200, Base64Envelope(QByteArray(60000, 'c')));
    stall.stallAfterBytes = 3000;
    m_platform->route("/gateway/report/slow", stall);
    const QString folder = NewFolder();
    m_answers << folder;
    const int mark = Mark();
    Rpc("download",
        QJsonObject {
            { "filename", "slow" }, { "FileType", "xlsx" }, { "url", m_platform->url("/gateway/report/slow") } });
    // The partial file shows up while the job is still running, and the test can only cancel once
    // it is there.
    QTRY_COMPARE_WITH_TIMEOUT(FolderEntries(folder).size(), 1, 15000);
    // The QPointer turns null when the job is deleted, and that is how its end is noticed below.
    QPointer<CCommonDownloadThread> job = W().findChild<CCommonDownloadThread *>();
    QVERIFY(job);
    CPicDlg *dialog = W().findChild<CPicDlg *>();
    QVERIFY(dialog && dialog->isVisible());

    // "Cancel", then the question answered OK: the dialog closes, the job ends, its file goes.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QTest::mouseClick(dialog->findChild<QPushButton *>("cancelBtn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 15000);
    QCOMPARE(FolderEntries(folder), QStringList());
    QVERIFY(W().findChildren<CPicDlg *>().isEmpty());
    // The job tells the page nothing of a cancel, nor the user.
    QTest::qWait(200);
    // An absence cannot be waited for, so a late notice gets the 200 ms above to turn up.
    QVERIFY(pagewindow::Notices(W(), mark, "CommonDownloadEnd").isEmpty());
    QVERIFY(ToastTexts().isEmpty());
}

void TestBrisvaneExports::stalledPictureTimesOut()
{
    Reply stall(200, DarkJpeg(400, 300), { { "size", "999999" } });
    stall.stallAfterBytes = 100;
    m_platform->route("/oss/stall.jpg", stall);
    const QString folder = NewFolder();
    m_answers << folder;
    QStringList log;
    vbl::sim::SetLogCapture([&log](const vbl::sim::LogLine &line) { log << QString::fromStdString(line.text); });
    const int mark = Mark();
    Rpc("ExportSingleInspectionImage",
        QJsonObject { { "name", "late" }, { "downloadUrl", "/oss/stall.jpg" }, { "isRelativeUrl", true } });
    // WaitNotices() gives up after 20 seconds. The notice comes in time because the stall limit
    // was set to 500 ms at the start; with thirty seconds it would be too late.
    QCOMPARE(WaitNotices(mark, "ExportInspectionImageEnd").size(), 1);
    vbl::sim::SetLogCapture(nullptr);
    QTRY_COMPARE(ToastTexts(), QStringList { "Fail to export picture!" });
    // The user sees the same text as for other failures, so only the log tells a timeout from a
    // bad picture.
    QVERIFY2(log.contains("export pictrue error: timeout"), qPrintable(log.join('\n')));
    QCOMPARE(FolderEntries(folder), QStringList());
}

QTEST_MAIN(TestBrisvaneExports)
#include "test_brisvane_exports.moc"
