// The main window against the local platform: its real login page logs in through the web
// channel, and the test follows every step of login and logout by what it leaves behind in the
// session, the rights, the title bar, the module objects, the pages and the platform's records.
// Also the client's own notices to the page, the message centre, the machine identity, the
// settings exchange and the announcements.

#include "../CommonModule/SigningOracle.h"
#include "BrisvaneTestAccess.h"
#include "DemoShop.h"
#include "DevPlatform.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/CWebChannelServer.h"
#include "Browser/QAboutGuide.h"
#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "CommonModule/CHeartBeartService.h"
#include "CommonModule/CPermissionManagement.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "CommonModule/UserSettings.h"
#include "DownCenter/QDownloadCenter.h"
#include "Fluxar/Sim.h"
#include "PublicManager/NotificationDialog.h"
#include "PublicManager/QMaskWidget.h"
#include "PublicManager/QPublicMsgDlg.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/Sim.h"

#include <json/writer.h>

#include <QDesktopServices>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkInterface>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using A = BrisvaneTestAccess;
using devplatform::DevPlatform;

namespace {

// The warnings Qt gives while it lives, passed on as well.
class QtWarnings
{
public:
    // One instance may live at a time. The former handler is kept in a static, so a second
    // instance would store Take itself there and Take would then call itself without end.
    QtWarnings() { s_previous = qInstallMessageHandler(&Take); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    // The list is static and outlives the instances, so a test can read it after the guarded scope
    // has closed. Nothing empties it by itself; the test clears it before the scope.
    static QStringList &Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    // Static because Qt takes a plain function pointer as its handler. Only warnings are noted,
    // but each message goes on to the former handler, so the test output stays complete.
    static void Take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            Seen() << text;
        s_previous(type, context, text);
    }
    static QtMessageHandler s_previous;
};
QtMessageHandler QtWarnings::s_previous = nullptr;

// Upper limit for a single wait, one minute. The waits end as soon as their condition holds, so
// the length costs time only when something fails.
constexpr int kTimeoutMs = 60000;
const QString kTokenPath = QStringLiteral("/gateway/device/ombrik/getTokenAndExpire");
// Unlike the demo password, this text does not occur in ordinary words, so
// loginRunsItsStepsInOrder can search the log for it without false hits.
const char kOwnerPassword[] = "Pw-7f3k-owner";

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Text that is not a JSON object gives an empty object, so a lookup in it yields an empty value
// and the callers need no error path.
QJsonObject ObjectOf(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Every text a page view hands to its page, in order.
class PageTraffic
{
public:
    // Drops the former connection first, so attaching again does not record a text twice. It
    // listens where the client hands texts out, which does not prove that the page got them; tests
    // ask the page for that with countReceived. The connected lambda holds a bare pointer to this
    // recorder, so the view has to go first, as it does when cleanupTestCase resets the window.
    void Attach(CBrowser *view)
    {
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(
            view->Server(), &CWebChannelServer::RPCNotify, [this](const QString &text) { texts.append(text); });
    }

    // Counts over everything recorded since Attach. Since no test empties the record, callers take
    // the count before an action and compare with it afterwards.
    int Count(const QString &method) const
    {
        int count = 0;
        for (const QString &text : texts)
            count += ObjectOf(text).value("method").toString() == method ? 1 : 0;
        return count;
    }

    // Searches from the end, so the newest envelope of that method wins. With none recorded it
    // gives an empty object, which then fails the caller's comparison.
    QJsonObject Last(const QString &method) const
    {
        for (int i = texts.size() - 1; i >= 0; --i) {
            const QJsonObject message = ObjectOf(texts.at(i));
            if (message.value("method").toString() == method)
                return message;
        }
        return QJsonObject();
    }

    // The start index is a texts.size() taken earlier, so the result holds what was sent since
    // then. A text without a method still takes a place as an empty name, which keeps positions
    // here equal to positions in texts.
    QStringList Methods(int from = 0) const
    {
        QStringList methods;
        for (int i = from; i < texts.size(); ++i)
            methods << ObjectOf(texts.at(i)).value("method").toString();
        return methods;
    }

    QStringList texts;

private:
    QMetaObject::Connection m_connection;
};

// Holds the platform's answers to one path until the test lets them go.
class ReplyGate
{
public:
    // Closes the gate for one exact path and replaces an earlier one. The held count is not reset,
    // so a test reads Held() and waits for it to grow instead of waiting for a fixed number.
    void Close(const std::string &path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path = path;
        m_open = false;
    }

    // The lock is given up before the waiting threads are woken, so they can take it at once. The
    // path stays set: later requests to it still count as held but pass without waiting.
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

    // On a server thread: waits while the gate is closed for that path.
    void Pass(const std::string &path)
    {
        // The path is compared under the lock because the test thread may change it in Close. The
        // count rises before the wait starts, so a grown Held() tells the test that the request
        // has reached the platform. The wait gives up the mutex, which lets Open and Held run
        // meanwhile, and ends after the time limit even if nobody opens the gate.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (path != m_path)
            return;
        m_held += 1;
        m_changed.wait_for(lock, std::chrono::milliseconds(kTimeoutMs), [this] { return m_open; });
    }

    int Held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_path;
    // Starts open, so the requests made while the window starts up are let through.
    bool m_open = true;
    int m_held = 0;
};

// What the test can see of the window's state, by name.
using Snapshot = QMap<QString, QVariant>;

// The state is read when the step begins, so it shows the result of the steps before it. What step
// 5 does first appears in the mark of step 6, which is index 5 of the list.
struct StepMark
{
    QString step;
    Snapshot state;
};

// One step's effect: the named value changes between the mark of that step and the next one
// and at no other mark. 'mustChange' false allows a value that an earlier login already set.
struct Effect
{
    // Counted from 1, as in the step names, while the marks are indexed from 0.
    int step;
    QString key;
    QVariant expected; // invalid: any changed value
    bool mustChange = true;
};

// Reduces the marks to their names, so a single comparison covers a step left out, an extra one
// and a changed order.
QStringList StepNames(const QList<StepMark> &marks)
{
    QStringList names;
    for (const StepMark &mark : marks)
        names << mark.step;
    return names;
}

// 25 steps and a closing mark. The closing entry is needed because an effect shows up in the mark
// after its step: without it nothing could be said about step 25. The texts have to equal those
// the window reports through stepStarted, and a step's place here is the number used in the effect
// table.
const QStringList kLoginSteps = {
    "login 1 read user",
    "login 2 user type and token",
    "login 3 consumer-cloud token",
    "login 4 read identity",
    "login 5 signing key",
    "login 6 session user",
    "login 7 heartbeat",
    "login 8 button rights",
    "login 9 menus",
    "login 10 title bar",
    "login 11 download centre",
    "login 12 tokens ready",
    "login 13 tour menu",
    "login 14 video views",
    "login 15 watermark",
    "login 16 video wall",
    "login 17 alarm ball",
    "login 18 store name",
    "login 19 ptz panels",
    "login 20 module tokens",
    "login 21 ball visibility",
    "login 22 unread counts",
    "login 23 edit-picture dialog",
    "login 24 service-time notice",
    "login 25 alarm linkage dialog",
    "login done",
};

// 23 steps and a closing mark, with the same rules as the login list. Steps 4, 22 and 23 have no
// entry in the effect table of the logout test, so for them only their place in the order is
// checked.
const QStringList kLogoutSteps = {
    "logout 1 flags",
    "logout 2 session",
    "logout 3 heartbeat",
    "logout 4 new-edition query",
    "logout 5 title bar menus",
    "logout 6 inspection and traces",
    "logout 7 ptz panels",
    "logout 8 fish-eye panel",
    "logout 9 playback view",
    "logout 10 live view",
    "logout 11 face view",
    "logout 12 download centre",
    "logout 13 point-of-sale view",
    "logout 14 door preview",
    "logout 15 message mark",
    "logout 16 logout reply",
    "logout 17 alarm ball",
    "logout 18 alarm linkage dialog",
    "logout 19 decoder page",
    "logout 20 video wall",
    "logout 21 token refresh",
    "logout 22 intercom",
    "logout 23 device configuration",
    "logout done",
};

} // namespace

// All tests share one window, one platform and one login state, and Qt Test runs them in the order
// declared here. A test therefore brings about the login state it needs and measures against
// counts and indexes it took itself, not against fixed totals.
class TestBrisvaneLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void firstEnvelopeHasIdOne();
    void noticesAndRepliesShareOneCounter();
    void loginRunsItsStepsInOrder();
    void logoutRunsItsStepsInOrder();
    void questionsEndWithTheSession();
    void tokenRefreshEndsWithTheSession();
    void directLogin_data();
    void directLogin();
    void userInfoModifyKeepsTheMenus();
    void identity();
    void settingsExchangeThroughThePage();
    void announcements();
    void messagePagesFromTheBall();
    void alarmMessageDecisions();
    void alarmKeptWhileDialogPageLoads();
    void messageDialogShowsTheMessageList();
    void visibleMenusAreSentOnce();
    void closedTabClosesItsVideo_data();
    void closedTabClosesItsVideo();
    void helpOpensTheManual();
    void exportAndDownloadResults();
    void waterMarkResult_data();
    void waterMarkResult();
    void userGuideFollowsThePage();
    void pageConsoleKeepsTheLoginSecretsOut();

public slots:
    // Has to stay a slot with this name and a QUrl argument, since QDesktopServices calls it by
    // name. Links are noted here instead of starting a browser.
    void OpenUrl(const QUrl &url) { m_openedUrls << url; }

private:
    Brisvane &W() { return *m_window; }
    QWebEnginePage *MainPage() { return A::m_pBrowser(W())->page(); }
    QVariant Js(const QString &script) { return EvaluateJavaScript(MainPage(), script, kTimeoutMs); }
    Snapshot Observe();
    // Compares a recorded run with its step names and with the table of effects, using the marks
    // on both sides of each step.
    void CheckSteps(const QList<StepMark> &marks, const QStringList &names, const QList<Effect> &effects);
    bool LogIn(const QString &userName = QStringLiteral("demo"), const QString &password = QStringLiteral("demo"));
    bool LogOut();
    void MakeModuleObjects();
    QList<QString> Logs();

    std::unique_ptr<TempProgramFolder> m_folder;
    DevPlatform m_platform;
    // Every request to the platform passes through it, on a server thread.
    ReplyGate m_gate;
    std::unique_ptr<Brisvane> m_window;
    // The main page and the message dialog's page are recorded apart, because the logout reply and
    // the route change go to the dialog's page and the other notices checked here to the main
    // page.
    PageTraffic m_main;
    PageTraffic m_dialog;
    QList<StepMark> m_marks;
    // Marks are taken only while this is set, so a test can bracket exactly one login or logout.
    bool m_observe = false;
    // Guards the captured lines, which can come from other threads while a test reads them.
    std::mutex m_logMutex;
    QList<QString> m_logs;
    QList<QUrl> m_openedUrls;

    // Seen before any page call could reach the window.
    QString m_firstEnvelope;
    // The toasts of a help click made before the page could tell the client where the manual is.
    // That moment does not return, so it is kept here for helpOpensTheManual.
    QList<QPair<QString, QString>> m_helpWithoutManual;
    QString m_helpLog;
};

// Runs in a fixed order: platform, configuration file, hooks, window with its media library held
// back, the observations that need a silent page, and then the release that lets the pages load.
// Moving the release up would let page calls take envelope numbers and end the state in which the
// manual is unknown.
void TestBrisvaneLogin::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    // Started before Localcfg.ini is written, because the text of that file is asked from the
    // running platform.
    QVERIFY(m_platform.Start(0));
    m_platform.SetRequestObserver([this](const devplatform::RecordedRequest &request) { m_gate.Pass(request.path); });
    m_folder->writeFile("Localcfg.ini",
        QByteArray::fromStdString(m_platform.LocalcfgText()) + "\n[Type]\nLanguage=en\nProgram=NimbrelLoginTest\n");
    QCoreApplication::setOrganizationName("NimbrelLoginTest");
    QCoreApplication::setApplicationName("NimbrelLoginTest");
    // Nobody is there to answer a message box, so Cancel is given for the tests.
    // questionsEndWithTheSession sets another value while it needs a box that stays on screen.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        // The level goes to the very end, as in "name: text @4", so that tests can check the level
        // with endsWith and the text with contains.
        m_logs << QString::fromStdString(line.function + ": " + line.text) + QStringLiteral(" @%1").arg(line.level);
    });
    QDesktopServices::setUrlHandler("http", this, "OpenUrl");
    QDesktopServices::setUrlHandler("https", this, "OpenUrl");

    // The media library is held back, so no page is loaded and nothing but the test speaks
    // to the window yet.
    Fluxar::sim::HoldInitApi(true);
    // The window reports each step as it begins, and the snapshot is taken inside that call,
    // before the step has done its work. CheckSteps builds on this.
    BrisvaneCollaborators collaborators = TestCollaborators();
    collaborators.stepStarted = [this](const QString &step) {
        if (m_observe)
            m_marks << StepMark { step, Observe() };
    };
    m_window.reset(new Brisvane(nullptr, collaborators));
    // Attached before the first send, so the very first envelope is recorded.
    m_main.Attach(A::m_pBrowser(W()));
    A::Alarms(W())->SendGetUnReadMsgCmd();
    // Asking for value(0) gives an empty text if nothing was sent, so the failure shows in
    // firstEnvelopeHasIdOne and not as a crash here.
    m_firstEnvelope = m_main.texts.value(0);
    // Emptied first, so the list copied after the call holds the toasts of the help click alone.
    VogGUI::sim::ClearNotifications();
    W().OnHelp();
    m_helpWithoutManual = VogGUI::sim::Notifications();
    for (const QString &line : Logs()) {
        if (line.contains("Failed to open manual!"))
            m_helpLog = line;
    }
    Fluxar::sim::HoldInitApi(false);

    W().show();
    QVERIFY(QTest::qWaitForWindowExposed(&W()));
    QTRY_VERIFY_WITH_TIMEOUT(!A::m_pFluxarThread(W()), kTimeoutMs);
    QVERIFY(WaitForJavaScript(MainPage(), "!!window.devplatform && devplatform.ready === true", kTimeoutMs));
    // The first login types into this view, so the setup fails here if the page starts elsewhere.
    QCOMPARE(Js("devplatform.view()").toString(), QStringLiteral("login"));
    QVERIFY(A::m_pMessageWebDlg(W()));
    // Attached and waited for before any test runs, because a logout sends its reply to this page
    // and the tests count both the sending and the arrival.
    m_dialog.Attach(A::m_pMessageWebDlg(W())->GetWebView());
    QVERIFY(WaitForJavaScript(A::m_pMessageWebDlg(W())->GetWebView()->page(),
        "!!window.devplatform && devplatform.ready === true", kTimeoutMs));
}

void TestBrisvaneLogin::cleanupTestCase()
{
    // Comes first: a test that failed with the gate closed may have left a server thread waiting
    // for up to a minute.
    m_gate.Open();
    // The window is tested too, since this also runs when initTestCase stopped before creating it.
    if (m_window && A::m_bLoggedIn(W()))
        W().DealWithLoginOut();
    m_window.reset();
    // The capture refers to this object, so it is taken out before the object goes, but after the
    // window, whose closing lines still find it in place.
    vbl::sim::SetLogCapture(nullptr);
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    m_platform.Stop();
    m_folder.reset();
}

// Runs before each test and before each data row. The login overrides are emptied here so that the
// extra menu and the 12 days of one test do not reach the next login. Recorded texts and log lines
// are kept, which is why tests note where theirs begin.
void TestBrisvaneLogin::init()
{
    m_observe = false;
    m_marks.clear();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
    m_platform.SetLoginOverrides(std::string());
}

// Returns a copy made under the lock, so a caller can loop over it while other threads go on
// logging.
QList<QString> TestBrisvaneLogin::Logs()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_logs;
}

// ---- helpers ----

Snapshot TestBrisvaneLogin::Observe()
{
    // Called in the middle of a login or logout, so it just reads and changes nothing. The keys of
    // the module objects are set only if the object exists; a test that checks them calls
    // MakeModuleObjects first, and CheckSteps reports a key that is absent.
    Brisvane &w = W();
    Snapshot s;
    s["m_strToken"] = A::m_strToken(w);
    s["sessionZylToken"] = LoginSession::Instance()->GetZylToken();
    // Signs a fixed body with a fixed nonce and time, so the value depends on the signing key
    // alone and changes exactly when the key does. The login test works out the same signature
    // separately.
    s["signature"] = RequestSigner::Instance()->Sign("probe", "NONCE", 1).signature;
    s["sessionToken"] = LoginSession::Instance()->GetUserInfo().token;
    s["heartbeatPending"] = A::m_pHeartBeat(w) ? A::m_pHeartBeat(w)->PendingReports() : 0;
    s["buttonEnabled"] = CPermissionManagement::Instance()->IsBtnEnable("recordBack_overTurn");
    const auto *intercom = w.findChild<CalvoroPrcoessManagerObj *>();
    s["intercomLine"] = intercom ? intercom->LoginLine() : QByteArray();
    s["titleMenus"] = A::m_pTopToolbar(w)->IsMenusLoaded();
    s["downloadInited"] = A::m_pDownloadCenter(w)->IsInited();
    s["tokenReady"] = A::m_bTokenReady(w);
    s["loggedIn"] = A::m_bLoggedIn(w);
    s["accountType"] = A::m_nAccountType(w);
    s["waterMark"] = LoginSession::Instance()->IsWaterMark();
    s["wallTours"] = A::m_pVideoWallPage(w)->IsCircleDisplayEnabled();
    s["ballMenu"] = A::m_pAlarmBall(w) && A::m_pAlarmBall(w)->HasInfoCentrePermission();
    s["ballVisible"] = A::m_pAlarmBall(w) && A::m_pAlarmBall(w)->isVisible();
    // A count serves as state here: one more notice shows as a changed value in the next mark.
    s["storeNameNotices"] = m_main.Count("GetStoreName");
    s["unreadRequests"] = m_main.Count("SendGetUnReadMsgCmd");
    s["ptzInited"] = A::m_pVideoShopPtz(w)->IsInited() && A::m_pRecordBackPtz(w)->IsInited();
    // True while either panel shows, so false after logout means that both are hidden. The line
    // above needs both panels for its true in the same way.
    s["ptzVisible"] = A::m_pVideoShopPtz(w)->isVisible() || A::m_pRecordBackPtz(w)->isVisible();
    bool editPicDlg = false;
    // This dialog is looked up by object name among the top-level widgets rather than through a
    // member of the window.
    for (QWidget *top : QApplication::topLevelWidgets())
        editPicDlg = editPicDlg || top->objectName() == QLatin1String("m_pEditpicWebDlg");
    s["editPicDlg"] = editPicDlg;
    s["notices"] = w.findChildren<NotificationDialog *>().size();
    s["alarmLinkDlg"] = A::m_pAlarmLinkDlg(w) != nullptr;
    s["alarmDlgVisible"] = A::m_pAlarmLinkDlg(w) && A::m_pAlarmLinkDlg(w)->isVisible();
    s["newMessage"] = A::m_pTopToolbar(w)->HasNewMessage();
    s["logoutReplies"] = m_dialog.Count("ReplyLoginOutSuccess");
    s["decoderProduct"] = A::m_pDecoderPage(w)->ProductName();
    s["wallVisible"] = A::m_pVideoWallPage(w)->isVisible();
    s["downloadVisible"] = A::m_pDownloadCenter(w)->isVisible();
    const QTimer *tokenTimer = w.findChild<QTimer *>("ZylTokenTimer");
    // A timer that does not exist yet counts as not active, so the value is a plain yes or no in
    // each mark.
    s["tokenTimerActive"] = tokenTimer && tokenTimer->isActive();
    s["fishVisible"] = A::m_pFishWnd(w) && A::m_pFishWnd(w)->isVisible();
    if (RecordManager *record = A::m_pRecordManager(w)) {
        s["recordToken"] = record->GetToken();
        s["recordMenuModule"] = record->GetMenuModule();
        s["recordVisible"] = record->isVisible();
    }
    if (RealVideoManager *live = A::m_pRealVideoManager(w)) {
        s["liveZylToken"] = live->GetZylToken();
        s["liveVisible"] = live->isVisible();
    }
    if (CVideoInspectShopManager *inspect = A::m_pInspectShopManager(w)) {
        s["inspectToken"] = inspect->GetRecordManager()->GetToken();
        s["inspectHidden"] = inspect->IsVideoWndHidden();
    }
    if (LogisticsInfoTracingManager *trace = A::m_pLogisticsTraceManager(w)) {
        s["logisticsZylToken"] = trace->GetZylToken();
        s["logisticsHidden"] = trace->IsHidden();
    }
    if (LogisticsInfoTracingManager *trace = A::m_pVideoTraceManager(w))
        s["videoTraceZylToken"] = trace->GetZylToken();
    if (CRemoteDoorPreviewWnd *door = A::m_pRemoteDoorPreview(w)) {
        s["doorToken"] = door->GetToken();
        s["doorVisible"] = door->isVisible();
    }
    if (CKessorManager *kessor = A::m_pKessorManager(w)) {
        s["kessorZylToken"] = kessor->GetUserZylToken();
        s["kessorVisible"] = kessor->isVisible();
    }
    if (QCarDetailInfoDlg *car = A::m_pCarDetailDlg(w))
        s["carToken"] = car->GetToken();
    if (FaceManager *face = A::m_pFaceManager(w))
        s["faceVisible"] = face->isVisible();
    return s;
}

// For each effect, all marks up to and including that of its step must hold the first value, and
// all later ones the last value. For { 5, "signature" } in the login table, marks 0 to 4 equal
// mark 0 and marks 5 to 25 equal mark 25, which pins the change to step 5. A failed check leaves
// this function, not the calling test, which runs on and is still counted as failed.
void TestBrisvaneLogin::CheckSteps(const QList<StepMark> &marks, const QStringList &names, const QList<Effect> &effects)
{
    // Has to come first: the indexes below mean steps only if the list is complete and in order,
    // and a match also proves that it is not empty.
    QCOMPARE(StepNames(marks), names);
    for (const Effect &effect : effects) {
        const int at = effect.step - 1; // the mark taken as the step began
        const QVariant initial = marks.first().state.value(effect.key);
        const QVariant final = marks.last().state.value(effect.key);
        // An absent key would read as the same invalid value in all marks and so look like a value
        // that never changed. This names the key instead.
        QVERIFY2(marks.first().state.contains(effect.key), qPrintable(effect.key));
        for (int i = 0; i <= at; ++i)
            QVERIFY2(marks.at(i).state.value(effect.key) == initial,
                qPrintable(QStringLiteral("%1 changed before step %2 (at %3)")
                               .arg(effect.key)
                               .arg(effect.step)
                               .arg(marks.at(i).step)));
        for (int i = at + 1; i < marks.size(); ++i)
            QVERIFY2(marks.at(i).state.value(effect.key) == final,
                qPrintable(QStringLiteral("%1 changed after step %2 (at %3)")
                               .arg(effect.key)
                               .arg(effect.step)
                               .arg(marks.at(i).step)));
        // Skipped for values that stay set over a logout or were set by an earlier login, such as
        // an initialised download centre. Their final value is still compared below.
        if (effect.mustChange)
            QVERIFY2(initial != final,
                qPrintable(QStringLiteral("%1 unchanged by step %2").arg(effect.key).arg(effect.step)));
        if (effect.expected.isValid())
            QVERIFY2(final == effect.expected,
                qPrintable(
                    QStringLiteral("%1 is %2, not %3").arg(effect.key, final.toString(), effect.expected.toString())));
    }
}

// Logs in through the page, as a user does, and returns once the window and the page have both
// finished. An open session is logged out first. False means that the logout or the login did not
// complete in time.
bool TestBrisvaneLogin::LogIn(const QString &userName, const QString &password)
{
    if (A::m_bLoggedIn(W()) && !LogOut())
        return false;
    // Changes the address without loading the page again and sends the event by which the page
    // learns of it, so its own routing shows the login view.
    if (Js("devplatform.view()").toString() != QLatin1String("login"))
        Js("history.pushState(null, '', '/#/login?isFromC=1'); dispatchEvent(new PopStateEvent('popstate')); true");
    // The login count and the cleared menu path keep the loop below from being satisfied by what
    // an earlier login left behind.
    const size_t before = m_platform.Logins().size();
    A::m_strCurrentMenuPath(W()).clear();
    // The texts are put between single quotes as they are, so names and passwords used in these
    // tests may not contain a quote or a backslash.
    Js(QStringLiteral("devplatform.login('%1', '%2')").arg(userName, password));
    QElapsedTimer timer;
    timer.start();
    // The page follows its login with the user information and the first page.
    while (timer.elapsed() < kTimeoutMs) {
        // The ready flag alone is set in the middle of the login steps. The new platform record
        // proves that it belongs to this login, and the menu path that the page has gone on to its
        // first page.
        if (A::m_bTokenReady(W()) && m_platform.Logins().size() > before
            && A::m_strCurrentMenuPath(W()) == QLatin1String("/client/firstPagePc"))
            return true;
        // Waits with the event loop running; a plain sleep would keep the window from handling the
        // page's calls.
        QTest::qWait(20);
    }
    return false;
}

// Logs out through the page. The logged-in flag falls in step 1 and the reply goes out in step 16,
// so waiting for both covers far more of the logout than the flag would. The reply count is taken
// before, as replies of earlier logouts are still recorded.
bool TestBrisvaneLogin::LogOut()
{
    const int replies = m_dialog.Count("ReplyLoginOutSuccess");
    Js("devplatform.logout()");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kTimeoutMs) {
        if (!A::m_bLoggedIn(W()) && m_dialog.Count("ReplyLoginOutSuccess") > replies)
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Brings the module objects into being whose tokens and visibility Observe records. Without them
// their keys would be absent from the snapshots and the step checks would fail.
void TestBrisvaneLogin::MakeModuleObjects()
{
    Brisvane &w = W();
    w.CreateRecordManager();
    w.CreateRealVideoManager();
    w.CreateInspectShopManager();
    w.CreateLogisticsTraceManager();
    w.CreateVideoTraceManager();
    w.CreateKessorManager();
    w.CreateRemoteDoorPreview();
    w.CreateCarDetailDlg();
    w.CreateFaceManager();
    w.CreateDeviceConfigure();
}

// ---- the envelope and its counter ----

void TestBrisvaneLogin::firstEnvelopeHasIdOne()
{
    // The whole text is compared, so the order of the keys and the lack of spaces are part of the
    // check. It was recorded in initTestCase, since by now other envelopes have moved the counter
    // on.
    QCOMPARE(m_firstEnvelope,
        QStringLiteral(
            R"({"async":false,"id":1,"method":"SendGetUnReadMsgCmd","params":{"getNum":true},"result":true})"));
}

// Sends five messages of different origin and checks that four of them draw consecutive numbers
// from the window's counter, while the live view's message takes none of them.
void TestBrisvaneLogin::noticesAndRepliesShareOneCounter()
{
    Brisvane &w = W();
    w.CreateRealVideoManager();
    const int from = m_main.texts.size();
    // Reads the coming number without using it up: the first envelope sent below has to carry
    // exactly this one.
    const int first = A::NextEnvelopeId(w);

    w.SendStoreNameToWeb(); // a notice
    w.clickMenu(QString(), "/client/firstPagePc"); // a reply of the menu click
    A::m_pRealVideoManager(w)->GetCircleDisplayConfig(); // another unit, its own counter
    A::Exports(w)->SendExportAlarmExcelEnd();
    w.OnCloseVideoShop();

    QCOMPARE(m_main.Methods(from),
        QStringList(
            { "GetStoreName", "MenuClicked", "GetCircleDisplayConfig", "ExportAlarmExcelEnd", "CloseVideoShopToWeb" }));
    // Index 2 is left out below because it belongs to the live view. With a first number of 12,
    // the indexes 0, 1, 3 and 4 must carry 12, 13, 14 and 15.
    const auto id = [this, from](int i) { return ObjectOf(m_main.texts.at(from + i)).value("id").toInt(); };
    QCOMPARE(id(0), first);
    QCOMPARE(id(1), first + 1);
    QCOMPARE(id(3), first + 2);
    QCOMPARE(id(4), first + 3);

    const QJsonObject storeName = ObjectOf(m_main.texts.at(from));
    // The default is the opposite of the expected value, so an envelope without the key fails too.
    // The next line does the same.
    QCOMPARE(storeName.value("async").toBool(true), false);
    QCOMPARE(storeName.value("result").toBool(false), true);
    QCOMPARE(storeName.value("params").toObject(),
        QJsonObject({ { "storeName", UserSettings::Instance()->GetLogo().name }, { "isImgPath", true } }));
    // End notices carry no "params" at all; the shop-closing notice an empty one.
    QVERIFY(!ObjectOf(m_main.texts.at(from + 3)).contains("params"));
    QVERIFY(ObjectOf(m_main.texts.at(from + 4)).value("params").isObject());
    QVERIFY(ObjectOf(m_main.texts.at(from + 4)).value("params").toObject().isEmpty());
}

// ---- login and logout end to end ----

void TestBrisvaneLogin::loginRunsItsStepsInOrder()
{
    Brisvane &w = W();
    // Logged out here and not left to LogIn, because LogIn would do it while the marks are being
    // taken and the logout steps would land in the list.
    if (A::m_bLoggedIn(w))
        QVERIFY(LogOut());
    MakeModuleObjects();
    AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    // The ball is switched on in the settings but hidden now, so that step 21 has a visible change
    // to make.
    alarm.suspendBall = true;
    UserSettings::Instance()->SetAlarmConfig(alarm);
    if (A::m_pAlarmBall(w))
        A::m_pAlarmBall(w)->hide();
    // Module objects made before login hold no tokens.
    if (A::m_pFaceManager(w) && !A::m_bTokenReady(w) && m_platform.Logins().empty()) {
        QVERIFY(A::m_pRecordManager(w)->GetToken().isEmpty());
        QVERIFY(A::m_pKessorManager(w)->GetUserZylToken().isEmpty());
        QVERIFY(A::m_pRemoteDoorPreview(w)->GetToken().isEmpty());
    }

    // The demo answer with the intercom menu and a service that ends in 12 days.
    Json::Value menus = devplatform::DemoShop::Menus();
    Json::Value callRecord(Json::objectValue);
    callRecord["menuName"] = "Call Records";
    callRecord["menuPath"] = "/community/#/client/callRecord";
    callRecord["menuNavigation"] = false;
    menus.append(callRecord);
    Json::Value overrides(Json::objectValue);
    overrides["menuList"] = menus;
    // Within the range that brings a notice, so step 24 adds one; its text must then name 12 days.
    overrides["serviceTime"] = 12;
    QVERIFY(m_platform.SetLoginOverrides(Json::writeString(Json::StreamWriterBuilder(), overrides)));

    // Starting points for the checks after the login, because texts, requests and log lines of
    // earlier tests are still recorded.
    const int mainFrom = m_main.texts.size();
    const size_t heartbeatsBefore = m_platform.CountRequests("/heartbeat/upload");
    const size_t tokenRequestsBefore = m_platform.CountRequests(kTokenPath.toStdString());
    const int logsFrom = Logs().size();
    m_platform.AddAccount("owner", kOwnerPassword);
    m_observe = true;
    QVERIFY(LogIn("owner", kOwnerPassword));
    m_observe = false;

    // The platform's own record of the login tells which tokens and which salt it gave out, so the
    // expected values do not come from the client under test.
    const devplatform::LoginRecord login = m_platform.Logins().back();
    const QString token = Q(login.token);
    const QString zylToken = Q(login.zylToken);
    const QString salt = Q(login.salt);
    // The expected signature is worked out by the oracle from the salt, for the same body, nonce
    // and time that Observe signs.
    const QByteArray signature
        = SigningOracle::signature(salt, "NONCE", "1", SigningOracle::contentMd5(salt, QByteArray("probe")));

    // A third value alone means that the step must change the key to it; an empty QVariant accepts
    // any change, and a final false allows the value to be there already. The button is usable
    // before the login and is expected to be barred by this account's rights from step 8 on. Steps
    // 1 and 4 have no entry and are checked for their place alone.
    CheckSteps(m_marks, kLoginSteps,
        {
            { 2, "m_strToken", token },
            { 3, "sessionZylToken", zylToken },
            { 5, "signature", signature },
            { 6, "sessionToken", token },
            { 7, "heartbeatPending", QVariant() },
            { 8, "buttonEnabled", false },
            { 9, "intercomLine", QByteArray((token + " " + zylToken + " 13800000000").toLatin1()) },
            { 10, "titleMenus", true },
            { 11, "downloadInited", true, false },
            { 12, "tokenReady", true },
            { 13, "accountType", 4, false },
            { 14, "recordToken", token },
            { 14, "liveZylToken", zylToken },
            { 15, "waterMark", true },
            { 16, "wallTours", true, false },
            { 17, "ballMenu", true, false },
            { 18, "storeNameNotices", QVariant() },
            { 19, "ptzInited", true, false },
            { 20, "inspectToken", token },
            { 20, "logisticsZylToken", zylToken },
            { 20, "videoTraceZylToken", zylToken },
            { 20, "doorToken", token },
            { 20, "kessorZylToken", zylToken },
            { 20, "carToken", token },
            { 21, "ballVisible", true },
            { 22, "unreadRequests", QVariant() },
            { 23, "editPicDlg", true, false },
            { 24, "notices", QVariant() },
            { 25, "alarmLinkDlg", true, false },
        });
    // The table could only say that the number of waiting reports changed. Index 6 is the mark at
    // the start of step 7 and index 7 the one after it, so the step must add exactly one.
    QCOMPARE(m_marks.at(7).state.value("heartbeatPending").toInt(),
        m_marks.at(6).state.value("heartbeatPending").toInt() + 1);

    // The page got the store name before the unread-count request, each once.
    const QStringList methods = m_main.Methods(mainFrom);
    QCOMPARE(methods.count("GetStoreName"), 1);
    QCOMPARE(methods.count("SendGetUnReadMsgCmd"), 1);
    QVERIFY(methods.indexOf("GetStoreName") < methods.indexOf("SendGetUnReadMsgCmd"));
    QVERIFY(WaitForJavaScript(MainPage(), "devplatform.countReceived('SendGetUnReadMsgCmd') >= 1", kTimeoutMs));

    // The title bar holds the user and every menu of the answer.
    CTopToolbar *bar = A::m_pTopToolbar(w);
    QCOMPARE(bar->GetUserName(), QStringLiteral("owner"));
    QCOMPARE(bar->GetUserType(), QStringLiteral("Shop owner"));
    for (const Json::Value &menu : menus)
        QVERIFY2(bar->HasMenu(Q(menu["menuPath"].asString())), menu["menuPath"].asCString());

    // The service-time notice, with the days left.
    QList<NotificationDialog *> notices = w.findChildren<NotificationDialog *>();
    QVERIFY(!notices.isEmpty());
    QStringList noticeTexts;
    // Notices of earlier logins may still be children of the window, so the texts are read from
    // the last one.
    for (QLabel *label : notices.last()->findChildren<QLabel *>())
        noticeTexts << label->text();
    QVERIFY(noticeTexts.contains("Hello:"));
    QVERIFY(noticeTexts.contains("Your cloud still has 12 days left to expire. In order not to affect your use,please "
                                 "contact the businss interface person in time to renew it!"));

    // The login line reached the platform, signed with the login's key; the token request
    // carries the platform token.
    const auto loginLine = [this, heartbeatsBefore] {
        // Looks only at uploads made since the login began, and picks out the login line because
        // other lines go to the same path. With none found it returns an empty record, whose empty
        // body keeps the wait below going.
        const auto lines = m_platform.RequestsTo("/heartbeat/upload");
        for (size_t i = heartbeatsBefore; i < lines.size(); ++i) {
            if (Q(lines.at(i).body).contains("op=login"))
                return lines.at(i);
        }
        return devplatform::RecordedRequest();
    };
    // The report is queued in step 7 and uploaded later, on its own time, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!loginLine().body.empty(), kTimeoutMs);
    const devplatform::RecordedRequest line = loginLine();
    QVERIFY(Q(line.body).contains("uid=20001||companyId=1001"));
    // The checksum is worked out from the body as the platform received it, and the signature from
    // the nonce and time in its headers. A body changed after signing would fail here.
    const QString md5 = SigningOracle::contentMd5(salt, QByteArray::fromStdString(line.body));
    QCOMPARE(Q(line.Header("Content-MD5")), md5);
    QCOMPARE(QByteArray::fromStdString(line.Header("Content-Signature")),
        SigningOracle::signature(salt, Q(line.Header("nonce")), Q(line.Header("timestamp")), md5));
    QTRY_VERIFY_WITH_TIMEOUT(m_platform.CountRequests(kTokenPath.toStdString()) > tokenRequestsBefore, kTimeoutMs);
    QCOMPARE(Q(m_platform.RequestsTo(kTokenPath.toStdString()).back().Header("Authorization")), "Bearer " + token);

    // No token, consumer-cloud token, signing key or password shows in the log.
    const QList<QString> logs = Logs().mid(logsFrom);
    // Without this, an empty log would pass the search below without having proved anything.
    QVERIFY(!logs.isEmpty());
    for (const QString &text : logs) {
        QVERIFY2(
            !text.contains(token) && !text.contains(zylToken) && !text.contains(salt) && !text.contains(kOwnerPassword),
            qPrintable(text));
    }
}

void TestBrisvaneLogin::logoutRunsItsStepsInOrder()
{
    Brisvane &w = W();
    MakeModuleObjects();
    QVERIFY(LogIn());
    const devplatform::LoginRecord login = m_platform.Logins().back();
    // The timer starts some time after the login. It must be running before the marks begin, or
    // step 21 would have nothing to stop.
    QTRY_VERIFY_WITH_TIMEOUT(
        w.findChild<QTimer *>("ZylTokenTimer") && w.findChild<QTimer *>("ZylTokenTimer")->isActive(), kTimeoutMs);

    // Everything logout hides is on show first.
    for (QWidget *widget :
        std::initializer_list<QWidget *> { A::m_pVideoShopPtz(w), A::m_pRecordBackPtz(w), A::m_pFishWnd(w),
            A::m_pRecordManager(w), A::m_pRealVideoManager(w), A::m_pFaceManager(w), A::m_pDownloadCenter(w),
            A::m_pKessorManager(w), A::m_pRemoteDoorPreview(w), A::m_pVideoWallPage(w), A::m_pAlarmLinkDlg(w) })
        widget->show();
    // These two modules are shown through their own methods, as their state is read through
    // IsVideoWndHidden and IsHidden and not as the visibility of a widget.
    A::m_pInspectShopManager(w)->ShowVideoWnd();
    A::m_pLogisticsTraceManager(w)->Show();
    // Any number but 1 will do: step 9 sets the module back to 1, and the check needs to see a
    // change. The new-message mark and the product name below are set for the same reason.
    A::m_pRecordManager(w)->SetMenuModule(10);
    A::m_pTopToolbar(w)->SetNewMessage(true);
    A::m_pDecoderPage(w)->SetProductName("Demo Retail Cloud");
    QVERIFY(A::m_pAlarmBall(w)->isVisible());

    const int logsFrom = Logs().size();
    // Counts the logout lines over all uploads so far, so the test compares with the number taken
    // before its own logout.
    const auto logoutLines = [this] {
        int count = 0;
        for (const devplatform::RecordedRequest &request : m_platform.RequestsTo("/heartbeat/upload"))
            count += Q(request.body).contains("op=logout") ? 1 : 0;
        return count;
    };
    const int logoutLinesBefore = logoutLines();
    m_observe = true;
    QVERIFY(LogOut());
    m_observe = false;

    // None of these entries allows an unchanged value, which is why the test first shows or sets
    // everything the logout takes away.
    CheckSteps(m_marks, kLogoutSteps,
        {
            { 1, "tokenReady", false },
            { 1, "loggedIn", false },
            { 1, "waterMark", false },
            { 1, "buttonEnabled", true },
            { 2, "sessionToken", QString() },
            { 3, "heartbeatPending", QVariant() },
            { 5, "titleMenus", false },
            { 6, "inspectHidden", true },
            { 6, "logisticsHidden", true },
            { 7, "ptzVisible", false },
            { 8, "fishVisible", false },
            { 9, "recordMenuModule", 1 },
            { 9, "recordVisible", false },
            { 10, "liveVisible", false },
            { 11, "faceVisible", false },
            { 12, "downloadVisible", false },
            { 13, "kessorVisible", false },
            { 14, "doorVisible", false },
            { 15, "newMessage", false },
            { 16, "logoutReplies", QVariant() },
            { 17, "ballVisible", false },
            { 18, "alarmDlgVisible", false },
            { 19, "decoderProduct", QString() },
            { 20, "wallVisible", false },
            { 21, "tokenTimerActive", false },
        });
    // Index 2 is the mark at the start of step 3 and index 3 the one after it: the logout queues
    // exactly one report.
    QCOMPARE(m_marks.at(3).state.value("heartbeatPending").toInt(),
        m_marks.at(2).state.value("heartbeatPending").toInt() + 1);

    // The reply went to the message dialog's page, in the envelope, as an async notice.
    QVERIFY(WaitForJavaScript(A::m_pMessageWebDlg(w)->GetWebView()->page(),
        "devplatform.countReceived('ReplyLoginOutSuccess') >= 1", kTimeoutMs));
    const QJsonObject reply = m_dialog.Last("ReplyLoginOutSuccess");
    // The defaults are false here, so an envelope without these keys fails.
    QCOMPARE(reply.value("async").toBool(false), true);
    QCOMPARE(reply.value("result").toBool(false), true);
    QVERIFY(!reply.contains("params"));
    QTRY_VERIFY_WITH_TIMEOUT(logoutLines() > logoutLinesBefore, kTimeoutMs);

    // A second logout in a row says so again, to the platform and to the page.
    const int replies = m_dialog.Count("ReplyLoginOutSuccess");
    const int pending = A::m_pHeartBeat(w)->PendingReports();
    // Called directly, as the page no longer has a session to end. Both counts are read right
    // after the call, so the reply and the queued report must come about within it.
    w.DealWithLoginOut();
    QCOMPARE(m_dialog.Count("ReplyLoginOutSuccess"), replies + 1);
    QCOMPARE(A::m_pHeartBeat(w)->PendingReports(), pending + 1);

    for (const QString &text : Logs().mid(logsFrom))
        QVERIFY2(!text.contains(Q(login.token)) && !text.contains(Q(login.salt)), qPrintable(text));
}

namespace {

// The message box on screen, if one is.
QDialog *OpenMessageBox()
{
    // Goes by the object name and skips boxes that are no longer visible, so one that is closed
    // but not yet deleted does not count as open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("VogMessageBox") && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

// Compared as a whole with the texts of the boxes shown, so it has to equal the client's question
// letter for letter.
const QString kAppraisalQuestion = QStringLiteral(
    "When the store is editing and switching to other stores, the information will be lost. Please confirm whether to "
    "switch?");

} // namespace

// A question of the session open when the page logs out goes with the session, and its answer
// does nothing afterwards; a question that a call of the old session asks after the logout is not
// asked, and the next session asks it again.
void TestBrisvaneLogin::questionsEndWithTheSession()
{
    Brisvane &w = W();
    QVERIFY(LogIn());
    // Keeps the view of an earlier test if there is one.
    if (!A::m_pRecordManager(w))
        w.CreateRecordManager();
    RecordManager *playback = A::m_pRecordManager(w);
    // Puts the answer back on every way out, including a failed check that returns early.
    // Otherwise a later test could stand before a box that nobody answers.
    const auto answerCancel
        = qScopeGuard([] { VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel); });
    // With 0 no answer is given in advance, so the box opens and runs its own event loop.
    VogGUI::sim::SetDefaultMessageBoxAnswer(0);

    // The user's click on the playback view's tour button asks before the view changes. The box
    // runs a loop of its own: the page logs out from there, and one turn after the logout is done
    // the box must be gone. One that stays is answered as the user would answer it then.
    QSignalSpy toTour(playback, &RecordManager::sgnRecordConverToCircle);
    // The phases go forward only: wait for the box, wait for the logout to finish, done. Each is
    // left once, so the logout is started a single time although the timer fires every 20 ms.
    enum Phase
    {
        Asking,
        LoggingOut,
        Over
    };
    Phase phase = Asking;
    QString outlived;
    QTimer watch;
    watch.setInterval(20);
    // A timer does the work because it also fires inside the event loop of the box, where the code
    // after the click cannot run yet.
    connect(&watch, &QTimer::timeout, &watch, [&] {
        QDialog *box = OpenMessageBox();
        if (phase == Asking && box) {
            phase = LoggingOut;
            // The marks serve as a signal here: the last one names the final step, and the tick
            // that finds it comes from the event loop after the logout call has returned.
            m_marks.clear();
            m_observe = true;
            // Sent without waiting for a result, because Js would hold up this handler, which is
            // itself running inside the loop of the box.
            MainPage()->runJavaScript("devplatform.logout()");
        } else if (phase == LoggingOut && !m_marks.isEmpty() && m_marks.last().step == QLatin1String("logout done")) {
            phase = Over;
            m_observe = false;
            // Reached with a box only if the question outlived its session. Its text is kept for
            // the message of the failed check, and the click ends its loop so that the test can go
            // on to report it.
            if (box) {
                outlived = box->findChild<QLabel *>("messageText")->text();
                box->findChild<QPushButton *>("okButton")->click();
            }
        }
    });
    watch.start();
    // Queued, so the box opens from the event loop of the wait below and this statement returns at
    // once.
    QMetaObject::invokeMethod(
        playback, [playback] { playback->OnToolBarClickedEx(16); }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(phase == Over, kTimeoutMs);
    watch.stop();
    QVERIFY2(outlived.isEmpty(), qPrintable("open after the logout: " + outlived));
    QVERIFY(!OpenMessageBox());
    QVERIFY(!A::m_bLoggedIn(w));
    // The view did not go over to the tour, so a box closed by the logout does not count as a yes.
    QCOMPARE(toTour.count(), 0);

    // The old session's page answers a pane choice of its logout with an appraisal it edits.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    // Emptied so that the counts below cover just the questions that follow the page's answers.
    VogGUI::sim::ClearShownBoxes();
    // True once the window has taken the page's answer: it is handled as it comes in, right after
    // it is logged.
    const auto answerPaneChoice = [this] {
        // The start of the new log lines is noted before sending, so an earlier answer of the same
        // name is not taken for this one.
        const int logsFrom = Logs().size();
        Js("devplatform.send('PlayWndSelectedReply', {shopName: '', shopCode: '', appraisalShopName: 'Quay Road', "
           "appraisalShopIsEdit: true, wndID: 0}); true");
        QElapsedTimer waited;
        waited.start();
        while (Logs().mid(logsFrom).filter("PlayWndSelectedReply").isEmpty() && waited.elapsed() < kTimeoutMs)
            QTest::qWait(20);
        return !Logs().mid(logsFrom).filter("PlayWndSelectedReply").isEmpty();
    };
    // Counts the boxes that were shown, including those already answered with Cancel, and compares
    // the full text so that other questions stay out.
    const auto appraisalQuestions = [] {
        int count = 0;
        for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
            count += box.text == kAppraisalQuestion ? 1 : 0;
        return count;
    };
    QVERIFY(answerPaneChoice());
    QCOMPARE(appraisalQuestions(), 0);

    // The same page answer as before, now with a session: exactly one question proves that the 0
    // above was due to the logout and not to the message itself.
    QVERIFY(LogIn());
    QVERIFY(answerPaneChoice());
    QCOMPARE(appraisalQuestions(), 1);
}

// Holds the answer to a token request back until the session that asked for it is over, then lets
// it through and checks that nothing of it is taken over.
void TestBrisvaneLogin::tokenRefreshEndsWithTheSession()
{
    Brisvane &w = W();
    // The refresh reply of this session is held at the platform until after logout.
    m_gate.Close(kTokenPath.toStdString());
    const int held = m_gate.Held();
    // Succeeds with the gate closed, as the login does not wait for this answer.
    QVERIFY(LogIn());
    const QString zylToken = Q(m_platform.Logins().back().zylToken);
    // The growing count shows that the request of this session is at the platform, so there is an
    // answer on its way when the logout comes.
    QTRY_VERIFY_WITH_TIMEOUT(m_gate.Held() > held, kTimeoutMs);
    // The platform has made the new token; its answer waits at the gate.
    const QString lateToken = Q(m_platform.LastRefreshedZylToken());
    // If the late token were empty or equal to the login's, the comparisons at the end could not
    // tell whether it had been stored.
    QVERIFY(!lateToken.isEmpty() && lateToken != zylToken);
    QVERIFY(LogOut());
    const QTimer *timer = w.findChild<QTimer *>("ZylTokenTimer");
    QVERIFY(!timer || !timer->isActive());

    m_gate.Open();
    // Whatever the late answer carries stays out of the ended session.
    QTest::qWait(500);
    // The logout leaves the login's token in both places, so finding it unchanged shows that the
    // late one was not written over it. The timer check below covers the other possible effect, a
    // refresh started anew.
    QCOMPARE(A::m_strZylToken(w), zylToken);
    QCOMPARE(LoginSession::Instance()->GetZylToken(), zylToken);
    QVERIFY(!timer || !timer->isActive());
}

// The rows lie around the limits of the notice: 30 days still bring one and 31 do not, 0 counts as
// days left, and a negative number means expired.
void TestBrisvaneLogin::directLogin_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("notice"); // empty: none

    const QString daysLeft = "Your cloud still has %1 days left to expire. In order not to affect your use,please "
                             "contact the businss interface person in time to renew it!";
    const QString expired = "Your cloud servive has expired. In order not to affect your use,please contact the "
                            "businss interface person in time to renew it!";
    QTest::newRow("30 days") << QJsonObject { { "serviceTime", 30 } } << daysLeft.arg(30);
    QTest::newRow("31 days") << QJsonObject { { "serviceTime", 31 } } << QString();
    QTest::newRow("expired") << QJsonObject { { "serviceTime", -1 } } << expired;
    QTest::newRow("last day") << QJsonObject { { "serviceTime", 0 } } << daysLeft.arg(0);
    // An absent number reads as 0 and gives the same text as the last day.
    QTest::newRow("no service time") << QJsonObject() << daysLeft.arg(0);
    // Carries the call-record menu but account type 3, for which the intercom's login line must
    // stay as it was. 365 days are far from the limit, so no notice is expected.
    QTest::newRow("account type 3 with call records")
        << QJsonObject { { "serviceTime", 365 }, { "accountType", 3 }, { "token", "T-account-3" },
               { "menuList", QJsonArray { QJsonObject { { "menuPath", "/community/#/client/callRecord" } } } } }
        << QString();
}

// Login messages handed to the window directly: the service-time notice, the message ball
// making way for it, an account without intercom and a login without signing key.
void TestBrisvaneLogin::directLogin()
{
    QFETCH(QJsonObject, message);
    QFETCH(QString, notice);
    Brisvane &w = W();
    if (A::m_bLoggedIn(w))
        QVERIFY(LogOut());
    AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    // The ball has to be on show after the login, since the rows with a notice look for its
    // movement.
    alarm.suspendBall = true;
    UserSettings::Instance()->SetAlarmConfig(alarm);
    const auto *intercom = w.findChild<CalvoroPrcoessManagerObj *>();
    // Taken before the login, because the line of an earlier session may still be there and has to
    // remain untouched for account type 3.
    const QByteArray intercomLine = intercom ? intercom->LoginLine() : QByteArray();

    // Notices of earlier rows may still be children of the window. Taking them off the list
    // afterwards leaves those that this login added.
    const QList<NotificationDialog *> before = w.findChildren<NotificationDialog *>();
    w.OnLoginSuccess(message);
    QList<NotificationDialog *> added = w.findChildren<NotificationDialog *>();
    for (NotificationDialog *old : before)
        added.removeAll(old);

    if (notice.isEmpty()) {
        QVERIFY(added.isEmpty());
    } else {
        QCOMPARE(added.size(), 1);
        QStringList texts;
        for (QLabel *label : added.first()->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(notice));
        QVERIFY(added.first()->isVisible());
        // The ball, on show, slides 130 px up over a second to make room; its size stays its own.
        QPropertyAnimation *lift = nullptr;
        // Several movements may hang on the ball from earlier rows; the loop keeps the last one
        // that moves its position.
        for (QPropertyAnimation *animation : A::m_pAlarmBall(w)->findChildren<QPropertyAnimation *>())
            lift = animation->propertyName() == "pos" ? animation : lift;
        QVERIFY(lift);
        QCOMPARE(lift->duration(), 1000);
        QCOMPARE(lift->easingCurve().type(), QEasingCurve::Linear);
        // Measured from the animation's own start, so the test does not depend on where the ball
        // stands: from (900, 600) it would end at (900, 470).
        QCOMPARE(lift->endValue().toPoint(), lift->startValue().toPoint() - QPoint(0, 130));
    }
    if (message.value("accountType").toInt() == 3 && intercom)
        QCOMPARE(intercom->LoginLine(), intercomLine);
    // No "salt": requests go out unsigned.
    QVERIFY(RequestSigner::Instance()->Sign("body").signature.isEmpty());
    // The window is logged out directly because the page took no part in this login.
    w.DealWithLoginOut();
}

void TestBrisvaneLogin::userInfoModifyKeepsTheMenus()
{
    // The page may change the user's name and type in a running session. The title bar has to take
    // both over without losing the menus that came with the login.
    Brisvane &w = W();
    QVERIFY(LogIn());
    Js("devplatform.send('UserInfoModify', {userName: 'demo2', userType: 'Region manager', userPhoto: ''})");
    QTRY_COMPARE_WITH_TIMEOUT(A::m_pTopToolbar(w)->GetUserName(), QStringLiteral("demo2"), kTimeoutMs);
    QCOMPARE(A::m_pTopToolbar(w)->GetUserType(), QStringLiteral("Region manager"));
    QVERIFY(A::m_pTopToolbar(w)->IsMenusLoaded());
    QVERIFY(A::m_pTopToolbar(w)->HasMenu("/basic/#/client/videoPlayBack"));
}

// ---- machine identity ----

void TestBrisvaneLogin::identity()
{
    // The first interface with a real address; Linux lists its loopback first with zeros.
    QString expected;
    // Works out the expected address separately from the client, from the same list of interfaces.
    for (const QNetworkInterface &entry : QNetworkInterface::allInterfaces()) {
        const QString address = entry.hardwareAddress();
        // One digit other than zero is enough, which rules out empty addresses and those of zeros
        // alone. The check for an empty result keeps the first match.
        if (expected.isEmpty() && !entry.flags().testFlag(QNetworkInterface::IsLoopBack)
            && address.contains(QRegularExpression("[1-9A-Fa-f]")))
            expected = address;
    }
    QString withColons;
    QString without;
    const bool found = Brisvane::GetMacAddress(withColons, true);
    QCOMPARE(Brisvane::GetMacAddress(without, false), found);
    QCOMPARE(found, !expected.isEmpty());
    if (found) {
        QCOMPARE(withColons, expected);
        QVERIFY(QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(withColons).hasMatch());
        QVERIFY(withColons != "00:00:00:00:00:00");
    } else {
        // Without a usable interface the call returns false but still fills in an address of
        // zeros.
        QCOMPARE(withColons, QStringLiteral("00:00:00:00:00:00"));
    }
    // Both forms must name the same interface: 02:42:AC:11:00:02 becomes 0242AC110002.
    QCOMPARE(without, QString(withColons).remove(':'));
    QCOMPARE(Brisvane::GetOsVersionName(), QStringLiteral("WV_None"));
    QCOMPARE(Brisvane::IsOs64Bit(), QSysInfo::currentCpuArchitecture().contains("64"));

    // The page's "WebInited" gets all four.
    QVERIFY(Js("devplatform.webInited(); true").toBool());
    QVERIFY(WaitForJavaScript(MainPage(), "devplatform.lastReceived('GetMac') !== null", kTimeoutMs));
    const QVariantMap mac = Js("devplatform.lastReceived('GetMac').params").toMap();
    QCOMPARE(mac.value("macAddr").toString(), withColons);
    QCOMPARE(mac.value("version").toString(), ClientInfo::Instance()->GetVersion());
    QCOMPARE(mac.value("sysVersion").toString(), QStringLiteral("WV_None"));
    // The page gets the word size as the number 64 or 32, not as the truth value the client works
    // with.
    QCOMPARE(mac.value("sysBit").toInt(), Brisvane::IsOs64Bit() ? 64 : 32);
}

// ---- settings exchange ----

void TestBrisvaneLogin::settingsExchangeThroughThePage()
{
    Brisvane &w = W();
    MakeModuleObjects();

    // Read: one reply with the eleven keys, nothing written.
    UserSettings *settings = UserSettings::Instance();
    // The paths and the record type set here differ from those written later, so that each of
    // those writes can be seen.
    settings->SetPicturePath(m_folder->filePath("pictures"));
    RecordConfig record;
    record.recPath = m_folder->filePath("records");
    record.recType = 1;
    settings->SetRecordConfig(record);
    AlarmConfig alarm;
    // The two switches the page does not send get opposite values. A write that reset both to the
    // same value would then show in the check further down.
    alarm.sound = false;
    alarm.linkDlg = true;
    alarm.suspendBall = true;
    settings->SetAlarmConfig(alarm);
    // The bytes of the file are kept, to show after the reply that reading the settings wrote
    // nothing.
    const QByteArray stored = m_folder->readFile("Config.ini");
    const int replies = m_main.Count("GetLocalConfig");
    // Counted in the page as well as at the client, since an envelope sent is not yet one
    // received.
    const int pageReplies = Js("devplatform.countReceived('GetLocalConfig')").toInt();
    Js("devplatform.readLocalConfig(); true");
    QVERIFY(WaitForJavaScript(MainPage(),
        QStringLiteral("devplatform.countReceived('GetLocalConfig') === %1").arg(pageReplies + 1), kTimeoutMs));
    QCOMPARE(m_main.Count("GetLocalConfig"), replies + 1);
    const QVariantMap read = Js("devplatform.lastReceived('GetLocalConfig').params").toMap();
    const VideoShowConfig show = settings->GetVideoShow();
    QStringList keys = read.keys();
    keys.sort();
    // The complete list of keys is compared, so an extra key fails just like one left out.
    QCOMPARE(keys,
        QStringList({ "decodeType", "imgPath", "isOnChn", "isOnDev", "isOnIvs", "isOnRate", "isOpenBallSwitch",
            "recordType", "streamType", "talkType", "videoPath" }));
    QCOMPARE(read.value("videoPath").toString(), record.recPath);
    QCOMPARE(read.value("imgPath").toString(), settings->GetPicturePath());
    QCOMPARE(read.value("isOnDev").toBool(), show.deviceName);
    QCOMPARE(read.value("isOnChn").toBool(), show.channelName);
    QCOMPARE(read.value("isOnRate").toBool(), show.frameRate);
    QCOMPARE(read.value("isOnIvs").toBool(), show.ivsDraw);
    QCOMPARE(read.value("recordType").toInt(), 1);
    QCOMPARE(read.value("isOpenBallSwitch").toBool(), true);
    QCOMPARE(read.value("decodeType").toInt(), show.decodingType);
    QCOMPARE(read.value("talkType").toInt(), settings->GetTalkType());
    QCOMPARE(read.value("streamType").toInt(), settings->GetStreamType());
    QCOMPARE(m_folder->readFile("Config.ini"), stored);

    // Write: every key lands in its setting and in the views on show; the ball goes.
    Js("devplatform.saveLocalConfig({videoPath: '/rec', imgPath: '/pic', isOnDev: true, isOnChn: true, "
       "isOnRate: true, isOnIvs: true, recordType: 0, isOpenBallSwitch: false, decodeType: 1, talkType: 2, "
       "streamType: 1}); true");
    // The picture path tells that the write has been taken. The rest is checked at once, so all
    // settings have to be stored in the same go.
    QTRY_COMPARE_WITH_TIMEOUT(settings->GetPicturePath(), QStringLiteral("/pic"), kTimeoutMs);
    // Opened separately to read what stands in the file, not what the settings object holds in
    // memory. The page's names differ from those in the file: isOnDev is stored as DeviceName and
    // isOnRate as FrameRate.
    QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("RecordConfig/RecPath").toString(), QStringLiteral("/rec"));
    QCOMPARE(file.value("RecordConfig/RecType").toInt(), 0);
    QCOMPARE(file.value("PicAccessInfo/Path").toString(), QStringLiteral("/pic"));
    QCOMPARE(file.value("VideoShow/DeviceName").toString(), QStringLiteral("true"));
    QCOMPARE(file.value("VideoShow/ChannelName").toString(), QStringLiteral("true"));
    QCOMPARE(file.value("VideoShow/FrameRate").toString(), QStringLiteral("true"));
    QCOMPARE(file.value("VideoShow/IvsDraw").toString(), QStringLiteral("true"));
    QCOMPARE(file.value("VideoShow/decodingType").toInt(), 1);
    QCOMPARE(file.value("TalkType/TalkType").toInt(), 2);
    QCOMPARE(file.value("StreamType/StreamType").toInt(), 1);
    QCOMPARE(file.value("Alarm/AlarmSuspendBall").toString(), QStringLiteral("false"));
    // The other two alarm switches keep their values.
    QCOMPARE(settings->GetAlarmConfig().sound, false);
    QCOMPARE(settings->GetAlarmConfig().linkDlg, true);
    QVERIFY(A::m_pAlarmBall(w));
    QVERIFY(!A::m_pAlarmBall(w)->isVisible());
    RecordManager *playback = A::m_pRecordManager(w);
    // The views must follow the new settings at once, without being made again.
    QVERIFY(playback->IsOsdLine1Visible() && playback->IsOsdLine2Visible() && playback->IsOsdStreamInfoVisible());
    QVERIFY(playback->IsIvsVisible());
    for (VideoManager *view : std::initializer_list<VideoManager *> {
             A::m_pRealVideoManager(w), A::m_pKessorManager(w), A::m_pFaceManager(w) })
        QVERIFY(view->IsOsdLine1Visible() && view->IsOsdLine2Visible() && view->IsOsdStreamInfoVisible());
    QCOMPARE(m_main.Count("GetLocalConfig"), replies + 1); // a write is not answered

    // Missing keys store false, 0 or the empty text; the ball shows again when switched on.
    Js("devplatform.send('LocalConfig', {isOpenBallSwitch: true}); true");
    // The message has no picture path, so the change from /pic to the empty text shows that it was
    // handled.
    QTRY_VERIFY_WITH_TIMEOUT(settings->GetPicturePath().isEmpty(), kTimeoutMs);
    QCOMPARE(settings->GetRecordConfig().recPath, QString());
    QCOMPARE(settings->GetVideoShow().channelName, false);
    QCOMPARE(settings->GetTalkType(), 0);
    QVERIFY(A::m_pAlarmBall(w)->isVisible());
    // The overlay settings were on after the last write and are absent from this message, so they
    // go off in the open view too.
    QVERIFY(!playback->IsOsdLine1Visible());
}

// ---- announcements ----

void TestBrisvaneLogin::announcements()
{
    Brisvane &w = W();
    Js("devplatform.send('showPublicMsgDialog', {title: 'Maintenance', content: 'Tonight 22:00'}); true");
    QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QPublicMsgDlg *>(), kTimeoutMs);
    // Looks the dialog up on each call, so the check does not hold on to a dialog that a later
    // announcement may have replaced.
    const auto showsTitle = [&w](const QString &title) {
        for (QLabel *label : w.findChild<QPublicMsgDlg *>()->findChildren<QLabel *>()) {
            if (label->text() == title)
                return true;
        }
        return false;
    };
    QVERIFY(showsTitle("Maintenance"));
    Js("devplatform.send('showPublicMsgDialog', {title: 'New release', content: '<b>Version 2</b> is out'}); true");
    QTRY_VERIFY_WITH_TIMEOUT(showsTitle("New release"), kTimeoutMs);
    // The content is read as rich text: the plain text must hold the words without the tags around
    // them.
    QVERIFY(w.findChild<QPublicMsgDlg *>()->findChild<QTextBrowser *>()->toPlainText().contains("Version 2"));
    QCOMPARE(w.findChildren<QPublicMsgDlg *>().size(), 1);
    QPublicMsgDlg *dialog = w.findChild<QPublicMsgDlg *>();
    QVERIFY(dialog->isVisible());
    // Each half is rounded by itself. For a window 1600 wide and a dialog 401 wide that gives 800
    // - 200 = 600, where half of the difference would give 599, so the order of the divisions
    // matters for odd sizes.
    const QPoint centre
        = w.mapToGlobal(QPoint(w.width() / 2 - dialog->width() / 2, w.height() / 2 - dialog->height() / 2));
    QCOMPARE(dialog->pos(), centre);
    QVERIFY(A::m_pMaskWidget(w) && A::m_pMaskWidget(w)->isVisible());

    // Closing it takes the grey layer away.
    QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    // The last button among the children is the one that closes the dialog.
    buttons.last()->click();
    QTRY_VERIFY(!dialog->isVisible());
    QTRY_VERIFY(!A::m_pMaskWidget(w)->isVisible());
}

// ---- message centre ----

void TestBrisvaneLogin::messagePagesFromTheBall()
{
    Brisvane &w = W();
    const int from = m_main.texts.size();
    A::m_pTopToolbar(w)->SetNewMessage(true);
    QString evaluation = "E-7";
    QString reform = "R-9";
    QString message = "M-1";
    A::Alarms(w)->OnOpenAlarmMessagePage();
    A::Alarms(w)->OnOpenEvaluateMessagePage();
    A::Alarms(w)->OnOpenRectifyMessagePage();
    A::Alarms(w)->OnOpenEvaluateMessageDlg(evaluation);
    A::Alarms(w)->OnOpenReformMessageDlg(reform);
    // The five calls before only open pages and dialogs and leave the mark alone. Sending the info
    // of a single message is what clears it.
    QVERIFY(A::m_pTopToolbar(w)->HasNewMessage());
    A::Alarms(w)->OnSendMessageInfoToWeb(1, message);
    QVERIFY(!A::m_pTopToolbar(w)->HasNewMessage());

    // Type 1 stands for alarms, 0 for evaluations and 7 for rectifications, as the order of the
    // calls shows. A page opened without a message carries the number 0 as its id, except the
    // evaluation page, which has no id at all; a message carries its id as text.
    const QList<QJsonObject> expected = {
        QJsonObject { { "type", 1 }, { "id", 0 } },
        QJsonObject { { "type", 0 } },
        QJsonObject { { "type", 7 }, { "id", 0 } },
        QJsonObject { { "type", 0 }, { "id", "E-7" } },
        QJsonObject { { "type", 7 }, { "id", "R-9" } },
        QJsonObject { { "type", 1 }, { "id", "M-1" } },
    };
    // Six equal names: each call sends one envelope and nothing else.
    QCOMPARE(m_main.Methods(from), QStringList(QVector<QString>(expected.size(), "SendMessageToWeb").toList()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(ObjectOf(m_main.texts.at(from + i)).value("params").toObject(), expected.at(i));
}

void TestBrisvaneLogin::alarmMessageDecisions()
{
    Brisvane &w = W();
    if (!A::m_pAlarmLinkDlg(w))
        A::Alarms(w)->CreateAlarmLinkDlg();
    QAlarmLinkDlg *dialog = A::m_pAlarmLinkDlg(w);
    QVERIFY(
        WaitForJavaScript(dialog->OwnPage()->page(), "!!window.devplatform && devplatform.ready === true", kTimeoutMs));
    // Hidden on purpose, because the cases below tell a shown alarm from a refused one by the
    // dialog's visibility.
    dialog->hide();
    UserSettings *settings = UserSettings::Instance();
    AlarmConfig alarm = settings->GetAlarmConfig();
    // Collects just the read reports, in order, from the given index on, so other envelopes in
    // between do not disturb the comparison.
    const auto readState = [this](int from) {
        QList<QJsonObject> states;
        for (int i = from; i < m_main.texts.size(); ++i) {
            const QJsonObject message = ObjectOf(m_main.texts.at(i));
            if (message.value("method").toString() == QLatin1String("GetAlarmReadMsg"))
                states << message.value("params").toObject();
        }
        return states;
    };

    // A clicked message opens its page only and clears the new-message mark.
    int from = m_main.texts.size();
    A::m_pTopToolbar(w)->SetNewMessage(true);
    A::Alarms(w)->OnOpenAlarmMessageDlg(
        { { "messageId", "A-1" }, { "clickMessage", true }, { "videos", QJsonArray { 1 } } });
    // The message has videos too, but the click decides: there is no read report and the dialog
    // stays closed.
    QCOMPARE(m_main.Methods(from), QStringList({ "SendMessageToWeb" }));
    QCOMPARE(ObjectOf(m_main.texts.last()).value("params").toObject(), QJsonObject({ { "type", 1 }, { "id", "A-1" } }));
    QVERIFY(!A::m_pTopToolbar(w)->HasNewMessage());
    QVERIFY(!dialog->isVisible());

    // The linkage dialog switched off, or nothing to show: not read.
    alarm.linkDlg = false;
    settings->SetAlarmConfig(alarm);
    from = m_main.texts.size();
    A::Alarms(w)->OnOpenAlarmMessageDlg({ { "messageId", "A-2" }, { "videos", QJsonArray { 1 } } });
    // Switched on again before the next calls, so that A-3 and A-4 are refused for having no
    // videos and not because of the setting. An absent list and an empty one count the same.
    alarm.linkDlg = true;
    settings->SetAlarmConfig(alarm);
    A::Alarms(w)->OnOpenAlarmMessageDlg({ { "messageId", "A-3" } });
    A::Alarms(w)->OnOpenAlarmMessageDlg({ { "messageId", "A-4" }, { "videos", QJsonArray() } });
    // An id sent as a number is the same id.
    A::Alarms(w)->OnOpenAlarmMessageDlg({ { "messageId", 125 } });
    QCOMPARE(m_main.Methods(from),
        QStringList({ "GetAlarmReadMsg", "GetAlarmReadMsg", "GetAlarmReadMsg", "GetAlarmReadMsg" }));
    QCOMPARE(readState(from),
        QList<QJsonObject>({ QJsonObject { { "messageId", "A-2" }, { "isRead", false } },
            QJsonObject { { "messageId", "A-3" }, { "isRead", false } },
            QJsonObject { { "messageId", "A-4" }, { "isRead", false } },
            QJsonObject { { "messageId", "125" }, { "isRead", false } } }));
    QVERIFY(!dialog->isVisible());

    // An alarm with videos fills the dialog, centred on the window.
    from = m_main.texts.size();
    const QJsonObject withVideos { { "messageId", "A-5" }, { "msgType", 3 },
        { "videos", QJsonArray { QJsonObject { { "deviceId", "D1" } } } } };
    A::Alarms(w)->OnOpenAlarmMessageDlg(withVideos);
    QVERIFY(dialog->isVisible());
    // Mode 0 is the dialog with videos; the alarm without videos further down gets mode 1, the
    // page alone.
    QCOMPARE(dialog->ShowMode(), 0);
    QCOMPARE(dialog->CurrentLinkPage(), 0);
    QCOMPARE(dialog->AlarmMessage().value("messageId").toString(), QStringLiteral("A-5"));
    QCOMPARE(dialog->GetToken(), A::m_strToken(w));
    // Here half of the difference is taken. A window at x 100 and 1600 wide with a dialog 400 wide
    // gives 100 + 600 = 700.
    QCOMPARE(
        dialog->pos(), QPoint(w.x() + (w.width() - dialog->width()) / 2, w.y() + (w.height() - dialog->height()) / 2));
    QCOMPARE(readState(from), QList<QJsonObject>({ QJsonObject { { "messageId", "A-5" }, { "isRead", true } } }));

    // A second one while it shows: not read, the first one stays.
    from = m_main.texts.size();
    // This alarm has videos and the setting is on, so the dialog being on show is the one thing
    // left that can refuse it.
    A::Alarms(w)->OnOpenAlarmMessageDlg({ { "messageId", "A-6" }, { "videos", QJsonArray { 1 } } });
    QCOMPARE(readState(from), QList<QJsonObject>({ QJsonObject { { "messageId", "A-6" }, { "isRead", false } } }));
    QCOMPARE(dialog->AlarmMessage().value("messageId").toString(), QStringLiteral("A-5"));
    dialog->hide();

    // An alarm of the alarm page, without videos: the page alone, then read.
    from = m_main.texts.size();
    // The dialog's page may have received alarms before, so the wait below looks for exactly one
    // more.
    const int pageFrom
        = EvaluateJavaScript(dialog->OwnPage()->page(), "devplatform.countReceived('AlarmMessageParam')").toInt();
    // The message type makes the difference to A-3 above, which had no videos either and was
    // refused.
    const QJsonObject webOnly { { "messageId", "A-7" }, { "msgType", 1000 }, { "title", "Door forced" } };
    A::Alarms(w)->OnOpenAlarmMessageDlg(webOnly);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->ShowMode(), 1);
    QCOMPARE(readState(from), QList<QJsonObject>({ QJsonObject { { "messageId", "A-7" }, { "isRead", true } } }));
    QVERIFY(WaitForJavaScript(dialog->OwnPage()->page(),
        QStringLiteral("devplatform.countReceived('AlarmMessageParam') === %1").arg(pageFrom + 1), kTimeoutMs));
    // Fetched as text and parsed here, so numbers and strings keep their JSON types and the
    // parameters can be compared as a whole.
    const QJsonObject delivered = ObjectOf(
        EvaluateJavaScript(dialog->OwnPage()->page(), "JSON.stringify(devplatform.lastReceived('AlarmMessageParam'))")
            .toString());
    QCOMPARE(delivered.value("method").toString(), QStringLiteral("AlarmMessageParam"));
    QCOMPARE(delivered.value("params").toObject(), webOnly);
    dialog->hide();
}

// A web-only alarm that comes while the linkage dialog's page is still on its way waits for it.
void TestBrisvaneLogin::alarmKeptWhileDialogPageLoads()
{
    Brisvane &w = W();
    // The old dialog has its page already. It is deleted and the pointer emptied, so that a new
    // dialog has to load the page again, this time with the gate closed.
    delete A::m_pAlarmLinkDlg(w);
    A::m_pAlarmLinkDlg(w) = nullptr;
    m_gate.Close("/alarm/");
    const int held = m_gate.Held();
    A::Alarms(w)->CreateAlarmLinkDlg();
    QAlarmLinkDlg *dialog = A::m_pAlarmLinkDlg(w);
    // The request for the page has reached the platform and waits there, so the alarms below
    // surely come before the page does.
    QTRY_VERIFY_WITH_TIMEOUT(m_gate.Held() > held, kTimeoutMs);
    QVERIFY(!dialog->IsPageLoaded());

    const int from = m_main.texts.size();
    const QJsonObject first { { "messageId", "B-1" }, { "msgType", 1000 } };
    A::Alarms(w)->OnOpenAlarmMessageDlg(first);
    // Reported as read although the page cannot show it yet: keeping the alarm for later counts as
    // taking it.
    QCOMPARE(m_main.Last("GetAlarmReadMsg").value("params").toObject(),
        QJsonObject({ { "messageId", "B-1" }, { "isRead", true } }));
    QCOMPARE(m_main.Methods(from), QStringList({ "GetAlarmReadMsg" }));
    // A dialog on show refuses the next alarm, so it is hidden between the messages.
    dialog->hide();
    const QJsonObject second { { "messageId", "B-2" }, { "msgType", 1000 } };
    A::Alarms(w)->OnOpenAlarmMessageDlg(second);
    dialog->hide();
    // The same kind of alarm handed over by the main page's own call is kept too.
    const QJsonObject third { { "messageId", "B-3" }, { "msgType", 1000 }, { "fromMsgCenter", true } };
    // Goes in through the same entry as a call of the main page, as a complete envelope with the
    // alarm as its parameters.
    w.OnRPCcall(A::m_pBrowser(w),
        QStringLiteral(R"({"method":"MsgToFlowCircle","params":%1,"id":9,"async":false})")
            .arg(QString::fromUtf8(QJsonDocument(third).toJson(QJsonDocument::Compact))));

    m_gate.Open();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->IsPageLoaded(), kTimeoutMs);
    QWebEnginePage *page = dialog->OwnPage()->page();
    // Exactly three: all alarms kept are handed over once the page is there, and none of them
    // twice.
    QVERIFY(WaitForJavaScript(
        page, "!!window.devplatform && devplatform.countReceived('AlarmMessageParam') === 3", kTimeoutMs));
    QCOMPARE(
        ObjectOf(EvaluateJavaScript(page, "JSON.stringify(devplatform.lastReceived('AlarmMessageParam'))").toString())
            .value("params")
            .toObject(),
        third);
    // The first one received is B-1 and the last one B-3, so the alarms are delivered in the order
    // in which they came.
    QCOMPARE(EvaluateJavaScript(page,
                 "devplatform.received.filter(e => e.message && e.message.method === "
                 "'AlarmMessageParam')[0].message.params.messageId")
                 .toString(),
        QStringLiteral("B-1"));
    dialog->hide();
}

void TestBrisvaneLogin::messageDialogShowsTheMessageList()
{
    Brisvane &w = W();
    QWebDlg *dialog = A::m_pMessageWebDlg(w);
    const int from = m_dialog.texts.size();
    QPoint at(w.x() + 700, w.y() + 60);
    // Emptied before the scope below, which limits the recording to the one call that shows the
    // dialog.
    QtWarnings::Seen().clear();
    {
        QtWarnings warnings;
        w.OnShowMessageDlgContent(at);
    }
    // Its window is a child of the main window's: shown unplaced, QDialog centred it first and set
    // a screen on that window, which a child window cannot have.
    QCOMPARE(QtWarnings::Seen().filter("screen"), QStringList());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->size(), QSize(382, 512));
    QVERIFY(dialog->IsTitleHidden());
    QCOMPARE(dialog->GetDlgMode(), 0);
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog->pos(), at);
    QCOMPARE(m_dialog.Methods(from), QStringList({ "ToRoute" }));
    QCOMPARE(ObjectOf(m_dialog.texts.last()).value("params").toObject(),
        QJsonObject({ { "route", "/alarm/#/client/msgCenter/msgList" } }));
    QVERIFY(WaitForJavaScript(
        dialog->GetWebView()->page(), "devplatform.route() === '/alarm/#/client/msgCenter/msgList'", kTimeoutMs));
    // Hidden again, so the dialog does not stay on top during the tests that follow.
    w.OnHideWebdlg();
}

// The window compares the list of visible menus with the one it sent last. The test goes through
// the cases of that memory: a first list, an unchanged one, a changed one, and a new session after
// a logout.
void TestBrisvaneLogin::visibleMenusAreSentOnce()
{
    Brisvane &w = W();
    QVERIFY(LogIn());
    // The first visible list after a login goes out; the same list again does not.
    QTRY_VERIFY_WITH_TIMEOUT(A::m_pTopToolbar(w)->GetVisibleMenuPath().size() > 0, kTimeoutMs);
    w.OnMenuNumUpdate();
    // Tested as more than 0 because earlier logins have sent their lists as well. The exact
    // counting starts from the number taken below.
    QVERIFY(m_main.Count("NotifyMenuNumUpdate") > 0);
    QCOMPARE(m_main.Last("NotifyMenuNumUpdate").value("params").toObject().value("visibleMenuPath").toArray(),
        A::m_pTopToolbar(w)->GetVisibleMenuPath());
    const int sent = m_main.Count("NotifyMenuNumUpdate");
    w.OnMenuNumUpdate();
    w.OnMenuNumUpdate();
    QCOMPARE(m_main.Count("NotifyMenuNumUpdate"), sent);

    // Another tab opens: the new list goes out once.
    Js("devplatform.switchModule('/evaluation/#/client/patrolRecord'); true");
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_pTopToolbar(w)->GetVisibleMenuPath().contains("/evaluation/#/client/patrolRecord"), kTimeoutMs);
    w.OnMenuNumUpdate();
    // Exactly one more, whether the window sent the list by itself when the tab opened or because
    // of the call above.
    QCOMPARE(m_main.Count("NotifyMenuNumUpdate"), sent + 1);
    w.OnMenuNumUpdate();
    QCOMPARE(m_main.Count("NotifyMenuNumUpdate"), sent + 1);

    // After logout nothing is visible, so nothing goes out; the next login's list does.
    QVERIFY(LogOut());
    const int afterLogout = m_main.Count("NotifyMenuNumUpdate");
    w.OnMenuNumUpdate();
    // The title bar has no menus after the logout, and an empty list is not worth a notice.
    QCOMPARE(m_main.Count("NotifyMenuNumUpdate"), afterLogout);
    QVERIFY(LogIn());
    QTRY_VERIFY_WITH_TIMEOUT(A::m_pTopToolbar(w)->GetVisibleMenuPath().size() > 0, kTimeoutMs);
    w.OnMenuNumUpdate();
    // The list may equal that of the session before, but it goes out again: a new login starts
    // without a last list.
    QVERIFY(m_main.Count("NotifyMenuNumUpdate") > afterLogout);
}

void TestBrisvaneLogin::closedTabClosesItsVideo_data()
{
    QTest::addColumn<QString>("menuPath");
    QTest::addColumn<QString>("view"); // empty: none
    QTest::newRow("shop inspection") << "/evaluation/#/client/videoShop"
                                     << "inspect";
    QTest::newRow("logistics trace") << "/device/#/client/logisticsTrace"
                                     << "logistics";
    QTest::newRow("playback") << "/basic/#/client/videoPlayBack"
                              << "playback";
    QTest::newRow("face comparison") << "/face/#/client/realTimeCompare"
                                     << "face";
    QTest::newRow("cash register") << "/device/#/client/cashRegister"
                                   << "kessor";
    // This module has a view of its own, which is watched as well, yet closing its tab is expected
    // to close none of the views.
    QTest::newRow("video trace") << "/device/#/client/videoTrace" << QString();
    QTest::newRow("first page") << "/client/firstPagePc" << QString();
}

void TestBrisvaneLogin::closedTabClosesItsVideo()
{
    QFETCH(QString, menuPath);
    QFETCH(QString, view);
    Brisvane &w = W();
    MakeModuleObjects();
    // The keys are the names used in the data rows. All views are watched in each row, so closing
    // a wrong one is noticed as well as not closing the right one.
    const QMap<QString, VideoManager *> views = {
        { "inspect", A::m_pInspectShopManager(w)->GetRecordManager() },
        { "logistics", A::m_pLogisticsTraceManager(w)->GetRecordManager() },
        { "videoTrace", A::m_pVideoTraceManager(w)->GetRecordManager() },
        { "playback", A::m_pRecordManager(w) },
        { "face", A::m_pFaceManager(w) },
        { "kessor", A::m_pKessorManager(w) },
    };
    QMap<QString, std::shared_ptr<QSignalSpy>> spies;
    for (auto it = views.begin(); it != views.end(); ++it) {
        // A view without panes would have nothing to close, and the check below would say nothing
        // about it.
        QVERIFY(it.value()->GetCreatedPaneCount() > 0);
        // Kept through shared pointers because a signal spy cannot be copied into a map.
        spies.insert(it.key(), std::make_shared<QSignalSpy>(it.value(), &VideoManager::sgnCloseManual));
    }
    // Sends the signal of the title bar directly, in place of a click on the tab's close button.
    emit A::m_pTopToolbar(w)->sgnMenuBtnClosed(menuPath);
    // Holds when the named view has sent its signal and all others have not. With an empty name no
    // key is equal to it, so all views have to stay silent.
    for (auto it = spies.begin(); it != spies.end(); ++it)
        QVERIFY2(it.value()->isEmpty() == (it.key() != view), qPrintable(it.key()));
}

void TestBrisvaneLogin::helpOpensTheManual()
{
    // Before the page told the client where the manual is.
    QCOMPARE(m_helpWithoutManual, (QList<QPair<QString, QString>> { { "Failed to open manual!", QString() } }));
    // The failed attempt must also be in the log at level 4, which the capture puts at the end of
    // the line.
    QVERIFY2(m_helpLog.endsWith("@4"), qPrintable(m_helpLog));

    QVERIFY(LogIn());
    // Both records are emptied after the login, so they cover the help click alone.
    m_openedUrls.clear();
    VogGUI::sim::ClearNotifications();
    emit A::m_pTopToolbar(W())->sgnHelp();
    QCOMPARE(m_openedUrls, QList<QUrl>({ QUrl(Q(m_platform.Url("/help/#/client/userGuide"))) }));
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
}

// ---- export and download results ----

void TestBrisvaneLogin::exportAndDownloadResults()
{
    Brisvane &w = W();
    const auto toasts = [] {
        QStringList texts;
        for (const auto &toast : VogGUI::sim::Notifications())
            texts << toast.first;
        return texts;
    };
    // The job objects report through their signals, as the export workers do.
    QPointer<QObject> picture = new QObject;
    // These pointers become null when their object is deleted, which is how the test sees at the
    // end which jobs were cleaned up.
    QPointer<QObject> download = new QObject;
    QPointer<QObject> excel = new QObject;
    QPointer<QObject> excelFailing = new QObject;
    // Plain objects take the place of the workers: the signal for a changed name carries a text,
    // so setting the name "disk full" reaches the slot like a worker's error message.
    connect(picture, &QObject::objectNameChanged, A::Exports(w), &ExportPageCalls::OnExportPicFail);
    connect(download, &QObject::objectNameChanged, A::Exports(w), &ExportPageCalls::OnCommonDownloadFail);
    connect(excelFailing, &QObject::objectNameChanged, A::Exports(w), &ExportPageCalls::OnExportExcelFail);
    connect(excel, &QObject::objectNameChanged, A::Exports(w), &ExportPageCalls::OnReplyExportExcelState);

    // The end notice goes out before the toast.
    int toastsAtNotice = -1;
    // Runs while the notice is being sent and notes how many toasts there are at that moment. 0
    // proves the order, and the starting value -1 would show that no notice went out.
    const QMetaObject::Connection watch = connect(A::m_pBrowser(w)->Server(), &CWebChannelServer::RPCNotify,
        [&](const QString &) { toastsAtNotice = toasts().size(); });
    int from = m_main.texts.size();
    picture->setObjectName("disk full");
    // Taken off so that the later notices do not overwrite the number noted.
    disconnect(watch);
    QCOMPARE(m_main.Methods(from), QStringList({ "ExportInspectionImageEnd" }));
    QVERIFY(!ObjectOf(m_main.texts.last()).contains("params"));
    QCOMPARE(toastsAtNotice, 0);
    QCOMPARE(toasts(), QStringList({ "Fail to export picture!" }));

    from = m_main.texts.size();
    download->setObjectName("timeout");
    QCOMPARE(m_main.Methods(from), QStringList({ "CommonDownloadEnd" }));
    QVERIFY(!ObjectOf(m_main.texts.last()).contains("params"));
    QCOMPARE(toasts().last(), QStringLiteral("Download failed this time!"));

    // Excel: the failure is told the user only; the finish tells the page.
    from = m_main.texts.size();
    excelFailing->setObjectName("locked");
    // Nothing reaches the page for this failure. The end notice of the Excel export belongs to the
    // finishing slot alone.
    QCOMPARE(m_main.Methods(from), QStringList());
    QCOMPARE(toasts().last(), QStringLiteral("Fail to export Excel!"));
    excel->setObjectName("done");
    QCOMPARE(m_main.Methods(from), QStringList({ "ExportAlarmExcelEnd" }));
    QVERIFY(!ObjectOf(m_main.texts.last()).contains("params"));

    // Finished and failed jobs go; the failed Excel export stays.
    QTRY_VERIFY(picture.isNull() && download.isNull() && excel.isNull());
    QVERIFY(!excelFailing.isNull());
    // The slot leaves this object alone, so the test that made it has to delete it.
    delete excelFailing.data();

    // Called directly, a finish slot only sends its notice.
    from = m_main.texts.size();
    // Without a signal there is no sending object to clean up, and the slot has to manage without
    // one.
    A::Exports(w)->OnReplyCommonDownloadState();
    QCOMPARE(m_main.Methods(from), QStringList({ "CommonDownloadEnd" }));

    bool pictureLine = false;
    bool downloadLine = false;
    bool excelLine = false;
    for (const QString &line : Logs()) {
        // The odd spelling is that of the client's log line and has to stay equal to it.
        pictureLine = pictureLine || (line.contains("export pictrue error: disk full") && line.endsWith("@4"));
        downloadLine
            = downloadLine || (line.contains("Download failed this time. error: timeout") && line.endsWith("@4"));
        excelLine = excelLine || (line.contains("export excel error: locked") && line.endsWith("@4"));
    }
    // Each flag asks for the error text and level 4 in the same line, so a reason logged at
    // another level does not count.
    QVERIFY(pictureLine && downloadLine && excelLine);
}

// One row has data and no error, the other the reverse. The error text alone decides about the
// result.
void TestBrisvaneLogin::waterMarkResult_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("data");
    QTest::newRow("ready") << QString() << QStringLiteral("iVBORw0KGgo=");
    QTest::newRow("failed") << QStringLiteral("picture too large") << QString();
}

void TestBrisvaneLogin::waterMarkResult()
{
    QFETCH(QString, error);
    QFETCH(QString, data);
    const int from = m_main.texts.size();
    A::Exports(W())->OnSetWaterMaskResult("uid-1", data, error);
    QCOMPARE(m_main.Methods(from), QStringList({ "SetPictureWaterMask" }));
    const QJsonObject notice = ObjectOf(m_main.texts.last());
    // The result is true exactly when the error text is empty. The parameters hold all three keys
    // either way, with an empty text for the one that does not apply.
    QCOMPARE(notice.value("result").toBool(), error.isEmpty());
    QCOMPARE(notice.value("async").toBool(true), false);
    QCOMPARE(
        notice.value("params").toObject(), QJsonObject({ { "uid", "uid-1" }, { "data", data }, { "errMsg", error } }));
}

// The two test bodies below it belong to the class declared above, so the place of this line makes
// no difference to them.
QTEST_MAIN(TestBrisvaneLogin)
// ---- first-run guide ----

void TestBrisvaneLogin::userGuideFollowsThePage()
{
    Brisvane &w = W();
    // Gives the parameters as the page received them, as JSON text, so the comparisons cover the
    // names, values and order in one go.
    const auto lastResult
        = [this] { return Js("JSON.stringify(devplatform.lastReceived('UserGuideResult').params)").toString(); };
    // Takes the number of replies seen so far and waits for exactly one more, so an earlier reply
    // is not taken for this one. A failed check in here leaves the lambda, not the test.
    const auto askForGuide = [this](int before) {
        Js("devplatform.send('ShowUserGuide', {}); true");
        QVERIFY(WaitForJavaScript(MainPage(),
            QStringLiteral("devplatform.countReceived('ResponseShowUserGuide') === %1").arg(before + 1), kTimeoutMs));
    };

    // On the first page: "continue" reports true and leaves the title bar to the page's own guide.
    A::m_strCurrentMenuPath(w) = kFirstPageMenuPath;
    askForGuide(Js("devplatform.countReceived('ResponseShowUserGuide')").toInt());
    QAboutGuide *guide = w.findChild<QAboutGuide *>();
    QVERIFY(guide && guide->isVisible());
    QCOMPARE(guide->GetMode(), 0);
    QVERIFY(guide->findChild<QPushButton *>("btn_skip")->isVisibleTo(guide));
    guide->findChild<QPushButton *>("btn_continue")->click();
    QVERIFY(WaitForJavaScript(MainPage(), "devplatform.lastReceived('UserGuideResult') !== null", kTimeoutMs));
    QCOMPARE(lastResult(), QStringLiteral(R"({"name":"about","result":true})"));
    QVERIFY(!guide->isVisible());

    // Elsewhere: a single "I know" step that ends like a skip; a new request replaces the old guide.
    A::m_strCurrentMenuPath(w) = QStringLiteral("/basic/#/client/videoPlayBack");
    askForGuide(Js("devplatform.countReceived('ResponseShowUserGuide')").toInt());
    // The count is 1 although this is the second request, so the first guide is gone and not just
    // hidden.
    QCOMPARE(w.findChildren<QAboutGuide *>().size(), 1);
    guide = w.findChild<QAboutGuide *>();
    QCOMPARE(guide->GetMode(), 1);
    QVERIFY(!guide->findChild<QPushButton *>("btn_skip")->isVisibleTo(guide));
    // A result of the first guide is still there, so this time the wait has to look for one more
    // and cannot ask whether there is any.
    const int results = Js("devplatform.countReceived('UserGuideResult')").toInt();
    guide->findChild<QPushButton *>("btn_continue")->click();
    QVERIFY(WaitForJavaScript(MainPage(),
        QStringLiteral("devplatform.countReceived('UserGuideResult') === %1").arg(results + 1), kTimeoutMs));
    // The same button that reported true in mode 0 reports false in mode 1.
    QCOMPARE(lastResult(), QStringLiteral(R"({"name":"about","result":false})"));
    QVERIFY(!guide->isVisible());
}

void TestBrisvaneLogin::pageConsoleKeepsTheLoginSecretsOut()
{
    QVERIFY(LogIn());
    const devplatform::LoginRecord login = m_platform.Logins().back();
    // The process number makes the text differ from run to run, so it will hardly turn up in the
    // log by chance.
    const QString devicePassword = QStringLiteral("Dev1cePw-%1").arg(QCoreApplication::applicationPid());
    const int logsFrom = Logs().size();

    // What a platform page prints while it works: the login answer, the signing key, a device's password, in the
    // shapes console.log gives them.
    const QString script = QStringLiteral(
        "var t = '%1', z = '%2', s = '%3', p = '%4';"
        "console.log('token', t);"
        "console.log('zylToken[' + z + ']');"
        "console.log('login answer', JSON.stringify({code: 200, data: {token: t, zylToken: z, salt: s}}));"
        "console.log('salt:\\n' + s);"
        "console.warn(JSON.stringify({method: 'SaveDevPassword', params: {devList: [{id: 'D1', pass: p}]}}));"
        "console.log(JSON.stringify({auth: {token: t, pin: p}}));"
        "console.log('console-done'); true")
                               .arg(Q(login.token), Q(login.zylToken), Q(login.salt), devicePassword);
    Js(script);
    // The marker is printed last, so once it is in the log, the lines printed before it have been
    // handled too.
    QTRY_VERIFY_WITH_TIMEOUT(Logs().mid(logsFrom).join('\n').contains("console-done"), kTimeoutMs);

    const QList<QString> logs = Logs().mid(logsFrom);
    int consoleLines = 0;
    for (const QString &text : logs) {
        consoleLines += text.contains(QLatin1String("[JavaScript]")) ? 1 : 0;
        QVERIFY2(!text.contains(Q(login.token)) && !text.contains(Q(login.zylToken)) && !text.contains(Q(login.salt))
                && !text.contains(devicePassword),
            qPrintable(text));
    }
    // The script prints seven lines, counting the marker. All must reach the log, so the secrets
    // have to be taken out of the lines; dropping whole lines would fail here.
    QVERIFY(consoleLines >= 7);
}

#include "test_brisvane_login.moc"
