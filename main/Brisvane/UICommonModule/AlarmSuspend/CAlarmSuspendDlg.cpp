#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"

#include "Browser/PageCall.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/UserSettings.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>

CAlarmSuspendDlg *CAlarmSuspendDlg::s_pInstance = nullptr;

namespace {

constexpr int kBallSize = 65;
constexpr int kExpandedWidth = 214;
constexpr int kIconShift = 149;
constexpr int kMessageTipMs = 5000;
constexpr int kAutoHidePollMs = 200;
// The badge of unread messages on the icon: its size and the largest count it spells out.
constexpr int kBadgeSize = 22;
constexpr int kBadgeCap = 99;

// Message kinds of "msgType".
constexpr int kMsgEvent = 0;
constexpr int kMsgAlarm = 1;
constexpr int kMsgSystem = 2;
constexpr int kMsgReform = 7;
constexpr int kMsgAlarmPage = 1000;

void Toast(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

} // namespace

CAlarmSuspendDlg *CAlarmSuspendDlg::GetInstance()
{
    // Used on the GUI thread only.
    if (!s_pInstance)
        s_pInstance = new CAlarmSuspendDlg();
    return s_pInstance;
}

void CAlarmSuspendDlg::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CAlarmSuspendDlg::CAlarmSuspendDlg()
    : QDialog(nullptr)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumSize(300, 80);

    m_pMessageWidget = new QWidget(this);
    m_pMessageWidget->setObjectName("messageWidget");
    m_pMessageWidget->setCursor(Qt::PointingHandCursor);
    m_pMessageWidget->setGeometry(0, 10, 186, 46);
    m_pMessageWidget->setMaximumSize(186, 46);
    m_pCircularWidget = new QWidget(this);
    m_pCircularWidget->setObjectName("circularWidget");
    m_pCircularWidget->setGeometry(0, 0, kBallSize, kBallSize);
    resize(kBallSize, kBallSize);
    m_pMessageWidget->installEventFilter(this);
    m_pCircularWidget->installEventFilter(this);
    m_pMessageWidget->hide();

    // The unread count the page last reported, over the icon's upper right edge. It lets mouse
    // presses through, so the icon still drags.
    m_pUnreadBadge = new QLabel(m_pCircularWidget);
    m_pUnreadBadge->setObjectName("unreadBadge");
    m_pUnreadBadge->setAlignment(Qt::AlignCenter);
    m_pUnreadBadge->setGeometry(kBallSize - kBadgeSize - 2, 2, kBadgeSize, kBadgeSize);
    m_pUnreadBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pUnreadBadge->setStyleSheet(QStringLiteral("QLabel#unreadBadge{background-color:#ee4949;color:#ffffff;"
                                                 "border:2px solid #ffffff;border-radius:11px;font-size:10px;"
                                                 "font-weight:bold;}"));
    m_pUnreadBadge->hide();

    const AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    const SuspendBallConfig ball = UserSettings::Instance()->GetSuspendBallConfig();
    m_bAlarmSound = alarm.sound;
    m_bAlarmLink = alarm.linkDlg;
    m_bAutoHide = ball.autoHide;
    m_bOnTop = ball.topOnWindow;
    // A stored "on" goes through the same slots as the user's switch.
    if (m_bAutoHide)
        OnAutoHide(true);
    if (m_bOnTop)
        OnShowOnTop(true);
    if (m_bAlarmSound)
        OnAlarmSound(true);
    if (m_bAlarmLink)
        OnAlarmLink(true);

    m_pMessageTipTimer = new QTimer(this);
    m_pMessageTipTimer->setSingleShot(true);
    m_pMessageTipTimer->setInterval(kMessageTipMs);
    connect(m_pMessageTipTimer, &QTimer::timeout, this, &CAlarmSuspendDlg::OnHideHideMessageTip);

    m_strSkinPath = LocalConfig::Instance()->GetSkinPath();
    setObjectName("CAlarmSuspendDlg");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    SetMessageIcon(IconRead);
    UpdateShape();
}

CAlarmSuspendDlg::~CAlarmSuspendDlg()
{
    if (m_pAutoHideTimer)
        m_pAutoHideTimer->stop();
}

void CAlarmSuspendDlg::AddMessage(QJsonObject message)
{
    m_pMessageTipTimer->stop();
    m_pMessageTipTimer->start(kMessageTipMs);
    UpdateBallLayout(true);
    ParseMessage(message);
    m_bSummaryMode = false;
    emit sgnEndMessageTimer();
}

void CAlarmSuspendDlg::ParseMessage(const QJsonObject &message)
{
    const int kind = message.value("msgType").toInt();
    SetCurrentMessage(kind, message.value("id").toString(), message);
    switch (kind) {
    case kMsgEvent:
        SetMessageIcon(IconEvent);
        break;
    case kMsgReform:
        SetMessageIcon(IconReform);
        break;
    case kMsgAlarm:
    case kMsgAlarmPage:
        SetMessageIcon(IconAlarm);
        // The main window decides from its settings whether the linkage dialog opens.
        emit sgnOpenAlarmMessageDlg(message);
        break;
    case kMsgSystem:
        SetMessageIcon(IconSystem);
        break;
    default:
        break;
    }
}

void CAlarmSuspendDlg::SetCurrentMessage(int kind, const QString &id, const QJsonObject &message)
{
    m_nCurMsgType = kind;
    m_strCurMsgId = id;
    m_curMessage = message;
}

void CAlarmSuspendDlg::SetUnreadNum(int alarm, int event, int reform)
{
    // Until the ball's menu arrives with the alarm work, the ball keeps the counts itself and
    // shows their sum on its badge.
    m_nUnreadAlarm = alarm;
    m_nUnreadEvent = event;
    m_nUnreadReform = reform;
    const int total = qMax(0, alarm) + qMax(0, event) + qMax(0, reform);
    m_pUnreadBadge->setText(CCommonBasis::FormatCount(total, kBadgeCap));
    m_pUnreadBadge->setVisible(total > 0);
    UpdateShape();
}

QMap<QString, int> CAlarmSuspendDlg::GetUnreadMsgMap() const
{
    QMap<QString, int> counts;
    counts.insert(tr("alarm"), m_nUnreadAlarm);
    counts.insert(tr("event"), m_nUnreadEvent);
    counts.insert(tr("reform"), m_nUnreadReform);
    return counts;
}

QString CAlarmSuspendDlg::UnreadBadgeText() const
{
    return m_pUnreadBadge->isHidden() ? QString() : m_pUnreadBadge->text();
}

void CAlarmSuspendDlg::UpdateShape()
{
    // Without a compositing window manager the translucent corners would paint black: the window
    // takes the shape of the round icon (and of the panel while it is out).
    QRegion shape(m_pCircularWidget->geometry(), QRegion::Ellipse);
    if (!m_pUnreadBadge->isHidden())
        shape += QRegion(m_pUnreadBadge->geometry().translated(m_pCircularWidget->pos()), QRegion::Ellipse);
    if (!m_pMessageWidget->isHidden())
        shape += m_pMessageWidget->geometry();
    setMask(shape);
}

void CAlarmSuspendDlg::SetMenuState(bool infoCentre, bool inspection)
{
    m_bInfoCentrePermission = infoCentre;
    m_bInspectionPermission = inspection;
}

void CAlarmSuspendDlg::RotateUnreadSummary()
{
    const QMap<QString, int> counts = GetUnreadMsgMap();
    m_kindList.clear();
    m_unreadMap.clear();
    const QString reform = tr("reform");
    const QString alarm = tr("alarm");
    const QString event = tr("event");
    if (m_bInspectionPermission && counts.value(reform) != 0) {
        m_kindList << reform;
        m_unreadMap.insert(reform, counts.value(reform));
    }
    if (m_bInfoCentrePermission) {
        for (const QString &kind : { alarm, event }) {
            if (counts.value(kind) != 0) {
                m_kindList << kind;
                m_unreadMap.insert(kind, counts.value(kind));
            }
        }
    }
    if (m_kindList.isEmpty()) {
        UpdateBallLayout(false);
        return;
    }
    // The scrolling summary lines arrive with the alarm work; until then the badge carries the
    // counts and the panel stays in, rather than sliding out empty.
    m_bSummaryMode = true;
    if (m_nRotateIndex < 0 || m_nRotateIndex >= m_kindList.size())
        m_nRotateIndex = 0;
}

void CAlarmSuspendDlg::OnMessageTimer() { RotateUnreadSummary(); }

bool CAlarmSuspendDlg::IsExpanded() const { return !m_pMessageWidget->isHidden(); }

void CAlarmSuspendDlg::UpdateBallLayout(bool expand)
{
    QScreen *ballScreen = screen();
    const int screenWidth = ballScreen ? ballScreen->geometry().width() : 0;
    const bool rightHalf = x() > screenWidth / 2;
    if (expand) {
        if (IsExpanded())
            return;
        if (rightHalf) {
            m_pCircularWidget->move(kIconShift, 0);
            setGeometry(x() - kIconShift, y(), kExpandedWidth, kBallSize);
            m_pMessageWidget->setGeometry(0, 9, 186, 46);
        } else {
            resize(kExpandedWidth, kBallSize);
            m_pMessageWidget->setGeometry(27, 9, 186, 46);
        }
        m_pMessageWidget->show();
        m_pCircularWidget->raise();
        UpdateShape();
        return;
    }
    if (!IsExpanded())
        return;
    SetCurrentMessage(-1, QString(), QJsonObject());
    bool anyUnread = false;
    for (int count : GetUnreadMsgMap())
        anyUnread = anyUnread || count > 0;
    SetMessageIcon(anyUnread ? IconUnread : IconRead);
    m_pMessageWidget->hide();
    resize(kBallSize, kBallSize);
    m_pCircularWidget->move(0, 0);
    if (rightHalf)
        move(x() + kIconShift, y());
    UpdateShape();
}

void CAlarmSuspendDlg::SetMessageIcon(int kind)
{
    static const char *const normal[] = { "read.png", "noread.png", "eventMessage.png", "systemMessage.png",
        "alarmMessage.png", "reformMessage.png" };
    static const char *const hover[] = { "read-h.png", "noread-h.png", "eventMessage.png", "systemMessage-h.png",
        "alarmMessage-h.png", "reformMessage.png" };
    m_nIconKind = kind;
    const bool known = kind >= IconRead && kind <= IconReform;
    const QString normalName = known ? QString::fromLatin1(normal[kind]) : QString();
    const QString hoverName = known ? QString::fromLatin1(hover[kind]) : QString();
    m_pCircularWidget->setStyleSheet(
        QString("QWidget#circularWidget{border:none;border-image:url(Skin/%1/messageCenter/%2)};\t\t\t\t\t\t"
                "QWidget#circularWidget:hover{border:none;border-image:url(Skin/%3/messageCenter/%4);}")
            .arg(m_strSkinPath, normalName, m_strSkinPath, hoverName));
}

bool CAlarmSuspendDlg::IsMessageLineVisible() const
{
    // The message lines arrive with the alarm work.
    return false;
}

bool CAlarmSuspendDlg::IsActive() const { return isActiveWindow(); }

bool CAlarmSuspendDlg::IsMenuVisible() const { return false; }

void CAlarmSuspendDlg::ClearMessages()
{
    m_nRotateIndex = 0;
    m_kindList.clear();
    m_unreadMap.clear();
}

void CAlarmSuspendDlg::OnHideHideMessageTip()
{
    UpdateBallLayout(false);
    emit sgnStartMessageTimer();
}

void CAlarmSuspendDlg::OnAutoHideTimeout()
{
    // Sliding into a screen edge needs the ball's menu, which arrives with the alarm work.
    if (m_pAutoHideTimer)
        m_pAutoHideTimer->stop();
}

void CAlarmSuspendDlg::OnHide()
{
    hide();
    AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    alarm.suspendBall = false;
    UserSettings::Instance()->SetAlarmConfig(alarm);
    emit sgnCAlarmSuspendDlgHide();
}

void CAlarmSuspendDlg::OnAutoHide(bool on)
{
    m_bAutoHide = on;
    SuspendBallConfig ball = UserSettings::Instance()->GetSuspendBallConfig();
    ball.autoHide = on;
    UserSettings::Instance()->SetSuspendBallConfig(ball);
    if (on) {
        if (!m_pAutoHideTimer) {
            m_pAutoHideTimer = new QTimer(this);
            m_pAutoHideTimer->setInterval(kAutoHidePollMs);
            connect(m_pAutoHideTimer, &QTimer::timeout, this, &CAlarmSuspendDlg::OnAutoHideTimeout);
        }
        if (!m_pAutoHideTimer->isActive())
            m_pAutoHideTimer->start();
    }
}

void CAlarmSuspendDlg::OnShowOnTop(bool on)
{
    m_bOnTop = on;
    SuspendBallConfig ball = UserSettings::Instance()->GetSuspendBallConfig();
    ball.topOnWindow = on;
    UserSettings::Instance()->SetSuspendBallConfig(ball);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing window flags hides the window.
    if (m_bFirstOnTopChange)
        m_bFirstOnTopChange = false;
    else
        show();
}

void CAlarmSuspendDlg::OnAlarmSound(bool on)
{
    m_bAlarmSound = on;
    StoreAlarmConfig();
}

void CAlarmSuspendDlg::OnAlarmLink(bool on)
{
    m_bAlarmLink = on;
    StoreAlarmConfig();
}

void CAlarmSuspendDlg::StoreAlarmConfig()
{
    AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    alarm.sound = m_bAlarmSound;
    alarm.linkDlg = m_bAlarmLink;
    UserSettings::Instance()->SetAlarmConfig(alarm);
}

void CAlarmSuspendDlg::OnGetAlarmMessageDealed(const QString &messageId)
{
    // The spoken alarm arrives with the alarm work; a dealt message ends its voice.
    if (!m_strVoicedMessageId.isEmpty() && messageId == m_strVoicedMessageId)
        m_strVoicedMessageId.clear();
}

void CAlarmSuspendDlg::OnPanelClicked()
{
    switch (m_nCurMsgType) {
    case kMsgAlarm:
        if (m_bInfoCentrePermission) {
            QJsonObject message = m_curMessage;
            message.insert("clickMessage", 1);
            emit sgnOpenAlarmMessageDlg(message);
        } else {
            Toast(tr("No Center Info Permissions."));
        }
        break;
    case kMsgEvent:
        if (m_bInfoCentrePermission) {
            QString id = m_strCurMsgId;
            emit sgnOpenEvaluateMessageDlg(id);
        } else {
            Toast(tr("No Center Info Permissions."));
        }
        break;
    case kMsgReform:
        if (m_bInspectionPermission) {
            QString id = m_strCurMsgId;
            emit sgnOpenReformMessageDlg(id);
        } else {
            Toast(tr("No Inspection Records Permissions."));
        }
        break;
    default:
        return;
    }
    emit sgnShowWindow();
}

bool CAlarmSuspendDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pMessageWidget && event->type() == QEvent::MouseButtonPress) {
        OnPanelClicked();
        return true;
    }
    const QEvent::Type type = event->type();
    const bool mouseEvent
        = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (watched == m_pCircularWidget && mouseEvent) {
        // Only a mouse event may be looked at as one: the ball also sees paint, enter and timer events.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_dragOffset = mouse->globalPos() - pos();
                m_bDragging = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_bDragging = false;
            return true;
        case QEvent::MouseMove:
            if (m_bDragging && mouse->buttons() != Qt::NoButton) {
                QScreen *ballScreen = screen();
                const QRect screenRect = ballScreen ? ballScreen->geometry() : QRect();
                QPoint target = mouse->globalPos() - m_dragOffset;
                const int limitRight = screenRect.width() - 32;
                // A ball parked beyond a side edge stays parked unless dragged back towards the screen.
                const bool beyondRight = x() > limitRight && target.x() > limitRight;
                const bool beyondLeft = x() < -32 && target.x() < -32;
                if (beyondRight || beyondLeft)
                    return true;
                target.setY(qMax(0, qMin(target.y(), screenRect.height() - kBallSize)));
                move(target);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAlarmSuspendDlg::enterEvent(QEvent *event)
{
    if (m_pAutoHideTimer)
        m_pAutoHideTimer->stop();
    emit sgnSendGetUnReadMsgNumCmd();
    QDialog::enterEvent(event);
}

void CAlarmSuspendDlg::RegisterPageCalls(PageRouter &router, ModuleSlot<CAlarmSuspendDlg> &slot)
{
    router.Add(QStringLiteral("GetUnreadMsg"), [&slot](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        const auto count = [&params](const char *key) { return PageCall::TextOf(params, key).toInt(nullptr, 10); };
        const int alarms = count("alarmNum");
        const int events = count("eventNum");
        const int reforms = count("reformNum");
        CAlarmSuspendDlg *ball = slot.Get();
        if (!ball)
            return;
        if (!ball->IsMenuVisible())
            ball->SetMessageIcon(alarms != 0 || events != 0 || reforms != 0 ? IconUnread : IconRead);
        ball->SetUnreadNum(alarms, events, reforms);
    });
}
