/*
 * Routes alarm messages pushed by the page to the floating ball, the linkage dialog or a toast,
 * and carries the user's choices back to the page. A pushed message enters at PageMsgToFlowCircle;
 * unless it comes from the message centre or a modal window is open, it goes to the ball, whose
 * signals later call the OnOpen handlers. The dialog and the ball are created on first need and
 * then reused. Login starts the ball's timers, and logout stops them, empties the ball and closes
 * the dialog.
 */
#include "AlarmManage/AlarmMessageFlow.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageListenerProbe.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/UserSettings.h"
#include "DownCenter/QDownloadCenter.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QTimer>

namespace {

// Message types of "SendMessageToWeb", fixed by the page.
constexpr int kEvaluationMessages = 0;
constexpr int kAlarmMessages = 1;
constexpr int kRectificationMessages = 7;
// An alarm that the linkage dialog shows as its own page only.
constexpr int kWebOnlyAlarm = 1000;
// Interval at which the ball is brought back to the front after a login.
constexpr int kBallShowMs = 10000;
// Interval at which the ball moves on to its next unread summary.
constexpr int kBallMessageMs = 5000;

} // namespace

// The ball holder gets the pointer together with the function that creates the ball, so the ball
// can be made on demand rather than here.
AlarmMessageFlow::AlarmMessageFlow(
    PageHost &host, QAlarmLinkDlg *&linkDialog, CAlarmSuspendDlg *&ball, SpeechControlMaker makeSpeechControl)
    : m_host(host)
    , m_pAlarmLinkDlg(linkDialog)
    , m_pAlarmBall(ball)
    , m_ball(ball, [this] { CreateAlarmSuspendBall(); })
    , m_makeSpeechControl(std::move(makeSpeechControl))
{
}

// Only the show timer needs deleting by hand; the message timer is a child of this object and goes
// with it.
AlarmMessageFlow::~AlarmMessageFlow()
{
    if (m_pBallShowTimer) {
        m_pBallShowTimer->stop();
        delete m_pBallShowTimer;
        m_pBallShowTimer = nullptr;
    }
}

// The handler captures flow by reference, so flow must outlive the router's use of it. Parameters
// that are not a JSON object arrive as an empty one.
void AlarmMessageFlow::RegisterPageCalls(PageRouter &router, AlarmMessageFlow &flow)
{
    CAlarmSuspendDlg::RegisterPageCalls(router, flow.m_ball);
    router.Add(QStringLiteral("MsgToFlowCircle"),
        [&flow](const PageCall::Call &call) { flow.PageMsgToFlowCircle(call.params.toObject()); });
}

// ---- the dialog and the ball ----

void AlarmMessageFlow::CreateAlarmLinkDlg()
{
    // Makes repeated calls harmless: PageMsgToFlowCircle calls this for every message.
    if (m_pAlarmLinkDlg)
        return;
    // The media library is started before the dialog, which plays the alarm's channels.
    Fluxar::IFluxar *library = m_host.MediaLibrary();
    m_pAlarmLinkDlg = new QAlarmLinkDlg(m_host.HostWindow());
    // Asks for the ball before the connections below test m_pAlarmBall, so that the dialog can
    // report handled alarms to it.
    m_ball.Get();
    m_pAlarmLinkDlg->SetPlayMode(m_host.PageView(), library);
    // The upper size limit follows the screen: 1279 px wide gives 900 x 600, 1280 px already gives
    // 1280 x 800.
    if (m_host.PrimaryScreenWidth() < 1280)
        m_pAlarmLinkDlg->SetMaxSize(900, 600);
    else
        m_pAlarmLinkDlg->SetMaxSize(1280, 800);
    m_pAlarmLinkDlg->InitWebView();
    const AlarmLinkDlgSize size = UserSettings::Instance()->GetAlarmLinkDlgSize();
    m_pAlarmLinkDlg->resize(size.width, size.height);
    m_pAlarmLinkDlg->SetToken(m_host.PlatformToken());
    m_pAlarmLinkDlg->SetEventPanelInfo(QString());

    // Either partner may be absent. These connections are made once, together with the dialog, so
    // a later call does not add one that was skipped.
    if (m_pAlarmBall)
        connect(m_pAlarmLinkDlg, &QAlarmLinkDlg::sgnAlarmMessageDealed, m_pAlarmBall,
            &CAlarmSuspendDlg::OnGetAlarmMessageDealed);
    if (m_pDownloadCenter)
        connect(m_pAlarmLinkDlg, &QAlarmLinkDlg::sgnAddDownloadTask, m_pDownloadCenter,
            &QDownloadCenter::sgnAddDownloadTask);
}

// Creates both timers along with the ball but starts neither: ApplyLoginMenus starts the show
// timer, and ShowBallAfterLogin or the ball's own signal starts the message timer.
void AlarmMessageFlow::CreateAlarmSuspendBall()
{
    m_pAlarmBall = CAlarmSuspendDlg::GetInstance();
    if (m_makeSpeechControl) {
        // The maker may be unset or return null; the ball then gets no speech control from here.
        if (std::unique_ptr<platform::SpeechControl> control = m_makeSpeechControl())
            m_pAlarmBall->SetSpeechControl(std::move(control));
    }

    // No parent: the timer goes with this object's destructor.
    m_pBallShowTimer = new QTimer;
    connect(m_pBallShowTimer, &QTimer::timeout, this, &AlarmMessageFlow::AutoShowAlarmSuspendDlg);
    m_pBallMessageTimer = new QTimer(this);
    connect(m_pBallMessageTimer, &QTimer::timeout, m_pAlarmBall, &CAlarmSuspendDlg::RotateUnreadSummary);

    const QScreen *screen = QGuiApplication::screenAt(QPoint(0, 0));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Leaves 20 px to the right and lower edges. For an available area of 1920 x 1040 and a ball
    // of 80 x 80, this gives x = 1920 - 80 - 20 = 1820 and y = 1040 - 80 - 20 = 940.
    m_pAlarmBall->move(area.width() - m_pAlarmBall->width() - 20, area.height() - m_pAlarmBall->height() - 20);

    CAlarmSuspendDlg *ball = m_pAlarmBall;
    connect(ball, &CAlarmSuspendDlg::sgnCAlarmSuspendDlgHide, this, &AlarmMessageFlow::sgnBallHidden);
    connect(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessagePage, this, &AlarmMessageFlow::OnOpenAlarmMessagePage);
    connect(ball, &CAlarmSuspendDlg::sgnOpenEvaluateMessagePage, this, &AlarmMessageFlow::OnOpenEvaluateMessagePage);
    connect(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessageDlg, this, &AlarmMessageFlow::OnOpenAlarmMessageDlg);
    connect(ball, &CAlarmSuspendDlg::sgnOpenEvaluateMessageDlg, this, &AlarmMessageFlow::OnOpenEvaluateMessageDlg);
    connect(ball, &CAlarmSuspendDlg::sgnOpenRectifyMessagePage, this, &AlarmMessageFlow::OnOpenRectifyMessagePage);
    connect(ball, &CAlarmSuspendDlg::sgnShowWindow, this, [this] { m_host.ShowWindow(); });
    connect(ball, &CAlarmSuspendDlg::sgnOpenReformMessageDlg, this, &AlarmMessageFlow::OnOpenReformMessageDlg);
    connect(ball, &CAlarmSuspendDlg::sgnSendGetUnReadMsgNumCmd, this, &AlarmMessageFlow::SendGetUnReadMsgCmd);
    connect(ball, &CAlarmSuspendDlg::sgnOpenAlarmSound, this, &AlarmMessageFlow::sgnCloseVideoSound);

    QTimer *messageTimer = m_pBallMessageTimer;
    // The timer is the connection's context object, so the lambda cannot run with the captured
    // pointer after the timer is destroyed.
    connect(ball, &CAlarmSuspendDlg::sgnEndMessageTimer, messageTimer, [messageTimer] {
        if (messageTimer->isActive())
            messageTimer->stop();
    });
    connect(ball, &CAlarmSuspendDlg::sgnStartMessageTimer, messageTimer, [messageTimer] {
        if (messageTimer->isActive())
            messageTimer->stop();
        // Restarting gives the current summary the full five seconds, however far the earlier
        // interval had run.
        messageTimer->start(kBallMessageMs);
    });
}

// Runs on each tick of the show timer. The test for a running timer also makes a call from
// elsewhere do nothing before login or after logout; a ball that reports itself active, or is
// switched off in the settings, is left as it is.
void AlarmMessageFlow::AutoShowAlarmSuspendDlg()
{
    if (!m_pAlarmBall || !m_pBallShowTimer || !m_pBallShowTimer->isActive())
        return;
    if (m_pAlarmBall->IsActive() || !UserSettings::Instance()->GetAlarmConfig().suspendBall)
        return;
    // Raised, not hidden and shown again: a window manager takes a hidden window's states away
    // when it learns of the hiding, and a show right after it loses the ball its stay-on-top
    // state to that race, so that the main window then covers it.
    m_pAlarmBall->show();
    m_pAlarmBall->raise();
}

// ---- login and logout ----

void AlarmMessageFlow::ApplyLoginMenus(bool alarmCentreMenu, bool patrolRecordMenu)
{
    // Get comes first because the show timer tested below is created together with the ball.
    if (CAlarmSuspendDlg *ball = m_ball.Get())
        ball->SetMenuState(alarmCentreMenu, patrolRecordMenu);
    if (m_pBallShowTimer) {
        if (m_pBallShowTimer->isActive())
            m_pBallShowTimer->stop();
        // The first tick comes ten seconds after this call, even if the timer was already running
        // from an earlier login.
        m_pBallShowTimer->start(kBallShowMs);
    }
}

// Applies the user's setting at once instead of waiting for the show timer. It does not create a
// ball, so without one nothing happens.
void AlarmMessageFlow::ShowBallAfterLogin()
{
    if (!m_pAlarmBall)
        return;
    if (UserSettings::Instance()->GetAlarmConfig().suspendBall) {
        m_pAlarmBall->show();
        if (m_pBallMessageTimer)
            m_pBallMessageTimer->start(kBallMessageMs);
    } else {
        m_pAlarmBall->hide();
    }
}

void AlarmMessageFlow::PrepareAlarmLinkDlg()
{
    if (m_pAlarmLinkDlg)
        return;
    CreateAlarmLinkDlg();
    // The page's probe is requested as soon as the dialog exists. The result is not kept, as
    // SendToAlarmLinkPage looks it up again.
    PageListenerProbe::Of(m_pAlarmLinkDlg->OwnPage());
}

// Empties the ball so that the next session does not start with the counts and messages of this
// one.
void AlarmMessageFlow::ResetBallOnLogout()
{
    if (!m_pAlarmBall || !m_pBallShowTimer)
        return;
    m_pAlarmBall->hide();
    m_pAlarmBall->SetUnreadNum(0, 0, 0);
    m_pAlarmBall->UpdateBallLayout(false);
    m_pAlarmBall->ClearMessages();
    if (m_pBallMessageTimer && m_pBallMessageTimer->isActive())
        m_pBallMessageTimer->stop();
    // Without this stop, the next tick could show the ball again while nobody is logged in.
    // ApplyLoginMenus starts the timer again.
    m_pBallShowTimer->stop();
}

void AlarmMessageFlow::CloseOnLogout()
{
    if (!m_pAlarmLinkDlg)
        return;
    // The dialog is closed but kept: its page is still needed below, and the next login reuses the
    // object.
    m_pAlarmLinkDlg->CloseDlg();
    // An alarm still waiting for the dialog's page belongs to the session that ended.
    if (PageListenerProbe *probe = PageListenerProbe::Of(m_pAlarmLinkDlg->OwnPage()))
        probe->DropHeld();
}

// ---- a pushed message ----

void AlarmMessageFlow::PageMsgToFlowCircle(const QJsonObject &params)
{
    // Both paths that touch the dialog below use its pointer without a check, so it is created
    // before anything else.
    CreateAlarmLinkDlg();
    const int msgType = PageCall::IntOf(params, "msgType");
    // An alarm for the dialog's own page that comes while that page still loads is not dropped:
    // SendToAlarmLinkPage keeps it until the page listens.

    if (PageCall::BoolOf(params, "fromMsgCenter")) {
        // Stays false when the dialog is already visible: the alarm on display is not replaced,
        // and the page is told that the requested one was not read.
        bool shown = false;
        if (m_pAlarmLinkDlg->isHidden() || !m_pAlarmLinkDlg->isVisible()) {
            CentreOnWindow(m_pAlarmLinkDlg);
            m_pAlarmLinkDlg->raise();
            m_pAlarmLinkDlg->ShowStayTopList();
            m_pAlarmLinkDlg->SetZylToken(m_host.CloudToken());
            m_pAlarmLinkDlg->SetToken(m_host.PlatformToken());
            m_pAlarmLinkDlg->SetAlarmLinkDlgInfo(params);
            m_pAlarmLinkDlg->SetShowMode(0);
            m_pAlarmLinkDlg->SwitchLinkPage(0);
            shown = true;
            // A web-only alarm first gets the same setup as the others, then switches the show
            // mode from 0 to 1 and sends the whole message to the dialog's page.
            if (msgType == kWebOnlyAlarm) {
                m_pAlarmLinkDlg->SetShowMode(1);
                SendToAlarmLinkPage(
                    BuildRpcNotice(QStringLiteral("AlarmMessageParam"), m_host.EnvelopeCounter(), &params));
            }
        }
        ReplyReadMessageState(PageCall::TextFormOf(params.value(QStringLiteral("messageId"))), shown);
        return;
    }

    // With no modal window open, the message goes to the ball and the dialog is not opened yet.
    // The tokens are refreshed now, so they are current if the user opens the alarm from the ball.
    if (!QApplication::activeModalWidget()) {
        m_pAlarmLinkDlg->SetZylToken(m_host.CloudToken());
        m_pAlarmLinkDlg->SetToken(m_host.PlatformToken());
        PassMessageToAlarmBall(params);
        return;
    }

    // A modal window holds the user: a toast points to the message centre instead.
    if (!UserSettings::Instance()->GetAlarmConfig().linkDlg)
        return;
    // Only the wording depends on the type: 1000 shares the alarm text with 1, while an unlisted
    // type such as 5 gets the default. On this path the message is not added to the ball.
    switch (msgType) {
    case 0:
        CCommonBasis::Toast(tr("You have an event message,please check it at the message center!"));
        break;
    case 1:
    case kWebOnlyAlarm:
        CCommonBasis::Toast(tr("You have an alarm message,please check it at the message center!"));
        break;
    case 7:
        CCommonBasis::Toast(tr("You have an modification message,please check it at the my modification!"));
        break;
    default:
        CCommonBasis::Toast(tr("You have an modification message,please check it at the message center!"));
        break;
    }
}

// The host window is shown even though the message itself goes to the ball; without a ball neither
// happens.
void AlarmMessageFlow::PassMessageToAlarmBall(const QJsonObject &params)
{
    if (!m_pAlarmBall)
        return;
    m_pAlarmBall->AddMessage(params);
    m_host.ShowWindow();
}

void AlarmMessageFlow::SendToAlarmLinkPage(const QString &text)
{
    if (!m_pAlarmLinkDlg)
        return;
    // The page would drop what comes before its script listens; the probe holds it until then.
    if (PageListenerProbe *probe = PageListenerProbe::Of(m_pAlarmLinkDlg->OwnPage()))
        probe->Deliver(text);
}

// Works from the dialog's current size, so any resizing must come first. A window at (100, 50) of
// 1600 x 900 and a dialog of 1200 x 700 give x = 100 + 200 = 300 and y = 50 + 100 = 150. A dialog
// larger than the window sticks out equally on both sides.
void AlarmMessageFlow::CentreOnWindow(QWidget *dialog)
{
    const QWidget *window = m_host.HostWindow();
    dialog->move(
        window->x() + (window->width() - dialog->width()) / 2, window->y() + (window->height() - dialog->height()) / 2);
}

// ---- the message centre ----

void AlarmMessageFlow::SendGetUnReadMsgCmd()
{
    const QJsonObject params { { QStringLiteral("getNum"), true } };
    m_host.SendToPage(QStringLiteral("SendGetUnReadMsgCmd"), false, &params);
}

void AlarmMessageFlow::SendMessageToWeb(const QJsonObject &params)
{
    m_host.SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

// The page openers send the number 0 as id, or none for evaluations. The handlers for a single
// message send its id as a string and show the host window first.
void AlarmMessageFlow::OnOpenAlarmMessagePage()
{
    SendMessageToWeb({ { QStringLiteral("type"), kAlarmMessages }, { QStringLiteral("id"), 0 } });
}

void AlarmMessageFlow::OnOpenEvaluateMessagePage()
{
    SendMessageToWeb({ { QStringLiteral("type"), kEvaluationMessages } });
}

void AlarmMessageFlow::OnOpenRectifyMessagePage()
{
    SendMessageToWeb({ { QStringLiteral("type"), kRectificationMessages }, { QStringLiteral("id"), 0 } });
}

void AlarmMessageFlow::OnOpenEvaluateMessageDlg(const QString &messageId)
{
    m_host.ShowWindow();
    SendMessageToWeb({ { QStringLiteral("type"), kEvaluationMessages }, { QStringLiteral("id"), messageId } });
}

void AlarmMessageFlow::OnOpenReformMessageDlg(const QString &messageId)
{
    m_host.ShowWindow();
    SendMessageToWeb({ { QStringLiteral("type"), kRectificationMessages }, { QStringLiteral("id"), messageId } });
}

void AlarmMessageFlow::OnSendMessageInfoToWeb(int type, const QString &id)
{
    SendMessageToWeb({ { QStringLiteral("type"), type }, { QStringLiteral("id"), id } });
    // Emitted only on this route; the other callers of SendMessageToWeb do not announce messages
    // as seen.
    emit sgnMessagesSeen();
}

// Tells the page whether the alarm really came up in the dialog. Refused alarms are answered too,
// with isRead false.
void AlarmMessageFlow::ReplyReadMessageState(QString strMessageID, bool bReadState)
{
    const QJsonObject params { { QStringLiteral("messageId"), strMessageID },
        { QStringLiteral("isRead"), bReadState } };
    m_host.SendToPage(QStringLiteral("GetAlarmReadMsg"), false, &params);
}

bool AlarmMessageFlow::IsClickedMessage(const QJsonObject &message)
{
    // The ball marks a clicked alarm with the number 1.
    const QJsonValue click = message.value(QStringLiteral("clickMessage"));
    // Accepts a boolean or a number: true and 1 count as clicked, while 0, a missing value and the
    // string "1" do not.
    return click.isBool() ? click.toBool() : click.isDouble() && click.toDouble() != 0;
}

// Passes the alarm through a series of checks and opens the dialog only if all of them let it
// through. Every way out answers the page: a clicked alarm is sent on to the message page, and the
// rest end in ReplyReadMessageState.
void AlarmMessageFlow::OnOpenAlarmMessageDlg(QJsonObject message)
{
    m_host.ShowWindow();

    const QString messageId = PageCall::TextFormOf(message.value(QStringLiteral("messageId")));
    if (IsClickedMessage(message)) {
        OnSendMessageInfoToWeb(kAlarmMessages, messageId);
        return;
    }
    if (!UserSettings::Instance()->GetAlarmConfig().linkDlg) {
        ReplyReadMessageState(messageId, false);
        return;
    }
    const bool webOnly = PageCall::IntOf(message.value(QStringLiteral("msgType"))) == kWebOnlyAlarm;
    // An ordinary alarm needs at least one entry in "videos"; a missing key counts as an empty
    // list. Type 1 without videos is refused here, while type 1000 without videos goes on, because
    // its content is shown by the page.
    if (!webOnly && message.value(QStringLiteral("videos")).toArray().isEmpty()) {
        ReplyReadMessageState(messageId, false);
        return;
    }

    // Comes after the checks so that a refused alarm does not cause the dialog to be built. From
    // here on the pointer is set.
    PrepareAlarmLinkDlg();
    if (m_pAlarmLinkDlg->isVisible()) {
        // The dialog keeps the alarm it is showing.
        ReplyReadMessageState(messageId, false);
        return;
    }

    if (webOnly) {
        // Goes through the probe, so the notice can be sent right after the dialog was created,
        // even while its page is still loading.
        SendToAlarmLinkPage(BuildRpcNotice(QStringLiteral("AlarmMessageParam"), m_host.EnvelopeCounter(), &message));
        m_pAlarmLinkDlg->SetShowMode(1);
    } else {
        m_pAlarmLinkDlg->SetShowMode(0);
        m_pAlarmLinkDlg->SwitchLinkPage(0);
        m_pAlarmLinkDlg->SetAlarmLinkDlgInfo(message);
        m_pAlarmLinkDlg->SetToken(m_host.PlatformToken());
    }
    CentreOnWindow(m_pAlarmLinkDlg);
    m_pAlarmLinkDlg->raise();
    m_pAlarmLinkDlg->ShowStayTopList();
    // Sent last, once the dialog has been filled, placed and raised; this is the only exit here
    // that reports the alarm as read.
    ReplyReadMessageState(messageId, true);
}
