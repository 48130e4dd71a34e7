/*
 * Shows one plan or task as a tile with an icon, a shortened name and two buttons that appear only
 * after it has been set running. Presses and button clicks leave as the item's id with a command
 * word; the tile itself controls no video. Two flags steer it: the running flag decides whether a
 * press means start, and the suspended flag decides whether the first button sends continue or
 * suspend. A start does not change the tile, which waits for SetItemState, whereas stop, suspend
 * and continue change its look before their signal goes out.
 */
#include "CircleDisplay/ItemWidget.h"

#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOption>

namespace {

const char kIdleFrameStyle[] = "QFrame #frame{border:0px solid black;background-color:white;}";
const char kSuspendPicture[] = "CircleDisplay_suspend.png";
const char kPlayPicture[] = "CircleDisplay_play.png";

QString BorderImage(const QString &picture)
{
    return QStringLiteral("QPushButton{border-image:url(%1);}").arg(SkinStyleSheet::RelativeUrl(picture));
}

} // namespace

ItemWidget::ItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(195, 34);
    setMaximumSize(300, 34);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(2, 0, 2, 0);

    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    // With the 2 pixel margins on both sides the frame takes 194 pixels, which fits the minimum
    // width of 195.
    m_pFrame->setFixedSize(190, 32);
    outer->addWidget(m_pFrame);
    m_pFrameLayout = new QHBoxLayout(m_pFrame);
    m_pFrameLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pFrameLayout->setSpacing(6);
    m_pFrameLayout->setContentsMargins(4, 2, 4, 2);

    m_pIcon = new QLabel(m_pFrame);
    m_pIcon->setObjectName(QStringLiteral("iConLabel"));
    m_pIcon->setMaximumSize(15, 17);
    m_pIcon->setScaledContents(true);
    m_pName = new QLabel(m_pFrame);
    m_pName->setObjectName(QStringLiteral("planName"));
    m_pName->setMaximumSize(160, 40);
    m_pSuspendBtn = new QPushButton(m_pFrame);
    m_pSuspendBtn->setObjectName(QStringLiteral("suspendBtn"));
    m_pStopBtn = new QPushButton(m_pFrame);
    m_pStopBtn->setObjectName(QStringLiteral("stopBtn"));
    for (QPushButton *button : { m_pSuspendBtn, m_pStopBtn }) {
        button->setMaximumSize(20, 20);
        button->setIconSize(QSize(20, 20));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_pFrameLayout->addWidget(m_pIcon);
    m_pFrameLayout->addWidget(m_pName, 1);
    m_pFrameLayout->addWidget(m_pSuspendBtn);
    m_pFrameLayout->addWidget(m_pStopBtn);

    setObjectName(QStringLiteral("PlanItemWidget"));
    // The object name is the key for the sheet, so it has to be set before this read.
    const QString sheet = SkinStyleSheet::Read(objectName());
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
    m_pStopBtn->setStyleSheet(BorderImage(QStringLiteral("CircleDisplay_stop.png")));
    m_pStopBtn->setToolTip(tr("Stop Video Circle Display"));
    m_pStopBtn->hide();
    // Sets the button up for its first appearance; it stays hidden until the item runs.
    SetSuspendButton(QLatin1String(kSuspendPicture), tr("Suspend Video Circle Display"));
    m_pSuspendBtn->hide();
    m_pFrame->setStyleSheet(QLatin1String(kIdleFrameStyle));
    setCursor(Qt::PointingHandCursor);

    connect(m_pStopBtn, &QPushButton::clicked, this, &ItemWidget::onStopBtnclicked);
    connect(m_pSuspendBtn, &QPushButton::clicked, this, &ItemWidget::onSuspendBtnclicked);
}

// The frame colours of a running tile follow the program's name; any name not listed gets the last
// style.
QString ItemWidget::RunningFrameStyle(const QString &program)
{
    if (program == QLatin1String("NimbrelCommunity"))
        return QStringLiteral("QFrame #frame{background-color:#EBF2FF;border:0.5px solid #3D7EFF;}");
    if (program == QLatin1String("NimbrelSeravo"))
        return QStringLiteral("QFrame #frame{background-color:#feeaea;border:0.5px solid #f23838;}");
    return QStringLiteral("QFrame #frame{background-color:#E9EEFF;border:0.5px solid #2B58F9;}");
}

void ItemWidget::SetItemInfo(const ItemInfo_t &info)
{
    // The id goes into every signal, while the name is only for display.
    m_id = info.id;
    SetItemName(info.name);
    // The task picture stands for every type that is not one of the two plan types.
    QString icon = QStringLiteral("CircleDisplay_Task.png");
    if (info.type == QLatin1String("timingPlan"))
        icon = QStringLiteral("CircleDisplay_TimingPlan.png");
    else if (info.type == QLatin1String("immediatePlan"))
        icon = QStringLiteral("CircleDisplay_ImmediatePlan.png");
    m_pIcon->setPixmap(QPixmap(SkinStyleSheet::FilePath(icon)));
}

void ItemWidget::SetItemName(const QString &name)
{
    m_name = name;
    // The tooltip carries the full name, since the label may show a shortened one.
    m_pName->setToolTip(name);
    ShowName();
}

// Works out the room for the name from the fixed sizes, not from the label's current width, which
// the layout may not have updated yet. Idle: 190 - 4 - 4 - 15 - 6 = 161, cut to the label's
// maximum of 160. With both buttons another 2 x 26 go, which leaves 109.
int ItemWidget::NameWidth() const
{
    const QMargins margins = m_pFrameLayout->contentsMargins();
    const int spacing = m_pFrameLayout->spacing();
    int width = m_pFrame->width() - margins.left() - margins.right() - m_pIcon->maximumWidth() - spacing;
    for (const QPushButton *button : { m_pSuspendBtn, m_pStopBtn }) {
        // isHidden tells whether the button itself was hidden. isVisible would also be false while
        // the tile's window is not shown yet, and the name would then come out too long.
        if (!button->isHidden())
            width -= button->maximumWidth() + spacing;
    }
    return qBound(0, width, m_pName->maximumWidth());
}

void ItemWidget::ShowName()
{
    // Measured in the label's own font: a name that fits shows whole, a longer one ends in "…".
    m_pName->setText(QFontMetrics(m_pName->font()).elidedText(m_name, Qt::ElideRight, NameWidth()));
}

void ItemWidget::SetSuspendButton(const QString &picture, const QString &tip)
{
    m_pSuspendBtn->setStyleSheet(BorderImage(picture));
    m_pSuspendBtn->setToolTip(tip);
}

void ItemWidget::SetItemState(int state)
{
    switch (state) {
    case Running:
        SetSuspendButton(QLatin1String(kSuspendPicture), tr("Suspend Video Circle Display"));
        m_pSuspendBtn->show();
        m_pStopBtn->show();
        m_pIcon->show();
        m_pFrame->setStyleSheet(RunningFrameStyle(LocalConfig::Instance()->GetProgram()));
        m_running = true;
        m_suspended = false;
        // Has to follow the show calls, because the width left for the name depends on which
        // buttons are hidden.
        ShowName();
        break;
    case Suspended:
        SetSuspendButton(QLatin1String(kPlayPicture), tr("Start Video Circle Display"));
        // The running flag is left alone: a suspended item still counts as running, so a press on
        // its tile does not send start.
        m_suspended = true;
        break;
    case Idle:
        ShowIdle(tr("Suspend Video Circle Display"));
        break;
    default:
        break;
    }
}

// Brings the tile back to its resting look and clears both flags. The name is laid out last, when
// the hidden buttons have given their room back.
void ItemWidget::ShowIdle(const QString &suspendTip)
{
    SetSuspendButton(QLatin1String(kSuspendPicture), suspendTip);
    m_pSuspendBtn->hide();
    m_pStopBtn->hide();
    m_pIcon->show();
    m_pFrame->setStyleSheet(QLatin1String(kIdleFrameStyle));
    m_running = false;
    m_suspended = false;
    ShowName();
}

// Returns the tile to idle and, if its item was running, sends a stop first. An idle tile sends
// nothing.
void ItemWidget::ResetItem()
{
    if (m_running) {
        // The bar stops the item through its usual road.
        m_running = false;
        // Both flags are cleared before the signal, so a slot that resets this tile in turn does
        // not send a second stop.
        m_suspended = false;
        emit sgnPlanCtrlBtnclicked(m_id, QStringLiteral("stop"));
    }
    ShowIdle(tr("Start Video Circle Display"));
}

void ItemWidget::onStopBtnclicked()
{
    // Idle comes before the signal, so slots already find the tile at rest.
    SetItemState(Idle);
    emit sgnPlanCtrlBtnclicked(m_id, QStringLiteral("stop"));
    m_running = false;
}

void ItemWidget::onSuspendBtnclicked()
{
    // The button toggles: the first click on a running item sends suspend, the next one continue.
    // The flag is set again after the signal, so it matches the command sent even if a slot
    // changed the state meanwhile.
    if (m_suspended) {
        SetItemState(Running);
        emit sgnPlanCtrlBtnclicked(m_id, QStringLiteral("continue"));
        m_suspended = false;
    } else {
        SetItemState(Suspended);
        emit sgnPlanCtrlBtnclicked(m_id, QStringLiteral("suspend"));
        m_suspended = true;
    }
}

void ItemWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The running flag is not set here, so a start that is declined leaves the tile idle and ready
    // for another press. Left presses on the two buttons are taken by the buttons and do not
    // arrive here.
    if (!m_running)
        emit sgnPlanCtrlBtnclicked(m_id, QStringLiteral("start"));
}

void ItemWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Style sheets apply to a plain widget only when it draws its styled background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
