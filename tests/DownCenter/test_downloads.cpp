/*
 * Drives the download panel and dialog, the picture water marking, the export task manager, the
 * download centre counters and the device batch tables through Qt Test, with no person at the
 * screen. Loopback servers give the HTTP replies, queued answers stand in for clicks on message
 * boxes, and a lambda replaces the folder chooser. Each test builds its own widgets and services.
 * What the tests share is the temporary folder, made once before the first of them, and the
 * recorded notifications and boxes, which are cleared after each one so that counts start from
 * zero.
 */
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonExportManager/CPicDlg.h"
#include "CommonExportManager/QExportPicDlg.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/QDownloadCenter.h"
#include "DownCenter/SetPicWaterMask.h"
#include "ExportFixtures.h"
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestDownloads : public QObject
{
    Q_OBJECT
private:
    // Created in initTestCase() and kept until the test object is destroyed, so paths taken from
    // it stay usable in every test.
    std::unique_ptr<TempProgramFolder> m_folder;

private slots:
    void initTestCase() { m_folder.reset(new TempProgramFolder()); }

    void cleanupTestCase()
    {
        // The toast service outlives the application object: its toasts must not.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // topLevelWidgets() returns its own list, so deleting a widget here does not disturb
            // the iteration.
            if (widget->objectName() == QLatin1String("VogMessageNotifyToast"))
                delete widget;
        }
    }

    // Qt Test calls this after every test function, also after a failed one. A failing QCOMPARE
    // returns early, so clearing at the end of each test body would be skipped and leave boxes
    // behind for the next test.
    void cleanup()
    {
        VogGUI::sim::ClearNotifications();
        VogGUI::sim::ClearShownBoxes();
    }

    void progressPanelFollowsTheJob()
    {
        QExportPicDlg panel;
        auto *bar = panel.findChild<QProgressBar *>("progressBar");
        auto *value = panel.findChild<QLabel *>("valueLab");
        panel.OnDownloadProgress(40);
        QCOMPARE(bar->value(), 40);
        panel.OnDownloadProgress(250); // outside the bar's range: the text follows, the bar keeps 40
        QCOMPARE(value->text(), QString("250%"));
        QCOMPARE(bar->value(), 40);

        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
        // percentage.
        panel.SetProgressRange(true);
        QCOMPARE(bar->maximum(), 0);
        // Completion has to bring the 0 to 100 range back before setting 100, because the bar
        // ignores values outside its range.
        panel.OnReplyExportPicState();
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 100);
        QCOMPARE(panel.findChild<QPushButton *>("cancelBtn")->text(), QString("Complete"));
        // The panel is never shown, so isVisible() would be false for any child; isHidden() tells
        // whether the button itself was hidden.
        QVERIFY(!panel.findChild<QPushButton *>("openFolderBtn")->isHidden());

        QSignalSpy error(&panel, &QExportPicDlg::sgnErrorCloseDlg);
        panel.OnExportPicFail("timeout");
        QCOMPARE(error.count(), 1);
    }

    void closingAsksOnlyWhileTheJobRuns()
    {
        CPicDlg dialog;
        QSignalSpy stop(&dialog, &CPicDlg::sgnCloseDlg);
        dialog.show();
        // The answer is queued before the call because the question is asked inside
        // OnCloseBtmClicked(). Cancel must leave the dialog open and emit no stop signal.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
        dialog.OnCloseBtmClicked();
        QVERIFY(dialog.isVisible());
        QCOMPARE(stop.count(), 0);
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
        QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QString("are you sure to exit export?"));

        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        dialog.OnCloseBtmClicked();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stop.count(), 1);

        CPicDlg finishedDialog;
        finishedDialog.show();
        finishedDialog.OnFinishDownload();
        finishedDialog.OnCloseBtmClicked(); // "Complete": no question
        QVERIFY(!finishedDialog.isVisible());
        // Still the two boxes of the first dialog: the list is not cleared between the two
        // dialogs, so a question from the finished one would make it 3.
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 2);
    }

    void waterMarkLineRepeatsTheText()
    {
        SetPicWaterMask service;
        service.SetWaterMaskText("ab");
        // Three copies joined by two spaces: 3 x 2 letters plus 2 x 2 spaces, 10 characters.
        QCOMPARE(service.WaterMaskLine(), QString("ab  ab  ab"));
    }

    void waterMarkDrawsOverThePicture()
    {
        // Plain black saved as PNG, which is lossless, so any pixel that is not black afterwards
        // must come from the mark.
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString path = m_folder->filePath("picture.png");
        QVERIFY(picture.save(path));
        QVERIFY(SetPicWaterMask::WaterMarkFile(path, "user 2023-03-01 08:00:00"));
        const QImage marked(path);
        bool drawn = false;
        for (int y = 0; y < marked.height() && !drawn; ++y)
            for (int x = 0; x < marked.width() && !drawn; ++x)
                drawn = marked.pixel(x, y) != QColor(Qt::black).rgb();
        QVERIFY(drawn);
        QVERIFY(!SetPicWaterMask::WaterMarkFile(m_folder->filePath("missing.png"), "x"));

        // Must be the last use of the picture: the call returns a base64 JPEG and deletes the file
        // at path.
        const QString base64 = SetPicWaterMask::WaterMarkForPage(path, "line");
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "JPG").isNull());
        QVERIFY(!QFile::exists(path)); // the temporary picture is removed
    }

    // A page that asks for a thousand pictures of a server that never sends one: the pictures past those under
    // way and those waiting are refused at once, a genuine one among them, and once the server has gone the
    // service takes pictures again.
    void waterMarkQueueRefusesPastItsCap()
    {
        LoopbackHttpServer silent;
        LoopbackHttpServer::Reply nothing(200, QByteArray(1000, 'x'));
        // The request is taken but no picture data follows, so each download keeps its place until
        // the server stops.
        nothing.stallAfterBytes = 0;
        silent.route("/pic", nothing);
        LoopbackHttpServer genuine;
        genuine.route("/shop.jpg", LoopbackHttpServer::Reply(200, DarkJpeg(64, 48)));
        SetPicWaterMask service(nullptr, 60000);
        service.SetWaterMaskText("alice");
        QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);

        const int calls = 1000;
        for (int i = 0; i < calls; ++i)
            service.StartDownload(QStringLiteral("silent-%1").arg(i), silent.url("/pic"));
        service.StartDownload("genuine.jpg", genuine.url("/shop.jpg"));
        // Places are given in call order: silent-0 to silent-(held - 1) are kept, and everything
        // later, including the genuine picture asked for last, is refused. That makes 1001 - held
        // immediate results.
        const int held = SetPicWaterMask::kMaxDownloads + SetPicWaterMask::kMaxWaiting;
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), calls + 1 - held, 10000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QSet<QString> refused;
        // Each result carries the name without its extension, the base64 picture and the error
        // text, in that order.
        for (const QList<QVariant> &result : qAsConst(results)) {
            QCOMPARE(result.at(1).toString(), QString());
            QCOMPARE(result.at(2).toString(), SetPicWaterMask::BusyError());
            refused << result.at(0).toString();
        }
        QVERIFY(refused.contains("genuine"));
        for (int i = 0; i < held; ++i)
            QVERIFY(!refused.contains(QStringLiteral("silent-%1").arg(i)));
        QVERIFY(silent.waitForRequests(SetPicWaterMask::kMaxDownloads));
        // A refused picture is turned away before its server is contacted.
        QCOMPARE(genuine.requestCount(), 0);

        // The server goes: the pictures it held fail in turn, each answered once.
        silent.stop();
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), calls + 1, 30000);
        // The refusals fill the first calls + 1 - held entries, so the held pictures start at this
        // index. Their error must differ from the busy one, since they were accepted and then
        // failed.
        for (int i = calls + 1 - held; i < results.count(); ++i) {
            const QString error = results.at(i).at(2).toString();
            QVERIFY2(!error.isEmpty() && error != SetPicWaterMask::BusyError(), qPrintable(error));
            refused << results.at(i).at(0).toString();
        }
        // The set now holds the failed names too. 1001 results with 1001 different names mean that
        // none was answered twice and none was left out.
        QCOMPARE(refused.size(), calls + 1);
        service.StartDownload("again.jpg", genuine.url("/shop.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), calls + 2, 10000);
        QCOMPARE(results.last().at(0).toString(), QStringLiteral("again"));
        QCOMPARE(results.last().at(2).toString(), QString());
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(results.last().at(1).toString().toLatin1()), "JPG").isNull());
    }

    void exportTasksForTheDownloadCentre()
    {
        int asked = 0;
        // Counts how often a folder is asked for and answers with an empty path, which the manager
        // takes as a cancelled choice.
        CCommonExportTaskManager manager(nullptr, [&asked]() {
            ++asked;
            return QString();
        });
        manager.SetToken("platform-token");
        QSignalSpy tasks(&manager, &CCommonExportTaskManager::sgnAddDownloadCenterTask);
        // The numeric exportType 1 goes to the download centre as a signal, without asking for a
        // folder. requestParams is a string holding JSON and is passed on unparsed.
        manager.AddExportTask(QJsonObject { { "exportType", 1 }, { "requestParams", R"({"a":1})" },
            { "requestType", "POST" }, { "requestUrl", "/gateway/x/export" }, { "name", "report.xlsx" } });
        QCOMPARE(tasks.count(), 1);
        const DownloadPicInfo info = tasks.at(0).at(0).value<DownloadPicInfo>();
        QCOMPARE(info.token, QString("platform-token"));
        QCOMPARE(info.requestJson, QString(R"({"a":1})"));
        QCOMPARE(info.fileName, QString("report.xlsx"));
        QCOMPARE(info.downloadUrl, QString("/gateway/x/export"));
        QVERIFY(info.isRelativeUrl);
        QCOMPARE(info.notice, QString("you have new file download task,please check for it!"));
        // The task carries the bare token, while the manager's own parameters hold it with the
        // "Bearer " prefix.
        QCOMPARE(manager.Params().authorization, QString("Bearer platform-token"));

        QCOMPARE(asked, 0);

        // A later task without "name" keeps the earlier name; "exportType" must be a number, so
        // "1" is a folder export: the folder is asked, and a cancelled choice starts nothing.
        manager.AddExportTask(QJsonObject { { "exportType", "1" }, { "requestUrl", "/gateway/y" } });
        QCOMPARE(tasks.count(), 1);
        QCOMPARE(asked, 1);
        QCOMPARE(manager.Params().name, QString("report.xlsx"));
        QVERIFY(!manager.ThreadManager());
        QVERIFY(!manager.Dialog());
    }

    void downloadCentreCounters()
    {
        QDownloadCenter centre;
        centre.Init();
        QVERIFY(centre.IsInited());
        auto *done = centre.findChild<QPushButton *>("btnDone");
        auto *downloading = centre.findChild<QPushButton *>("btnDownloading");
        QCOMPARE(done->text(), QString("Done 0"));
        // The label is capped above 99: 100 reads "99+", while 99 below is still shown as a
        // number.
        centre.OnDoneItemNumChanged(100);
        QCOMPARE(done->text(), QString("Done 99+"));
        centre.OnDownloadingItemNumChanaged(99);
        QCOMPARE(downloading->text(), QString("Downloading 99"));
        centre.Reset();
        QCOMPARE(done->text(), QString("Done 0"));
        QTest::mouseClick(done, Qt::LeftButton);
        QVERIFY(done->isChecked());
        QVERIFY(!downloading->isChecked());
    }

    void deviceBatchTablesKeepTheirDefaults()
    {
        CDeviceConfigure configure(nullptr, nullptr);
        DeviceNtpParam ntp;
        ntp.enable = true;
        ntp.address = "ntp.example";
        // Settings are stored by device id, apart from the device list, so they can be set before
        // AddDevice() names D1.
        configure.SetDevNtpInfo("D1", ntp);
        configure.SetDevTimeSync("D1", true, 30);
        DeviceConfigItem device;
        device.deviceId = "D1";
        device.isOnline = 1;
        configure.AddDevice(device);
        QCOMPARE(configure.Devices().size(), 1);
        QCOMPARE(configure.TimeSyncSettings("D1").updatePeriod, 30);
        // D2 was never configured, so every query for it yields the defaults, whereas D1 above
        // returned its stored period of 30 rather than 1440.
        QCOMPARE(configure.NtpSettings("D2").port, 123);
        QCOMPARE(configure.NtpSettings("D2").updatePeriod, 60);
        QCOMPARE(configure.EncodeSettings("D2").bitRate, 2048);
        QCOMPARE(configure.EncodeSettings("D2").compression, 7);
        QCOMPARE(configure.TimeSyncSettings("D2").updatePeriod, 1440);
        // A new batch empties the devices; settings stay until a device is named again.
        configure.ClearDevices();
        QVERIFY(configure.Devices().isEmpty());
        QCOMPARE(configure.NtpSettings("D1").address, QString("ntp.example"));
    }
};

// Supplies main() with the application object the widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDownloads)
#include "test_downloads.moc"
