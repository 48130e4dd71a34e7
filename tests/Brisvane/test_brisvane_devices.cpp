// Through the real main window and a scripted page: a device batch of time settings in two
// pages and one of encoding, the device's web page in the system browser, a clip played from a
// loopback server, and the intercom program kept for a login with the intercom route.

#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "ToastTexts.h"
#include "XPointer.h"
#include "XStacking.h"

#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "ClientStartup.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "Fluxar/Sim.h"
#include "PublicManager/QCommonDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayBar.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayWnd.h"
#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"
#include "UICommonModule/QCommonVideoPlayDlg/VideoPlayDlgSlider.h"
#include "Zentor/Sim.h"
#include "platform/Processes.h"
#include "vbl/Sim.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

using A = BrisvaneTestAccess;
using Reply = LoopbackHttpServer::Reply;

namespace {

QJsonObject Device(const char *id, const char *name, const char *password, int online)
{
    return QJsonObject { { "deviceId", id }, { "deviceName", name }, { "userName", "admin" }, { "password", password },
        { "isOnline", online } };
}

int Calls(const char *call, const std::string &args = std::string())
{
    int count = 0;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal())
        count += entry.call == call && (args.empty() || entry.args.rfind(args, 0) == 0) ? 1 : 0;
    return count;
}

qint64 RecordedIntercomId()
{
    return QSettings("./Config.ini", QSettings::IniFormat).value("Calvoro/ProcessId", -1).toLongLong();
}

} // namespace

class TestBrisvaneDevices : public QObject
{
    Q_OBJECT
public slots:
    void OpenUrl(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeBatchInTwoPages();
    void encodeBatchSetsOnlyTheEncoding();
    void badBatchPages();
    void deviceWebPage();
    void clipFromTheNetwork();
    void clipArrowsLieOverThePlayer();
    void intercomProgramFollowsTheSession();

private:
    Brisvane &W() { return *m_window; }
    int Mark() { return EvaluateJavaScript(A::m_pBrowser(W())->page(), "window.notified.length").toInt(); }
    void Rpc(const QString &method, const QJsonObject &params)
    {
        pagewindow::Rpc(W(), pagewindow::Call(method, params));
    }
    QList<QJsonObject> WaitNotices(int mark, const QString &method, int count = 1, int timeoutMs = 20000);
    QByteArray Fetch(const QUrl &url);
    struct SolidClip
    {
        const char *name;
        const char *colour;
        double seconds;
    };
    // Makes the 320 x 180 clips and serves each as /clips/<name>; false when one could not be made.
    bool ServeClips(LoopbackHttpServer &server, std::initializer_list<SolidClip> clips);
    static Zentor::sim::PlayerState State(QComVideoPlayDlg *dialog)
    {
        return Zentor::sim::State(*dialog->PlayWindow()->Player());
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    QList<QUrl> m_opened;
    QByteArray m_previousTmp;
};

void TestBrisvaneDevices::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    // The local socket of the intercom program lives in the temporary folder: this test's own.
    m_previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_folder->path()));
    m_clips.reset(new fluxartest::ClipFolder);
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"NVR1","user":"admin","password":"nvr-pass","port":40001,"channels":[{"channel":1}]},
        {"deviceId":"NVR2","user":"admin","password":"nvr-pass","port":40002,"channels":[{"channel":1}]},
        {"deviceId":"CAM3","user":"admin","password":"cam-pass","port":40003,"channels":[{"channel":1}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelDevicesTest");
    QDesktopServices::setUrlHandler("http", this, "OpenUrl");
    // The clip player's native windows as the program makes them.
    ClientStartup::KeepNativeWindowSiblingsPlain();
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    vbl::sim::ClearJournal();
}

void TestBrisvaneDevices::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDesktopServices::unsetUrlHandler("http");
    DeleteToastWidgets();
    qputenv("TMPDIR", m_previousTmp);
}

QList<QJsonObject> TestBrisvaneDevices::WaitNotices(int mark, const QString &method, int count, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QList<QJsonObject> notices;
    while ((notices = pagewindow::Notices(W(), mark, method)).size() < count && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    return notices;
}

bool TestBrisvaneDevices::ServeClips(LoopbackHttpServer &server, std::initializer_list<SolidClip> clips)
{
    for (const SolidClip &made : clips) {
        QFile clip(QString::fromStdString(m_clips->File(made.name)));
        if (!m_clips->SolidClip(made.name, made.colour, made.seconds, 320, 180) || !clip.open(QIODevice::ReadOnly))
            return false;
        server.route(QStringLiteral("/clips/") + made.name, Reply(200, clip.readAll()));
    }
    return true;
}

QByteArray TestBrisvaneDevices::Fetch(const QUrl &url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QElapsedTimer waited;
    waited.start();
    while (!reply->isFinished() && waited.elapsed() < 10000)
        QTest::qWait(20);
    return reply->readAll();
}

// "SetDevNTPInfo" in two pages: the device of the map with its password is set, a wrong
// password and an offline device fail into the failure file, and the dialog goes 500 ms after
// the summary.
void TestBrisvaneDevices::timeBatchInTwoPages()
{
    VogGUI::sim::ClearNotifications();
    const QJsonObject remote { { "enable", true }, { "updatePeriod", 60 } };
    QJsonObject page { { "total", 2 }, { "enable", true }, { "address", "ntp.e2e.example" }, { "port", 123 },
        { "tolerance", 5 }, { "updatePeriod", 15 }, { "remoteDeviceTime", remote } };
    page["curIndex"] = 1;
    page["devArray"] = QJsonArray { Device("NVR1", "Front NVR", "nvr-pass", 1) };
    Rpc("SetDevNTPInfo", page);
    page["curIndex"] = 2;
    page["devArray"]
        = QJsonArray { Device("NVR2", "Back NVR", "wrong-pass", 1), Device("OFF1", "Stock camera", "x", 0) };
    Rpc("SetDevNTPInfo", page);

    QTRY_VERIFY(A::m_pDeviceConfigure(W()) && A::m_pDeviceConfigure(W())->ProgressDialog());
    CDeviceConfigure *configure = A::m_pDeviceConfigure(W());
    QPointer<QCommonDlg> dialog = configure->ProgressDialog();
    QCOMPARE(dialog->Title(), QString("Set DevTiming"));
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(configure->FinishedCount(), 3, 30000);
    QElapsedTimer summary;
    summary.start();
    QCOMPARE(configure->FailedCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 3000);
    QVERIFY2(summary.elapsed() >= 400, qPrintable(QString::number(summary.elapsed())));

    QCOMPARE(QString::fromStdString(Fluxar::sim::StoredDeviceSettings("NVR1").ntpAddress), QString("ntp.e2e.example"));
    QVERIFY(Fluxar::sim::StoredDeviceSettings("NVR1").timeSyncEnable);
    const QString path = configure->FailLogPath();
    QVERIFY2(QRegularExpression("/log/DevTiming failed item \\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$")
                 .match(path)
                 .hasMatch(),
        qPrintable(path));
    QVERIFY(path.startsWith(m_folder->filePath("log/")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    file.remove();
    QCOMPARE(lines,
        (QStringList { "DevName:Stock camera     Error:Device is offline!",
            "DevName:Back NVR     Error:UserName or Password is error!" }));
    QCOMPARE(VogGUI::sim::FileNotifications().size(), 1);
    QCOMPARE(VogGUI::sim::FileNotifications().first().path, path);
}

void TestBrisvaneDevices::encodeBatchSetsOnlyTheEncoding()
{
    vbl::sim::ClearJournal();
    Rpc("SetDevVideoEncodeInfo",
        QJsonObject { { "curIndex", 1 }, { "total", 1 }, { "bitRate", 1024 }, { "compression", 5 },
            { "devArray", QJsonArray { Device("NVR1", "Front NVR", "nvr-pass", 1) } } });
    CDeviceConfigure *configure = A::m_pDeviceConfigure(W());
    QTRY_COMPARE_WITH_TIMEOUT(configure->FinishedCount(), 1, 20000);
    QCOMPARE(configure->FailedCount(), 0);
    QCOMPARE(Calls("Fluxar::DeviceControl::SetEncodeInfo", "NVR1, 5, 1024"), 1);
    QCOMPARE(Calls("Fluxar::DeviceControl::SetNTPInfo"), 0);
    QCOMPARE(Calls("Fluxar::DeviceControl::SetRemoteDeviceTimeSync"), 0);
    QCOMPARE(Fluxar::sim::StoredDeviceSettings("NVR1").bitRate, 1024);
    QTRY_VERIFY(!configure->ProgressDialog());
    QCOMPARE(ToastTexts().last(), QString("Success to set video stream"));
}

// Pages that make no sense start nothing and take no device without a serial.
void TestBrisvaneDevices::badBatchPages()
{
    CDeviceConfigure *configure = A::m_pDeviceConfigure(W());
    Rpc("SetDevNTPInfo", QJsonObject { { "curIndex", 1 }, { "total", 2 }, { "devArray", "NVR1" } });
    Rpc("SetDevNTPInfo",
        QJsonObject { { "curIndex", 3 }, { "total", 2 },
            { "devArray",
                QJsonArray { QJsonObject { { "deviceId", "" } }, QJsonObject { { "deviceId", "NVR2" } }, 7 } } });
    Rpc("SetDevVideoEncodeInfo", QJsonObject { { "curIndex", "1" } });
    // The calls reach the window in order, each in a turn of the event loop of its own.
    QTRY_COMPARE(configure->Devices().keys(), QStringList { "NVR2" });
    QTest::qWait(300);
    QVERIFY(!configure->ProgressDialog());
    QCOMPARE(configure->Devices().keys(), QStringList { "NVR2" });
    QCOMPARE(configure->Devices().value("NVR2").isOnline, 0);
    QVERIFY(W().isVisible());
}

// The waits run on coarse timers, which may fire up to 5% early.
// "OpenDeviceWeb": the page hears {"state": 1} after 1000 ms for a device registered already and
// 5000 ms for a new one; the system browser gets the tunnel's address, which serves the page. Where
// no browser takes it, the page hears {"state": 0} and the user is told.
void TestBrisvaneDevices::deviceWebPage()
{
    struct Case
    {
        const char *device;
        int atLeastMs;
        int atMostMs;
    };
    for (const Case &c : { Case { "NVR1", 1000, 4500 }, Case { "CAM3", 5000, 12000 } }) {
        const int mark = Mark();
        const int opened = m_opened.size();
        QElapsedTimer waited;
        waited.start();
        Rpc("OpenDeviceWeb", QJsonObject { { "deviceId", c.device } });
        const QList<QJsonObject> notices = WaitNotices(mark, "WebP2pState", 1, 20000);
        const qint64 elapsed = waited.elapsed();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().value("params").toObject(), (QJsonObject { { "state", 1 } }));
        QVERIFY2(elapsed >= c.atLeastMs * 95 / 100 && elapsed <= c.atMostMs, qPrintable(QString::number(elapsed)));
        QTRY_COMPARE(m_opened.size(), opened + 1);
        QCOMPARE(m_opened.last().toString(),
            QStringLiteral("http://127.0.0.1:%1").arg(A::m_pFluxar(W())->GetDevWebP2pPort(c.device).port));
    }
    // A desktop where no browser takes the address: the page and the user hear that it did not open.
    const int mark = Mark();
    VogGUI::sim::ClearNotifications();
    QDesktopServices::setUrlHandler("http", this, "noSuchSlot");
    Rpc("OpenDeviceWeb", QJsonObject { { "deviceId", "NVR1" } });
    const QList<QJsonObject> refused = WaitNotices(mark, "WebP2pState", 1, 20000);
    QDesktopServices::setUrlHandler("http", this, "OpenUrl");
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().value("params").toObject(), (QJsonObject { { "state", 0 } }));
    QCOMPARE(ToastTexts(), QStringList { "Failed to open device configuration page in the browser!" });

    // The first device's page shows the time settings of the batch.
    const QByteArray page
        = Fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(A::m_pFluxar(W())->GetDevWebP2pPort("NVR1").port)));
    QVERIFY2(page.contains("ntp.e2e.example"), page.constData());
}

// "OpenVideoUrl" with a list of three clips on a loopback server: the first downloads and plays,
// a click on the slider seeks, after the end it rests paused at the start, and the arrows step
// through the list up to its ends.
void TestBrisvaneDevices::clipFromTheNetwork()
{
    LoopbackHttpServer server;
    QVERIFY(ServeClips(server, { { "a.mp4", "navy", 3.0 }, { "b.mp4", "olive", 2.0 } }));
    VogGUI::sim::ClearNotifications();
    const QString a = server.url("/clips/a.mp4?expires=1"), b = server.url("/clips/b.mp4");
    Rpc("OpenVideoUrl", QJsonObject { { "url", a }, { "urlList", QJsonArray { a, b, b } } });
    QTRY_COMPARE(W().findChildren<QComVideoPlayDlg *>().size(), 1);
    QComVideoPlayDlg *dialog = W().findChildren<QComVideoPlayDlg *>().first();
    QCOMPARE(dialog->Title(), QString("Video Play"));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->NextButton()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(State(dialog).framesDrawn > 0, 20000);
    QCOMPARE(server.requests().first().path, QByteArray("/clips/a.mp4"));
    QCOMPARE(server.requests().first().query, QByteArray("expires=1"));
    QVERIFY(QFile::exists(dialog->PlayWindow()->CurrentFile()));

    // Paused, a click at two thirds of the slider shows the picture there.
    QComVideoPlayBar *bar = dialog->PlayBar();
    auto *play = bar->findChild<QPushButton *>("btnPlay");
    QTRY_COMPARE(bar->findChild<QLabel *>("labDuration")->text(), QString("00:00:03"));
    play->click();
    QTRY_VERIFY(State(dialog).paused);
    auto *slider = bar->findChild<VideoPlayDlgSlider *>("progressBar");
    const QPoint at(slider->width() * 2 / 3, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(State(dialog).positionMs >= 1900, 5000);
    QTRY_COMPARE(bar->findChild<QLabel *>("labPosition")->text(), QString("00:00:02"));

    // Played on to the end: back at the start and paused, the bar offering play.
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(State(dialog).atEnd || State(dialog).positionMs < 1000, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(State(dialog).paused && State(dialog).positionMs < 500, 8000);
    QCOMPARE(play->property("playStatus").toString(), QString("pause"));
    const std::int64_t rest = State(dialog).positionMs;
    QTest::qWait(500);
    QCOMPARE(State(dialog).positionMs, rest);

    // The list: nothing before the first, then the second and third, then nothing more.
    dialog->PreviousButton()->click();
    QCOMPARE(ToastTexts().last(), QString("no pre video"));
    dialog->NextButton()->click();
    QTRY_COMPARE(dialog->PlayWindow()->ListIndex(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(State(dialog).file == QFile::encodeName(dialog->PlayWindow()->CurrentFile()).toStdString()
            && State(dialog).framesDrawn > 0,
        20000);
    dialog->NextButton()->click();
    QTRY_COMPARE(dialog->PlayWindow()->ListIndex(), 2);
    dialog->NextButton()->click();
    QCOMPARE(ToastTexts().last(), QString("no next video"));
    QCOMPARE(server.requestCount(), 2); // the third entry came from the cache

    // Closing the dialog ends the clip.
    dialog->close();
    QVERIFY(!State(dialog).playing);
}

// The clip player's arrows lie at its sides over the picture: on the screen, as the X server has
// it, each lies within the dialog and is what shows there while a clip plays (the picture's own
// window is made when the first clip starts), also once the dialog has moved; a click on "next"
// plays the next clip, and the arrows stay over its picture.
void TestBrisvaneDevices::clipArrowsLieOverThePlayer()
{
    LoopbackHttpServer server;
    QVERIFY(ServeClips(server, { { "first.mp4", "navy", 4.0 }, { "second.mp4", "olive", 4.0 } }));
    const QString a = server.url("/clips/first.mp4"), b = server.url("/clips/second.mp4");
    Rpc("OpenVideoUrl", QJsonObject { { "url", a }, { "urlList", QJsonArray { a, b } } });
    QComVideoPlayDlg *dialog = nullptr;
    QTRY_VERIFY((dialog = W().findChild<QComVideoPlayDlg *>()) && dialog->NetUrlList() == QStringList({ a, b }));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto playing = [&](int index) {
        return dialog->PlayWindow()->ListIndex() == index
            && State(dialog).file == QFile::encodeName(dialog->PlayWindow()->CurrentFile()).toStdString()
            && State(dialog).framesDrawn > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(playing(0), 20000);

    QWidget *arrows[] = { dialog->PreviousButton(), dialog->NextButton() };
    // Under the window manager the test has an X server of its own and what shows on the whole
    // screen counts; on the display other tests share, their windows come and go over the dialog,
    // and what counts is what the dialog's own window shows.
    const bool ownScreen = XWindowManagerRuns();
    const quint32 within = ownScreen ? 0 : quint32(dialog->internalWinId());
    auto text = [](const QRect &r) {
        return r.isEmpty() ? QStringLiteral("off screen")
                           : QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    auto seen = [&] {
        QString arrowsSeen;
        for (QWidget *arrow : arrows) {
            const QRect at = XScreenRect(arrow);
            arrowsSeen += QStringLiteral(", arrow %1 showing window %2 for its own %3")
                              .arg(text(at))
                              .arg(at.isEmpty() ? 0 : XWindowAt(at.center(), within), 0, 16)
                              .arg(arrow->internalWinId(), 0, 16);
        }
        QWidget *surface = dialog->PlayWindow()->Surface();
        return QStringLiteral("dialog %1, picture %2 in window %3")
                   .arg(text(XScreenRect(dialog)), text(XScreenRect(surface)))
                   .arg(surface->internalWinId(), 0, 16)
            + arrowsSeen;
    };
    auto over = [&] {
        const QRect area = XScreenRect(dialog);
        for (QWidget *arrow : arrows) {
            const QRect at = XScreenRect(arrow);
            if (at.isEmpty() || !area.contains(at) || XWindowAt(at.center(), within) != arrow->internalWinId())
                return false;
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(over(), qPrintable(seen()), 10000);
    const QRect before = XScreenRect(dialog);
    dialog->move(dialog->pos() + QPoint(40, 30));
    QTRY_VERIFY2_WITH_TIMEOUT(XScreenRect(dialog).topLeft() != before.topLeft() && over(), qPrintable(seen()), 10000);

    // On a screen of its own the click goes through the server at the arrow's place, to whatever
    // window shows there; on the shared one the arrow itself takes it, what shows at its place in
    // the dialog checked above.
    if (ownScreen)
        QVERIFY(XClickAt(XScreenRect(dialog->NextButton()).center()));
    else
        QTest::mouseClick(dialog->NextButton(), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(playing(1), qPrintable(seen()), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(over(), qPrintable(seen()), 10000);
    dialog->hide();
}

// A login with the intercom route starts the intercom program and hands it the login on its
// input; killed, it comes back with Calvoro/ProcessId -1 in between; logout tells it; exit ends
// it and leaves -1.
void TestBrisvaneDevices::intercomProgramFollowsTheSession()
{
    const QJsonObject login { { "userName", "alice" }, { "token", "platform-token-e2e" },
        { "zylToken", "cloud-token-e2e" }, { "phone", "13800000000" }, { "accountType", 4 }, { "serviceTime", 365 },
        { "companyId", 1001 }, { "id", 20001 }, { "salt", "e2e-salt" },
        { "menuList",
            QJsonArray {
                QJsonObject { { "menuName", "Calls" }, { "menuPath", "/community/#/client/callRecord" } } } } };
    Rpc("NotifyLoginSucc", login);
    QTRY_VERIFY(W().findChild<CalvoroPrcoessManagerObj *>());
    CalvoroPrcoessManagerObj *intercom = W().findChild<CalvoroPrcoessManagerObj *>();
    QTRY_VERIFY_WITH_TIMEOUT(intercom->HasConnection(), 15000);
    const qint64 pid = intercom->StartedProcessId();
    QTRY_COMPARE(RecordedIntercomId(), pid);
    const QByteArray digest
        = QCryptographicHash::hash("platform-token-e2e cloud-token-e2e 13800000000", QCryptographicHash::Sha256)
              .toHex()
              .left(16);
    const QByteArray log = m_folder->readFile("log/Calvoro.log");
    QVERIFY(log.contains("started with 0 arguments"));
    QVERIFY(log.contains("login from standard input: 3 fields, " + digest));
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QVERIFY(!commandLine.readAll().contains("token"));

    QVERIFY(platform::EndProcess(pid, "Calvoro"));
    QTRY_COMPARE(RecordedIntercomId(), qint64(-1));
    QTRY_VERIFY_WITH_TIMEOUT(RecordedIntercomId() > 0 && RecordedIntercomId() != pid, 10000);
    const qint64 restarted = RecordedIntercomId();
    QTRY_VERIFY_WITH_TIMEOUT(m_folder->readFile("log/Calvoro.log").count("connected to Calvoro") >= 2, 10000);

    Rpc("NotifyLoginOut", QJsonObject());
    QTRY_VERIFY_WITH_TIMEOUT(m_folder->readFile("log/Calvoro.log").contains("received logout"), 10000);
    QVERIFY(platform::IsProcessRunning(restarted, "Calvoro"));

    m_window.reset();
    QCOMPARE(RecordedIntercomId(), qint64(-1));
    QVERIFY(!platform::IsProcessRunning(restarted, "Calvoro"));
}

QTEST_MAIN(TestBrisvaneDevices)
#include "test_brisvane_devices.moc"
