#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"

#include "Browser/PageCall.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/UserSettings.h"
#include "PublicManager/TranslucentWindow.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"
#include "UICommonModule/AlarmSuspend/QAlarmSound.h"
#include "platformSpeech/SpeechControl.h"
#include "vbl/DPrintLog.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <iterator>

CAlarmSuspendDlg *CAlarmSuspendDlg::s_pInstance = nullptr;

namespace {

constexpr int kBallSize = 65;
constexpr int kExpandedWidth = 214;
constexpr int kIconShift = 149;
constexpr int kMessageTipMs = 5000;
constexpr int kAutoHidePollMs = 200;
constexpr int kPanelSlideMs = 800;
constexpr int kScrollMs = 2000;
constexpr int kLineStep = 46;
constexpr int kEdgeSlideMs = 500;
// A ball this close to a side edge hides into it, leaving this much of itself on the screen.
constexpr int kEdgeSnap = 5;
constexpr int kEdgeVisible = 32;
// The cursor this near the ball keeps it from hiding into the edge.
constexpr int kHoverZone = 10;
constexpr int kMenuGap = 4;
// The panel's rounded ends (the skin draws it as a pill of this radius).
constexpr int kPanelRadius = 22;
constexpr int kSummaryCountCap = 9999;
// A page cannot queue more repeats of one voice than this.
constexpr int kMaxVoiceLoops = 100;

// The panel's places, in the ball, at the start and end of its slides.
const QRect kRightPanelIn(182, 9, 0, 46);
const QRect kRightPanelOut(0, 9, 186, 46);
const QRect kLeftPanelStart(27, 9, 0, 46);
const QRect kLeftPanelOut(27, 9, 186, 46);
const QRect kLeftPanelIn(32, 9, 0, 46);
const QPoint kRightClip(0, 3);
const QPoint kLeftClip(17, 3);
const QRect kUpperLine(20, 0, 125, 46);
const QRect kLowerLine(20, 46, 125, 46);

// Message kinds of "msgType".
constexpr int kMsgEvent = 0;
constexpr int kMsgAlarm = 1;
constexpr int kMsgSystem = 2;
constexpr int kMsgReform = 7;
constexpr int kMsgAlarmPage = 1000;

// Texts that the platform's page sends are shown as they are, never as markup of the line.
QString Plain(const QString &text) { return text.toHtmlEscaped(); }

// "createTime": milliseconds since the epoch, as text (or as a number); anything else is 0.
qint64 MillisecondsOf(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 ms = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? ms : 0;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Beyond a hundred million years either way the date has no time of day to show.
        constexpr double kLimit = 3.0e18;
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < kLimit)
            return qint64(number);
    }
    return 0;
}

QRegion RoundedRegion(const QRect &rect, int radius)
{
    if (rect.isEmpty())
        return QRegion();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

// Stops an animation that is being replaced and lets it go once control is back in the event loop
// (it may be the one whose end is being handled).
void Retire(QPropertyAnimation *&animation)
{
    if (!animation)
        return;
    animation->disconnect();
    animation->stop();
    animation->deleteLater();
    animation = nullptr;
}

QPropertyAnimation *MakeAnimation(QObject *target, const char *property, int ms, QEasingCurve::Type curve)
{
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    return animation;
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

    // From the bottom up: the panel (its background, then the clip area of the two lines), then
    // the icon, under which the panel slides out.
    m_pMessageWidget = new QWidget(this);
    m_pMessageWidget->setObjectName(QStringLiteral("messageWidget"));
    m_pMessageWidget->setCursor(Qt::PointingHandCursor);
    m_pMessageWidget->setGeometry(0, 10, 186, 46);
    m_pMessageWidget->setMaximumSize(186, 46);
    auto *background = new QWidget(m_pMessageWidget);
    background->setObjectName(QStringLiteral("messageBackgroundWidget"));
    background->setGeometry(0, 0, 186, 46);
    background->setFixedSize(186, 46);
    m_pTextShowWidget = new QWidget(m_pMessageWidget);
    m_pTextShowWidget->setObjectName(QStringLiteral("textShowWidget"));
    m_pTextShowWidget->setGeometry(0, 3, 145, 37);
    m_pUpperLine = new CAlarmMessageWidget(m_pTextShowWidget);
    m_pUpperLine->setObjectName(QStringLiteral("alarmMessageWidget1"));
    m_pUpperLine->setGeometry(10, 0, 145, 37);
    m_pLowerLine = new CAlarmMessageWidget(m_pTextShowWidget);
    m_pLowerLine->setObjectName(QStringLiteral("alarmMessageWidget2"));
    m_pLowerLine->setGeometry(10, kLineStep, 145, 37);
    // A line's text stands in the middle of the panel's pill, as far as the clip area shows it.
    for (CAlarmMessageWidget *line : { m_pUpperLine, m_pLowerLine })
        line->SetTextPlace(kRightPanelOut.height() / 2 - kRightClip.y(), m_pTextShowWidget->height());
    m_pCircularWidget = new QWidget(this);
    m_pCircularWidget->setObjectName(QStringLiteral("circularWidget"));
    m_pCircularWidget->setGeometry(0, 0, kBallSize, kBallSize);

    resize(kBallSize, kBallSize);
    m_pAlarmSound.reset(new QAlarmSound);
    m_pAlarmSound->hide();
    m_pMessageWidget->installEventFilter(this);
    m_pCircularWidget->installEventFilter(this);
    m_pUpperLine->GetTextEdit()->setReadOnly(true);
    m_pLowerLine->GetTextEdit()->setReadOnly(true);
    m_pCircularWidget->move(0, 0);
    m_pMessageWidget->hide();

    m_pAlarmMenuDlg = CAlarmMenuDlg::GetInstance();
    m_pAlarmMenuDlg->hide();

    const AlarmConfig alarm = UserSettings::Instance()->GetAlarmConfig();
    const SuspendBallConfig ball = UserSettings::Instance()->GetSuspendBallConfig();
    m_bAlarmSound = alarm.sound;
    m_bAlarmLink = alarm.linkDlg;
    m_bAutoHide = ball.autoHide;
    m_bOnTop = ball.topOnWindow;

    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnHide, this, &CAlarmSuspendDlg::OnHide);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnAutoHide, this, &CAlarmSuspendDlg::OnAutoHide);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnShowOnTop, this, &CAlarmSuspendDlg::OnShowOnTop);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnAlarmSound, this, &CAlarmSuspendDlg::OnAlarmSound);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnAlarmLink, this, &CAlarmSuspendDlg::OnAlarmLink);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnOpenAlarmMessagePage, this, &CAlarmSuspendDlg::sgnOpenAlarmMessagePage);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnOpenEvaluateMessagePage, this,
        &CAlarmSuspendDlg::sgnOpenEvaluateMessagePage);
    connect(m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnShowWindow, this, &CAlarmSuspendDlg::sgnShowWindow);
    connect(
        m_pAlarmMenuDlg, &CAlarmMenuDlg::sgnOpenRectifyMessagePage, this, &CAlarmSuspendDlg::sgnOpenRectifyMessagePage);
    // A stored "on" goes through the same slots as the user's switch.
    m_pAlarmMenuDlg->SetCheckStates(m_bAutoHide, m_bOnTop, m_bAlarmSound, m_bAlarmLink);

    m_pMessageTipTimer = new QTimer(this);
    m_pMessageTipTimer->setSingleShot(true);
    m_pMessageTipTimer->setInterval(kMessageTipMs);
    connect(m_pMessageTipTimer, &QTimer::timeout, this, &CAlarmSuspendDlg::OnHideHideMessageTip);

    m_strSkinPath = LocalConfig::Instance()->GetSkinPath();
    setObjectName(QStringLiteral("CAlarmSuspendDlg"));
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    SetMessageIcon(IconRead);
    UpdateShape();
}

CAlarmSuspendDlg::~CAlarmSuspendDlg()
{
    if (m_pAutoHideTimer) {
        m_pAutoHideTimer->stop();
        delete m_pAutoHideTimer;
        m_pAutoHideTimer = nullptr;
    }
    if (m_pAlarmMenuDlg) {
        m_pAlarmMenuDlg->disconnect(this);
        CAlarmMenuDlg::ReleaseInstance();
        m_pAlarmMenuDlg = nullptr;
    }
    m_pAlarmSound.reset();
}

void CAlarmSuspendDlg::SetSpeechControl(std::unique_ptr<platform::SpeechControl> control)
{
    m_pAlarmSound->SetControl(std::move(control));
}

// ---- messages ----

void CAlarmSuspendDlg::AddMessage(QJsonObject message)
{
    m_pMessageTipTimer->stop();
    m_pMessageTipTimer->start(kMessageTipMs);
    // A summary on show slides in first; the message then comes out with a fresh slide.
    if (m_bSummaryMode)
        UpdateBallLayout(false);
    if (IsPanelAnimating()) {
        // The newest message waits for the slide to end; one that waited before it is passed over.
        m_bMessagePending = true;
        m_pendingMessage = message;
    } else {
        ShowMessage(message);
    }
    emit sgnEndMessageTimer();
}

void CAlarmSuspendDlg::ShowMessage(const QJsonObject &message)
{
    UpdateBallLayout(true);
    ParseMessage(message);
    m_bSummaryMode = false;
}

void CAlarmSuspendDlg::ParseMessage(const QJsonObject &message)
{
    const int kind = PageCall::IntOf(message, "msgType");
    SetCurrentMessage(kind, PageCall::TextFormOf(message.value(QStringLiteral("id"))), message);
    switch (kind) {
    case kMsgEvent:
        SetMessageIcon(IconEvent);
        BuildMessageText(kind);
        break;
    case kMsgReform:
        SetMessageIcon(IconReform);
        BuildMessageText(kind);
        break;
    case kMsgAlarm:
    case kMsgAlarmPage:
        SetMessageIcon(IconAlarm);
        BuildMessageText(kind);
        // The main window decides from its settings whether the linkage dialog opens.
        emit sgnOpenAlarmMessageDlg(message);
        if (m_bAlarmSound)
            SpeakAlarm(message);
        break;
    case kMsgSystem:
        SetMessageIcon(IconSystem);
        BuildMessageText(kind);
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

void CAlarmSuspendDlg::BuildMessageText(int kind)
{
    const QJsonObject &message = m_curMessage;
    QString text;
    switch (kind) {
    case kMsgEvent: {
        const QString levels[] = {
            tr("<font color = \"#EE4949\">very important</font>"),
            tr("<font color = \"#EE4949\">important</font>"),
            tr("<font color = \"#EE4949\">normal</font>"),
            tr("<font color = \"#EE4949\">common</font>"),
            tr("<font color = \"#EE4949\">not urgent</font>"),
        };
        const int level = PageCall::IntOf(message, "level");
        const QString levelText = level >= 0 && level < int(std::size(levels)) ? levels[level] : QString();
        text = tr("New event message(") + levelText + tr(")") + tr("need to be deal with it.");
        break;
    }
    case kMsgReform:
        text = tr("New reform message,") + tr("need to be deal with it.");
        break;
    case kMsgSystem:
        text = tr("New system message,") + tr("need to be deal with it.");
        break;
    case kMsgAlarm:
    case kMsgAlarmPage: {
        const QFont font = m_pUpperLine->TextFont();
        const QString time = QDateTime::fromMSecsSinceEpoch(MillisecondsOf(message.value(QStringLiteral("createTime"))))
                                 .toString(QStringLiteral("HH:mm:ss"));
        const QString type = PageCall::TextOf(message, "alarmTypeStr");
        // The one-key alarm names its shop rather than a channel.
        const QString where = type == QStringLiteral("\u4e00\u952e\u62a5\u8b66")
            ? CCommonBasis::ElideText(font, PageCall::TextOf(message, "storeName"), 120)
            : CCommonBasis::ElideText(font, PageCall::TextOf(message, "channelName"), 60);
        text = Plain(where) + QLatin1Char(' ') + time + tr(",") + Plain(CCommonBasis::ElideText(font, type, 140));
        break;
    }
    default:
        return;
    }
    m_pUpperLine->SetText(text);
    m_pLowerLine->SetText(text);
    m_strUpperKind.clear();
    m_strLowerKind.clear();
}

QString CAlarmSuspendDlg::BuildUnreadText(const QString &kind, int count) const
{
    // The count chooses the closing phrase's form where a language has several (one message, many).
    return tr("You have") + QLatin1Char(' ')
        + tr("<font color = \"#EE4949\">%1</font>").arg(CCommonBasis::FormatCount(count, kSummaryCountCap))
        + QLatin1Char(' ') + kind + tr("unread messages.", nullptr, qMax(0, count));
}

// ---- the voice ----

void CAlarmSuspendDlg::SpeakAlarm(const QJsonObject &message)
{
    int loops = PageCall::IntOf(message, "loopNum");
    const bool voiceEnable = message.value(QStringLiteral("voiceEnable")).toBool();
    const bool voiceEnableNum = message.value(QStringLiteral("voiceEnableNum")).toBool();
    if (!voiceEnable || !m_pAlarmSound)
        return;
    const QString content = PageCall::TextOf(message, "voiceContent");
    if (content.isEmpty())
        return;
    m_strVoicedMessageId = PageCall::TextFormOf(message.value(QStringLiteral("messageId")));
    m_pAlarmSound->StopSpeak();
    m_pAlarmSound->hide();
    if (voiceEnableNum) {
        if (loops > kMaxVoiceLoops) {
            VBL_PROGRESS("voice of alarm repeated %d times, taken as %d", loops, kMaxVoiceLoops);
            loops = kMaxVoiceLoops;
        }
        for (int i = 0; i < loops; ++i)
            m_pAlarmSound->SpeakText(content, false);
    } else {
        m_pAlarmSound->SpeakText(content, true);
    }
    emit sgnOpenAlarmSound();
}

void CAlarmSuspendDlg::OnGetAlarmMessageDealed(const QString &messageId)
{
    if (m_strVoicedMessageId.isEmpty() || messageId != m_strVoicedMessageId)
        return;
    m_pAlarmSound->StopSpeak();
    m_pAlarmSound->hide();
}

// ---- unread counts and their summary ----

void CAlarmSuspendDlg::SetUnreadNum(int alarm, int event, int reform)
{
    if (!m_pAlarmMenuDlg) {
        VBL_PROGRESS("m_pAlarmMenuDlg Is NULL");
        return;
    }
    m_pAlarmMenuDlg->SetUnreadNum(alarm, event, reform);
}

QMap<QString, int> CAlarmSuspendDlg::GetUnreadMsgMap() const
{
    if (!m_pAlarmMenuDlg) {
        VBL_PROGRESS("m_pAlarmMenuDlg Is NULL");
        return QMap<QString, int>();
    }
    return m_pAlarmMenuDlg->GetUnreadMsgMap();
}

void CAlarmSuspendDlg::SetMenuState(bool infoCentre, bool inspection)
{
    m_bInfoCentrePermission = infoCentre;
    m_bInspectionPermission = inspection;
    if (m_pAlarmMenuDlg)
        m_pAlarmMenuDlg->SetPermissions(infoCentre, inspection);
}

void CAlarmSuspendDlg::RotateUnreadSummary()
{
    const QMap<QString, int> counts = GetUnreadMsgMap();
    m_kindList.clear();
    m_unreadMap.clear();
    const QString reform = CAlarmMenuDlg::ReformKind();
    const QString alarm = CAlarmMenuDlg::AlarmKind();
    const QString event = CAlarmMenuDlg::EventKind();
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

    m_bSummaryMode = true;
    if (m_pMessageWidget->isHidden())
        UpdateBallLayout(true);
    StopScroll();
    m_pUpperLine->move(kUpperLine.topLeft());
    m_pLowerLine->move(kLowerLine.topLeft());

    const QString upperText = m_pUpperLine->GetTextEdit()->toPlainText();
    if (upperText.isEmpty() || !upperText.contains(tr("unread messages.")) || m_kindList.size() == 1) {
        if (m_nRotateIndex < 0 || m_nRotateIndex >= m_kindList.size())
            m_nRotateIndex = 0;
        WriteSummary(m_pUpperLine, m_kindList.at(m_nRotateIndex));
        m_strUpperKind = m_kindList.at(m_nRotateIndex);
        return;
    }

    m_nRotateIndex = m_nRotateIndex + 1 < m_kindList.size() ? m_nRotateIndex + 1 : 0;
    WriteSummary(m_pLowerLine, m_kindList.at(m_nRotateIndex));
    m_strLowerKind = m_kindList.at(m_nRotateIndex);
    const auto scroll = [](CAlarmMessageWidget *line) {
        QPropertyAnimation *animation = MakeAnimation(line, "pos", kScrollMs, QEasingCurve::OutQuart);
        animation->setStartValue(line->pos());
        animation->setEndValue(line->pos() - QPoint(0, kLineStep));
        return animation;
    };
    m_pUpperScrollAnimation = scroll(m_pUpperLine);
    m_pLowerScrollAnimation = scroll(m_pLowerLine);
    // Both scrolls last as long; the end of the lower one completes the step. The upper one ends in
    // the same instant: it is put at its end here, so that no last step of it can follow the swap.
    connect(m_pLowerScrollAnimation, &QPropertyAnimation::finished, this, [this] {
        if (m_pUpperScrollAnimation) {
            m_pUpperLine->move(m_pUpperScrollAnimation->endValue().toPoint());
            Retire(m_pUpperScrollAnimation);
        }
        std::swap(m_pUpperLine, m_pLowerLine);
        std::swap(m_strUpperKind, m_strLowerKind);
        m_pLowerLine->move(m_pUpperLine->pos() + QPoint(0, kLineStep));
    });
    m_pUpperScrollAnimation->start();
    m_pLowerScrollAnimation->start();
}

void CAlarmSuspendDlg::WriteSummary(CAlarmMessageWidget *line, const QString &kind)
{
    line->SetText(BuildUnreadText(kind, m_unreadMap.value(kind)));
}

void CAlarmSuspendDlg::StopScroll()
{
    Retire(m_pUpperScrollAnimation);
    Retire(m_pLowerScrollAnimation);
}

// ---- sliding in and out ----

QRect CAlarmSuspendDlg::ScreenRect() const
{
    QScreen *ballScreen = screen();
    if (!ballScreen)
        ballScreen = QGuiApplication::primaryScreen();
    return ballScreen ? ballScreen->geometry() : QRect();
}

bool CAlarmSuspendDlg::IsOnRightHalf() const
{
    const QRect area = ScreenRect();
    return x() - area.x() > area.width() / 2;
}

bool CAlarmSuspendDlg::IsExpanded() const { return !m_pMessageWidget->isHidden(); }

bool CAlarmSuspendDlg::IsPanelAnimating() const
{
    return m_pPanelAnimation && m_pPanelAnimation->state() == QAbstractAnimation::Running;
}

void CAlarmSuspendDlg::UpdateBallLayout(bool expand)
{
    if (expand) {
        if (m_bEdgeHidden) {
            m_bExpandAfterSlide = true;
            SlideOutOfEdge();
            return;
        }
        if (!m_pMessageWidget->isHidden())
            return;
        const bool rightHalf = IsOnRightHalf();
        QRect from;
        QRect to;
        if (rightHalf) {
            // The ball grows to the left; the icon keeps its place on the screen.
            m_pCircularWidget->move(kIconShift, 0);
            setGeometry(x() - kIconShift, y(), kExpandedWidth, kBallSize);
            from = kRightPanelIn;
            to = kRightPanelOut;
            m_pTextShowWidget->move(kRightClip);
        } else {
            resize(kExpandedWidth, kBallSize);
            from = kLeftPanelStart;
            to = kLeftPanelOut;
            m_pTextShowWidget->move(kLeftClip);
        }
        m_pMessageWidget->setGeometry(from);
        m_pMessageWidget->show();
        m_pTextShowWidget->show();
        m_pUpperLine->setGeometry(kUpperLine);
        m_pLowerLine->setGeometry(kLowerLine);
        m_pCircularWidget->raise();
        StartPanelAnimation(from, to, false);
        return;
    }

    if (m_pMessageWidget->isHidden())
        return;
    // The panel goes back to the side it came out on: the icon's place tells it.
    const bool rightSide = m_pCircularWidget->x() == kIconShift;
    StartPanelAnimation(m_pMessageWidget->geometry(), rightSide ? kRightPanelIn : kLeftPanelIn, true);
    SetCurrentMessage(-1, QString(), QJsonObject());
    SetMessageIcon(m_pAlarmMenuDlg && m_pAlarmMenuDlg->HasUnreadMessages() ? IconUnread : IconRead);
}

void CAlarmSuspendDlg::StartPanelAnimation(const QRect &from, const QRect &to, bool collapse)
{
    Retire(m_pPanelAnimation);
    m_pPanelAnimation = MakeAnimation(m_pMessageWidget, "geometry", kPanelSlideMs, QEasingCurve::OutQuad);
    m_pPanelAnimation->setStartValue(from);
    m_pPanelAnimation->setEndValue(to);
    connect(m_pPanelAnimation, &QPropertyAnimation::valueChanged, this, [this] { UpdateShape(); });
    connect(m_pPanelAnimation, &QPropertyAnimation::finished, this,
        [this, collapse] { OnPanelAnimationFinished(collapse); });
    m_pPanelAnimation->start();
    UpdateShape();
}

void CAlarmSuspendDlg::OnPanelAnimationFinished(bool collapse)
{
    if (collapse) {
        const bool rightSide = m_pCircularWidget->x() == kIconShift;
        m_pCircularWidget->move(0, 0);
        setGeometry(rightSide ? x() + kIconShift : x(), y(), kBallSize, kBallSize);
        m_pMessageWidget->hide();
    }
    UpdateShape();

    const bool summary = collapse && m_bSummaryAfterCollapse;
    m_bSummaryAfterCollapse = false;
    if (!ShowPendingMessage() && summary)
        RotateUnreadSummary();
}

bool CAlarmSuspendDlg::ShowPendingMessage()
{
    if (!m_bMessagePending)
        return false;
    m_bMessagePending = false;
    const QJsonObject message = m_pendingMessage;
    m_pendingMessage = QJsonObject();
    ShowMessage(message);
    return true;
}

void CAlarmSuspendDlg::OnHideHideMessageTip()
{
    if (!m_pMessageWidget->isHidden()) {
        UpdateBallLayout(false);
        m_bSummaryAfterCollapse = true;
    }
    emit sgnStartMessageTimer();
}

void CAlarmSuspendDlg::AnchorPanel(bool rightHalf)
{
    // A drag ends a slide where it is: the panel stands out on the ball's side.
    Retire(m_pPanelAnimation);
    m_pCircularWidget->move(rightHalf ? kIconShift : 0, 0);
    m_pMessageWidget->setGeometry(rightHalf ? kRightPanelOut : kLeftPanelOut);
    m_pTextShowWidget->move(rightHalf ? kRightClip : kLeftClip);
    UpdateShape();
    m_bSummaryAfterCollapse = false;
    ShowPendingMessage();
}

void CAlarmSuspendDlg::StartBallMove(const QPoint &to)
{
    Retire(m_pBallMoveAnimation);
    m_pBallMoveAnimation = MakeAnimation(this, "pos", kEdgeSlideMs, QEasingCurve::OutCubic);
    m_pBallMoveAnimation->setStartValue(pos());
    m_pBallMoveAnimation->setEndValue(to);
    connect(m_pBallMoveAnimation, &QPropertyAnimation::finished, this, [this] {
        if (m_bExpandAfterSlide) {
            m_bExpandAfterSlide = false;
            UpdateBallLayout(true);
        }
    });
    m_pBallMoveAnimation->start();
}

void CAlarmSuspendDlg::HideIntoEdge()
{
    const QRect area = ScreenRect();
    int target = 0;
    if (area.x() + area.width() - x() - width() <= kEdgeSnap)
        target = area.x() + area.width() - kEdgeVisible;
    else if (x() - area.x() <= kEdgeSnap)
        target = area.x() - kEdgeVisible;
    else
        return;
    StartBallMove(QPoint(target, y()));
    m_bEdgeHidden = true;
}

void CAlarmSuspendDlg::SlideOutOfEdge()
{
    // From where a slide into the edge that is still on its way would end.
    QPoint from = pos();
    if (m_pBallMoveAnimation && m_pBallMoveAnimation->state() == QAbstractAnimation::Running)
        from = m_pBallMoveAnimation->endValue().toPoint();
    const QRect area = ScreenRect();
    const bool rightHalf = from.x() - area.x() > area.width() / 2;
    StartBallMove(from + QPoint(rightHalf ? -kEdgeVisible : kEdgeVisible, 0));
    m_bEdgeHidden = false;
}

void CAlarmSuspendDlg::OnAutoHideTimeout()
{
    if (!m_bAutoHide || width() > kBallSize || !m_pAlarmMenuDlg) {
        if (m_pAutoHideTimer)
            m_pAutoHideTimer->stop();
        return;
    }
    const QRect zone = geometry().adjusted(-kHoverZone, -kHoverZone, kHoverZone, kHoverZone);
    if (zone.contains(QCursor::pos()))
        return;
    if (m_pAutoHideTimer)
        m_pAutoHideTimer->stop();
    HideIntoEdge();
}

// ---- the icon, the lines and the window's shape ----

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
    // The picture's soft shadow and the corners around its disc are see-through: without a
    // compositing window manager they would show black, a dark ring round the ball on a light page.
    QImage picture(QString("Skin/%1/messageCenter/%2").arg(m_strSkinPath, normalName));
    if (!picture.isNull() && picture.size() != m_pCircularWidget->size())
        picture = picture.scaled(m_pCircularWidget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRegion shape = TranslucentWindow::OpaqueRegion(picture);
    if (shape != m_iconShape) {
        m_iconShape = shape;
        UpdateShape();
    }
}

bool CAlarmSuspendDlg::IsMessageLineVisible() const { return m_pUpperLine && !m_pUpperLine->isHidden(); }

bool CAlarmSuspendDlg::IsActive() const { return isActiveWindow(); }

bool CAlarmSuspendDlg::IsMenuVisible() const { return m_pAlarmMenuDlg && m_pAlarmMenuDlg->isVisible(); }

void CAlarmSuspendDlg::ClearMessages()
{
    m_nRotateIndex = 0;
    m_kindList.clear();
    m_unreadMap.clear();
    StopScroll();
    m_pUpperLine->SetText(QString());
    m_pLowerLine->SetText(QString());
    m_strUpperKind.clear();
    m_strLowerKind.clear();
    m_bMessagePending = false;
    m_pendingMessage = QJsonObject();
    m_bSummaryAfterCollapse = false;
}

void CAlarmSuspendDlg::UpdateShape()
{
    // Without a compositing window manager the translucent corners would paint black: the window
    // takes the shape of what the icon's picture draws (its disc without a picture) and of the
    // panel's pill while it is out.
    QRegion shape = m_iconShape.isEmpty() ? QRegion(m_pCircularWidget->geometry(), QRegion::Ellipse)
                                          : m_iconShape.translated(m_pCircularWidget->pos());
    if (!m_pMessageWidget->isHidden())
        shape += RoundedRegion(m_pMessageWidget->geometry(), kPanelRadius);
    setMask(shape);
}

// ---- the menu's switches ----

void CAlarmSuspendDlg::OnHide()
{
    hide();
    if (m_pAlarmMenuDlg)
        m_pAlarmMenuDlg->hide();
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
    if (on)
        StartAutoHideTimer();
}

void CAlarmSuspendDlg::StartAutoHideTimer()
{
    if (!m_pAutoHideTimer) {
        m_pAutoHideTimer = new QTimer;
        m_pAutoHideTimer->setInterval(kAutoHidePollMs);
        connect(m_pAutoHideTimer, &QTimer::timeout, this, &CAlarmSuspendDlg::OnAutoHideTimeout);
    }
    if (!m_pAutoHideTimer->isActive())
        m_pAutoHideTimer->start();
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
    if (!on && m_pAlarmSound) {
        m_pAlarmSound->StopSpeak();
        m_pAlarmSound->hide();
    }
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

// ---- clicks, drags and hovering ----

bool CAlarmSuspendDlg::OpenSummaryKind()
{
    // The kind the upper line counts, remembered when it was written: a translation in which one
    // kind's word holds another's still opens the right page. The menu opens it, and the ball
    // passes the menu's signals on as its own.
    return m_pAlarmMenuDlg && m_pAlarmMenuDlg->OpenMessagePage(m_strUpperKind);
}

void CAlarmSuspendDlg::OnPanelClicked()
{
    if (m_bSummaryMode && OpenSummaryKind())
        return;
    switch (m_nCurMsgType) {
    case kMsgAlarm:
        if (m_bInfoCentrePermission) {
            CAlarmMenuDlg::HideOtherWindows();
            QJsonObject message = m_curMessage;
            message.insert(QStringLiteral("clickMessage"), 1);
            emit sgnOpenAlarmMessageDlg(message);
        } else {
            CCommonBasis::Toast(tr("No Center Info Permissions."));
        }
        break;
    case kMsgEvent:
        if (m_bInfoCentrePermission) {
            CAlarmMenuDlg::HideOtherWindows();
            QString id = m_strCurMsgId;
            emit sgnOpenEvaluateMessageDlg(id);
        } else {
            CCommonBasis::Toast(tr("No Center Info Permissions."));
        }
        break;
    case kMsgReform:
        if (m_bInspectionPermission) {
            CAlarmMenuDlg::HideOtherWindows();
            QString id = m_strCurMsgId;
            emit sgnOpenReformMessageDlg(id);
        } else {
            CCommonBasis::Toast(tr("No Inspection Records Permissions."));
        }
        break;
    default:
        return;
    }
    emit sgnShowWindow();
}

QPoint CAlarmSuspendDlg::MenuPosition(const QRect &ball, const QSize &menu, int screenLeft, int screenWidth)
{
    const int m = menu.width();
    const int half = (m - ball.width()) / 2;
    const int x = ball.x() - screenLeft;
    int menuX = x - half;
    if (x > screenWidth - m + half)
        menuX = screenWidth - m;
    else if (x < half)
        menuX = 0;
    const int menuY = ball.y() >= menu.height() + ball.height() + kMenuGap ? ball.y() - menu.height() - kMenuGap
                                                                           : ball.y() + ball.height() - 1;
    return QPoint(screenLeft + menuX, menuY);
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
                if (m_pAlarmMenuDlg && m_pAlarmMenuDlg->isVisible())
                    m_pAlarmMenuDlg->hide();
                if (!m_pMessageWidget->isHidden())
                    AnchorPanel(IsOnRightHalf());
                const QRect area = ScreenRect();
                QPoint target = mouse->globalPos() - m_dragOffset;
                const int limitRight = area.x() + area.width() - kEdgeVisible;
                const int limitLeft = area.x() - kEdgeVisible;
                // A ball parked beyond a side edge stays parked unless dragged back towards the screen.
                const bool beyondRight = x() > limitRight && target.x() > limitRight;
                const bool beyondLeft = x() < limitLeft && target.x() < limitLeft;
                if (beyondRight || beyondLeft)
                    return true;
                target.setY(qMax(area.y(), qMin(target.y(), area.y() + area.height() - kBallSize)));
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
    if (m_bEdgeHidden)
        SlideOutOfEdge();
    if (m_pAlarmMenuDlg) {
        if (!m_pAlarmMenuDlg->isVisible()) {
            const QRect area = ScreenRect();
            m_pAlarmMenuDlg->move(MenuPosition(geometry(), m_pAlarmMenuDlg->size(), area.x(), area.width()));
            m_pAlarmMenuDlg->show();
        }
        // Over the other windows also where no window manager stacks it.
        m_pAlarmMenuDlg->raise();
        m_pAlarmMenuDlg->activateWindow();
        m_pAlarmMenuDlg->StopFade();
    }
    emit sgnSendGetUnReadMsgNumCmd();
    QDialog::enterEvent(event);
}

void CAlarmSuspendDlg::leaveEvent(QEvent *event)
{
    if (m_bAutoHide) {
        if (m_pAlarmMenuDlg)
            m_pAlarmMenuDlg->StartFade();
        StartAutoHideTimer();
    }
    QDialog::leaveEvent(event);
}

void CAlarmSuspendDlg::moveEvent(QMoveEvent *event)
{
    if (!m_ownGeometry.PutBack(event))
        QDialog::moveEvent(event);
}

void CAlarmSuspendDlg::resizeEvent(QResizeEvent *event)
{
    if (!m_ownGeometry.PutBack(event))
        QDialog::resizeEvent(event);
}

void CAlarmSuspendDlg::RegisterPageCalls(PageRouter &router, ModuleSlot<CAlarmSuspendDlg> &slot)
{
    router.Add(QStringLiteral("GetUnreadMsg"), [&slot](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        // Counts come as texts ("3") or as numbers (3).
        const auto count = [&params](const char *key) {
            const QJsonValue value = params.value(QLatin1String(key));
            return value.isDouble() ? PageCall::IntOf(value) : PageCall::TextOf(params, key).toInt(nullptr, 10);
        };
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
