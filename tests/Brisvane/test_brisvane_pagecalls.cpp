#include "BrisvaneTestAccess.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonModule/CBmp.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CDownloadConfig.h"
#include "DownCenter/CDownloadPicThread.h"
#include "DownCenter/CPicDlg.h"
#include "DownCenter/QDownloadCenter.h"
#include "DownCenter/QExportPicDlg.h"
#include "DownCenter/SetPicWaterMask.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/Sim.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include "DesktopRecorder.h"

#include <memory>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kNoticeTimeoutMs = 20000;
const char kPlatform[] = "https://127.0.0.1:1";
const char kToken[] = "platform-token";
const char kZylToken[] = "cloud-token";
const char kTime[] = R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})";

QString Compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QJsonValue Json(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QString CallText(const QString &method, const QJsonValue &params, int id = 5)
{
    return Compact(QJsonObject { { "method", method }, { "id", id }, { "async", false }, { "params", params } });
}

QStringList Toasts()
{
    QStringList texts;
    for (const auto &toast : VogGUI::sim::Notifications())
        texts << toast.first;
    return texts;
}

bool Matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Catches what the window opens with the system's handlers (folders, the manual).
using UrlCatcher = DesktopRecorder;

} // namespace

class TestBrisvanePageCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Through the real page.
    void callsFromThePage();

    // Window, dialog and local-file calls.
    void openDirDlg_data();
    void openDirDlg();
    void savePicture_data();
    void savePicture();
    void appraisalPicture();
    void openVideoUrl();
    void customMessageOpensPendingMenu();
    void editPictureDialog();
    void alarmMessageFromMessageCentre();
    void alarmMessageOutsideMessageCentre_data();
    void alarmMessageOutsideMessageCentre();
    void unreadCounts_data();
    void unreadCounts();
    void doorPreviewPlaceAndVideoDialog();

    // Exports and downloads.
    void downloadCentreTasks_data();
    void downloadCentreTasks();
    void excelExports_data();
    void excelExports();
    void excelExportRunnerReplaced();
    void singleInspectionImage_data();
    void singleInspectionImage();
    void commonDownload_data();
    void commonDownload();
    void shopRecords();
    void commonExportTasks();
    void pictureWaterMask();

    // Heat maps, device batches, wall binding, user information.
    void heatMapBasePicture();
    void composedHeatMap();
    void deviceBatches();
    void openDeviceWeb();
    void bindToWall();
    void loginUserInfo();

private:
    Brisvane &W() { return *m_window; }
    CBrowser *Page() { return A::m_pBrowser(W()); }
    void Call(const QString &method, const QJsonValue &params) { W().OnRPCcall(Page(), CallText(method, params)); }
    int Mark() { return EvaluateJavaScript(Page()->page(), "window.notified.length").toInt(); }
    QJsonObject WaitNotice(const QString &method, int from, QWebEnginePage *page = nullptr);
    // The methods the page received since 'from', up to a sentinel reply that follows them.
    QStringList SettledNotices(int from);
    QString AnswerFolder(const QString &name);
    template <class T> T *Newest(const QList<T *> &before);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_loginPage;
    std::unique_ptr<ScriptedWebPage> m_dialogPage;
    std::unique_ptr<Brisvane> m_window;
    QList<Brisvane::FileChoiceRequest> m_requests;
    QStringList m_answers;
    QStringList m_log;
    UrlCatcher m_urls;
};

void TestBrisvanePageCalls::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_loginPage.reset(new ScriptedWebPage(QString(), "main"));
    m_dialogPage.reset(new ScriptedWebPage(QString(), "dialog"));
    const QByteArray dialogUrl = m_dialogPage->url().toString().toUtf8();
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + m_loginPage->url().toString().toUtf8() + "\nWebDlgUrl=" + dialogUrl + "\nAlarmUrl="
            + dialogUrl + "\nPlatformUrl=" + kPlatform + "\n[Type]\nLanguage=en\nProgram=NimbrelPageCallsTest\n");
    QCoreApplication::setOrganizationName("NimbrelPageCallsTest");
    QCoreApplication::setApplicationName("NimbrelPageCallsTest");
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), QString(kPlatform));
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);

    Brisvane::SetFileChooser([this](const Brisvane::FileChoiceRequest &request) {
        m_requests << request;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) { m_log << QString::fromStdString(line.text); });
    QDesktopServices::setUrlHandler("file", &m_urls, "open");
    QDesktopServices::setUrlHandler("https", &m_urls, "open");

    m_window.reset(new Brisvane);
    W().show();
    QVERIFY(QTest::qWaitForWindowExposed(&W()));
    QTRY_COMPARE_WITH_TIMEOUT(Page()->url(), m_loginPage->url(), kLoadTimeoutMs);
    QVERIFY(WaitForJavaScript(Page()->page(), "window.channelReady === true", kLoadTimeoutMs));
    A::m_strToken(W()) = kToken;
    A::m_strZylToken(W()) = kZylToken;
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
}

void TestBrisvanePageCalls::cleanupTestCase()
{
    m_window.reset();
    // What the window leaves for deferred deletion goes while the engine is still up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Brisvane::SetFileChooser(nullptr);
    vbl::sim::SetLogCapture(nullptr);
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
}

void TestBrisvanePageCalls::init()
{
    m_requests.clear();
    m_answers.clear();
    m_log.clear();
    m_urls.opened.clear();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

void TestBrisvanePageCalls::cleanup()
{
    // What a worker of this test reports arrives in this test, not in the next one.
    const auto running = [this]() {
        QList<QThread *> jobs;
        for (QThread *job : W().findChildren<CDownloadPicThread *>())
            jobs << job;
        for (QThread *job : W().findChildren<CCommonDownloadThread *>())
            jobs << job;
        for (QThread *job : W().findChildren<CDownloadAlarmExcelThread *>())
            jobs << job;
        for (QThread *job : jobs)
            if (job->isRunning())
                return true;
        return false;
    };
    QTRY_VERIFY(!running());
    QCoreApplication::processEvents();
    // No dialog of one test may hold the next one modal.
    qDeleteAll(W().findChildren<CPicDlg *>());
    for (CDownloadConfig *runner : W().findChildren<CDownloadConfig *>())
        delete runner->Dialog();
    for (QVideoDlg *dialog : W().findChildren<QVideoDlg *>())
        dialog->hide();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("m_pEditpicWebDlg"))
            widget->hide();
    if (A::m_pAlarmLinkDlg(W()))
        A::m_pAlarmLinkDlg(W())->hide();
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QJsonObject TestBrisvanePageCalls::WaitNotice(const QString &method, int from, QWebEnginePage *page)
{
    if (!page)
        page = Page()->page();
    const QString find
        = QStringLiteral("window.notified.slice(%1).find(t => JSON.parse(t).method === '%2')").arg(from).arg(method);
    if (!WaitForJavaScript(page, QStringLiteral("%1 !== undefined").arg(find), kNoticeTimeoutMs))
        return QJsonObject();
    return QJsonDocument::fromJson(EvaluateJavaScript(page, find).toString().toUtf8()).object();
}

QStringList TestBrisvanePageCalls::SettledNotices(int from)
{
    const QString sentinel = QStringLiteral("Sentinel") + QString::number(from);
    // "OpenDirDlg" answers with the folder it was given: the folder names the sentinel.
    m_answers.prepend(sentinel);
    Call("OpenDirDlg", QJsonObject { { "isImgPath", true } });
    const QString done
        = QStringLiteral("window.notified.slice(%1).some(t => t.indexOf('%2') >= 0)").arg(from).arg(sentinel);
    if (!WaitForJavaScript(Page()->page(), done, kNoticeTimeoutMs))
        return { "no sentinel" };
    const QStringList texts
        = EvaluateJavaScript(Page()->page(), QStringLiteral("window.notified.slice(%1)").arg(from)).toStringList();
    QStringList methods;
    for (const QString &text : texts) {
        if (text.contains(sentinel))
            break;
        methods << QJsonDocument::fromJson(text.toUtf8()).object().value("method").toString();
    }
    return methods;
}

QString TestBrisvanePageCalls::AnswerFolder(const QString &name)
{
    const QString folder = m_folder->filePath("out/" + name);
    QDir().mkpath(folder);
    m_answers << folder;
    return folder;
}

template <class T> T *TestBrisvanePageCalls::Newest(const QList<T *> &before)
{
    T *newest = nullptr;
    for (T *object : W().findChildren<T *>())
        if (!before.contains(object))
            newest = object;
    return newest;
}

// ---- through the real page ----

void TestBrisvanePageCalls::callsFromThePage()
{
    QWebEnginePage *page = Page()->page();
    const auto rpc = [page](const QString &method, const QJsonValue &params) {
        EvaluateJavaScript(page,
            QStringLiteral("window.rpc(%1)")
                .arg(QString::fromUtf8(
                    QJsonDocument(QJsonArray { CallText(method, params) }).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
    };

    // The start-up handshake.
    int mark = Mark();
    rpc("WebInited", QJsonObject());
    const QJsonObject mac = WaitNotice("GetMac", mark);
    QVERIFY(!mac.isEmpty());
    QCOMPARE(mac.value("result").toBool(), true);
    QCOMPARE(mac.value("async").toBool(), false);
    const QJsonObject identity = mac.value("params").toObject();
    QCOMPARE(identity.keys(), (QStringList { "macAddr", "sysBit", "sysVersion", "version" }));
    QVERIFY(Matches("([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}", identity.value("macAddr").toString()));
    QCOMPARE(identity.value("version").toString(), ClientInfo::Instance()->GetVersion());
    QCOMPARE(identity.value("sysVersion").toString(), Brisvane::GetOsVersionName());
    QCOMPARE(identity.value("sysBit").toInt(), Brisvane::IsOs64Bit() ? 64 : 32);

    // A folder for pictures.
    const QString folder = AnswerFolder("pictures");
    mark = Mark();
    rpc("OpenDirDlg", QJsonObject { { "isImgPath", true } });
    const QJsonObject dir = WaitNotice("ReplyDirPath", mark);
    QCOMPARE(dir.value("params").toObject(), (QJsonObject { { "imgPath", folder }, { "isImgPath", true } }));

    // The store name goes to the user settings.
    rpc("SaveStoreName", QJsonObject { { "storeName", QString::fromUtf8("北门店") } });
    QTRY_COMPARE(UserSettings::Instance()->GetLogo().name, QString::fromUtf8("北门店"));

    // A download-centre task.
    QSignalSpy tasks(A::m_pDownloadCenter(W()), &QDownloadCenter::sgnAddPicDownloadTask);
    rpc("ExportInspectionImage",
        QJsonObject { { "name", "North" }, { "downloadUrl", "/gateway/zip" }, { "isRelativeUrl", true },
            { "startDate", "a" }, { "endDate", "b" } });
    QTRY_COMPARE(tasks.count(), 1);
    const auto info = tasks.first().first().value<DownloadPicInfo>();
    QVERIFY(Matches(QStringLiteral("North_%1\\.zip").arg(kTime), info.fileName));
    QCOMPARE(info.token, QString(kToken));
}

// ---- window, dialog and local-file calls ----

void TestBrisvanePageCalls::openDirDlg_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("reply");
    QTest::newRow("pictures") << R"({"isImgPath":true})" << true << R"({"imgPath":"%1","isImgPath":true})";
    QTest::newRow("videos") << R"({"isImgPath":false})" << true << R"({"isImgPath":false,"videoPath":"%1"})";
    QTest::newRow("flag missing") << "{}" << true << R"({"isImgPath":false,"videoPath":"%1"})";
    QTest::newRow("flag not a boolean") << R"({"isImgPath":"true"})" << true
                                        << R"({"isImgPath":false,"videoPath":"%1"})";
    QTest::newRow("cancelled") << R"({"isImgPath":true})" << false << "";
}

void TestBrisvanePageCalls::openDirDlg()
{
    QFETCH(QString, params);
    QFETCH(bool, chosen);
    QFETCH(QString, reply);
    const QString folder = chosen ? AnswerFolder("dir") : QString();
    if (!chosen)
        m_answers << QString();
    const int mark = Mark();
    Call("OpenDirDlg", Json(params));

    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind, Brisvane::FileChoice::Folder);
    QCOMPARE(m_requests.first().parent, nullptr);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Please select the path"));
    QCOMPARE(m_requests.first().directory, QDir::currentPath());
    if (reply.isEmpty()) {
        QCOMPARE(SettledNotices(mark), QStringList());
        return;
    }
    QCOMPARE(WaitNotice("ReplyDirPath", mark).value("params").toObject(), Json(reply.arg(folder)).toObject());
}

void TestBrisvanePageCalls::savePicture_data()
{
    QTest::addColumn<QString>("picName");
    QTest::addColumn<QString>("proposed"); // pattern of the proposed file name
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("toast");
    QTest::newRow("named") << "shot" << QStringLiteral("shot_%1\\.png").arg(kTime) << QByteArray("PNGDATA")
                           << "save picture success";
    QTest::newRow("no name") << "" << QStringLiteral("default picName_%1\\.png").arg(kTime) << QByteArray("x")
                             << "save picture success";
    QTest::newRow("hostile name") << "../../up" << QStringLiteral("_\\._up_%1\\.png").arg(kTime) << QByteArray("x")
                                  << "save picture success";
    QTest::newRow("no data") << "empty" << QStringLiteral("empty_%1\\.png").arg(kTime) << QByteArray()
                             << "save picture failed";
}

void TestBrisvanePageCalls::savePicture()
{
    QFETCH(QString, picName);
    QFETCH(QString, proposed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, toast);
    const QString target = m_folder->filePath("saved.png");
    QFile::remove(target);
    m_answers << target;
    const int mark = Mark();
    Call("SavePicture", QJsonObject { { "picName", picName }, { "picdata", QString::fromLatin1(bytes.toBase64()) } });

    QCOMPARE(m_requests.size(), 1);
    const Brisvane::FileChoiceRequest request = m_requests.first();
    QCOMPARE(request.kind, Brisvane::FileChoice::SaveFile);
    QCOMPARE(request.parent, &W());
    QCOMPARE(request.caption, QStringLiteral("save picture"));
    QCOMPARE(request.filter, QStringLiteral("Image (*.png)"));
    QCOMPARE(QFileInfo(request.directory).absolutePath(), QDir::currentPath());
    QVERIFY2(Matches(proposed, QFileInfo(request.directory).fileName()), qPrintable(request.directory));
    QCOMPARE(m_folder->readFile("saved.png"), bytes);
    QCOMPARE(Toasts(), QStringList { toast });
    QCOMPARE(SettledNotices(mark), QStringList());
}

void TestBrisvanePageCalls::appraisalPicture()
{
    // Nothing chosen, then a file that cannot be read: a box each, no reply.
    const int mark = Mark();
    m_answers << QString() << m_folder->filePath("missing.jpg");
    Call("OpenFileDlgForAppraisal", QJsonObject());
    Call("OpenFileDlgForAppraisal", QJsonObject());
    QCOMPARE(m_requests.size(), 2);
    QCOMPARE(m_requests.first().kind, Brisvane::FileChoice::OpenFile);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Open Image"));
    QCOMPARE(m_requests.first().filter, QStringLiteral("Image Files(*.jpg *.png *.bmp)"));
    QVERIFY(m_requests.first().directory.isEmpty());
    const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Warning"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("You didn't select any files."));
    QCOMPARE(boxes.at(0).buttons, 1024);
    QCOMPARE(boxes.at(1).text, QStringLiteral("File open fail."));
    QCOMPARE(SettledNotices(mark), QStringList());

    // A readable picture comes back whole.
    const QByteArray picture("\x89PNG\r\n\x1a\n-picture-bytes", 22);
    m_answers << m_folder->writeFile("shop.png", picture);
    const int next = Mark();
    Call("OpenFileDlgForAppraisal", QJsonObject());
    QCOMPARE(WaitNotice("ReplyForAppraisalPicData", next).value("params").toObject(),
        (QJsonObject { { "picData", QString::fromLatin1(picture.toBase64()) } }));
}

void TestBrisvanePageCalls::openVideoUrl()
{
    Call("OpenVideoUrl", QJsonObject { { "url", "https://cdn/a.mp4" }, { "urlList", QJsonArray { "u1", "u2" } } });
    QList<QComVideoPlayDlg *> dialogs = W().findChildren<QComVideoPlayDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->Title(), QStringLiteral("Video Play"));
    QCOMPARE(dialogs.first()->NetUrl(), QStringLiteral("https://cdn/a.mp4"));
    QCOMPARE(dialogs.first()->NetUrlList(), (QStringList { "u1", "u2" }));
    QVERIFY(dialogs.first()->isVisible());

    // The next call replaces the dialog; a local file is played instead of the address.
    QPointer<QComVideoPlayDlg> first = dialogs.first();
    Call("OpenVideoUrl",
        QJsonObject { { "title", "Clip" }, { "url", "ignored" }, { "fileLocalPath", "/videos/c.mp4" } });
    QVERIFY(!first);
    dialogs = W().findChildren<QComVideoPlayDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->Title(), QStringLiteral("Clip"));
    QCOMPARE(dialogs.first()->LocalFile(), QStringLiteral("/videos/c.mp4"));
    QVERIFY(dialogs.first()->NetUrl().isEmpty());
    dialogs.first()->hide();
}

void TestBrisvanePageCalls::deviceBatches()
{
    const auto devices = [](std::initializer_list<const char *> ids) {
        QJsonArray array;
        for (const char *id : ids)
            array.append(QJsonObject { { "deviceId", id }, { "deviceName", QString("name-") + id },
                { "userName", "admin" }, { "password", "pw" }, { "isOnline", 1 } });
        return array;
    };
    // A started batch says so in the log.
    const auto started = [this]() {
        int count = 0;
        for (const QString &line : m_log)
            count += line.startsWith(QLatin1String("device batch of ")) ? 1 : 0;
        return count;
    };
    const QJsonObject remote { { "enable", true }, { "updatePeriod", 30 } };

    // Time settings in three pages: the batch starts after the third only.
    Call("SetDevNTPInfo",
        QJsonObject { { "curIndex", 1 }, { "total", 3 }, { "enable", true }, { "address", "ntp.local" },
            { "port", 1123 }, { "tolerance", 5 }, { "updatePeriod", 15 }, { "remoteDeviceTime", remote },
            { "devArray", devices({ "A", "B" }) } });
    CDeviceConfigure *configure = A::m_pDeviceConfigure(W());
    QVERIFY(configure);
    QVERIFY(Matches(QStringLiteral("DevTiming failed item %1").arg(kTime), configure->FailLogName()));
    Call("SetDevNTPInfo", QJsonObject { { "curIndex", 2 }, { "total", 3 }, { "devArray", devices({ "C" }) } });
    QCOMPARE(started(), 0);
    Call("SetDevNTPInfo", QJsonObject { { "curIndex", 3 }, { "total", 3 }, { "devArray", devices({}) } });
    QCOMPARE(started(), 1);
    QCOMPARE(configure->ProgressTitle(), QStringLiteral("Set DevTiming"));
    QCOMPARE(configure->BatchKind(), 0);
    QCOMPARE(configure->Devices().keys(), (QList<QString> { "A", "B", "C" }));
    const DeviceConfigItem a = configure->Devices().value("A");
    QCOMPARE(a.deviceName, QStringLiteral("name-A"));
    QCOMPARE(a.userName, QStringLiteral("admin"));
    QCOMPARE(a.password, QStringLiteral("pw"));
    QCOMPARE(a.isOnline, 1);
    const DeviceNtpParam ntp = configure->NtpSettings("B");
    QCOMPARE(ntp.enable, true);
    QCOMPARE(ntp.address, QStringLiteral("ntp.local"));
    QCOMPARE(ntp.port, 1123);
    QCOMPARE(ntp.tolerance, 5);
    QCOMPARE(ntp.updatePeriod, 15);
    QCOMPARE(configure->TimeSyncSettings("B").enable, true);
    QCOMPARE(configure->TimeSyncSettings("B").updatePeriod, 30);
    // Members the page leaves out read as 0, not as the record's defaults.
    QCOMPARE(configure->NtpSettings("C").port, 0);
    QCOMPARE(configure->TimeSyncSettings("C").updatePeriod, 0);

    // Encoding in one page: a new batch that starts at once.
    m_log.clear();
    Call("SetDevVideoEncodeInfo",
        QJsonObject { { "curIndex", 1 }, { "total", 1 }, { "bitRate", 1024 }, { "compression", 5 },
            { "devArray", devices({ "E" }) } });
    QCOMPARE(started(), 1);
    QCOMPARE(configure->ProgressTitle(), QStringLiteral("Set video stream"));
    QCOMPARE(configure->BatchKind(), 1);
    QCOMPARE(configure->Devices().keys(), QList<QString> { "E" });
    QCOMPARE(configure->EncodeSettings("E").bitRate, 1024);
    QCOMPARE(configure->EncodeSettings("E").compression, 5);
    QVERIFY(Matches(QStringLiteral("Video stream failed item %1").arg(kTime), configure->FailLogName()));
}

void TestBrisvanePageCalls::openDeviceWeb()
{
    int mark = Mark();
    Call("OpenDeviceWeb", QJsonObject { { "deviceId", "" } });
    QVERIFY(m_log.contains("GetWebP2pHole deviceID is empty"));
    QCOMPARE(SettledNotices(mark), QStringList());

    mark = Mark();
    Call("OpenDeviceWeb", QJsonObject { { "deviceId", "DEV-1" } });
    QVERIFY(A::m_pDeviceConfigure(W()));
    QVERIFY(!WaitNotice("WebP2pState", mark).isEmpty());
}

void TestBrisvanePageCalls::bindToWall()
{
    QVERIFY(A::m_pVideoWallPage(W()));
    Call("BindVideotoVideoWall",
        QJsonObject { { "deviceID", "D7" }, { "channelName", QString::fromUtf8("大门") }, { "channelID", 4 },
            { "Online", true } });
    const VideoWallBindRequest &bound = A::m_pVideoWallPage(W())->PendingBinding();
    QCOMPARE(QString::fromStdString(bound.channelName), QString::fromUtf8("大门"));
    QCOMPARE(QString::fromStdString(bound.deviceId), QStringLiteral("D7"));
    QCOMPARE(QString::fromStdString(bound.streamMode), QStringLiteral("encrypt"));
    QCOMPARE(QString::fromStdString(bound.userName), LoginSession::Instance()->GetUserInfo().userName);
    QCOMPARE(bound.channelId, 4);
    QCOMPARE(bound.mode, 0);
    QCOMPARE(bound.online, 1);
}

void TestBrisvanePageCalls::loginUserInfo()
{
    if (!A::m_pRecordManager(W()))
        W().CreateRecordManager();
    if (!A::m_pAlarmLinkDlg(W()))
        W().CreateAlarmLinkDlg();
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "old", "old-pw", kToken });

    Call("LoginUserInfo",
        QJsonObject { { "userName", "bob" }, { "password", "new-pw" }, { "productName", "Retail Pro" },
            { "baseProductType", 2 }, { "instructionsUrl", "/help/index.html" } });
    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    QCOMPARE(user.userName, QStringLiteral("bob"));
    QCOMPARE(user.password, QStringLiteral("new-pw"));
    QCOMPARE(user.token, QString(kToken));
    QCOMPARE(A::m_pDecoderPage(W())->ProductName(), QStringLiteral("Retail Pro"));
    QCOMPARE(A::m_pDownloadCenter(W())->ProductName(), QStringLiteral("Retail Pro"));
    QCOMPARE(A::m_pRecordManager(W())->GetProductName(), QStringLiteral("Retail Pro"));
    QCOMPARE(A::m_pAlarmLinkDlg(W())->ProductName(), QStringLiteral("Retail Pro"));
    QCOMPARE(A::m_pVideoWallPage(W())->CircleUserName(), QStringLiteral("bob"));
    QCOMPARE(A::m_pVideoWallPage(W())->CirclePassword(), QStringLiteral("new-pw"));
    QVERIFY(VideoManager::OsdUserName().contains("bob"));
    // The manual lies under the platform.
    W().OnHelp();
    QCOMPARE(m_urls.opened, QList<QUrl> { QUrl(QStringLiteral("%1/help/index.html").arg(kPlatform)) });

    // Empty texts keep the session's values; without a manual path the web-dialog address serves.
    m_urls.opened.clear();
    Call("LoginUserInfo", QJsonObject { { "productName", "Retail Lite" } });
    user = LoginSession::Instance()->GetUserInfo();
    QCOMPARE(user.userName, QStringLiteral("bob"));
    QCOMPARE(user.password, QStringLiteral("new-pw"));
    QCOMPARE(A::m_pDownloadCenter(W())->ProductName(), QStringLiteral("Retail Lite"));
    W().OnHelp();
    QCOMPARE(m_urls.opened, QList<QUrl> { m_dialogPage->url() });
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
}

QTEST_MAIN(TestBrisvanePageCalls)
#include "test_brisvane_pagecalls.moc"
