/*
 * Runs exports end to end against a loopback HTTP server, and tests on their own the reader of
 * Base64 JSON replies and the numbering of finished files. A test routes a reply on the server,
 * hands a task to a CCommonExportTaskManager, and follows the job and the dialog it opens through
 * QPointers that turn null once those objects are gone. The target folder reaches the manager
 * through a callback that reads m_chosen, so that member must be set before the task is added.
 * Message boxes are answered through VogGUI::sim, which, like the platform server, is shared by
 * the tests and emptied after each one.
 */
#include "CommonExportManager/CCommonExportQThreadManager.h"
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonExportManager/ExportFileName.h"
#include "CommonExportManager/JsonFileReply.h"
#include "CommonModule/RequestSigner.h"
#include "ExportFixtures.h"
#include "KitDriving.h"
#include "LoopbackHttpServer.h"
#include "PeakMemory.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Reply = LoopbackHttpServer::Reply;
// Lets a whole Reply travel as a column of test data, which slowServersEndTheExport needs. The
// macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

namespace {

// Both arguments go in as they are, without escaping. So a success of "\"true\"" becomes a JSON
// string where "true" becomes the literal, and escapes written in data reach the JSON reader still
// escaped.
QByteArray Envelope(const QByteArray &data, const QByteArray &success = "true")
{
    return R"({"code":200,"success":)" + success + R"(,"data":")" + data + R"("})";
}

// The reply read as it comes off the network, in pieces of that size: its status, and the file
// as a writer following the reader's restarts keeps it.
JsonFileReply::Status Streamed(const QByteArray &body, int piece, QByteArray *file)
{
    // Feed returning false ends the loop early, and Finish then gives the status for whatever was
    // read. With an empty body the loop does not run at all, so Finish judges a reader that saw
    // nothing.
    JsonFileReply reply;
    file->clear();
    for (int at = 0; at < body.size(); at += piece) {
        // A new array for each piece, so that what is appended below can only come from this
        // piece.
        QByteArray bytes;
        bool restart = false;
        if (!reply.Feed(body.constData() + at, qMin(piece, body.size() - at), bytes, restart))
            break;
        // The clearing must come before the append: the bytes handed out along with a restart
        // already belong to the new file, and clearing afterwards would lose them.
        if (restart)
            file->clear();
        *file += bytes;
    }
    return reply.Finish();
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase first and
// cleanup after each test function and each data row. A slot ending in _data fills the table for
// the slot of the same name. The helpers below are not slots, so they are not run as tests.
class TestCommonExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { DeleteToastWidgets(); }
    void cleanup();

    void jsonFileReplies_data();
    void jsonFileReplies();
    void clashingNamesAreNumbered_data();
    void clashingNamesAreNumbered();
    void finishedFilesTakeTheFirstFreeName();

    void folderExportOfARawFile();
    void folderExportOfABase64File_data();
    void folderExportOfABase64File();
    void platformHeadersOnlyForThePlatform();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void cancelAndReplacementRemoveThePartialFile();
    void theQuestionOutlivesWhatEndsTheExport_data();
    void theQuestionOutlivesWhatEndsTheExport();
    void escapeAsksLikeTheCloseButton();
    void slowServersEndTheExport_data();
    void slowServersEndTheExport();
    void aLargeBase64ReplyIsNeverHeld();

private:
    // Runs one folder export into a new folder of the test and waits for its end; the folder.
    QString RunExport(CCommonExportTaskManager &manager, const QJsonObject &task, bool expectSuccess);
    QString NewFolder();
    // A manager whose export stalls after its first bytes, once its partial file is there.
    std::unique_ptr<CCommonExportTaskManager> StalledExport();

    // Members are destroyed in reverse order, so the server stops before the program folder is
    // removed.
    std::unique_ptr<TempProgramFolder> m_program;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    // The folder the managers' callbacks answer with. They capture this and read it when called,
    // so one manager can be sent to a new folder between two exports.
    QString m_chosen;
    // Counts the folders handed out, so that no test finds the files of an earlier one in its own.
    int m_folders = 0;
};

void TestCommonExport::initTestCase()
{
    m_program.reset(new TempProgramFolder);
    m_platform.reset(new LoopbackHttpServer);
    // The server must already exist here, because its address goes into the settings. This is what
    // makes a bare path such as "/gateway/rank" in a task arrive at m_platform.
    m_program->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_platform->url("").toUtf8() + "\n");
    RequestSigner::Instance()->SetKey("export-signing-key");
    // A box that no test queued an answer for is answered Ok, so it does not wait for a user. A
    // test that changes this default has to put it back.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
}

// Runs after a failed test too. The tests compare exact counts of requests, notifications and
// boxes, so leftovers from one row would fail the next.
void TestCommonExport::cleanup()
{
    m_platform->clearRequests();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

QString TestCommonExport::NewFolder()
{
    // The counter is raised first, so the first folder is out1. An empty folder for each export
    // lets a test compare the complete list of entries.
    const QString folder = m_program->filePath(QStringLiteral("out%1").arg(++m_folders));
    QDir().mkpath(folder);
    return folder;
}

// Returns an empty string when no job was started, when the expected signal does not come within
// ten seconds, or when the job is still there ten seconds after it. An export that ends the other
// way than expected therefore uses up the whole wait and also returns empty.
QString TestCommonExport::RunExport(CCommonExportTaskManager &manager, const QJsonObject &task, bool expectSuccess)
{
    m_chosen = NewFolder();
    manager.AddExportTask(task);
    QPointer<CCommonExportQThreadManager> job = manager.ThreadManager();
    if (!job)
        return QString();
    // The spies are attached right after the task is added, before this thread turns its event
    // loop again. A signal sent before that would be missed and the wait would time out.
    QSignalSpy finished(job.data(), &CCommonExportQThreadManager::sgnExportFinished);
    QSignalSpy failed(job.data(), &CCommonExportQThreadManager::sgnNetworkError);
    if (!(expectSuccess ? finished : failed).wait(10000))
        return QString();
    // However it ended, the thread manager goes.
    QElapsedTimer waited;
    waited.start();
    // qWait keeps the event loop turning, which a deferred deletion needs. A plain sleep would
    // leave the job alive and the loop would run to its limit.
    while (job && waited.elapsed() < 10000)
        QTest::qWait(10);
    return job ? QString() : m_chosen;
}

// ---- the reply that carries a file as Base64 JSON ----

void TestCommonExport::jsonFileReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("file"); // when Ok

    // The length is given because the text starts with a zero byte; without it the array would be
    // empty. It counts 1 + 1 + 8 + 1 = 11 bytes, which make 16 Base64 characters ending in one
    // "=".
    const QByteArray bytes("\x00\x01workbook\xff", 11);
    const QByteArray b64 = bytes.toBase64();
    QTest::newRow("plain") << Envelope(b64) << int(JsonFileReply::Ok) << bytes;
    // With data ahead of success, the reader has decoded the file before it knows whether the
    // reply counts as one.
    QTest::newRow("data first, blanks around")
        << QByteArray(" \r\n{ \"data\" : \"" + b64 + "\" ,\n \"success\" : true } \n") << int(JsonFileReply::Ok)
        << bytes;
    QTest::newRow("empty file") << Envelope("") << int(JsonFileReply::Ok) << QByteArray();
    // Once the JSON escapes are resolved this is "////", a line break and "////". Each slash
    // stands for six set bits, so the eight give six bytes of 0xff.
    QTest::newRow("escaped slashes and wrapped lines")
        << Envelope("\\/\\/\\/\\/\\r\\n\\/\\/\\/\\/") << int(JsonFileReply::Ok) << QByteArray::fromBase64("////////");
    QTest::newRow("unicode escapes") << Envelope("\\u0051\\u0051==") << int(JsonFileReply::Ok) << QByteArray("A");
    // An escaped blank is a blank, as a raw one is.
    QTest::newRow("escaped blanks") << Envelope("QU\\u0020JD\\u0009\\u000a") << int(JsonFileReply::Ok)
                                    << QByteArray("ABC");
    // Three digits carry eighteen bits, enough for the two bytes of "AB" with two bits to spare,
    // so the missing "=" changes nothing.
    QTest::newRow("unpadded") << Envelope("QUI") << int(JsonFileReply::Ok) << QByteArray("AB");
    // Long runs of whole groups, broken by blanks and escaped line breaks that fall inside groups
    // as often as between them.
    QByteArray everyByte;
    // 7 is odd, so i * 7 passes through every byte value once in each 256 steps. The 768 steps do
    // so three times; the extra one makes 769 bytes, whose Base64 text ends in "==".
    for (int i = 0; i < 3 * 256 + 1; ++i)
        everyByte += char(i * 7);
    QByteArray spread;
    const QByteArray everyByteText = everyByte.toBase64();
    // Nine is one more than two groups of four, so the breaks after 9, 18, 27 and 36 digits fall
    // one, two, three and zero digits into a group. Every third piece, starting with the first,
    // ends in an escaped line break and the others in a blank.
    for (int at = 0; at < everyByteText.size(); at += 9)
        spread += everyByteText.mid(at, 9) + (at % 27 ? " " : "\\r\\n");
    QTest::newRow("every byte value, blanks inside groups") << Envelope(spread) << int(JsonFileReply::Ok) << everyByte;
    // Only members of the outermost object count. Taking the inner success would refuse this
    // reply, and taking the inner data would give three zero bytes.
    QTest::newRow("nested data is not the file")
        << QByteArray(R"({"meta":{"data":"AAAA","success":false},"success":true,"data":"QUJD"})")
        << int(JsonFileReply::Ok) << QByteArray("ABC");
    // By the time the second data begins, "ABC" may already have been handed out. This is where
    // the restart matters: Streamed drops those bytes and keeps "XYZ".
    QTest::newRow("the last data counts")
        << QByteArray(R"({"data":"QUJD","success":true,"data":"WFla"})") << int(JsonFileReply::Ok) << QByteArray("XYZ");
    // Members that are not needed still have to be read correctly. The escaped quote in "\"\\"
    // must not end the string, or the rest of the reply would be misread.
    QTest::newRow("other members of every kind")
        << QByteArray(R"({"a":[1,-2.5e+3,0.1,true,false,null,{"b":"\"\\"}],"success":true,"data":"QQ=="})")
        << int(JsonFileReply::Ok) << QByteArray("A");

    QTest::newRow("success false") << Envelope(b64, "false") << int(JsonFileReply::NotAFile) << QByteArray();
    // Only the JSON literal true counts as success; the text "true" does not.
    QTest::newRow("success as text") << Envelope(b64, "\"true\"") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("no success") << QByteArray(R"({"data":"QQ=="})") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("data not text") << QByteArray(R"({"success":true,"data":12})") << int(JsonFileReply::NotAFile)
                                   << QByteArray();
    // The JSON itself is sound here, so bad Base64 gives NotAFile and not NotJson. The two have
    // different error texts.
    QTest::newRow("data not Base64") << Envelope("QQ!=") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("digits after padding") << Envelope("QQ==QQ==") << int(JsonFileReply::NotAFile) << QByteArray();
    // The fifth digit carries only six bits, too few for a byte, so the text cannot be complete
    // even if missing padding is allowed.
    QTest::newRow("lone last digit") << Envelope("QUJDR") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("short padding") << Envelope("QQ=") << int(JsonFileReply::NotAFile) << QByteArray();
    // Padding completes a group of two or three digits; a group of padding alone is none.
    QTest::newRow("padding alone") << Envelope("====") << int(JsonFileReply::NotAFile) << QByteArray();
    QTest::newRow("padding after whole groups") << Envelope("QUJD====") << int(JsonFileReply::NotAFile) << QByteArray();
    // The escape is valid JSON and yields a character outside ASCII, so the reply fails as Base64
    // and not as JSON.
    QTest::newRow("non-ASCII escape") << Envelope("QQ\\u00e9=") << int(JsonFileReply::NotAFile) << QByteArray();

    // Valid JSON whose outermost value is no object has a status of its own, even if an object
    // inside would have been a good reply.
    QTest::newRow("array") << QByteArray(R"([{"success":true,"data":"QQ=="}])") << int(JsonFileReply::NotObject)
                           << QByteArray();
    QTest::newRow("text") << QByteArray(R"("QQ==")") << int(JsonFileReply::NotObject) << QByteArray();
    QTest::newRow("empty body") << QByteArray() << int(JsonFileReply::NotJson) << QByteArray();
    QTest::newRow("html") << QByteArray("<html>502</html>") << int(JsonFileReply::NotJson) << QByteArray();
    // The text before the Base64 is 35 characters long, so 30 end inside the member name, after
    // `"da`. Not one digit of the file has been read by then.
    QTest::newRow("cut short") << Envelope(b64).left(30) << int(JsonFileReply::NotJson) << QByteArray();
    QTest::newRow("trailing text") << QByteArray(Envelope(b64) + "x") << int(JsonFileReply::NotJson) << QByteArray();
    // JSON allows a line break inside a string only in escaped form. The wrapped row above uses
    // the escape and passes.
    QTest::newRow("raw line break in text") << Envelope("QQ\n==") << int(JsonFileReply::NotJson) << QByteArray();
    QTest::newRow("bad escape") << Envelope("QQ\\x==") << int(JsonFileReply::NotJson) << QByteArray();
    // JSON numbers must not start with a zero followed by more digits. The member is not one the
    // reader needs, but it still spoils the reply.
    QTest::newRow("bad number") << QByteArray(R"({"n":01,"success":true,"data":""})") << int(JsonFileReply::NotJson)
                                << QByteArray();
    QTest::newRow("missing comma") << QByteArray(R"({"success":true "data":""})") << int(JsonFileReply::NotJson)
                                   << QByteArray();
    // The object around the arrays adds one level, so the nesting is kMaxDepth + 1. The brackets
    // match and the text is good JSON, so without the depth limit the result would be NotAFile for
    // want of success and data.
    QTest::newRow("too deep") << QByteArray(
        R"({"a":)" + QByteArray(JsonFileReply::kMaxDepth, '[') + QByteArray(JsonFileReply::kMaxDepth, ']') + "}")
                              << int(JsonFileReply::NotJson) << QByteArray();
}

void TestCommonExport::jsonFileReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, file);
    QByteArray decoded;
    QCOMPARE(int(JsonFileReply::Decode(body, &decoded)), status);
    // The bytes are compared for Ok only. On any other status the test leaves open what has been
    // decoded up to the fault.
    if (status == JsonFileReply::Ok)
        QCOMPARE(decoded, file);
    // Wherever the network cuts the reply, it reads the same.
    for (const int piece : { 1, 2, 3, 7 }) {
        // Pieces of one byte cut through each escape and each group of four digits; pieces of
        // three and seven bytes move the cut through the groups from piece to piece.
        QByteArray streamed;
        QCOMPARE(int(Streamed(body, piece, &streamed)), status);
        if (status == JsonFileReply::Ok)
            QCOMPARE(streamed, file);
    }
    const QString text = JsonFileReply::ErrorText(JsonFileReply::Status(status));
    // NotAFile and NotObject share one text, so the last branch covers both.
    QCOMPARE(text,
        status == JsonFileReply::Ok            ? QString()
            : status == JsonFileReply::NotJson ? QStringLiteral("data from server error！")
                                               : QStringLiteral("data jsonobject from server error！"));
}

// ---- names ----

void TestCommonExport::clashingNamesAreNumbered_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("extension") << "/d/report.xlsx" << 1 << "/d/report(1).xlsx";
    // The number goes before the last dot only, so the result keeps ".gz" as its extension.
    QTest::newRow("the last dot") << "/d/a.tar.gz" << 2 << "/d/a.tar(2).gz";
    QTest::newRow("no extension") << "/d/report" << 1 << "/d/report(1)";
    // The search for a dot must stop at the last slash; otherwise the number would land in the
    // folder name, as in "/d(3).x/report".
    QTest::newRow("dot in the folder only") << "/d.x/report" << 3 << "/d.x/report(3)";
    // A dot that begins the name does not start an extension, or the result would be
    // "/d/(1).profile".
    QTest::newRow("leading dot") << "/d/.profile" << 1 << "/d/.profile(1)";
    // Zero leaves the path alone, so it stands for the name as it was wished for.
    QTest::newRow("number zero") << "/d/a.zip" << 0 << "/d/a.zip";
}

void TestCommonExport::clashingNamesAreNumbered()
{
    QFETCH(QString, path);
    QFETCH(int, n);
    QFETCH(QString, numbered);
    QCOMPARE(ExportFileName::Numbered(path, n), numbered);
}

// A finished file takes the first name where nothing is, a link that points nowhere counting as
// something; what was there stays as it was.
void TestCommonExport::finishedFilesTakeTheFirstFreeName()
{
    const QString folder = NewFolder();
    // The program folder's helpers are given paths relative to it, while Place gets full paths.
    const QString out = QDir(m_program->path()).relativeFilePath(folder);
    // The link's target is never created. QFile::exists follows links and answers false for this
    // one, so a check that relied on it alone would take the name for free.
    QVERIFY(QFile::link(folder + "/nowhere", folder + "/dangling.txt"));
    QStringList placed;
    int made = 0;
    for (const char *name : { "a.xlsx", "a.xlsx", "a.xlsx", "plain", "plain", "dangling.txt" }) {
        // Each part file has its own number, so no round can overwrite or pick up the part of
        // another.
        const QString part = m_program->writeFile(out + QStringLiteral("/.part%1").arg(++made), name);
        QString at;
        QString error;
        QVERIFY2(ExportFileName::Place(part, folder + "/" + name, &at, &error), qPrintable(error));
        placed << QFileInfo(at).fileName();
        QCOMPARE(m_program->readFile(out + "/" + placed.last()), QByteArray(name));
    }
    QCOMPARE(placed, (QStringList { "a.xlsx", "a(1).xlsx", "a(2).xlsx", "plain", "plain(1)", "dangling(1).txt" }));
    QVERIFY(QFileInfo(folder + "/dangling.txt").isSymLink());
    // Six placed files and the link make seven entries.
    QCOMPARE(FolderEntries(folder).size(), placed.size() + 1);
}

// ---- folder exports from the loopback platform ----

void TestCommonExport::folderExportOfARawFile()
{
    const QByteArray file = QByteArray(300000, 'z') + "end";
    Reply reply(200, file, { { "size", QByteArray::number(file.size()) }, { "name", "a.xlsx" } });
    // The parts hold 100000, 100000 and 100003 bytes and come 20 ms apart, so the export has
    // reason to report progress more than once before its end.
    reply.chunks = { file.left(100000), file.mid(100000, 100000), file.mid(200000) };
    reply.chunkIntervalMs = 20;
    m_platform->route("/gateway/rank", reply);

    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    manager.SetToken("t-1");
    const QJsonObject task { { "exportType", 0 }, { "requestUrl", "/gateway/rank" }, { "requestType", "GET" } };

    m_chosen = NewFolder();
    manager.AddExportTask(task);
    QPointer<CCommonExportQThreadManager> job = manager.ThreadManager();
    QVERIFY(job);
    QPointer<CPicDlg> dialog = manager.Dialog();
    // Checked before the event loop turns again: the dialog must be up by the time AddExportTask
    // returns.
    QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
    QSignalSpy progress(job.data(), &CCommonExportQThreadManager::sgnExportProgress);
    QSignalSpy finished(job.data(), &CCommonExportQThreadManager::sgnExportFinished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(QFile(m_chosen + "/a.xlsx").size(), qint64(file.size()));
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toLongLong(), 100);
    // The dialog stays open on its end, its job gone.
    QTRY_VERIFY(!job);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("tipLab")->text(), QStringLiteral("Export complete!"));

    // The same name into the same folder: numbered, never replaced.
    const QString folder = m_chosen;
    // m_chosen is not changed, so both rounds meet the names left by the earlier ones: first
    // a(1).xlsx, then a(2).xlsx.
    for (int i = 1; i <= 2; ++i) {
        manager.AddExportTask(task);
        QVERIFY(!dialog); // the previous dialog goes with the new export
        dialog = manager.Dialog();
        QSignalSpy again(manager.ThreadManager(), &CCommonExportQThreadManager::sgnExportFinished);
        QVERIFY(again.wait(10000));
        QCOMPARE(QFile(folder + QStringLiteral("/a(%1).xlsx").arg(i)).size(), qint64(file.size()));
    }
    QCOMPARE(FolderEntries(folder).size(), 3);
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
}

// Either side can declare the reply to be Base64, the task with its isBase64 or the reply with a
// header. The rows also fix where the file name comes from: the reply's name wins over the task's,
// and "NoName" is used when neither gives one.
void TestCommonExport::folderExportOfABase64File_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("headers");
    QTest::addColumn<QString>("file");
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    QTest::newRow("the page says Base64, no name anywhere")
        << QJsonObject { { "isBase64", 1 } } << Headers() << "NoName";
    QTest::newRow("the reply says Base64 and names the file")
        << QJsonObject { { "name", "page.xlsx" } } << Headers { { "isBase64", "1" }, { "name", "reply.xlsx" } }
        << "reply.xlsx";
    // Only the last part of the name is kept. Followed as a path, it would put the file two
    // folders above the chosen one.
    QTest::newRow("a name that climbs stays in the folder")
        << QJsonObject { { "isBase64", 1 } } << Headers { { "name", "../../a.zip" } } << "a.zip";
    QTest::newRow("isBase64 true is no number: the JSON itself is the file")
        << QJsonObject { { "isBase64", true }, { "name", "raw.json" } } << Headers() << "raw.json";
}

void TestCommonExport::folderExportOfABase64File()
{
    QFETCH(QJsonObject, task);
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // QFETCH is a macro, and the comma inside the pair's type would split its arguments; hence the
    // alias.
    QFETCH(Headers, headers);
    QFETCH(QString, file);
    const QByteArray content("PK\x03\x04 workbook bytes", 19);
    const QByteArray body = Envelope(content.toBase64());
    m_platform->route("/gateway/export", Reply(200, body, headers));

    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    // The row's task holds only what differs between rows. QFETCH gave this function its own copy,
    // so the common members can be added here.
    task.insert("exportType", 0);
    task.insert("requestUrl", "/gateway/export");
    task.insert("requestType", "POST");
    task.insert("requestParams", R"({"id":1})");
    const QString folder = RunExport(manager, task, true);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(FolderEntries(folder), QStringList { file });
    QFile saved(folder + "/" + file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // For raw.json nothing is decoded, so the saved file is the whole JSON envelope.
    QCOMPARE(saved.readAll(), file == QLatin1String("raw.json") ? body : content);
}

void TestCommonExport::platformHeadersOnlyForThePlatform()
{
    // A second server on an address of its own stands for a host that is not the platform.
    LoopbackHttpServer elsewhere;
    elsewhere.route("/take", Reply(200, "file", { { "name", "x.bin" } }));
    m_platform->route("/gateway/take", Reply(200, "file", { { "name", "x.bin" } }));
    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    manager.SetToken("secret-token");

    // A gateway path: the platform's headers, the token and the signature.
    QVERIFY(!RunExport(manager,
        { { "exportType", 0 }, { "requestUrl", "/gateway/take" }, { "requestType", "POST" },
            { "requestParams", R"({"a":1})" } },
        true)
                 .isEmpty());
    QCOMPARE(m_platform->requestCount(), 1);
    const LoopbackHttpServer::Request atPlatform = m_platform->requests().at(0);
    QCOMPARE(atPlatform.header("Authorization"), QByteArray("Bearer secret-token"));
    QCOMPARE(atPlatform.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
    // These two are only checked for being there, not for their values.
    QVERIFY(!atPlatform.header("timeOffset").isEmpty());
    QVERIFY(!atPlatform.header("Content-Signature").isEmpty());
    QCOMPARE(atPlatform.body, QByteArray(R"({"a":1})"));

    // A complete address elsewhere: neither the token nor the signature, nor a bare "Bearer ".
    QVERIFY(!RunExport(manager,
        { { "exportType", 0 }, { "requestUrlType", 1 }, { "requestUrl", elsewhere.url("/take") },
            { "requestType", "POST" }, { "requestParams", R"({"a":1})" } },
        true)
                 .isEmpty());
    QCOMPARE(elsewhere.requestCount(), 1);
    const LoopbackHttpServer::Request away = elsewhere.requests().at(0);
    for (const char *header :
        { "Authorization", "Content-Signature", "Content-MD5", "nonce", "timestamp", "timeOffset" })
        QVERIFY2(!away.hasHeader(header), header);
    // Still the one request from the first export, so the second did not go to the platform as
    // well.
    QCOMPARE(m_platform->requestCount(), 1);
}

void TestCommonExport::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("requestType");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("headers");
    // An empty error means that the text is not compared, as in the row for status 500.
    QTest::addColumn<QString>("error");
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    const Headers named { { "name", "r.xlsx" } };
    QTest::newRow("server error") << "GET" << 500 << QByteArray("broken") << named << "";
    QTest::newRow("Base64 reply not JSON")
        << "GET" << 200 << QByteArray("<html>") << Headers { { "name", "r.xlsx" }, { "isBase64", "1" } }
        << "data from server error！";
    QTest::newRow("Base64 reply without success")
        << "GET" << 200 << Envelope("QQ==", "false") << Headers { { "name", "r.xlsx" }, { "isBase64", "1" } }
        << "data jsonobject from server error！";
    // The header announces 9000 bytes and only the 5 of "short" arrive. The status is 200, so the
    // size is what gives the failure away.
    QTest::newRow("body shorter than its size")
        << "GET" << 200 << QByteArray("short") << Headers { { "name", "r.xlsx" }, { "size", "9000" } }
        << "download incomplete";
    QTest::newRow("unknown request type") << "PUT" << 200 << QByteArray("x") << named << "unsupported request type";
}

void TestCommonExport::failuresLeaveNoFile()
{
    QFETCH(QString, requestType);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    QFETCH(Headers, headers);
    QFETCH(QString, error);
    m_platform->route("/gateway/fail", Reply(status, body, headers));
    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    m_chosen = NewFolder();
    manager.AddExportTask({ { "exportType", 0 }, { "requestUrl", "/gateway/fail" }, { "requestType", requestType } });
    QPointer<CCommonExportQThreadManager> job = manager.ThreadManager();
    QPointer<CPicDlg> dialog = manager.Dialog();
    // The job has already been started, so the test also relies on even an unsupported request
    // type being reported later and not from inside AddExportTask.
    QSignalSpy failed(job.data(), &CCommonExportQThreadManager::sgnNetworkError);
    QVERIFY(failed.wait(10000));
    if (!error.isEmpty())
        QCOMPARE(failed.at(0).at(0).toString(), error);
    QTRY_VERIFY(!job);
    QTRY_VERIFY(!dialog); // a failure closes the dialog
    QCOMPARE(FolderEntries(m_chosen), QStringList());
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    QCOMPARE(VogGUI::sim::Notifications().at(0).first, QStringLiteral("Fail to export File!"));
}

void TestCommonExport::cancelAndReplacementRemoveThePartialFile()
{
    Reply stall(200, QByteArray(100000, 's'), { { "name", "big.zip" } });
    // The reply stops after 5000 of its 100000 bytes, so the export can neither finish nor be over
    // before the test acts.
    stall.stallAfterBytes = 5000;
    m_platform->route("/gateway/stall", stall);
    const QJsonObject task { { "exportType", 0 }, { "requestUrl", "/gateway/stall" }, { "requestType", "GET" } };

    // Cancel, confirmed: the thread ends, the partial file goes, nobody is told of a failure.
    auto manager = std::make_unique<CCommonExportTaskManager>(nullptr, [this]() { return m_chosen; });
    m_chosen = NewFolder();
    manager->AddExportTask(task);
    QPointer<CCommonExportQThreadManager> job = manager->ThreadManager();
    QSignalSpy progress(job.data(), &CCommonExportQThreadManager::sgnExportProgress);
    QTRY_COMPARE(FolderEntries(m_chosen).size(), 1);
    // The answer must be queued before the click, because the question is asked while
    // OnCloseBtmClicked runs.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QPointer<CPicDlg> dialog = manager->Dialog();
    dialog->OnCloseBtmClicked();
    QTRY_VERIFY(!job);
    QVERIFY(!dialog);
    QCOMPARE(FolderEntries(m_chosen), QStringList());
    QVERIFY(VogGUI::sim::Notifications().isEmpty());

    // A manager replaced while its export runs takes the export along.
    m_chosen = NewFolder();
    manager->AddExportTask(task);
    job = manager->ThreadManager();
    dialog = manager->Dialog();
    QTRY_COMPARE(FolderEntries(m_chosen).size(), 1);
    manager.reset();
    // There is no waiting here, unlike after a cancel: when the destructor returns, the job, the
    // dialog and the partial file must already be gone.
    QVERIFY(!job);
    QVERIFY(!dialog);
    QCOMPARE(FolderEntries(m_chosen), QStringList());
}

std::unique_ptr<CCommonExportTaskManager> TestCommonExport::StalledExport()
{
    Reply stall(200, QByteArray(100000, 's'), { { "name", "big.zip" } });
    stall.stallAfterBytes = 5000;
    m_platform->route("/gateway/stall", stall);
    auto manager = std::make_unique<CCommonExportTaskManager>(nullptr, [this]() { return m_chosen; });
    m_chosen = NewFolder();
    manager->AddExportTask({ { "exportType", 0 }, { "requestUrl", "/gateway/stall" }, { "requestType", "GET" } });
    // Waiting for the one entry makes sure that there is a partial file to remove; ending the
    // export earlier would prove nothing about it. The result is null if none appears within ten
    // seconds, so callers must check it.
    if (!QTest::qWaitFor([&] { return FolderEntries(m_chosen).size() == 1; }, 10000))
        return nullptr;
    return manager;
}

// The ending names what stops the export and the answer is the object name of the button clicked
// afterwards. A failure is tried with both buttons, since the answer must no longer matter by
// then.
void TestCommonExport::theQuestionOutlivesWhatEndsTheExport_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("answer");
    QTest::newRow("failure, then Cancel") << "failure"
                                          << "cancelButton";
    QTest::newRow("failure, then OK") << "failure"
                                      << "okButton";
    QTest::newRow("job deleted") << "job"
                                 << "cancelButton";
    QTest::newRow("owner deleted") << "owner"
                                   << "okButton";
}

// What ends an export while "are you sure to exit export?" is open (a failure, the job or the
// manager going, each from a timer in the question's own event loop) leaves the dialog until the
// question returns; then it closes, whatever the answer, and the export leaves no file.
void TestCommonExport::theQuestionOutlivesWhatEndsTheExport()
{
    QFETCH(QString, ending);
    QFETCH(QString, answer);
    std::unique_ptr<CCommonExportTaskManager> manager = StalledExport();
    QVERIFY(manager);
    QPointer<CCommonExportQThreadManager> job = manager->ThreadManager();
    QPointer<CPicDlg> dialog = manager->Dialog();
    QVERIFY(job && dialog);

    VogGUI::sim::SetDefaultMessageBoxAnswer(0); // the box shows for real
    QString asked;
    // The first modal to come up after the click is the question.
    WhenModalShows<VogGUI::VogDialog>(this, [&](VogGUI::VogDialog *box) {
        asked = box->findChild<QLabel *>("messageText")->text();
        // Run from a timer so that the ending strikes inside the question's event loop, while the
        // close handler is still waiting below it on the stack. The captured locals stay valid
        // because the click further down does not return before the box is answered.
        QTimer::singleShot(0, this, [&] {
            if (ending == "failure")
                emit job->sgnNetworkError("stalled");
            else if (ending == "job")
                delete job.data();
            else
                manager.reset();
        });
        // The 300 ms let the ending come first. The box is the timer's context object, so nothing
        // is clicked if the box is gone by then.
        QTimer::singleShot(300, box, [box, answer] { box->findChild<QPushButton *>(answer)->click(); });
    });
    // The watcher above has to be in place before this call, which blocks until the question has
    // been answered.
    dialog->OnCloseBtmClicked();
    // Put back before the first check: a failing check leaves the function at once, and later
    // tests would then meet boxes that wait for a user.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QCOMPARE(asked, QStringLiteral("are you sure to exit export?"));
    QTRY_VERIFY(!dialog);
    // Comes after the dialog has closed, so the check above cannot pass merely because the manager
    // was destroyed. Where the manager is the ending, the pointer is already empty and this does
    // nothing.
    manager.reset();
    QTRY_VERIFY(!job);
    QCOMPARE(FolderEntries(m_chosen), QStringList());
    // Only a failure is announced. Deleting the job or its manager stays silent.
    QCOMPARE(VogGUI::sim::Notifications().size(), ending == "failure" ? 1 : 0);
}

// A plain Qt dialog rejects itself on Escape, which would skip the question. The same export is
// used for both answers, so the first also shows that a refused exit leaves it able to be stopped
// later.
void TestCommonExport::escapeAsksLikeTheCloseButton()
{
    std::unique_ptr<CCommonExportTaskManager> manager = StalledExport();
    QVERIFY(manager);
    QPointer<CCommonExportQThreadManager> job = manager->ThreadManager();
    QPointer<CPicDlg> dialog = manager->Dialog();
    QVERIFY(job && dialog);

    // Answered Cancel: the export runs on.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QStringLiteral("are you sure to exit export?"));
    // Gives a close that was merely put off the time to happen before the check.
    QTest::qWait(50);
    QVERIFY(dialog && dialog->isVisible() && job);

    // Answered OK: the export stops and its partial file goes.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    // The list keeps growing within a test, so two means exactly one further question.
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 2);
    QTRY_VERIFY(!job);
    QVERIFY(!dialog);
    QCOMPARE(FolderEntries(m_chosen), QStringList());
}

// A server that takes the request and never answers, or that trickles a little above the least
// rate, ends the export within its bounds: the dialog closes with the failure, as for any other.
void TestCommonExport::slowServersEndTheExport_data()
{
    QTest::addColumn<Reply>("reply");
    Reply silent(200, "late", { { "name", "late.xlsx" } });
    // A minute is far beyond the ten seconds the test allows, so the late answer cannot be what
    // ends the export.
    silent.delayMs = 60000;
    // 1.5 KB a second of a 10 MB file.
    Reply trickle(200, QByteArray(10000000, 't'), { { "name", "late.xlsx" } });
    // 150 bytes every 100 ms are 1500 a second, at which 10000000 bytes take about 6700 seconds.
    // The export can therefore only pass by being given up early.
    trickle.trickleBytes = 150;
    trickle.trickleIntervalMs = 100;
    QTest::newRow("silent") << silent;
    QTest::newRow("trickling") << trickle;
}

void TestCommonExport::slowServersEndTheExport()
{
    QFETCH(Reply, reply);
    m_platform->route("/gateway/slow", reply);
    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    // The least average rate counts from three seconds on.
    manager.SetStallTimeout(300);
    m_chosen = NewFolder();
    manager.AddExportTask({ { "exportType", 0 }, { "requestUrl", "/gateway/slow" }, { "requestType", "GET" } });
    QPointer<CPicDlg> dialog = manager.Dialog();
    QVERIFY(dialog && dialog->isVisible());
    // Makes sure that the request reached the server, so the failure below comes from its slowness
    // and not from a connection that was never made.
    QVERIFY(m_platform->waitForRequests(1));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    QCOMPARE(VogGUI::sim::Notifications().at(0).first, QStringLiteral("Fail to export File!"));
    QCOMPARE(FolderEntries(m_chosen), QStringList());
}

// The server says how its reply is shaped: a Base64 JSON reply from an address the page chose is
// decoded into the file as it comes, however large, and memory stays flat.
void TestCommonExport::aLargeBase64ReplyIsNeverHeld()
{
    // 96 << 20 is 100663296 digits. The number divides by four, so no padding is needed, and the
    // file comes to 75497472 bytes, or 72 MiB.
    constexpr qint64 digits = qint64(96) << 20;
    LoopbackHttpServer elsewhere;
    Reply huge(200, R"({"success":true,"data":")", { { "isBase64", "1" }, { "name", "big.bin" } });
    huge.streamBytes = digits;
    huge.streamFill = 'A'; // three zero bytes for every four
    huge.streamEnd = R"("})";
    elsewhere.route("/huge", huge);
    CCommonExportTaskManager manager(nullptr, [this]() { return m_chosen; });
    // The peak is reset before the starting size is read, so that high use in earlier tests does
    // not count as growth of this one.
    QVERIFY(PeakMemory::Reset());
    const qint64 before = PeakMemory::ResidentBytes();
    const QString folder = RunExport(manager,
        { { "exportType", 0 }, { "requestUrlType", 1 }, { "requestUrl", elsewhere.url("/huge") },
            { "requestType", "GET" } },
        true);
    // Read straight after the export, before the checks below can add to the peak.
    const qint64 growth = PeakMemory::Bytes() - before;
    QVERIFY(!folder.isEmpty());
    QCOMPARE(QFileInfo(folder + "/big.bin").size(), digits / 4 * 3);
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer's own memory says nothing of what the export holds.)
    QVERIFY2(growth < (qint64(48) << 20), qPrintable(QString::number(growth)));
#else
    Q_UNUSED(growth);
#endif
    // Frees the 72 MiB on disk at once instead of leaving them in the program folder until it is
    // removed.
    QFile::remove(folder + "/big.bin");
}

// Supplies main with the application object that the dialogs need. The include after it is
// required because a class with Q_OBJECT is defined in a .cpp file, so its generated code has to
// be compiled in here.
QTEST_MAIN(TestCommonExport)
#include "test_common_export.moc"
