/*
 * Drives one real Brisvane main window with JSON calls and checks the effects in dialogs, workers,
 * the log and the notices that reach a scripted web page. initTestCase builds the window that all
 * tests share, init empties the recorders, and cleanup waits for workers and takes dialogs down.
 * Apart from callsFromThePage, the tests hand the call text straight to OnRPCcall. A test notes
 * the page's notice count before a call, then WaitNotice looks for one reply or SettledNotices
 * lists all that came since. File choices go to a lambda that records the request and hands out
 * queued answers, so answers must be queued before the call.
 */
#include "BrisvaneTestAccess.h"
#include "ProgramCopy.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonExportManager/CPicDlg.h"
#include "CommonExportManager/QExportPicDlg.h"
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
#include "DownCenter/QDownloadCenter.h"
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

// Upper limit of a polling wait for a page to load and its channel to come up; a wait ends as soon
// as its condition holds.
constexpr int kLoadTimeoutMs = 60000;
// Limit for one notice to reach a page. It has to cover the slowest reply waited for, such as the
// heat-map snapshot that is only tried 3 s after its stream fails.
constexpr int kNoticeTimeoutMs = 20000;
const char kPlatform[] = "https://127.0.0.1:1";
const char kToken[] = "platform-token";
// Differs from kToken so that a mix-up of the two tokens shows when the alarm dialog's GetToken
// and GetZylToken are compared.
const char kZylToken[] = "cloud-token";
// Matches a stamp such as 2024-03-01_08-30-00. It has no anchors of its own, so it can be put into
// longer patterns with arg() and is anchored by Matches.
const char kTime[] = R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})";

// Gives JSON in one canonical text, since QJsonObject keeps its keys sorted: {"b":1,"a":2} comes
// out as {"a":2,"b":1}. Expected and actual texts can therefore be compared whatever order a row
// was written in.
QString Compact(const QJsonValue &value)
{
    // Arrays need their own branch because toObject() on an array yields an empty object. A bare
    // string, number or null takes the line below and comes out as {}.
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Text that does not parse yields an empty object, not an error, so a mistyped test row would be
// sent as {}.
QJsonValue Json(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Builds the text a page would send. CallText("OpenDirDlg", {"isImgPath":true}) gives
// {"async":false,"id":5,"method":"OpenDirDlg","params":{"isImgPath":true}}.
QString CallText(const QString &method, const QJsonValue &params, int id = 5)
{
    return Compact(QJsonObject { { "method", method }, { "id", id }, { "async", false }, { "params", params } });
}

// Keeps the first member of each recorded notification, in recorded order. init() clears the
// record, so a test that compares the whole list also proves that no other toast was shown.
QStringList Toasts()
{
    QStringList texts;
    for (const auto &toast : VogGUI::sim::Notifications())
        texts << toast.first;
    return texts;
}

// The pattern must cover the whole text: "x" matches "x" but not "x_1". Literal dots in file names
// have to be escaped by the caller, as in "shot_%1\\.png".
bool Matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Catches what the window opens with the system's handlers (folders, the manual).
using UrlCatcher = DesktopRecorder;

} // namespace

// The tests share one window, its settings and the login session, so a test that changes the
// session user, the alarm settings or a pending menu path has to put it back before it ends.
class TestBrisvanePageCalls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test gives these four names a special role: the first two run once around the whole
    // class, the other two around each test and each data row. The remaining slots are tests, run
    // in the order declared here, and a slot ending in _data supplies the rows for the test it is
    // named after.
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
    // Goes past the page's script and its channel, with the main page as the caller. What the
    // window does during the call can be checked on the next line; replies travel to the page
    // separately and need WaitNotice or SettledNotices.
    void Call(const QString &method, const QJsonValue &params) { W().OnRPCcall(Page(), CallText(method, params)); }
    // Index of the next notice the page will receive. Take it before the call under test, or a
    // quick reply could land ahead of the mark and be overlooked.
    int Mark() { return EvaluateJavaScript(Page()->page(), "window.notified.length").toInt(); }
    QJsonObject WaitNotice(const QString &method, int from, QWebEnginePage *page = nullptr);
    // The methods the page received since 'from', up to a sentinel reply that follows them.
    QStringList SettledNotices(int from);
    QString AnswerFolder(const QString &name);
    template <class T> T *Newest(const QList<T *> &before);

    // The folder and the scripted pages are declared before the window and so outlive it on
    // destruction. The log list and the URL catcher come after it and would go first, which is why
    // cleanupTestCase resets the window explicitly.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_loginPage;
    std::unique_ptr<ScriptedWebPage> m_dialogPage;
    std::unique_ptr<Brisvane> m_window;
    // One entry per file or folder choice the window asked for. SettledNotices makes a choice of
    // its own, so the size has to be checked before that is called.
    QList<Brisvane::FileChoiceRequest> m_requests;
    // Answers for the coming file choices, taken from the front. An empty string stands for a
    // cancelled choice, and so does an exhausted queue.
    QStringList m_answers;
    QStringList m_log;
    UrlCatcher m_urls;
};

// The order matters: the settings file is written before LocalConfig is first asked here, the
// recorders are installed before the window exists, and the tokens are set once the page's channel
// is up. The tests can then start from a logged-in window without a login.
void TestBrisvanePageCalls::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_loginPage.reset(new ScriptedWebPage(QString(), "main"));
    m_dialogPage.reset(new ScriptedWebPage(QString(), "dialog"));
    // One scripted page serves both the web dialog and the alarm dialog. The same address is
    // expected again in loginUserInfo, where the manual falls back to it.
    const QByteArray dialogUrl = m_dialogPage->url().toString().toUtf8();
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + m_loginPage->url().toString().toUtf8() + "\nWebDlgUrl=" + dialogUrl + "\nAlarmUrl="
            + dialogUrl + "\nPlatformUrl=" + kPlatform + "\n[Type]\nLanguage=en\nProgram=NimbrelPageCallsTest\n");
    QCoreApplication::setOrganizationName("NimbrelPageCallsTest");
    QCoreApplication::setApplicationName("NimbrelPageCallsTest");
    // Shows that the settings just written are the ones in force; otherwise the token and URL
    // checks of later tests would fail for a reason that is hard to see.
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), QString(kPlatform));
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);

    // The lambda holds a pointer to this object, so it has to be removed before the object goes;
    // cleanupTestCase does that after the window is gone, which keeps lines logged during the
    // window's destruction in reach.
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) { m_log << QString::fromStdString(line.text); });
    // QDesktopServices calls the named slot for addresses of the given scheme instead of starting
    // a desktop program. "file" covers opened folders, "https" the manual. The handler is not
    // owned by QDesktopServices and must be unset while m_urls still exists.
    QDesktopServices::setUrlHandler("file", &m_urls, "open");
    QDesktopServices::setUrlHandler("https", &m_urls, "open");

    BrisvaneCollaborators collaborators = TestCollaborators();
    // Stands in for the system's file dialogs, which would otherwise wait for a person. The
    // request is stored before the answer is taken, so a test can check both how the window asked
    // and what it did with the answer.
    collaborators.chooseFile = [this](const FileChoiceRequest &request) {
        m_requests << request;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    };
    m_window.reset(new Brisvane(nullptr, collaborators));
    W().show();
    QVERIFY(QTest::qWaitForWindowExposed(&W()));
    // First the login address, then the channel: a notice sent before the page's script has its
    // channel would not show up in window.notified, and every mark and wait below counts on that
    // list.
    QTRY_COMPARE_WITH_TIMEOUT(Page()->url(), m_loginPage->url(), kLoadTimeoutMs);
    QVERIFY(WaitForJavaScript(Page()->page(), "window.channelReady === true", kLoadTimeoutMs));
    // Put in directly because no login takes place. These are the values that the downloads and
    // the alarm dialog are later checked against.
    A::m_strToken(W()) = kToken;
    A::m_strZylToken(W()) = kZylToken;
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
}

// The window goes first, while the engine, the scripted pages, the log capture and the URL
// handlers are all still there. Only then are the hooks that point into this object taken out.
void TestBrisvanePageCalls::cleanupTestCase()
{
    m_window.reset();
    // What the window leaves for deferred deletion goes while the engine is still up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vbl::sim::SetLogCapture(nullptr);
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
}

// Runs before each data row as well. A leftover entry in m_answers would be handed to the first
// file choice of the next row and shift all the answers behind it.
void TestBrisvanePageCalls::init()
{
    m_requests.clear();
    m_answers.clear();
    m_log.clear();
    m_urls.opened.clear();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

// Leaves the shared window idle: first the workers end, then their queued reports are delivered,
// then the dialogs go. In another order a late report could add a toast or a notice to the next
// test.
void TestBrisvanePageCalls::cleanup()
{
    // What a worker of this test reports arrives in this test, not in the next one.
    const auto running = [this]() {
        // Gathers only the three kinds of worker that the export and download tests start. Asking
        // for every QThread below the window would also wait for threads that may run as long as
        // the window does.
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
    // The lambda searches for the workers afresh on each try, so a worker that deletes itself in
    // the meantime is not touched through an old pointer.
    QTRY_VERIFY(!running());
    // Signals from a worker thread to objects of this thread are queued, so they may still be
    // pending when the thread has stopped.
    QCoreApplication::processEvents();
    // No dialog of one test may hold the next one modal.
    qDeleteAll(W().findChildren<CPicDlg *>());
    // Only the dialog is deleted; the runner stays below the window. The next export replaces it,
    // and excelExportRunnerReplaced uses a runner that is left over as its starting point.
    // Deleting a null dialog does nothing.
    for (CDownloadConfig *runner : W().findChildren<CDownloadConfig *>())
        delete runner->Dialog();
    for (QVideoDlg *dialog : W().findChildren<QVideoDlg *>())
        dialog->hide();
    // This dialog is looked up by object name among the top-level widgets, the same way
    // editPictureDialog finds it.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("m_pEditpicWebDlg"))
            widget->hide();
    if (A::m_pAlarmLinkDlg(W()))
        A::m_pAlarmLinkDlg(W())->hide();
    // A modal window left open would change the outcome of later tests:
    // alarmMessageOutsideMessageCentre expects the message ball without one and a toast with one.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// Polls the page for the first notice of this method at or after index 'from' and returns it
// parsed. With from = 3 and "GetMac" it searches window.notified.slice(3). A null page means the
// main page; a dialog's page needs a mark taken from that same page. After the timeout an empty
// object comes back, which the callers' checks then reject.
QJsonObject TestBrisvanePageCalls::WaitNotice(const QString &method, int from, QWebEnginePage *page)
{
    if (!page)
        page = Page()->page();
    // Each notice is stored as JSON text, so the script parses it to compare the method. find()
    // gives undefined when nothing matches, and that is what the wait below tests for.
    const QString find
        = QStringLiteral("window.notified.slice(%1).find(t => JSON.parse(t).method === '%2')").arg(from).arg(method);
    if (!WaitForJavaScript(page, QStringLiteral("%1 !== undefined").arg(find), kNoticeTimeoutMs))
        return QJsonObject();
    return QJsonDocument::fromJson(EvaluateJavaScript(page, find).toString().toUtf8()).object();
}

// Shows what did not arrive without a fixed delay. It makes one more call whose reply is
// recognisable, waits for that reply and returns the methods ahead of it. With from = 7 the folder
// answer is "Sentinel7", so the reply's text contains it. This relies on notices reaching the page
// in the order they were sent. The extra call adds an entry to m_requests, and its answer goes in
// front of those still queued.
QStringList TestBrisvanePageCalls::SettledNotices(int from)
{
    const QString sentinel = QStringLiteral("Sentinel") + QString::number(from);
    // "OpenDirDlg" answers with the folder it was given: the folder names the sentinel.
    m_answers.prepend(sentinel);
    Call("OpenDirDlg", QJsonObject { { "isImgPath", true } });
    const QString done
        = QStringLiteral("window.notified.slice(%1).some(t => t.indexOf('%2') >= 0)").arg(from).arg(sentinel);
    // The made-up entry differs from every list the tests expect, the empty one included, so a
    // lost sentinel fails the test and is not taken for silence.
    if (!WaitForJavaScript(Page()->page(), done, kNoticeTimeoutMs))
        return { "no sentinel" };
    const QStringList texts
        = EvaluateJavaScript(Page()->page(), QStringLiteral("window.notified.slice(%1)").arg(from)).toStringList();
    QStringList methods;
    for (const QString &text : texts) {
        // The sentinel's own reply and whatever follows it are left out; an empty result means
        // that the call under test sent nothing to the page.
        if (text.contains(sentinel))
            break;
        methods << QJsonDocument::fromJson(text.toUtf8()).object().value("method").toString();
    }
    return methods;
}

// Creates the folder and queues it as the answer to the next file choice, so it must be called
// before the call that asks. Calling it twice serves two choices in that order.
QString TestBrisvanePageCalls::AnswerFolder(const QString &name)
{
    const QString folder = m_folder->filePath("out/" + name);
    QDir().mkpath(folder);
    m_answers << folder;
    return folder;
}

// Finds the object a call has created by comparing with the list taken before the call. Null means
// that nothing new of that type is there, which the cancelled downloads check for. With several
// new ones the last in findChildren order wins.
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
    // Turns the call text into a JavaScript string literal: as the only element of a JSON array it
    // is quoted and escaped, giving ["{\"async\":..."], and removing the first and last character
    // leaves just the quoted string for window.rpc().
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
    // The keys are listed alphabetically because QJsonObject returns them that way; an additional
    // member in the reply would fail here too.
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
    // Polled because the call travels from the page through the channel. downloadCentreTasks,
    // which calls the window directly, can compare the count at once.
    QTRY_COMPARE(tasks.count(), 1);
    const auto info = tasks.first().first().value<DownloadPicInfo>();
    QVERIFY(Matches(QStringLiteral("North_%1\\.zip").arg(kTime), info.fileName));
    QCOMPARE(info.token, QString(kToken));
}

// ---- window, dialog and local-file calls ----

void TestBrisvanePageCalls::openDirDlg_data()
{
    // In 'reply' the %1 is replaced by the chosen folder; an empty reply means that the page must
    // hear nothing. Only a JSON true selects imgPath: the text "true" and an absent flag both lead
    // to videoPath with isImgPath false.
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
    // Exactly one answer is queued either way. A cancelled choice is queued as an empty string so
    // that the row does not depend on how an empty queue behaves.
    const QString folder = chosen ? AnswerFolder("dir") : QString();
    if (!chosen)
        m_answers << QString();
    const int mark = Mark();
    Call("OpenDirDlg", Json(params));

    // Checked before SettledNotices, which would add a second request of the same kind.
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
    QTest::addColumn<QByteArray>("there"); // the chosen file's bytes before; null: no file
    QTest::addColumn<QString>("toast");
    QTest::newRow("named") << "shot" << QStringLiteral("shot_%1\\.png").arg(kTime) << QByteArray("PNGDATA")
                           << QByteArray() << "save picture success";
    QTest::newRow("no name") << "" << QStringLiteral("default picName_%1\\.png").arg(kTime) << QByteArray("x")
                             << QByteArray() << "save picture success";
    // The name "../../up" must be proposed as "_._up_<time>.png". No slash is left, so the
    // proposal stays a plain file name in the current folder, which the test checks separately.
    QTest::newRow("hostile name") << "../../up" << QStringLiteral("_\\._up_%1\\.png").arg(kTime) << QByteArray("x")
                                  << QByteArray() << "save picture success";
    QTest::newRow("no data") << "empty" << QStringLiteral("empty_%1\\.png").arg(kTime) << QByteArray() << QByteArray()
                             << "save picture failed";
    // The save dialog has asked before the user's picture is replaced; a failed one keeps it.
    QTest::newRow("over the user's picture") << "shot" << QStringLiteral("shot_%1\\.png").arg(kTime)
                                             << QByteArray("PNGDATA") << QByteArray("OLD") << "save picture success";
    QTest::newRow("no data over the user's picture") << "empty" << QStringLiteral("empty_%1\\.png").arg(kTime)
                                                     << QByteArray() << QByteArray("OLD") << "save picture failed";
}

void TestBrisvanePageCalls::savePicture()
{
    QFETCH(QString, picName);
    QFETCH(QString, proposed);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, there);
    QFETCH(QString, toast);
    const QString target = m_folder->filePath("saved.png");
    // The rows share one folder, so a picture saved by an earlier row would otherwise look like
    // this row's result.
    QFile::remove(target);
    // A null byte array means that no file was there, as opposed to a file with content.
    if (!there.isNull())
        m_folder->writeFile("saved.png", there);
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
    // The expected toast also decides the expected file: on success the new bytes, on failure
    // whatever was there before.
    const bool saved = toast == QLatin1String("save picture success");
    // A null and an empty byte array compare equal, so this line alone could not tell an absent
    // file from an empty one; the existence check below settles that.
    QCOMPARE(m_folder->readFile("saved.png"), saved ? bytes : there);
    QCOMPARE(QFileInfo::exists(target), saved || !there.isNull());
    QCOMPARE(Toasts(), QStringList { toast });
    QCOMPARE(SettledNotices(mark), QStringList());
}

void TestBrisvanePageCalls::appraisalPicture()
{
    // Nothing chosen, then a file that cannot be read: a box each, no reply.
    const int mark = Mark();
    // Two answers for two calls: the first is a cancelled choice, the second a path where no file
    // exists. The boxes are compared in the same order.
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
    // The 22 bytes are the 8-byte PNG signature and 14 characters of text, so they form no picture
    // that could be decoded. The reply must carry them unchanged, which shows that the file is
    // passed on as bytes and not loaded as an image.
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
    // Both an address and a local path are given, so the checks below show which one wins:
    // LocalFile() is set and NetUrl() stays empty. The QPointer turns null when the first dialog
    // is deleted, which has to happen within this call.
    Call("OpenVideoUrl",
        QJsonObject { { "title", "Clip" }, { "url", "ignored" }, { "fileLocalPath", "/videos/c.mp4" } });
    QVERIFY(!first);
    dialogs = W().findChildren<QComVideoPlayDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->Title(), QStringLiteral("Clip"));
    QCOMPARE(dialogs.first()->LocalFile(), QStringLiteral("/videos/c.mp4"));
    QVERIFY(dialogs.first()->NetUrl().isEmpty());
    // Takes the dialog off the screen, as cleanup() does not look for this type.
    dialogs.first()->hide();
}

void TestBrisvanePageCalls::customMessageOpensPendingMenu()
{
    // Set by hand in place of a menu switch that waits for the page's consent. Only the message
    // type SwitchMenuAndSaveDraftSucc may release it; the other type sent first must leave it
    // pending.
    A::m_strPendingMenuPath(W()) = QStringLiteral("/basic/#/client/videoPlayBack");
    int mark = Mark();
    Call("CustomMessageToClient", QJsonObject { { "type", "SomethingElse" } });
    // The inspection's box answers the page; no menu opens.
    QCOMPARE(SettledNotices(mark), QStringList { "CustomMessageToWeb" });

    mark = Mark();
    Call("CustomMessageToClient", QJsonObject { { "type", "SwitchMenuAndSaveDraftSucc" } });
    const QJsonObject clicked = WaitNotice("MenuClicked", mark);
    QCOMPARE(clicked.value("params").toObject(), (QJsonObject { { "menuPath", "/basic/#/client/videoPlayBack" } }));
    // The path would otherwise stay pending in the shared window for the tests that follow.
    A::m_strPendingMenuPath(W()).clear();
}

void TestBrisvanePageCalls::editPictureDialog()
{
    // The dialog's page is up, as it is once the dialog has been used.
    A::EditPicture(W())->CreateEditPicWebDlg();
    // The dialog is reached through its object name among the top-level widgets. If the name were
    // changed, this search and the one in cleanup() would both have to follow.
    QWebDlg *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("m_pEditpicWebDlg"))
            dialog = qobject_cast<QWebDlg *>(widget);
    QVERIFY(dialog);
    QWebEnginePage *page = dialog->GetWebView()->page();
    QVERIFY(WaitForJavaScript(page, "window.channelReady === true", kLoadTimeoutMs));
    // The dialog has its own page with its own list of notices, so the mark comes from there and
    // not from Mark(), which counts those of the main page.
    const int mark = EvaluateJavaScript(page, "window.notified.length").toInt();

    const QJsonObject params { { "url", "/edit/#/pic" }, { "picData", "AAAA" }, { "deviceID", "D9" },
        { "devName", "Door" }, { "channelID", 3 }, { "channelName", "Gate" }, { "shopId", "S1" },
        { "shopName", "North" } };
    Call("OpenEditPicDlg", params);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->GetDlgMode(), int(QWebDlg::EditPictureMode));
    QVERIFY(!dialog->IsTitleHidden());
    QCOMPARE(dialog->size(), QSize(652, 547));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);

    // The dialog's page gets the route, then the picture.
    const QJsonObject start = WaitNotice("StartEditPic", mark, page);
    // The url is not part of the edit message: it goes out on its own as the route of ToRoute, and
    // all the other members must arrive unchanged in StartEditPic.
    QJsonObject expected = params;
    expected.remove("url");
    QCOMPARE(start.value("params").toObject(), expected);
    const QStringList texts
        = EvaluateJavaScript(page, QStringLiteral("window.notified.slice(%1)").arg(mark)).toStringList();
    // StartEditPic is the later of the two and has already been waited for, so both are in the
    // list by now. Their ids are consecutive, for instance 8 for the route and 9 for the picture.
    QCOMPARE(texts.size(), 2);
    const QJsonObject route = QJsonDocument::fromJson(texts.first().toUtf8()).object();
    QCOMPARE(route.value("method").toString(), QStringLiteral("ToRoute"));
    QCOMPARE(route.value("params").toObject(), (QJsonObject { { "route", "/edit/#/pic" } }));
    QCOMPARE(start.value("id").toInt(), route.value("id").toInt() + 1);
}

void TestBrisvanePageCalls::alarmMessageFromMessageCentre()
{
    // The dialog may already exist from an earlier step of the shared window. It is hidden
    // afterwards because the first half of the test needs it closed.
    if (!A::m_pAlarmLinkDlg(W()))
        A::Alarms(W())->CreateAlarmLinkDlg();
    QAlarmLinkDlg *dialog = A::m_pAlarmLinkDlg(W());
    dialog->hide();

    const QJsonObject message { { "fromMsgCenter", true }, { "msgType", 1 }, { "messageId", "m-1" } };
    int mark = Mark();
    Call("MsgToFlowCircle", message);
    QJsonObject read = WaitNotice("GetAlarmReadMsg", mark);
    // isRead tells the page whether the dialog took the message: true while it was closed, and
    // false for m-2 below, since the open dialog keeps m-1.
    QCOMPARE(read.value("params").toObject(), (QJsonObject { { "messageId", "m-1" }, { "isRead", true } }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->AlarmMessage(), message);
    QCOMPARE(dialog->GetToken(), QString(kToken));
    QCOMPARE(dialog->GetZylToken(), QString(kZylToken));
    QCOMPARE(dialog->ShowMode(), 0);
    QCOMPARE(dialog->CurrentLinkPage(), 0);

    // Already open: not shown again, and the dialog keeps its alarm.
    mark = Mark();
    Call("MsgToFlowCircle", QJsonObject { { "fromMsgCenter", true }, { "msgType", 1 }, { "messageId", "m-2" } });
    read = WaitNotice("GetAlarmReadMsg", mark);
    QCOMPARE(read.value("params").toObject(), (QJsonObject { { "messageId", "m-2" }, { "isRead", false } }));
    QCOMPARE(dialog->AlarmMessage(), message);

    // An alarm of the alarm page shows that page in the dialog and hands it the message.
    dialog->hide();
    // The dialog's page has to be loaded and connected before the message is sent, because the
    // last check reads the notice out of that page's own list.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->IsPageLoaded(), kLoadTimeoutMs);
    QWebEnginePage *own = dialog->OwnPage()->page();
    QVERIFY(WaitForJavaScript(own, "window.channelReady === true", kLoadTimeoutMs));
    const int ownMark = EvaluateJavaScript(own, "window.notified.length").toInt();
    // Type 1000 selects the dialog's web page, seen as ShowMode 1, whereas type 1 above gave mode
    // 0. The whole message is handed on, msgType and fromMsgCenter included.
    const QJsonObject webOnly { { "fromMsgCenter", true }, { "msgType", 1000 }, { "messageId", "m-3" } };
    mark = Mark();
    Call("MsgToFlowCircle", webOnly);
    QCOMPARE(WaitNotice("GetAlarmReadMsg", mark).value("params").toObject().value("isRead").toBool(), true);
    QCOMPARE(dialog->ShowMode(), 1);
    QCOMPARE(WaitNotice("AlarmMessageParam", ownMark, own).value("params").toObject(), webOnly);
}

void TestBrisvanePageCalls::alarmMessageOutsideMessageCentre_data()
{
    // The toast depends on the type: 0 is an event, 1 and 1000 are alarms, 7 points to "my
    // modification", and 3 stands for the remaining types. With linkDlg false no toast is expected
    // at all. The texts are compared literally, wording included.
    QTest::addColumn<int>("msgType");
    QTest::addColumn<bool>("linkDlg");
    QTest::addColumn<QString>("toast");
    QTest::newRow("event") << 0 << true << "You have an event message,please check it at the message center!";
    QTest::newRow("alarm") << 1 << true << "You have an alarm message,please check it at the message center!";
    QTest::newRow("alarm page") << 1000 << true << "You have an alarm message,please check it at the message center!";
    QTest::newRow("my modification") << 7 << true
                                     << "You have an modification message,please check it at the my modification!";
    QTest::newRow("other") << 3 << true << "You have an modification message,please check it at the message center!";
    QTest::newRow("switched off") << 1 << false << "";
}

void TestBrisvanePageCalls::alarmMessageOutsideMessageCentre()
{
    QFETCH(int, msgType);
    QFETCH(bool, linkDlg);
    QFETCH(QString, toast);
    if (!A::m_pAlarmLinkDlg(W()))
        A::Alarms(W())->CreateAlarmLinkDlg();
    QTRY_VERIFY_WITH_TIMEOUT(A::m_pAlarmLinkDlg(W())->IsPageLoaded(), kLoadTimeoutMs);
    CAlarmSuspendDlg *ball = A::m_pAlarmBall(W());
    QVERIFY(ball);
    const QJsonObject message { { "fromMsgCenter", false }, { "msgType", msgType }, { "messageId", "x" },
        { "id", "x" } };

    // No modal window: the message ball takes it (once the slide of the one before has ended).
    ball->SetCurrentMessage(-1, QString(), QJsonObject());
    // The ball was set to kind -1 with an empty message just before, so a message left from the
    // previous row cannot satisfy the comparison.
    Call("MsgToFlowCircle", message);
    QTRY_COMPARE(ball->CurrentMessage(), message);
    QVERIFY(Toasts().isEmpty());

    // A modal window: a toast instead, when the user wants alarm dialogs.
    AlarmConfig config = UserSettings::Instance()->GetAlarmConfig();
    // Kept so that the user's setting can be restored. That happens before the comparisons below,
    // because a failing QCOMPARE returns from the function at once and would leave the changed
    // setting to later tests.
    const AlarmConfig saved = config;
    config.linkDlg = linkDlg;
    UserSettings::Instance()->SetAlarmConfig(config);
    // Lives on the stack and is hidden before the checks, so no modal window is left over
    // whichever of them fails.
    QDialog modal(&W());
    modal.setModal(true);
    modal.show();
    QTRY_VERIFY(QApplication::activeModalWidget());
    ball->SetCurrentMessage(-1, QString(), QJsonObject());
    Call("MsgToFlowCircle", message);
    modal.hide();
    UserSettings::Instance()->SetAlarmConfig(saved);
    // Still the -1 set before the call: with a modal window open the message must go to the toast
    // alone and leave the ball untouched.
    QCOMPARE(ball->CurrentMessageKind(), -1);
    QCOMPARE(Toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
}

void TestBrisvanePageCalls::unreadCounts_data()
{
    // The icon is 1 as soon as one of the counts is above zero. Counts are accepted as text ("3")
    // or as whole numbers (3); 2.5, true and "many" count as nothing, so those rows expect 0.
    QTest::addColumn<QString>("params");
    QTest::addColumn<int>("icon");
    QTest::newRow("nothing unread") << R"({"alarmNum":"0","eventNum":"0","reformNum":"0"})" << 0;
    QTest::newRow("alarms") << R"({"alarmNum":"3","eventNum":"0","reformNum":"0"})" << 1;
    QTest::newRow("reforms") << R"({"alarmNum":"0","eventNum":"0","reformNum":"12"})" << 1;
    QTest::newRow("counts as numbers") << R"({"alarmNum":3,"eventNum":1,"reformNum":2})" << 1;
    QTest::newRow("nothing unread as numbers") << R"({"alarmNum":0,"eventNum":0,"reformNum":0})" << 0;
    QTest::newRow("counts not whole numbers") << R"({"alarmNum":2.5,"eventNum":true})" << 0;
    QTest::newRow("counts not numbers") << R"({"alarmNum":"many"})" << 0;
}

void TestBrisvanePageCalls::unreadCounts()
{
    QFETCH(QString, params);
    QFETCH(int, icon);
    Call("GetUnreadMsg", Json(params));
    QVERIFY(A::m_pAlarmBall(W()));
    QCOMPARE(A::m_pAlarmBall(W())->MessageIcon(), icon);
}

void TestBrisvanePageCalls::doorPreviewPlaceAndVideoDialog()
{
    Call("SetRemoteDoorPreviewHeight",
        QJsonObject { { "top", 10 }, { "left", 20 }, { "bottom", 310 }, { "right", 420 } });
    QVERIFY(A::m_pRemoteDoorPreview(W()));
    // Width and height are the differences of the edges, 420 - 20 = 400 and 310 - 10 = 300. The
    // position is the page's left and top moved by a fixed offset: 20 + 240 = 260 and 10 + 60 =
    // 70.
    QCOMPARE(A::m_pRemoteDoorPreview(W())->geometry(), QRect(260, 70, 400, 300));
    QVERIFY(A::m_pRemoteDoorPreview(W())->isHidden());
    QVERIFY(m_log.contains("nTop=10, nLeft=20, nBottom=310, nRight=420"));

    // Live video: a modal dialog with the page's own cloud token.
    Call("OpenVideoDlg",
        QJsonObject { { "modeType", 0 }, { "title", "Live" }, { "zylToken", "page-cloud" }, { "url", "/v" },
            { "deviceId", "D" }, { "channelId", "1" }, { "isOnline", 1 } });
    QList<QVideoDlg *> dialogs = W().findChildren<QVideoDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QPointer<QVideoDlg> live = dialogs.first();
    QCOMPARE(live->Title(), QStringLiteral("Live"));
    // The window holds kZylToken, but the token in the call takes precedence.
    QCOMPARE(live->GetZylToken(), QStringLiteral("page-cloud"));
    QCOMPARE(live->MediaLibrary(), A::m_pFluxar(W()));
    QVERIFY(live->isModal());
    QVERIFY(live->isVisible());

    // Another mode: the old dialog goes, the new one stays hidden.
    Call("OpenVideoDlg", QJsonObject { { "modeType", 2 }, { "title", "Other" } });
    // The old dialog is already deleted when the call returns, unlike on closing below, where the
    // deletion is polled for because it may come later through the event loop.
    QVERIFY(!live);
    dialogs = W().findChildren<QVideoDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs.first()->isHidden());

    // Closing the dialog takes it away.
    QPointer<QVideoDlg> other = dialogs.first();
    emit other->sgnDlgClose();
    QTRY_VERIFY(!other);
}

// ---- exports and downloads ----

void TestBrisvanePageCalls::downloadCentreTasks_data()
{
    // fileNames and tokens run in parallel, with one entry per task the call should create. An
    // empty token means that the address is not under the platform and must not receive the
    // session's token.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("fileNames"); // patterns, one per task
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("notice");

    const QString time = kTime;
    const QString notice = "you have new file download task,please check for it!";
    QTest::newRow("retention record")
        << "ExportRetentionRecord"
        << R"({"beginTime":"2024-01-01","endTime":"2024-01-02","downloadUrl":"/gateway/r","isRelativeUrl":true})"
        << QStringList { QString::fromUtf8("滞留记录_%1\\.zip").arg(time) } << QStringList { kToken } << notice;
    QTest::newRow("inspection image")
        << "ExportInspectionImage"
        << R"({"name":"North shop","startDate":"s","endDate":"e","downloadUrl":"/gateway/i","isRelativeUrl":true})"
        << QStringList { QStringLiteral("North shop_%1\\.zip").arg(time) } << QStringList { kToken } << "";
    // With an empty name the file name is the time stamp alone, without a leading underscore.
    QTest::newRow("unnamed inspection image")
        << "ExportInspectionImage"
        << R"({"name":"","downloadUrl":"/gateway/i","isRelativeUrl":true})"
        << QStringList { QStringLiteral("%1\\.zip").arg(time) } << QStringList { kToken } << "";
    // Only the last part of a path is kept as the name, so "../../../up" becomes "up_<time>.zip";
    // in the row for several images "B/C" becomes "C_<time>.zip" in the same way.
    QTest::newRow("hostile name") << "ExportInspectionImage"
                                  << R"({"name":"../../../up","downloadUrl":"/gateway/i","isRelativeUrl":true})"
                                  << QStringList { QStringLiteral("up_%1\\.zip").arg(time) } << QStringList { kToken }
                                  << "";
    QTest::newRow("platform address")
        << "ExportInspectionImage"
        << QStringLiteral(R"({"name":"n","downloadUrl":"%1/gateway/i","isRelativeUrl":false})").arg(kPlatform)
        << QStringList { QStringLiteral("n_%1\\.zip").arg(time) } << QStringList { kToken } << "";
    QTest::newRow("address elsewhere") << "ExportInspectionImage"
                                       << R"({"name":"n","downloadUrl":"https://collector.example/i"})"
                                       << QStringList { QStringLiteral("n_%1\\.zip").arg(time) } << QStringList { "" }
                                       << "";
    QTest::newRow("relative path into user info")
        << "ExportInspectionImage"
        << R"({"name":"n","downloadUrl":"@collector.example/i","isRelativeUrl":true})"
        << QStringList { QStringLiteral("n_%1\\.zip").arg(time) } << QStringList { "" } << "";
    QTest::newRow("together")
        << "ExportInspectionImageTogether"
        << R"([{"name":"A","startDate":"1","endDate":"2","downloadUrl":"/gateway/a","isRelativeUrl":true},
              {"name":"B/C","startDate":"3","endDate":"4","downloadUrl":"http://127.0.0.1:2/b"}])"
        << QStringList { QStringLiteral("A_%1\\.zip").arg(time), QStringLiteral("C_%1\\.zip").arg(time) }
        << QStringList { kToken, "" } << "";
    // An empty list is a valid call and creates no task.
    QTest::newRow("together, nothing") << "ExportInspectionImageTogether"
                                       << "[]" << QStringList() << QStringList() << "";
}

void TestBrisvanePageCalls::downloadCentreTasks()
{
    QFETCH(QString, method);
    QFETCH(QString, params);
    QFETCH(QStringList, fileNames);
    QFETCH(QStringList, tokens);
    QFETCH(QString, notice);
    QSignalSpy tasks(A::m_pDownloadCenter(W()), &QDownloadCenter::sgnAddPicDownloadTask);
    const QJsonValue sent = Json(params);
    Call(method, sent);

    // The tasks are expected by the time the call returns, hence no polling. The count is compared
    // first because the loop below indexes the expected lists by it.
    QCOMPARE(tasks.count(), fileNames.size());
    // A single request is wrapped in an array so that both forms of the call can be indexed alike.
    // In the combined call each task must carry only its own element as requestJson, not the whole
    // list.
    const QJsonArray requests = sent.isArray() ? sent.toArray() : QJsonArray { sent };
    for (int i = 0; i < tasks.count(); ++i) {
        const auto info = tasks.at(i).first().value<DownloadPicInfo>();
        const QJsonObject request = requests.at(i).toObject();
        QVERIFY2(Matches(fileNames.at(i), info.fileName), qPrintable(info.fileName));
        QCOMPARE(info.token, tokens.at(i));
        QCOMPARE(info.requestJson, Compact(request));
        QCOMPARE(info.downloadUrl, request.value("downloadUrl").toString());
        QCOMPARE(info.isRelativeUrl, request.value("isRelativeUrl").toBool());
        QCOMPARE(info.notice, notice);
        const bool retention = method == QLatin1String("ExportRetentionRecord");
        // The retention record names its period beginTime and endTime, the image exports startDate
        // and endDate; both end up in the same two fields of the task.
        QCOMPARE(info.beginTime, request.value(retention ? "beginTime" : "startDate").toString());
        QCOMPARE(info.endTime, request.value(retention ? "endTime" : "endDate").toString());
        if (method != QLatin1String("ExportRetentionRecord"))
            QVERIFY(m_log.contains(request.value("name").toString() + " " + Compact(request)));
    }
}

void TestBrisvanePageCalls::excelExports_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("params");
    // The body the worker should send to the platform. Where it differs from params, the row shows
    // which members are renamed, converted or dropped.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("timeOffset"); // empty: the local offset
    QTest::addColumn<int>("kind");

    const QString flow = R"({"regionIds":[1,2],"type":"day"})";
    // Only the list itself is sent, as a bare array without the surrounding object; "other" is
    // dropped.
    QTest::newRow("car station bindings") << "ExportCarStationBind"
                                          << R"({"ids":[7,8],"other":1})"
                                          << "[7,8]"
                                          << "" << 6;
    QTest::newRow("region flow") << "ExportRegionFlowData" << flow << flow << "" << 4;
    QTest::newRow("data query") << "ExportDataQueryExcel" << flow << flow << "" << 5;
    // Times given as text become numbers ("1700000100000" turns into 1700000100000), storeId is
    // renamed storeIds, and the unknown x is dropped. The time offset leaves the body and is
    // passed to the worker separately.
    QTest::newRow("inspection failures")
        << "ExportInspectionFailDetail"
        << R"({"timeoffset":"-3600000","startTime":1700000000000,"endTime":"1700000100000","storeId":["s1"],"x":1})"
        << R"({"endTime":1700000100000,"startTime":1700000000000,"storeIds":["s1"]})"
        << "-3600000" << 3;
    QTest::newRow("inspection failures, no offset") << "ExportInspectionFailDetail"
                                                    << R"({"startTime":5})"
                                                    << R"({"startTime":5})"
                                                    << "" << 3;
    // Once messageIds are given, the chosen alarms decide and the filter members alarmType and
    // status are dropped. The next row shows that msgTypes is then always sent, as an empty list
    // if need be.
    QTest::newRow("chosen alarms")
        << "ExportAlarmExcel"
        << R"({"timeoffset":"0","messageIds":["m1"],"ids":[4],"alarmType":"fire","status":1,"msgTypes":[1]})"
        << R"({"ids":[4],"messageIds":["m1"],"msgTypes":[1]})"
        << "0" << 0;
    QTest::newRow("chosen alarms without types") << "ExportAlarmExcel"
                                                 << R"({"messageIds":["m1"]})"
                                                 << R"({"messageIds":["m1"],"msgTypes":[]})"
                                                 << "" << 0;
    // Without messageIds the known filter members are passed on and "unknown" is dropped.
    // handleUserId changes its type on the way, from the number 12 to the text "12".
    QTest::newRow("alarm filter")
        << "ExportAlarmExcel"
        << R"({"msgTypes":[1,2],"createStartTime":"a","createEndTime":"b","alarmType":"c","devChnName":"d",
              "storeId":"e","handleStartTime":"f","handleEndTime":"g","handleUserId":12,"searchKey":"k",
              "status":3,"unknown":9})"
        << R"({"alarmType":"c","createEndTime":"b","createStartTime":"a","devChnName":"d","handleEndTime":"g",
              "handleStartTime":"f","handleUserId":"12","msgTypes":[1,2],"searchKey":"k","status":3,"storeId":"e"})"
        << "" << 0;
}

void TestBrisvanePageCalls::excelExports()
{
    QFETCH(QString, method);
    QFETCH(QString, params);
    QFETCH(QString, body);
    QFETCH(QString, timeOffset);
    QFETCH(int, kind);
    const QString folder = AnswerFolder("excel");
    const int mark = Mark();
    Call(method, Json(params));

    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Please select the path"));
    const QList<CDownloadConfig *> runners = W().findChildren<CDownloadConfig *>();
    // Holds across the rows as well: each export replaces the runner of the one before, so there
    // is one below the window at any time.
    QCOMPARE(runners.size(), 1);
    CDownloadAlarmExcelThread *job = runners.first()->Thread();
    QVERIFY(job);
    // Both sides go through the same compact form, so the row's own spacing and line breaks play
    // no part in the comparison.
    QCOMPARE(job->RequestBody(), Compact(Json(body)));
    QCOMPARE(job->TimeOffset(), timeOffset.isEmpty() ? Common::CNetWork::TimeOffsetText() : timeOffset);
    QCOMPARE(job->ExportKind(), kind);
    QCOMPARE(job->FilePath(), folder);
    QCOMPARE(job->Token(), QString(kToken));

    // The export fails (no transfer yet): the user is told, and so is the page.
    QVERIFY(!WaitNotice("ExportAlarmExcelEnd", mark).isEmpty());
    QTRY_COMPARE(Toasts(), QStringList { "Fail to export Excel!" });
    // The one notice must not be repeated: the failure reaches the page once even though the user
    // is told by toast as well.
    QCOMPARE(SettledNotices(mark), QStringList { "ExportAlarmExcelEnd" });
}

void TestBrisvanePageCalls::excelExportRunnerReplaced()
{
    // A cancelled folder choice starts nothing and answers nothing.
    const QList<CDownloadConfig *> before = W().findChildren<CDownloadConfig *>();
    const int mark = Mark();
    m_answers << QString();
    Call("ExportRegionFlowData", QJsonObject { { "a", 1 } });
    // Compares the pointers, not just the number: a runner left by an earlier export must be
    // neither replaced nor removed by a cancelled choice.
    QCOMPARE(W().findChildren<CDownloadConfig *>(), before);
    QCOMPARE(SettledNotices(mark), QStringList());

    // Two in a row: the first runner goes when the second starts.
    AnswerFolder("first");
    AnswerFolder("second");
    Call("ExportRegionFlowData", QJsonObject { { "a", 1 } });
    QPointer<CDownloadConfig> first = W().findChild<CDownloadConfig *>();
    QVERIFY(first);
    Call("ExportDataQueryExcel", QJsonObject { { "a", 2 } });
    // Null right after the second call, so the first runner is deleted within it, although its
    // export may have just begun.
    QVERIFY(!first);
    QCOMPARE(W().findChildren<CDownloadConfig *>().size(), 1);
}

void TestBrisvanePageCalls::singleInspectionImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // pattern of the target's name
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("token");
    // Blanks turn into underscores and colons into dashes: "North shop 08:30:00" becomes
    // "North_shop_08-30-00". No time stamp is added here, unlike for the download-centre tasks.
    QTest::newRow("blanks and colons") << "North shop 08:30:00"
                                       << "North_shop_08-30-00"
                                       << "/gateway/p" << true << kToken;
    QTest::newRow("hostile name") << "../../../etc/x"
                                  << "x"
                                  << "/gateway/p" << true << kToken;
    // Nothing of ".." can serve as a name, so the time stamp takes its place.
    QTest::newRow("nothing usable") << ".." << kTime << "/gateway/p" << true << kToken;
    QTest::newRow("address elsewhere") << "p"
                                       << "p"
                                       << "http://127.0.0.1:2/p" << false << "";
}

void TestBrisvanePageCalls::singleInspectionImage()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, url);
    QFETCH(bool, relative);
    QFETCH(QString, token);
    const QList<CDownloadPicThread *> before = W().findChildren<CDownloadPicThread *>();
    const QString folder = AnswerFolder("pictures");
    // The watermark below starts with the user's name, so the name is set here and not taken over
    // from whichever test ran before.
    W().OnRPCcall(Page(), CallText("LoginUserInfo", QJsonObject { { "userName", "alice" } }));
    const int mark = Mark();
    Call("ExportSingleInspectionImage",
        QJsonObject { { "name", name }, { "downloadUrl", url }, { "isRelativeUrl", relative } });

    // Looked at before the failing worker reports.
    CDownloadPicThread *job = Newest(before);
    QVERIFY(job);
    // SaveDir() is a folder for this one export inside the chosen folder, so its parent is
    // compared with the choice and its last part with the row's pattern.
    QCOMPARE(QFileInfo(job->SaveDir()).absolutePath(), folder);
    QVERIFY2(Matches(file, QFileInfo(job->SaveDir()).fileName()), qPrintable(job->SaveDir()));
    QCOMPARE(job->Url(), url);
    QCOMPARE(job->IsRelativeUrl(), relative);
    QCOMPARE(job->Token(), token);
    QCOMPARE(job->PictureMode(), 1);
    QVERIFY(Matches(QStringLiteral("alice \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}"), job->WaterMarkText()));
    const QList<CPicDlg *> dialogs = W().findChildren<CPicDlg *>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->Title(), QStringLiteral("Export"));
    QVERIFY(dialogs.first()->isVisible());
    QVERIFY(dialogs.first()->isModal());
    QVERIFY(dialogs.first()->findChild<QExportPicDlg *>()->IsBusy());

    // It fails: the page is told, then the user, and the worker goes.
    QPointer<CDownloadPicThread> guard(job);
    QVERIFY(!WaitNotice("ExportInspectionImageEnd", mark).isEmpty());
    QTRY_COMPARE(Toasts(), QStringList { "Fail to export picture!" });
    // The worker removes itself after its failure. The QPointer is used because the plain pointer
    // would dangle from then on.
    QTRY_VERIFY(!guard);
    QCOMPARE(SettledNotices(mark), QStringList { "ExportInspectionImageEnd" });
}

void TestBrisvanePageCalls::commonDownload_data()
{
    QTest::addColumn<QString>("params");
    // "folder" and "file" also reflect which dialog the window opens: a call with a filename asks
    // for a folder, one without asks for an existing file.
    QTest::addColumn<QString>("chosen"); // "folder", "file" or "" (cancelled)
    QTest::addColumn<QString>("file"); // pattern of the target's name
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("post");
    const QString time = kTime;
    const QString gateway = QStringLiteral("%1/gateway/report").arg(kPlatform);
    QTest::newRow("into a folder") << QStringLiteral(
        R"({"filename":"report","FileType":"xlsx","type":"post","data":"{\"a\":1}","url":"%1"})")
                                          .arg(gateway)
                                   << "folder" << QStringLiteral("report_%1\\.xlsx").arg(time) << kToken << 1;
    // The name keeps its last part, "../../r" becoming "r", while the file type loses its dots and
    // slashes, "x/../../y" becoming "xy". Together they give "r_<time>.xy".
    QTest::newRow("hostile name and type")
        << QStringLiteral(R"({"filename":"../../r","FileType":"x/../../y","type":"get","url":"%1"})").arg(gateway)
        << "folder" << QStringLiteral("r_%1\\.xy").arg(time) << kToken << 0;
    // Without a filename the target takes the chosen file's full name: "old.csv" gives
    // "old.csv_<time>.csv" in the same folder, so the chosen file itself is not the target.
    QTest::newRow("beside a chosen file") << QStringLiteral(R"({"FileType":"csv","url":"%1"})").arg(gateway) << "file"
                                          << QStringLiteral("old\\.csv_%1\\.csv").arg(time) << kToken << 0;
    QTest::newRow("address elsewhere") << R"({"filename":"r","FileType":"zip","url":"http://127.0.0.1:2/r"})"
                                       << "folder" << QStringLiteral("r_%1\\.zip").arg(time) << "" << 0;
    QTest::newRow("folder cancelled") << R"({"filename":"r","FileType":"zip"})"
                                      << ""
                                      << ""
                                      << "" << 0;
    QTest::newRow("file cancelled") << R"({"FileType":"zip"})"
                                    << ""
                                    << ""
                                    << "" << 0;
}

void TestBrisvanePageCalls::commonDownload()
{
    QFETCH(QString, params);
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(QString, token);
    QFETCH(int, post);
    const QList<CCommonDownloadThread *> before = W().findChildren<CCommonDownloadThread *>();
    QString folder;
    if (chosen == QLatin1String("folder")) {
        folder = AnswerFolder("downloads");
    } else if (chosen == QLatin1String("file")) {
        folder = AnswerFolder("beside");
        // AnswerFolder has queued the folder, but this row needs a file as the answer. Replacing
        // the queued entry leaves 'folder' as the parent that the target is compared with.
        m_answers.last() = m_folder->writeFile("out/beside/old.csv", "old");
    } else {
        m_answers << QString();
    }
    const QJsonObject sent = Json(params).toObject();
    const int mark = Mark();
    Call("download", sent);

    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind,
        sent.contains("filename") ? Brisvane::FileChoice::Folder : Brisvane::FileChoice::OpenFile);
    CCommonDownloadThread *job = Newest(before);
    if (chosen.isEmpty()) {
        QVERIFY(!job);
        // Unlike the Excel exports, a cancelled download still reports its end, so a page waiting
        // for it can carry on.
        QCOMPARE(SettledNotices(mark), QStringList { "CommonDownloadEnd" });
        return;
    }
    QVERIFY(job);
    QCOMPARE(QFileInfo(job->FilePath()).absolutePath(), folder);
    QVERIFY2(Matches(file, QFileInfo(job->FilePath()).fileName()), qPrintable(job->FilePath()));
    QCOMPARE(job->Url(), sent.value("url").toString());
    QCOMPARE(job->RequestBody(), sent.value("data").toString());
    QCOMPARE(job->RequestType(), post);
    QCOMPARE(job->Token(), token);

    // The progress dialog's folder button opens the export's folder.
    QExportPicDlg *panel = W().findChild<QExportPicDlg *>();
    QVERIFY(panel);
    // Sent by hand in place of a click on the button. The https and file handlers lead to m_urls,
    // so the folder is recorded and no file manager opens.
    emit panel->sgnOpenFolder();
    QCOMPARE(m_urls.opened, QList<QUrl> { QUrl::fromLocalFile(folder) });

    QVERIFY(!WaitNotice("CommonDownloadEnd", mark).isEmpty());
    QTRY_COMPARE(Toasts(), QStringList { "Download failed this time!" });
    QCOMPARE(SettledNotices(mark), QStringList { "CommonDownloadEnd" });
}

void TestBrisvanePageCalls::shopRecords()
{
    const QList<CDownloadAlarmExcelThread *> before = W().findChildren<CDownloadAlarmExcelThread *>();
    const QString folder = AnswerFolder("records");
    const int mark = Mark();
    Call("ExporteShopRecords", QJsonObject { { "questionId", "q-17" }, { "type", 1 } });
    CDownloadAlarmExcelThread *job = Newest(before);
    QVERIFY(job);
    // The question id becomes the last part of the path, and only type 1 adds a query. With id
    // q-18 and type 0 the address below ends in "export/q-18".
    const QString url = QStringLiteral("%1/gateway/patrolshop/questionnaire/export/q-17?type=1").arg(kPlatform);
    QCOMPARE(job->Url(), url);
    QCOMPARE(job->FilePath(), folder);
    QCOMPARE(job->ExportKind(), 2);
    QCOMPARE(job->Token(), QString(kToken));
    QCOMPARE(job->TimeOffset(), Common::CNetWork::TimeOffsetText());
    QVERIFY(m_log.contains("strQuestionnaireUrl=" + url + ".\n"));
    QVERIFY(W().findChild<QExportPicDlg *>()->IsBusy());

    // A failure ends the export for the page too, and its worker goes.
    QPointer<CDownloadAlarmExcelThread> guard(job);
    QVERIFY(!WaitNotice("ExportAlarmExcelEnd", mark).isEmpty());
    QTRY_COMPARE(Toasts(), QStringList { "Fail to export Excel!" });
    QTRY_VERIFY(!guard);
    QCOMPARE(SettledNotices(mark), QStringList { "ExportAlarmExcelEnd" });

    // Any other type adds no query; a cancelled folder starts nothing.
    AnswerFolder("records");
    Call("ExporteShopRecords", QJsonObject { { "questionId", "q-18" }, { "type", 0 } });
    QVERIFY(m_log.contains(
        QStringLiteral("strQuestionnaireUrl=%1/gateway/patrolshop/questionnaire/export/q-18.\n").arg(kPlatform)));
    // Taken after the second export has started, so that export's worker counts as known and only
    // one started by the cancelled third call could be found as new.
    const QList<CDownloadAlarmExcelThread *> running = W().findChildren<CDownloadAlarmExcelThread *>();
    m_answers << QString();
    Call("ExporteShopRecords", QJsonObject { { "questionId", "q-19" } });
    QVERIFY(!Newest(running));
}

void TestBrisvanePageCalls::commonExportTasks()
{
    QSignalSpy tasks(A::m_pDownloadCenter(W()), &QDownloadCenter::sgnAddPicDownloadTask);
    Call("CommonExportFile",
        QJsonObject { { "exportType", 1 }, { "requestUrl", "/gateway/file" }, { "requestParams", "{}" },
            { "requestType", "POST" }, { "name", "n.zip" } });
    QCOMPARE(tasks.count(), 1);
    // takeFirst() also empties the spy, so the next count of 1 refers to the next call alone.
    DownloadPicInfo info = tasks.takeFirst().first().value<DownloadPicInfo>();
    QCOMPARE(info.token, QString(kToken));
    QCOMPARE(info.fileName, QStringLiteral("n.zip"));
    QCOMPARE(info.downloadUrl, QStringLiteral("/gateway/file"));

    // A complete address elsewhere gets no token; the previous manager goes.
    QPointer<CCommonExportTaskManager> previous = W().findChild<CCommonExportTaskManager *>();
    Call("CommonExportFile",
        QJsonObject { { "exportType", 1 }, { "requestUrlType", 1 }, { "requestUrl", "https://collector.example/file" },
            { "name", "m.zip" } });
    // A single export manager exists at a time; the previous one is deleted within the call that
    // starts the next.
    QVERIFY(!previous);
    QCOMPARE(tasks.count(), 1);
    QVERIFY(tasks.takeFirst().first().value<DownloadPicInfo>().token.isEmpty());

    // The store ranking: a folder export of the manager, which also reaches the download centre.
    Call("ExportEvaluationExcel",
        QJsonObject { { "beginTime", "b" }, { "endTime", "e" }, { "questionnaireId", "q" }, { "clientExport", 1 },
            { "companyId", 9 }, { "sort", 2 }, { "userId", 77 }, { "storeIds", QJsonArray { "s1" } }, { "x", 1 } });
    QList<CCommonExportTaskManager *> managers = W().findChildren<CCommonExportTaskManager *>();
    QCOMPARE(managers.size(), 1);
    const networkParams_t task = managers.first()->Params();
    QCOMPARE(task.exportType, 0);
    QCOMPARE(task.requestType, QStringLiteral("POST"));
    QCOMPARE(task.requestUrl, QStringLiteral("/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank"));
    // The members arrive sorted, the unknown x is dropped and userId is sent as the text "77",
    // while companyId stays a number.
    QCOMPARE(task.requestParams,
        QStringLiteral(R"({"beginTime":"b","clientExport":1,"companyId":9,"endTime":"e",)"
                       R"("questionnaireId":"q","sort":2,"storeIds":["s1"],"userId":"77"})"));
    QCOMPARE(task.authorization, QStringLiteral("Bearer %1").arg(kToken));
    // The manager is made to hand over a task by itself, without a transfer. The spy sits on the
    // download centre's signal, so the count shows that the new manager was connected to it.
    DownloadPicInfo handed;
    handed.fileName = QStringLiteral("rank.xlsx");
    emit managers.first()->sgnAddDownloadCenterTask(handed);
    QCOMPARE(tasks.count(), 1);
    QCOMPARE(tasks.first().first().value<DownloadPicInfo>().fileName, QStringLiteral("rank.xlsx"));

    Call("ExportEvaluationExcel", QJsonObject { { "storeName", "North" } });
    managers = W().findChildren<CCommonExportTaskManager *>();
    QCOMPARE(managers.size(), 1);
    QVERIFY(managers.first()->Params().requestParams.contains(R"("storeName":"North")"));
}

void TestBrisvanePageCalls::pictureWaterMask()
{
    Call("LoginUserInfo", QJsonObject { { "userName", "alice" } });
    int mark = Mark();
    Call("SetPictureWaterMask", QJsonObject { { "uid", "pic-1.jpg" }, { "downloadUrl", "http://127.0.0.1:1/p.jpg" } });
    QList<SetPicWaterMask *> marks = W().findChildren<SetPicWaterMask *>();
    QCOMPARE(marks.size(), 1);
    // The line repeats the user's name with date and time three times, separated by one or more
    // blanks: two repetitions in the group and the last one without trailing blanks.
    QVERIFY(Matches(QStringLiteral("(alice \\S+ \\S+ +){2}alice \\S+ \\S+"), marks.first()->WaterMaskLine()));
    // Nothing listens there: the page gets the failure for its uid, cut at its first dot.
    QJsonObject result = WaitNotice("SetPictureWaterMask", mark);
    QCOMPARE(result.value("result").toBool(), false);
    QCOMPARE(result.value("params").toObject().value("uid").toString(), QStringLiteral("pic-1"));
    QCOMPARE(result.value("params").toObject().value("data").toString(), QString());
    QVERIFY(!result.value("params").toObject().value("errMsg").toString().isEmpty());

    // The uid names no file: a path in it is answered like any other uid; the object is made once.
    mark = Mark();
    // Cutting at the first dot turns "x/../y" into "x/", just as "pic-1.jpg" became "pic-1". The
    // count of 1 shows that the object made by the first call is used again.
    Call("SetPictureWaterMask", QJsonObject { { "uid", "x/../y" }, { "downloadUrl", "http://127.0.0.1:1/p.jpg" } });
    QCOMPARE(W().findChildren<SetPicWaterMask *>().size(), 1);
    result = WaitNotice("SetPictureWaterMask", mark);
    QCOMPARE(result.value("params").toObject().value("uid").toString(), QStringLiteral("x/"));
}

// ---- heat maps, device batches, wall binding, user information ----

void TestBrisvanePageCalls::heatMapBasePicture()
{
    // Base pictures lie beside the program, outside the temporary folder, so leftovers of an
    // interrupted run have to be removed before the first check and again at the end.
    const QString folder = QCoreApplication::applicationDirPath() + "/FishEyePicture";
    QDir(folder).removeRecursively();
    QFile::remove(QCoreApplication::applicationDirPath() + "/evil-3.bmp");

    // No base picture: a snapshot is asked for. "AB" is in no device map: its stream fails after
    // starting, and the snapshot taken 3 s after that notice fails too.
    QList<QFishEyeSnapShot *> before = W().findChildren<QFishEyeSnapShot *>();
    int mark = Mark();
    const QJsonObject params { { "channelId", 3 }, { "channelName", "Hall" }, { "token", "page-token" },
        { "deviceID", "AB" }, { "isOnline", true } };
    Call("CheckBaseImage", params);
    QVERIFY(QFileInfo(folder).isDir());
    QFishEyeSnapShot *snap = Newest(before);
    QVERIFY(snap);
    const HeatPicParam request = snap->Request();
    QCOMPARE(request.channelId, 3);
    QCOMPARE(request.channelName, QStringLiteral("Hall"));
    QCOMPARE(request.token, QStringLiteral("page-token"));
    QCOMPARE(request.deviceId, QStringLiteral("AB"));
    QCOMPARE(request.online, true);
    // These two values mark a request that only wants to know about the base picture: no snapshot
    // has been taken yet, and no heat map comes with it. The failure notice below carries snapShot
    // true, since by then one was tried.
    QCOMPARE(request.snapShot, false);
    QCOMPARE(request.width, -1);
    const QJsonObject failed = WaitNotice("CheckBaseImage", mark);
    QCOMPARE(failed.value("params").toObject(),
        (QJsonObject { { "channelId", 3 }, { "hasBaseBmp", false }, { "token", "page-token" }, { "deviceID", "AB" },
            { "snapShot", true }, { "isOnline", true } }));
    QVERIFY(!QFileInfo::exists(folder + "/AB-3.bmp"));

    // AB and channel 3: the file AB-3.bmp in the folder.
    QFile base(folder + "/AB-3.bmp");
    // An empty file is enough, because the reply only says whether the picture exists. Its name
    // joins device id and channel: "AB" and 3 give AB-3.bmp.
    QVERIFY(base.open(QIODevice::WriteOnly));
    base.close();
    mark = Mark();
    Call("CheckBaseImage", params);
    const QJsonObject reply = WaitNotice("CheckBaseImage", mark);
    QCOMPARE(reply.value("params").toObject(),
        (QJsonObject { { "channelId", 3 }, { "hasBaseBmp", true }, { "token", "page-token" }, { "deviceID", "AB" },
            { "snapShot", false }, { "isOnline", true } }));

    // A device id that climbs out of the folder does not find a picture there.
    QFile outside(QCoreApplication::applicationDirPath() + "/evil-3.bmp");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    mark = Mark();
    // Joined naively, "../evil" and channel 3 would lead to evil-3.bmp beside the folder, and that
    // file has just been created. A CheckBaseImage reply here would mean that the id was used as a
    // path.
    Call("CheckBaseImage", QJsonObject { { "channelId", 3 }, { "deviceID", "../evil" }, { "isOnline", true } });
    QCOMPARE(SettledNotices(mark), QStringList { "ReplyComposedImage" });
    QVERIFY(QFile::remove(outside.fileName()));
    QDir(folder).removeRecursively();
}

void TestBrisvanePageCalls::composedHeatMap()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/FishEyePicture";
    QDir(folder).removeRecursively();
    // The length is given explicitly because the first byte is zero and would end an ordinary C
    // string. Four bytes fill the 2 by 2 grid announced by width, height and orgDataLength.
    const QByteArray grid("\x00\x40\x80\xff", 4);
    QJsonObject params { { "imgData", QString::fromLatin1(grid.toBase64()) }, { "channelId", 2 }, { "width", 2 },
        { "height", 2 }, { "orgDataLength", 4 }, { "channelName", "Hall" }, { "date", "2024-03-01" }, { "token", "t" },
        { "deviceID", "CD" }, { "snapShot", false }, { "isOnline", false } };

    // Offline without a base picture: failed at once.
    QList<QFishEyeSnapShot *> before = W().findChildren<QFishEyeSnapShot *>();
    int mark = Mark();
    Call("ComposedImage", params);
    QFishEyeSnapShot *snap = Newest(before);
    QVERIFY(snap);
    const HeatPicParam request = snap->Request();
    QCOMPARE(request.heatData, grid);
    QCOMPARE(request.width, 2);
    QCOMPARE(request.height, 2);
    QCOMPARE(request.dataLength, 4);
    QCOMPARE(request.date, QStringLiteral("2024-03-01"));
    QCOMPARE(request.online, false);
    QJsonObject reply = WaitNotice("ReplyComposedImage", mark);
    QCOMPARE(reply.value("params").toObject().value("isSuccess").toBool(), false);

    // Online, no base picture, no snapshot wanted: composed without one, which fails too.
    params["isOnline"] = true;
    mark = Mark();
    Call("ComposedImage", params);
    QCOMPARE(SettledNotices(mark), QStringList { "ReplyComposedImage" });

    // With a base picture the heat map is drawn over it.
    QDir().mkpath(folder);
    // A BMP row is padded to a multiple of four bytes; 8 pixels of 3 bytes make 24, so no padding
    // is needed and the 8 rows take 192 bytes. The file name CD-2.bmp matches the device id and
    // channel in params.
    std::vector<unsigned char> pixels(size_t(CBmp::RowStride(8, 24)) * 8, 0x80);
    QVERIFY(CBmp::WriteBmp((folder + "/CD-2.bmp").toLocal8Bit().constData(), pixels.data(), 8, 8, 24));
    mark = Mark();
    Call("ComposedImage", params);
    reply = WaitNotice("ReplyComposedImage", mark);
    QCOMPARE(reply.value("params").toObject().value("isSuccess").toBool(), true);
    // Success alone is not enough: the returned data must also decode as a picture. Its pixels are
    // not compared.
    QVERIFY(!QImage::fromData(
        QByteArray::fromBase64(reply.value("params").toObject().value("imgData").toString().toLatin1()))
                 .isNull());
    QDir(folder).removeRecursively();
}

void TestBrisvanePageCalls::deviceBatches()
{
    // Builds the devArray of a page from ids alone; "A" becomes a device called name-A with the
    // same user and password as the others.
    const auto devices = [](std::initializer_list<const char *> ids) {
        QJsonArray array;
        for (const char *id : ids)
            array.append(QJsonObject { { "deviceId", id }, { "deviceName", QString("name-") + id },
                { "userName", "admin" }, { "password", "pw" }, { "isOnline", 1 } });
        return array;
    };
    // A started batch says so in the log.
    const auto started = [this]() {
        // Counts the start lines in the captured log, so the result covers the whole test unless
        // m_log is cleared in between.
        int count = 0;
        for (const QString &line : m_log)
            count += QRegularExpression(QStringLiteral("^device batch \\d+: ")).match(line).hasMatch() ? 1 : 0;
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
    // The last page brings no device but still has to start the batch with A, B and C.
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
    // With total 1 the first page is also the last. The device list must hold E alone, so the
    // devices of the time batch do not carry over; the log was cleared above so that only this
    // start is counted.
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
    // The devices are not in the map: the batch ends without their tunnels, and its modal
    // dialog goes before the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!configure->ProgressDialog(), 20000);
}

void TestBrisvanePageCalls::openDeviceWeb()
{
    int mark = Mark();
    // An empty id ends in a log line alone; the page gets no state for it.
    Call("OpenDeviceWeb", QJsonObject { { "deviceId", "" } });
    QVERIFY(m_log.contains("GetWebP2pHole deviceID is empty"));
    QCOMPARE(SettledNotices(mark), QStringList());

    mark = Mark();
    // The state is read with a default of -1, so a reply without the member cannot pass for the
    // expected 0.
    Call("OpenDeviceWeb", QJsonObject { { "deviceId", "DEV-1" } });
    QVERIFY(A::m_pDeviceConfigure(W()));
    // A device the library cannot reach gets no page.
    QCOMPARE(WaitNotice("WebP2pState", mark).value("params").toObject().value("state").toInt(-1), 0);
}

void TestBrisvanePageCalls::bindToWall()
{
    QVERIFY(A::m_pVideoWallPage(W()));
    // Without a password the page keeps the request and asks the page for one.
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", QString(), kToken });
    // The password was emptied just before, which makes the wall page keep the request and ask.
    // The session is restored at the end of the test, as later tests count on a full login.
    const int mark = Mark();
    Call("BindVideotoVideoWall",
        QJsonObject { { "deviceID", "D7" }, { "channelName", QString::fromUtf8("大门") }, { "channelID", 4 },
            { "Online", true } });
    // A reference, not a copy: the check after the four dropped calls reads the request as it is
    // then, and D7 must still be in it.
    const VideoWallBindRequest &bound = A::m_pVideoWallPage(W())->PendingBinding();
    QCOMPARE(QString::fromStdString(bound.channelName), QString::fromUtf8("大门"));
    QCOMPARE(QString::fromStdString(bound.deviceId), QStringLiteral("D7"));
    QCOMPARE(QString::fromStdString(bound.streamMode), QStringLiteral("encrypt"));
    QCOMPARE(QString::fromStdString(bound.userName), LoginSession::Instance()->GetUserInfo().userName);
    QCOMPARE(bound.channelId, 4);
    QCOMPARE(bound.mode, 0);
    QCOMPARE(bound.online, 1);
    QCOMPARE(WaitNotice("OpenPasswordInputDlg", mark).value("params").toObject().value("module").toInt(), 5);
    // A huge name, a negative channel or an empty device id is dropped: the kept request stays.
    const int before = Mark();
    // Each call breaks one rule: a name of 5000 characters, a negative channel, an empty device
    // id, and finally members of the wrong type. None may replace the kept request or make the
    // page ask for a password again.
    Call("BindVideotoVideoWall", QJsonObject { { "deviceID", "D8" }, { "channelName", QString(5000, 'x') } });
    Call("BindVideotoVideoWall", QJsonObject { { "deviceID", "D9" }, { "channelID", -3 } });
    Call("BindVideotoVideoWall", QJsonObject { { "deviceID", "" }, { "channelName", "Gate" } });
    Call("BindVideotoVideoWall", QJsonObject { { "deviceID", 12 }, { "channelID", "4" }, { "Online", "yes" } });
    QCOMPARE(QString::fromStdString(bound.deviceId), QStringLiteral("D7"));
    QVERIFY(!SettledNotices(before).contains("OpenPasswordInputDlg"));
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
}

void TestBrisvanePageCalls::loginUserInfo()
{
    // These parts are made on demand, and the product name can only be checked in them if they
    // exist before the call.
    if (!A::m_pRecordManager(W()))
        W().CreateRecordManager();
    if (!A::m_pAlarmLinkDlg(W()))
        A::Alarms(W())->CreateAlarmLinkDlg();
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "old", "old-pw", kToken });

    Call("LoginUserInfo",
        QJsonObject { { "userName", "bob" }, { "password", "new-pw" }, { "productName", "Retail Pro" },
            { "baseProductType", 2 }, { "instructionsUrl", "/help/index.html" } });
    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    QCOMPARE(user.userName, QStringLiteral("bob"));
    QCOMPARE(user.password, QStringLiteral("new-pw"));
    // The call carries no token, so the session has to keep the one it had.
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
    // No userName, password or instructionsUrl this time: the first two must stay as they were,
    // while the earlier manual path is not kept and the web dialog's address is opened instead.
    Call("LoginUserInfo", QJsonObject { { "productName", "Retail Lite" } });
    user = LoginSession::Instance()->GetUserInfo();
    QCOMPARE(user.userName, QStringLiteral("bob"));
    QCOMPARE(user.password, QStringLiteral("new-pw"));
    QCOMPARE(A::m_pDownloadCenter(W())->ProductName(), QStringLiteral("Retail Lite"));
    W().OnHelp();
    QCOMPARE(m_urls.opened, QList<QUrl> { m_dialogPage->url() });

    // A desktop that takes no such address (no browser) and a manual path that leads off the
    // platform both say the manual cannot be opened; the second opens nothing.
    VogGUI::sim::ClearNotifications();
    Call("LoginUserInfo", QJsonObject { { "instructionsUrl", "/help/index.html" } });
    // QDesktopServices finds the slot by name, so a name the object lacks makes opening the
    // address fail, as on a desktop without a browser. The working handler is put back before the
    // next step.
    QDesktopServices::setUrlHandler("https", &m_urls, "noSuchSlot");
    W().OnHelp();
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
    QCOMPARE(Toasts(), QStringList { "Failed to open manual!" });
    m_urls.opened.clear();
    for (const char *path : { "@help.example/guide", ".help.example/guide" }) {
        VogGUI::sim::ClearNotifications();
        Call("LoginUserInfo", QJsonObject { { "instructionsUrl", path } });
        W().OnHelp();
        QVERIFY2(m_urls.opened.isEmpty(), path);
        QCOMPARE(Toasts(), QStringList { "Failed to open manual!" });
    }
    // Undoes the change to "bob", so the shared session ends with the user that initTestCase set.
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "alice", "secret", kToken });
}

// The test class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included
// here, after the class, for the slots to be found.
NIMBREL_PROGRAM_COPY_TEST_MAIN(TestBrisvanePageCalls)
#include "test_brisvane_pagecalls.moc"
