/*
 * Builds a frameless panel of message rows and switches, and reports what the user does with it
 * through signals. A press on a row passes through eventFilter and OnRowPressed to
 * OpenMessagePage, which checks the stored permission, clears other windows away and emits the
 * signal for the page. The switches keep their state in the check boxes themselves; their slots
 * refresh the tooltips and pass the state on. Leaving the panel starts a delay timer, then an
 * opacity animation that ends in hiding it, and entering it cancels either stage.
 */
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

CAlarmMenuDlg *CAlarmMenuDlg::s_pInstance = nullptr;

namespace {

constexpr int kMenuSize = 312;
constexpr int kRowHeight = 50;
constexpr int kSwitchRowHeight = 40;
constexpr int kSwitchSpacing = 30;
constexpr int kCountCap = 99;
constexpr int kFadeDelayMs = 600;
constexpr int kFadeMs = 300;

// Windows that a message page opening leaves alone, and those it closes rather than hides.
const char *const kKeptWindows[] = { "BrisvaneClass", "CAlarmSuspendDlg", "CAlarmMenuDlg" };
const char *const kClosedWindows[] = { "QPreSetPosDlg", "QAlarmLinkDlg", "m_pEditpicWebDlg" };

// Takes an array of exactly three names, so a table of another length does not compile until this
// bound is changed.
bool NameIn(const QString &name, const char *const (&names)[3])
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

QCheckBox *MakeSwitch(const char *name, int side, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(side, side);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

} // namespace

CAlarmMenuDlg *CAlarmMenuDlg::GetInstance()
{
    // Used on the GUI thread only.
    if (!s_pInstance)
        s_pInstance = new CAlarmMenuDlg();
    return s_pInstance;
}

// Deleting a null instance does nothing, so calling this twice is harmless. Clearing the pointer
// lets GetInstance build a new panel, but pointers handed out earlier are dead after this call.
void CAlarmMenuDlg::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The panel has no parent widget, so Qt does not delete it with another window; ReleaseInstance
// has to.
CAlarmMenuDlg::CAlarmMenuDlg()
    : QWidget(nullptr)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setFixedSize(kMenuSize, kMenuSize);
    // This name does two jobs: HideOtherWindows spares the panel by it, and the style sheet below
    // is read under it. Changing it means changing kKeptWindows too.
    setObjectName(QStringLiteral("CAlarmMenuDlg"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget"));
    title->setFixedHeight(kRowHeight);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(16, 0, 12, 0);
    auto *titlePic = new QLabel(title);
    titlePic->setObjectName(QStringLiteral("titlePicLab"));
    auto *titleText = new QLabel(tr("Message management"), title);
    titleText->setObjectName(QStringLiteral("titleText"));
    auto *closeButton = new QPushButton(title);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setFixedSize(25, 25);
    closeButton->setCursor(Qt::PointingHandCursor);
    titleLayout->addWidget(titlePic);
    titleLayout->addWidget(titleText);
    titleLayout->addStretch(1);
    titleLayout->addWidget(closeButton);
    // Only hides the panel, unlike the hide switch further down, whose slot also emits sgnHide.
    connect(closeButton, &QPushButton::pressed, this, &QWidget::hide);
    layout->addWidget(title);

    // MakeRow fills the count label through its last argument, so the rows must exist before
    // SetUnreadNum and SetPermissions run below.
    m_pAlarmRow = MakeRow(
        "widget_3", "alarmPicLab", "alarmMessageLab", tr("alarm Message"), "alarmNumLab", "arrowsLab1", m_pAlarmNumLab);
    m_pEvaluateRow = MakeRow("widget_4", "evaluatePicLab", "evaluateTextLab", tr("evaluate Message"), "evaluateLab",
        "arrowsLab2", m_pEvaluateLab);
    m_pRectifyRow = MakeRow("widget_6", "rectifysPicLab", "rectifysTextLab", tr("reform Message"), "rectifysLab",
        "arrowsLab3", m_pRectifysLab);
    layout->addWidget(m_pAlarmRow);
    layout->addWidget(m_pEvaluateRow);
    layout->addWidget(m_pRectifyRow);
    layout->addStretch(1);

    auto *switchRow = new QWidget(this);
    switchRow->setObjectName(QStringLiteral("widget_5"));
    auto *switchRowLayout = new QHBoxLayout(switchRow);
    switchRowLayout->setContentsMargins(0, 0, 0, 0);
    auto *switches = new QWidget(switchRow);
    switches->setObjectName(QStringLiteral("widget_2"));
    switches->setFixedHeight(kSwitchRowHeight);
    auto *switchLayout = new QHBoxLayout(switches);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(kSwitchSpacing);
    m_pHideBtn = new QPushButton(switches);
    m_pHideBtn->setObjectName(QStringLiteral("hideBtn"));
    m_pHideBtn->setFixedSize(20, 20);
    m_pHideBtn->setCursor(Qt::PointingHandCursor);
    m_pAutoHideChk = MakeSwitch("AutoHideChk", 20, switches);
    m_pTopChk = MakeSwitch("topChk", 20, switches);
    m_pSoundChk = MakeSwitch("soundChk", 30, switches);
    m_pSoundChk->setIconSize(QSize(16, 16));
    m_pLinkChk = MakeSwitch("linkChk", 20, switches);
    // The casts give the list a single element type; without them the mix of button and check box
    // pointers would not deduce.
    for (QWidget *button :
        { static_cast<QWidget *>(m_pHideBtn), static_cast<QWidget *>(m_pAutoHideChk), static_cast<QWidget *>(m_pTopChk),
            static_cast<QWidget *>(m_pSoundChk), static_cast<QWidget *>(m_pLinkChk) })
        switchLayout->addWidget(button, 0, Qt::AlignVCenter);
    switchRowLayout->addStretch(1);
    switchRowLayout->addWidget(switches);
    switchRowLayout->addStretch(1);
    layout->addWidget(switchRow);

    connect(m_pHideBtn, &QPushButton::pressed, this, &CAlarmMenuDlg::OnHide);
    connect(m_pAutoHideChk, &QCheckBox::stateChanged, this, &CAlarmMenuDlg::OnAutoHide);
    connect(m_pTopChk, &QCheckBox::stateChanged, this, &CAlarmMenuDlg::OnShowOnTop);
    connect(m_pSoundChk, &QCheckBox::stateChanged, this, &CAlarmMenuDlg::OnAlarmSound);
    connect(m_pLinkChk, &QCheckBox::stateChanged, this, &CAlarmMenuDlg::OnAlarmLink);

    m_pHideBtn->setToolTip(tr("hide"));
    // The slots refresh the tooltips only when a box changes, so the initial unchecked state needs
    // this call.
    RefreshToolTips();
    SetUnreadNum(0, 0, 0);
    // Hides the three rows until the caller grants permissions.
    SetPermissions(false, false);

    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

// The rows, the timer and the animation are children of the panel, so Qt deletes them with it.
CAlarmMenuDlg::~CAlarmMenuDlg() { VBL_PROGRESS("~CAlarmMenuDlg gInstance info."); }

// Builds one row of picture, text, count and arrow. The object names are the handles by which a
// style sheet can address each part, and the count label goes back to the caller for later
// updates.
QWidget *CAlarmMenuDlg::MakeRow(const char *rowName, const char *picName, const char *textName, const QString &text,
    const char *countName, const char *arrowName, QLabel *&countLabel)
{
    auto *row = new QWidget(this);
    row->setObjectName(QLatin1String(rowName));
    row->setFixedHeight(kRowHeight);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(16, 0, 12, 0);
    rowLayout->setSpacing(10);
    auto *picture = new QLabel(row);
    picture->setObjectName(QLatin1String(picName));
    auto *label = new QLabel(text, row);
    label->setObjectName(QLatin1String(textName));
    countLabel = new QLabel(row);
    countLabel->setObjectName(QLatin1String(countName));
    countLabel->setAlignment(Qt::AlignCenter);
    auto *arrow = new QLabel(row);
    arrow->setObjectName(QLatin1String(arrowName));
    rowLayout->addWidget(picture);
    rowLayout->addWidget(label);
    rowLayout->addStretch(1);
    rowLayout->addWidget(countLabel);
    rowLayout->addWidget(arrow);
    // A press anywhere on the row opens its page.
    row->installEventFilter(this);
    // Must come after the children are created, because findChildren sees only those that exist
    // now. A widget added to the row later would need the filter installed on its own.
    for (QWidget *child : row->findChildren<QWidget *>())
        child->installEventFilter(this);
    return row;
}

void CAlarmMenuDlg::SetCheckStates(bool autoHide, bool onTop, bool sound, bool link)
{
    // Each slot runs inside its setCheckState call, before the next box is set. On a new panel,
    // turning on auto-hide and sound emits sgnAutoHide(true), then sgnAlarmSound(true), and
    // nothing for the two boxes that stay off.
    m_pAutoHideChk->setCheckState(autoHide ? Qt::Checked : Qt::Unchecked);
    m_pTopChk->setCheckState(onTop ? Qt::Checked : Qt::Unchecked);
    m_pSoundChk->setCheckState(sound ? Qt::Checked : Qt::Unchecked);
    m_pLinkChk->setCheckState(link ? Qt::Checked : Qt::Unchecked);
}

void CAlarmMenuDlg::SetPermissions(bool infoCentre, bool inspection)
{
    // The flags are kept as well as applied to the rows, because OpenMessagePage can be called
    // with a kind word directly, without a visible row.
    m_bInfoCentrePermission = infoCentre;
    m_bInspectionPermission = inspection;
    m_pAlarmRow->setVisible(infoCentre);
    m_pEvaluateRow->setVisible(infoCentre);
    m_pRectifyRow->setVisible(inspection);
}

void CAlarmMenuDlg::SetUnreadNum(int alarm, int event, int reform)
{
    // The members keep the exact counts for GetUnreadMsgMap and HasUnreadMessages; only the label
    // text is capped.
    m_nAlarmNum = alarm;
    m_nEventNum = event;
    m_nReformNum = reform;
    const struct
    {
        QLabel *label;
        int count;
    } shown[] = { { m_pAlarmNumLab, alarm }, { m_pEvaluateLab, event }, { m_pRectifysLab, reform } };
    for (const auto &entry : shown) {
        entry.label->setText(CCommonBasis::FormatCount(entry.count, kCountCap));
        // The skin marks counts that wait to be read.
        entry.label->setProperty("unread", entry.count > 0);
        // Qt does not evaluate style sheet selectors again when a dynamic property changes.
        // Unpolishing and polishing the label makes a rule on "unread" take effect at once.
        entry.label->style()->unpolish(entry.label);
        entry.label->style()->polish(entry.label);
    }
}

// Translated at each call, so the words follow the translator installed at that moment. The three
// must differ in every language: they serve as map keys, and OpenMessagePage tells the kinds apart
// by them.
QString CAlarmMenuDlg::AlarmKind() { return tr("alarm"); }
QString CAlarmMenuDlg::EventKind() { return tr("event"); }
QString CAlarmMenuDlg::ReformKind() { return tr("reform"); }

QMap<QString, int> CAlarmMenuDlg::GetUnreadMsgMap() const
{
    QMap<QString, int> counts;
    counts.insert(EventKind(), m_nEventNum);
    counts.insert(AlarmKind(), m_nAlarmNum);
    counts.insert(ReformKind(), m_nReformNum);
    return counts;
}

bool CAlarmMenuDlg::HasUnreadMessages() const { return m_nAlarmNum > 0 || m_nEventNum > 0 || m_nReformNum > 0; }

QString CAlarmMenuDlg::AlarmCountText() const { return m_pAlarmNumLab->text(); }
QString CAlarmMenuDlg::EvaluateCountText() const { return m_pEvaluateLab->text(); }
QString CAlarmMenuDlg::RectifyCountText() const { return m_pRectifysLab->text(); }

void CAlarmMenuDlg::HideOtherWindows()
{
    // Closing a window may delete it, and with it windows later in the list.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows << window;
    // A QPointer turns null when its widget is destroyed, so a window deleted by an earlier close
    // is skipped instead of being touched.
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        const QString name = window->objectName();
        if (NameIn(name, kKeptWindows))
            continue;
        // A window without an object name is in neither table, so it is hidden.
        if (NameIn(name, kClosedWindows))
            window->close();
        else
            window->hide();
    }
}

// Each tooltip names what a click would do, not the current state: a checked box offers to close
// its function, an unchecked one to open it.
void CAlarmMenuDlg::RefreshToolTips()
{
    const struct
    {
        QCheckBox *box;
        QString checked;
        QString unchecked;
    } tips[] = {
        { m_pAutoHideChk, tr("close edge concealment"), tr("open edge concealment") },
        { m_pTopChk, tr("close Top level dispaly"), tr("open Top level dispaly") },
        { m_pSoundChk, tr("close alarm sound"), tr("open alarm sound") },
        { m_pLinkChk, tr("close alarm link"), tr("open alarm link") },
    };
    for (const auto &tip : tips) {
        if (tip.box->checkState() == Qt::Checked)
            tip.box->setToolTip(tip.checked);
        else if (tip.box->checkState() == Qt::Unchecked)
            tip.box->setToolTip(tip.unchecked);
    }
}

void CAlarmMenuDlg::OnHide()
{
    // Hidden before the signal, so directly connected receivers already find the panel gone.
    hide();
    emit sgnHide();
}

void CAlarmMenuDlg::OnAutoHide(int state)
{
    RefreshToolTips();
    emit sgnAutoHide(state == Qt::Checked);
}

void CAlarmMenuDlg::OnShowOnTop(int state)
{
    const bool on = state == Qt::Checked;
    // Changing the window's flags hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    RefreshToolTips();
    // The first change after construction leaves the panel hidden by the flag change; each later
    // one shows it again. The signal goes out after that in both cases.
    if (m_bFirstOnTopChange)
        m_bFirstOnTopChange = false;
    else
        show();
    emit sgnShowOnTop(on);
}

void CAlarmMenuDlg::OnAlarmSound(int state)
{
    RefreshToolTips();
    emit sgnAlarmSound(state == Qt::Checked);
}

void CAlarmMenuDlg::OnAlarmLink(int state)
{
    RefreshToolTips();
    emit sgnAlarmLink(state == Qt::Checked);
}

void CAlarmMenuDlg::OnRowPressed(QWidget *row)
{
    // A row that is neither of the first two counts as rectification; eventFilter passes in only
    // the three rows.
    OpenMessagePage(row == m_pAlarmRow ? AlarmKind() : row == m_pEvaluateRow ? EventKind() : ReformKind());
}

// The result says whether the word was a known kind, not whether a page opened: a refusal for lack
// of permission also returns true.
bool CAlarmMenuDlg::OpenMessagePage(const QString &kind)
{
    const bool alarm = kind == AlarmKind();
    const bool event = kind == EventKind();
    const bool reform = kind == ReformKind();
    // An unknown word leaves before a window is hidden or a signal is sent.
    if (!alarm && !event && !reform)
        return false;
    // Rectification depends on the inspection permission, the other two kinds on the
    // information-centre one. Other windows are hidden only once the permission holds, so a
    // refusal leaves them as they are.
    if (reform ? m_bInspectionPermission : m_bInfoCentrePermission) {
        HideOtherWindows();
        if (alarm)
            emit sgnOpenAlarmMessagePage();
        else if (event)
            emit sgnOpenEvaluateMessagePage();
        else
            emit sgnOpenRectifyMessagePage();
    } else {
        CCommonBasis::Toast(reform ? tr("No Inspection Records Permissions.") : tr("No Center Info Permissions."));
    }
    // Emitted after a refusal too, not just after a page signal.
    emit sgnShowWindow();
    return true;
}

void CAlarmMenuDlg::StartFade()
{
    // Created on first use and then reused, so the timeout is connected only once.
    if (!m_pFadeDelayTimer) {
        m_pFadeDelayTimer = new QTimer(this);
        m_pFadeDelayTimer->setSingleShot(true);
        connect(m_pFadeDelayTimer, &QTimer::timeout, this, &CAlarmMenuDlg::OnFadeDelayExpired);
    }
    // Starting a running timer restarts it, so a repeated call pushes the fade back by the full
    // delay.
    m_pFadeDelayTimer->start(kFadeDelayMs);
}

void CAlarmMenuDlg::OnFadeDelayExpired()
{
    if (!m_pFadeAnimation) {
        m_pFadeAnimation = new QPropertyAnimation(this, "windowOpacity", this);
        m_pFadeAnimation->setDuration(kFadeMs);
        m_pFadeAnimation->setEasingCurve(QEasingCurve::Linear);
        // The finished signal comes when the animation reaches its end, not when StopFade halts it
        // midway, so an interrupted fade does not hide the panel. Opacity is restored after
        // hiding; otherwise the next show would be fully transparent.
        connect(m_pFadeAnimation, &QPropertyAnimation::finished, this, [this] {
            hide();
            setWindowOpacity(1.0);
        });
    }
    m_pFadeAnimation->stop();
    m_pFadeAnimation->setStartValue(1.0);
    m_pFadeAnimation->setEndValue(0.0);
    m_pFadeAnimation->start();
}

// Cancels the fade at either stage; the two pointers stay null until a fade has needed them.
// Resetting the opacity matters when the animation is cut short: 750 ms after the mouse left, 150
// ms of the 300 have run and the panel is at 0.5.
void CAlarmMenuDlg::StopFade()
{
    if (m_pFadeDelayTimer)
        m_pFadeDelayTimer->stop();
    if (m_pFadeAnimation)
        m_pFadeAnimation->stop();
    setWindowOpacity(1.0);
}

bool CAlarmMenuDlg::IsFading() const
{
    // The delay counts as fading too, although the panel is still fully opaque then.
    return (m_pFadeDelayTimer && m_pFadeDelayTimer->isActive())
        || (m_pFadeAnimation && m_pFadeAnimation->state() == QAbstractAnimation::Running);
}

void CAlarmMenuDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Lets the style sheet draw the background of this plain widget.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Entering during the delay or the animation brings the panel back to full opacity, and it stays
// until the mouse leaves again.
void CAlarmMenuDlg::enterEvent(QEvent *event)
{
    StopFade();
    QWidget::enterEvent(event);
}

void CAlarmMenuDlg::leaveEvent(QEvent *event)
{
    StartFade();
    QWidget::leaveEvent(event);
}

bool CAlarmMenuDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (QWidget *row : { m_pAlarmRow, m_pEvaluateRow, m_pRectifyRow }) {
            // A press may arrive at the row itself or at a label inside it, so both are traced
            // back to the row. The button is not checked, so a right press opens the page as well.
            if (watched == row || row->isAncestorOf(qobject_cast<QWidget *>(watched))) {
                OnRowPressed(row);
                // Consuming the press stops it from travelling from a label up to the row, where
                // the same filter would open the page a second time.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
