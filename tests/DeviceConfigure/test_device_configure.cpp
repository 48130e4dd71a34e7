// Batches of device settings against the simulated devices of the media library stand-in: each
// device's login and settings over its tunnel, the failures with their texts in the failure file,
// the progress dialog and its close, answers of an earlier batch, devices that never answer, and
// the device's web page.

#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "CommonModule/LoginSession.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DeviceConfigure/QSetDevTimingProgressDlg.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "PublicManager/QCommonDlg.h"
#include "vbl/Sim.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QtTest>

#include <memory>

namespace {

const char kMap[] = R"({"devices":[
 {"deviceId":"NVR1","user":"admin","password":"nvr-pass","port":40001,"channels":[{"channel":1}]},
 {"deviceId":"NVR2","user":"admin","password":"nvr-pass","port":40002,"channels":[{"channel":1}]},
 {"deviceId":"CAM3","user":"admin","password":"cam-pass","port":40003,"channels":[{"channel":1}]}]})";

DeviceConfigItem Device(const QString &id, const QString &password, int online = 1)
{
    DeviceConfigItem device;
    device.deviceId = id;
    device.deviceName = "name-" + id;
    device.userName = "admin";
    device.password = password;
    device.isOnline = online;
    return device;
}

int Calls(const char *call, const std::string &args = std::string())
{
    int count = 0;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal())
        count += entry.call == call && (args.empty() || entry.args.rfind(args, 0) == 0) ? 1 : 0;
    return count;
}

} // namespace

class TestDeviceConfigure : public QObject
{
    Q_OBJECT
public slots:
    void OpenUrl(const QUrl &url) { m_opened << url; }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    Fluxar::IFluxar *m_library = nullptr;
    QList<QUrl> m_opened;

    DeviceConfigTiming Timing() const
    {
        DeviceConfigTiming timing;
        timing.newDeviceDelayMs = 60;
        timing.knownDeviceDelayMs = 10;
        timing.noAnswerMs = 1500;
        timing.closeDelayMs = 150;
        timing.failLogFolder = m_folder->filePath("log");
        return timing;
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        m_folder->writeFile("Devices.json", kMap);
        QDesktopServices::setUrlHandler("http", this, "OpenUrl");
    }
    void init()
    {
        Fluxar::sim::Reset();
        Fluxar::sim::SetTunnelDelay(20);
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_folder->filePath("Devices.json").toUtf8().constData());
        m_library->InitApi("h", 1, "", false);
        LoginSession::Instance()->SetZylToken("cloud-token");
        CDeviceConfigure::ClearKnownDevices();
        VogGUI::sim::ClearNotifications();
        vbl::sim::ClearJournal();
        m_opened.clear();
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("http");
        Fluxar::sim::Reset();
        DeleteToastWidgets();
    }

    void loginRefusals_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1") << -1 << "UserName or Password is error!";
        QTest::newRow("-3") << -3 << "Login timeout!";
        QTest::newRow("-7") << -7 << "The system is busy and the resources are insufficient!";
        QTest::newRow("-12") << -12 << "The device does not insert the U shield or the U shield information is wrong!";
        QTest::newRow("-18") << -18 << "Device account is not initialized, unable to login!";
        QTest::newRow("-21") << -21 << "The device password is out of validity!";
        QTest::newRow("0") << 0 << "UnKnow Msg!";
        QTest::newRow("-2") << -2 << "UnKnow Msg!";
        QTest::newRow("-15") << -15 << "UnKnow Msg!";
        QTest::newRow("-22") << -22 << "UnKnow Msg!";
    }
    void loginRefusals()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(CDeviceConfigure::LoginErrorText(result), text);
    }

    // One time batch with every kind of outcome: a device set, a refused login, an offline
    // device, one that never answers, and one whose NTP call is refused (no time-sync call
    // follows, it is logged out).
    void timeBatchWithItsFailures()
    {
        CDeviceConfigure configure(nullptr, nullptr, Timing());
        configure.SetMediaLibrary(m_library);
        configure.ClearDevices();
        configure.SetFailLogName("DevTiming failed item 2023-03-01_10-20-30");
        configure.AddDevice(Device("NVR1", "nvr-pass"));
        configure.AddDevice(Device("NVR2", "wrong"));
        configure.AddDevice(Device("CAM3", "cam-pass"));
        configure.AddDevice(Device("OFF9", "x", 0));
        configure.AddDevice(Device("MUTE", "x"));
        DeviceNtpParam ntp;
        ntp.enable = true;
        ntp.address = "ntp.shop.example";
        ntp.port = 123;
        ntp.updatePeriod = 30;
        for (const char *id : { "NVR1", "NVR2", "CAM3", "OFF9", "MUTE" }) {
            configure.SetDevNtpInfo(id, ntp);
            configure.SetDevTimeSync(id, true, 720);
        }
        Fluxar::sim::SilenceDevice("MUTE");
        Fluxar::sim::ScriptSettingFailure("CAM3", "SetNTPInfo", 17);
        configure.ShowProgressDlg(nullptr, "Set DevTiming");
        QPointer<QCommonDlg> dialog = configure.ProgressDialog();
        QSetDevTimingProgressDlg *progress = configure.ProgressWidget();
        configure.StartBatch("cloud-token", 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Title(), QString("Set DevTiming"));
        // The offline device fails at once.
        QCOMPARE(configure.FinishedCount(), 1);
        QCOMPARE(progress->Text(), QString("Seting devtiming Failed nums:1"));

        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 4, 5000);
        QCOMPARE(progress->CountText(), QString("4/5"));
        QVERIFY(dialog); // the silent device holds the batch until its time is up
        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 5, 5000);
        QCOMPARE(configure.FailedCount(), 4);
        QCOMPARE(progress->Text(), QString("Seted devtiming Failed nums:4"));

        const Fluxar::sim::DeviceSettings set = Fluxar::sim::StoredDeviceSettings("NVR1");
        QCOMPARE(QString::fromStdString(set.ntpAddress), QString("ntp.shop.example"));
        QCOMPARE(set.ntpUpdatePeriod, 30);
        QVERIFY(set.timeSyncEnable);
        QCOMPARE(set.timeSyncUpdatePeriod, 720);
        QCOMPARE(Calls("Fluxar::DeviceControl::SetRemoteDeviceTimeSync", "CAM3"), 0);
        QCOMPARE(Calls("Fluxar::DeviceControl::LoginOut", "CAM3"), 1);
        QCOMPARE(Calls("Fluxar::DeviceControl::SetEncodeInfo"), 0);
        QCOMPARE(Fluxar::sim::LoggedInDevices(), 0);

        const QString path = m_folder->filePath("log/DevTiming failed item 2023-03-01_10-20-30");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first(), QString("DevName:name-OFF9     Error:Device is offline!"));
        QVERIFY(lines.contains("DevName:name-NVR2     Error:UserName or Password is error!"));
        QVERIFY(lines.contains("DevName:name-CAM3     Error:Failed to set ntp info, errorcode = 17"));
        QCOMPARE(lines.last(), QString("DevName:name-MUTE     Error:Don't get P2p port!"));
        const QList<VogGUI::sim::FileNotice> files = VogGUI::sim::FileNotifications();
        QCOMPARE(files.size(), 1);
        // The summary names the failure file, which lists the devices and why.
        QCOMPARE(files.first().text, QString("Failed to set devtiming, DevTiming failed item 2023-03-01_10-20-30"));
        QCOMPARE(files.first().path, path);
        // The dialog goes shortly after the summary.
        QTRY_VERIFY(!dialog);
        QVERIFY(!configure.ProgressWidget());

        // No password reached the log or the library's journal.
        for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal())
            QVERIFY2(entry.args.find("nvr-pass") == std::string::npos, entry.ToString().c_str());
    }

    // The bar shows how far the batch got with the skin's colours, up to a full bar when the
    // last device has answered.
    void progressBarFillsWithTheBatch()
    {
        QFile skin(QStringLiteral(NIMBREL_SKIN_DIR "/NimbrelBase/QSetDevTimingProgressDlg.qss"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        QSetDevTimingProgressDlg progress;
        progress.setStyleSheet(QString::fromUtf8(skin.readAll()));
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        QProgressBar *bar = progress.findChild<QProgressBar *>();
        QVERIFY(bar);
        const QColor chunk(0x2b, 0x58, 0xf9);
        const QColor groove(0xe4, 0xe7, 0xee);
        const auto colourAt = [&](double share) {
            const QImage picture = progress.grab().toImage();
            const QPoint at = bar->mapTo(&progress, QPoint(int(bar->width() * share), bar->height() / 2));
            return QColor(picture.pixel(at * picture.devicePixelRatio()));
        };
        progress.SetRange(0, 3);
        QCOMPARE(colourAt(0.5), groove);
        for (int done = 1; done <= 3; ++done) {
            progress.SetValue(done);
            QCOMPARE(progress.CountText(), QStringLiteral("%1/3").arg(done));
            // Left of the filled share the chunk's colour, right of it the groove's.
            QCOMPARE(colourAt(done / 3.0 - 0.1), chunk);
            if (done < 3)
                QCOMPARE(colourAt(done / 3.0 + 0.1), groove);
        }
        QCOMPARE(colourAt(0.97), chunk);

        // Closing empties the bar for the next batch, but not on the screen: the full bar is the
        // last one drawn.
        struct PaintedValues : QObject
        {
            QList<int> values;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    values << static_cast<QProgressBar *>(watched)->value();
                return false;
            }
        } painted;
        bar->installEventFilter(&painted);
        progress.OnCloseDlg();
        QCoreApplication::processEvents();
        QVERIFY2(painted.values.isEmpty(), qPrintable(QStringLiteral("painted %1").arg(painted.values.value(0))));
        QVERIFY(!progress.isVisible());
        QCOMPARE(progress.Value(), 0);
        QCOMPARE(progress.CountText(), QStringLiteral("0/3"));
    }

    // An encoding batch calls only the encode setting; a new batch drops the answers of the one
    // before; an empty batch closes its dialog at once.
    void encodeBatchesAndEarlierAnswers()
    {
        CDeviceConfigure configure(nullptr, nullptr, Timing());
        configure.SetMediaLibrary(m_library);
        DeviceEncodeParam encode;
        encode.bitRate = 1024;
        encode.compression = 5;
        configure.ClearDevices();
        configure.SetFailLogName("Video stream failed item 1");
        configure.AddDevice(Device("NVR1", "nvr-pass"));
        configure.SetDevEncodeInfo("NVR1", encode);
        configure.StartBatch("cloud-token", 1);
        // Started over before any answer: the first batch's answers count for nothing.
        configure.ClearDevices();
        configure.AddDevice(Device("NVR1", "nvr-pass"));
        configure.ShowProgressDlg(nullptr, "Set video stream");
        QSetDevTimingProgressDlg *progress = configure.ProgressWidget();
        configure.StartBatch("cloud-token", 1);
        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 1, 5000);
        QTest::qWait(400);
        QCOMPARE(configure.FinishedCount(), 1);
        QCOMPARE(configure.FailedCount(), 0);
        QCOMPARE(ToastTexts(), QStringList { "Success to set video stream" });
        QCOMPARE(Fluxar::sim::StoredDeviceSettings("NVR1").bitRate, 1024);
        QCOMPARE(Fluxar::sim::StoredDeviceSettings("NVR1").compression, 5);
        QCOMPARE(Calls("Fluxar::DeviceControl::SetNTPInfo"), 0);
        QCOMPARE(Calls("Fluxar::DeviceControl::SetRemoteDeviceTimeSync"), 0);
        QTRY_VERIFY(!configure.ProgressDialog());
        Q_UNUSED(progress);

        configure.ClearDevices();
        configure.ShowProgressDlg(nullptr, "Set video stream");
        QPointer<QCommonDlg> empty = configure.ProgressDialog();
        configure.StartBatch("cloud-token", 1);
        QCOMPARE(configure.ProgressWidget()->CountText(), QString("0/0"));
        QTRY_VERIFY(!empty);
    }

    // A batch whose first page never came (the table still holds the finished batch's devices)
    // counts from nothing and ends with the last of its own devices, not after its first.
    void aBatchWithoutItsFirstPageCountsItsOwnDevices()
    {
        // The device that never answers is given up well after the checks of the batch it holds
        // open, also when the machine is slow to get to them.
        DeviceConfigTiming timing = Timing();
        timing.noAnswerMs = 5000;
        CDeviceConfigure configure(nullptr, nullptr, timing);
        configure.SetMediaLibrary(m_library);
        DeviceEncodeParam encode;
        encode.bitRate = 512;
        configure.ClearDevices();
        configure.SetFailLogName("Video stream failed item 1");
        configure.AddDevice(Device("NVR1", "nvr-pass"));
        configure.SetDevEncodeInfo("NVR1", encode);
        configure.StartBatch("cloud-token", 1);
        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 1, 5000);
        QCOMPARE(ToastTexts(), QStringList { "Success to set video stream" });
        VogGUI::sim::ClearNotifications();

        // The next batch's last page only: two more devices, one of which never answers.
        for (const char *id : { "NVR2", "MUTE" }) {
            configure.AddDevice(Device(id, "nvr-pass"));
            configure.SetDevEncodeInfo(id, encode);
        }
        Fluxar::sim::SilenceDevice("MUTE");
        configure.ShowProgressDlg(nullptr, "Set video stream");
        QPointer<QCommonDlg> dialog = configure.ProgressDialog();
        configure.StartBatch("cloud-token", 1);
        QCOMPARE(configure.FinishedCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 2, 5000);
        QTest::qWait(300);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(configure.ProgressWidget()->CountText(), QString("2/3"));
        QCOMPARE(ToastTexts(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(configure.FinishedCount(), 3, 15000);
        QCOMPARE(configure.FailedCount(), 1);
        QCOMPARE(VogGUI::sim::FileNotifications().size(), 1);
        QCOMPARE(VogGUI::sim::FileNotifications().first().text,
            QString("Failed to set video stream, Video stream failed item 1"));
        QTRY_VERIFY(!dialog);
    }

    // The failure files go to "log" beside the program, also when the client was started from
    // another folder (the test runs in its own folder, not the program's).
    void failureFilesGoBesideTheProgram()
    {
        QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());
        QCOMPARE(QDir(CDeviceConfigure::DefaultFailLogFolder()).absolutePath(),
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("log"));
    }

    // Without a folder for the failure file every failure still counts, each says the folder
    // could not be made, and the summary says there is no file.
    void noFolderForTheFailureFile()
    {
        DeviceConfigTiming timing = Timing();
        timing.failLogFolder = m_folder->writeFile("blocked", "a file, not a folder") + "/log";
        CDeviceConfigure configure(nullptr, nullptr, timing);
        configure.SetMediaLibrary(m_library);
        configure.ClearDevices();
        configure.SetFailLogName("DevTiming failed item x");
        configure.AddDevice(Device("A", "x", 0));
        configure.AddDevice(Device("B", "x", 0));
        configure.StartBatch("cloud-token", 0);
        QCOMPARE(configure.FailedCount(), 2);
        QCOMPARE(ToastTexts(),
            (QStringList { "Failed to mkdir!", "Failed to mkdir!",
                "Failed to set devtiming, Failed to create failed item file" }));
    }

    // Device names come from the page: one holding a line break, a carriage return, a Unicode line
    // or paragraph separator, a next-line or a tab stays on its own line of the failure file.
    void namesCannotForgeLinesOfTheFailureFile()
    {
        CDeviceConfigure configure(nullptr, nullptr, Timing());
        configure.SetMediaLibrary(m_library);
        configure.ClearDevices();
        configure.SetFailLogName("DevTiming failed item forged");
        const QStringList names { QString("Stock room\nDevName:FORGED-LINE     Error:none"),
            QString("Till\r\nDevName:CR"),
            QString("Back") + QChar(0x2028) + "DevName:LS" + QChar(0x2029) + "DevName:PS",
            QString("Vault") + QChar(0x85) + "DevName:NEL\tTab" };
        for (int i = 0; i < names.size(); ++i) {
            DeviceConfigItem device = Device(QString("OFF%1").arg(i), "x", 0);
            device.deviceName = names.at(i);
            configure.AddDevice(device);
        }
        configure.StartBatch("cloud-token", 0);
        QCOMPARE(configure.FailedCount(), names.size());

        QFile file(m_folder->filePath("log/DevTiming failed item forged"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.count('\n'), names.size());
        QCOMPARE(text.split('\n', Qt::SkipEmptyParts),
            (QStringList { "DevName:Stock room DevName:FORGED-LINE     Error:none     Error:Device is offline!",
                "DevName:Till  DevName:CR     Error:Device is offline!",
                "DevName:Back DevName:LS DevName:PS     Error:Device is offline!",
                "DevName:Vault DevName:NEL Tab     Error:Device is offline!" }));
        for (const QChar c : text)
            QVERIFY2(c == '\n'
                    || (c.category() != QChar::Other_Control && c.category() != QChar::Separator_Line
                        && c.category() != QChar::Separator_Paragraph),
                qPrintable(QString::number(c.unicode(), 16)));
    }

    // The device's web page: the first opening waits the long delay, the next the short one; the
    // browser gets the tunnel's local address, which serves the page. The long delay is what the
    // short one is told from by: long enough that no busy machine makes up the difference.
    void deviceWebPage()
    {
        DeviceConfigTiming timing = Timing();
        timing.newDeviceDelayMs = 1500;
        timing.knownDeviceDelayMs = 100;
        CDeviceConfigure configure(nullptr, nullptr, timing);
        configure.SetMediaLibrary(m_library);

        for (int round = 0; round < 2; ++round) {
            QElapsedTimer waited;
            waited.start();
            configure.OpenDeviceWeb("NVR1", "cloud-token");
            QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), round + 1, 5000);
            const qint64 elapsed = waited.elapsed();
            QVERIFY2(round == 0 ? elapsed >= timing.newDeviceDelayMs : elapsed < timing.newDeviceDelayMs,
                qPrintable(QString::number(elapsed)));
        }
        QCOMPARE(m_opened.last().host(), QString("127.0.0.1"));
        QCOMPARE(m_opened.last().port(), m_library->GetDevWebP2pPort("NVR1").port);
        QNetworkAccessManager network;
        QNetworkReply *page = network.get(QNetworkRequest(m_opened.last()));
        QTRY_VERIFY(page->isFinished());
        QVERIFY(page->readAll().contains("NVR1"));
        delete page;

        // A device out of reach: nothing opens, the toast asks to try again.
        configure.OpenDeviceWeb("GONE", "cloud-token");
        QTRY_COMPARE_WITH_TIMEOUT(ToastTexts().size(), 1, 5000);
        QCOMPARE(ToastTexts().first(),
            QString("Failed to open device configuration page,please try again,especially first try"));
        QCOMPARE(m_opened.size(), 2);

        // After a logout a device is new again.
        CDeviceConfigure::ClearKnownDevices();
        QElapsedTimer waited;
        waited.start();
        configure.OpenDeviceWeb("NVR1", "cloud-token");
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 3, 5000);
        QVERIFY(waited.elapsed() >= timing.newDeviceDelayMs);
    }
};

QTEST_MAIN(TestDeviceConfigure)
#include "test_device_configure.moc"
