// Fish-eye heat maps end to end: a real page over the "server" channel asks the main window for a
// channel's base picture, which a hidden player takes from the channel's live clip, then sends a
// density grid and gets the composed JPEG back. Bad requests get the failure answer and leave the
// picture folder as it was.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "ProgramCopy.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CommonModule/CBmp.h"
#include "CommonModule/LocalConfig.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VogGUI/Sim.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kAnswerTimeoutMs = 30000;
constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;

QString Compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Beside the program, a copy of this test in a folder of its own.
QString Folder() { return QCoreApplication::applicationDirPath() + "/FishEyePicture"; }

QStringList FolderFiles() { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

QJsonObject Grid(const QString &deviceId, const QByteArray &grid, int width, int height)
{
    return QJsonObject { { "imgData", QString::fromLatin1(grid.toBase64()) }, { "channelId", 0 },
        { "channelName", "Hall" }, { "date", "2026-12-17" }, { "token", "page-token" }, { "deviceID", deviceId },
        { "width", width }, { "height", height }, { "orgDataLength", grid.size() }, { "snapShot", true },
        { "isOnline", true } };
}

const QJsonObject kFailure { { "channelId", 0 }, { "imgData", "" }, { "date", "2026-12-17" }, { "isSuccess", false },
    { "hasBaseMap", false } };

} // namespace

class TestFishEyeHeatMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void basePictureIsTakenFromTheStreamThenComposedOver();
    void badRequestsGetTheFailureFormAndTouchNoFile_data();
    void badRequestsGetTheFailureFormAndTouchNoFile();
    void silentStreamIsGivenUpAfterTwentySeconds();

private:
    CBrowser *Page() { return A::m_pBrowser(*m_window); }
    // Sends the call from the page as the platform's pages do; the answer of that method that
    // follows it, and how long it took.
    QJsonObject Ask(const QString &method, const QJsonObject &params, const QString &answer, qint64 *ms = nullptr);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    int m_players = 0;
};

void TestFishEyeHeatMap::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    QVERIFY(m_clips->SolidClip("hall.mp4", "orange", 30, kClipWidth, kClipHeight));
    // The window's media library reads the device map of the program folder.
    m_folder->writeFile("Devices.json",
        QString(R"({"devices":[{"deviceId":"FISH1","channels":[{"channel":0,"live":"%1","fisheye":true}]},
            {"deviceId":"FISH2","channels":[{"channel":0,"live":"%1"}]}]})")
            .arg(QString::fromStdString(m_clips->File("hall.mp4")))
            .toUtf8());
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + m_page->url().toString().toUtf8()
            + "\nPlatformUrl=https://127.0.0.1:1\n[Type]\nLanguage=en\nProgram=NimbrelFishEyeTest\n");
    QCoreApplication::setOrganizationName("NimbrelFishEyeTest");
    QCoreApplication::setApplicationName("NimbrelFishEyeTest");

    m_window.reset(new Brisvane(nullptr, TestCollaborators()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(Page()->url(), m_page->url(), kLoadTimeoutMs);
    QVERIFY(WaitForJavaScript(Page()->page(), "window.channelReady === true", kLoadTimeoutMs));
    A::m_strZylToken(*m_window) = "cloud-token";
    QCOMPARE(Fluxar::sim::DeviceCount(), 2);
    m_players = Fluxar::sim::LivePlayers();
}

void TestFishEyeHeatMap::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject TestFishEyeHeatMap::Ask(const QString &method, const QJsonObject &params, const QString &answer, qint64 *ms)
{
    QWebEnginePage *page = Page()->page();
    const int from = EvaluateJavaScript(page, "window.notified.length").toInt();
    const QJsonObject call { { "method", method }, { "id", 7 }, { "async", false }, { "params", params } };
    QElapsedTimer clock;
    clock.start();
    // The call text as a string literal of the page's script.
    const QString literal
        = QString::fromUtf8(QJsonDocument(QJsonArray { Compact(call) }).toJson(QJsonDocument::Compact));
    EvaluateJavaScript(page, QStringLiteral("window.rpc(%1[0])").arg(literal));
    const QString find
        = QStringLiteral("window.notified.slice(%1).find(t => JSON.parse(t).method === '%2')").arg(from).arg(answer);
    if (!WaitForJavaScript(page, find + " !== undefined", kAnswerTimeoutMs))
        return QJsonObject();
    if (ms)
        *ms = clock.elapsed();
    return QJsonDocument::fromJson(EvaluateJavaScript(page, find).toString().toUtf8())
        .object()
        .value("params")
        .toObject();
}

void TestFishEyeHeatMap::basePictureIsTakenFromTheStreamThenComposedOver()
{
    const QJsonObject check { { "channelId", 0 }, { "channelName", "Hall" }, { "token", "page-token" },
        { "deviceID", "FISH1" }, { "isOnline", true } };
    // No base picture yet: the hidden player's picture, 3 s after the stream's notice.
    qint64 ms = 0;
    QJsonObject reply = Ask("CheckBaseImage", check, "CheckBaseImage", &ms);
    QCOMPARE(reply,
        (QJsonObject { { "channelId", 0 }, { "hasBaseBmp", true }, { "token", "page-token" }, { "deviceID", "FISH1" },
            { "snapShot", true }, { "isOnline", true } }));
    QVERIFY2(ms >= 3000, qPrintable(QString::number(ms)));
    QCOMPARE(FolderFiles(), QStringList { "FISH1-0.bmp" });
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, bits = 0;
    QVERIFY(CBmp::ReadBmp((Folder() + "/FISH1-0.bmp").toLocal8Bit().constData(), pixels, width, height, bits));
    QCOMPARE(QSize(width, height), QSize(kClipWidth, kClipHeight));
    QTRY_COMPARE(Fluxar::sim::LivePlayers(), m_players); // the hidden player went with its request

    // Now there is one: answered at once, no stream (whose picture comes three seconds in).
    reply = Ask("CheckBaseImage", check, "CheckBaseImage", &ms);
    QCOMPARE(reply.value("snapShot").toBool(true), false);
    QCOMPARE(reply.value("hasBaseBmp").toBool(), true);
    QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));

    // The grid drawn over it comes back as a JPEG of the picture's size; only the base stays.
    QByteArray grid;
    for (int i = 0; i < 12; ++i)
        grid.append(char(i * 20));
    reply = Ask("ComposedImage", Grid("FISH1", grid, 4, 3), "ReplyComposedImage");
    QCOMPARE(reply.value("isSuccess").toBool(), true);
    QCOMPARE(reply.value("hasBaseMap").toBool(), true);
    QCOMPARE(reply.value("date").toString(), QString("2026-12-17"));
    const QByteArray jpeg = QByteArray::fromBase64(reply.value("imgData").toString().toLatin1());
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    QCOMPARE(QImage::fromData(jpeg, "JPG").size(), QSize(kClipWidth, kClipHeight));
    QCOMPARE(FolderFiles(), QStringList { "FISH1-0.bmp" });
    QTRY_COMPARE(Fluxar::sim::LivePlayers(), m_players);
}

void TestFishEyeHeatMap::badRequestsGetTheFailureFormAndTouchNoFile_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    const QByteArray grid(12, '\x40');
    QTest::newRow("check, device climbing out")
        << "CheckBaseImage" << QJsonObject { { "channelId", 0 }, { "deviceID", "../FISH1" }, { "isOnline", true } };
    QTest::newRow("compose, device climbing out") << "ComposedImage" << Grid("../FISH1", grid, 4, 3);
    QTest::newRow("compose, device with a separator") << "ComposedImage" << Grid("a/FISH1", grid, 4, 3);
    QJsonObject notBase64 = Grid("FISH1", grid, 4, 3);
    notBase64["imgData"] = "@@not base64@@";
    QTest::newRow("compose, grid not Base64") << "ComposedImage" << notBase64;
    QTest::newRow("compose, width 0") << "ComposedImage" << Grid("FISH1", grid, 0, 3);
    QTest::newRow("compose, negative height") << "ComposedImage" << Grid("FISH1", grid, 4, -3);
    QTest::newRow("compose, grid shorter than width x height") << "ComposedImage" << Grid("FISH1", grid, 4, 4);
    // 65536 x 65536 is 0 in 32 bits: the grid would pass a check made as int.
    QTest::newRow("compose, sizes wrapping in 32 bits") << "ComposedImage" << Grid("FISH1", grid, 65536, 65536);
    QJsonObject noLength = Grid("FISH1", grid, 4, 3);
    noLength["orgDataLength"] = 0;
    QTest::newRow("compose, declared length 0") << "ComposedImage" << noLength;
}

void TestFishEyeHeatMap::badRequestsGetTheFailureFormAndTouchNoFile()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFile outside(QCoreApplication::applicationDirPath() + "/FISH1-0.bmp");
    QVERIFY(!outside.exists());
    const QStringList before = FolderFiles();
    const QJsonObject reply = Ask(method, params, "ReplyComposedImage");
    QJsonObject failure = kFailure;
    failure["date"] = params.value("date").toString(); // "CheckBaseImage" has no date
    QVERIFY2(reply == failure, qPrintable(Compact(reply)));
    QCOMPARE(FolderFiles(), before);
    QVERIFY(!outside.exists());
    QTRY_COMPARE(Fluxar::sim::LivePlayers(), m_players);
}

void TestFishEyeHeatMap::silentStreamIsGivenUpAfterTwentySeconds()
{
    // The source opens only after the give-up time: the stream reports nothing meanwhile.
    Fluxar::sim::Outcome silent;
    silent.delayMs = 60000;
    Fluxar::sim::ScriptOutcome("FISH2", 0, silent);
    qint64 ms = 0;
    const QJsonObject reply = Ask("CheckBaseImage",
        QJsonObject { { "channelId", 0 }, { "token", "page-token" }, { "deviceID", "FISH2" }, { "isOnline", true } },
        "CheckBaseImage", &ms);
    QCOMPARE(reply.value("hasBaseBmp").toBool(true), false);
    QCOMPARE(reply.value("snapShot").toBool(), true);
    QVERIFY2(ms >= 19000, qPrintable(QString::number(ms))); // a coarse timer may fire up to 5 % early
    QVERIFY(!QFileInfo::exists(Folder() + "/FISH2-0.bmp"));
    QTRY_COMPARE(Fluxar::sim::LivePlayers(), m_players);
}

NIMBREL_PROGRAM_COPY_TEST_MAIN(TestFishEyeHeatMap)
#include "test_fisheye_heatmap.moc"
