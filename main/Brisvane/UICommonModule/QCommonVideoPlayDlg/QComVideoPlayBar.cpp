/*
 * Builds a seek slider above a row of buttons and times, and turns the user's clicks and drags
 * into signals. A click flips the flag kept here and emits the new value; the receiver answers
 * through SetPlaying or SetSoundOn, which overwrite the flag with what it reports and restyle the
 * button. Those two setters emit nothing, so an answer cannot loop back. Times arrive in
 * milliseconds, and the slider's range and value use the same unit.
 */
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayBar.h"

#include "CommonModule/SkinStyleSheet.h"
#include "UICommonModule/QCommonVideoPlayDlg/VideoPlayDlgSlider.h"
#include "VideoWnd/StyledBackground.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace {

QPushButton *SmallButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(20, 20);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *TimeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

QComVideoPlayBar::QComVideoPlayBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QComVideoPlayBar"));
    resize(480, 45);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pSlider = new VideoPlayDlgSlider(this);
    m_pSlider->setObjectName(QStringLiteral("progressBar"));
    m_pSlider->setMaximumHeight(10);
    layout->addWidget(m_pSlider);

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    row->setMaximumHeight(40);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_pPlay = SmallButton("btnPlay", row);
    rowLayout->addWidget(m_pPlay);
    m_pPosition = TimeLabel("labPosition", QStringLiteral("00:00:00"), row);
    rowLayout->addWidget(m_pPosition);
    rowLayout->addWidget(TimeLabel("label", QStringLiteral("/"), row));
    m_pDuration = TimeLabel("labDuration", QStringLiteral("00:00:00"), row);
    rowLayout->addWidget(m_pDuration);
    rowLayout->addSpacerItem(new QSpacerItem(195, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pSound = SmallButton("btnSound", row);
    rowLayout->addWidget(m_pSound);
    m_pFullScreen = SmallButton("btnFullScreen", row);
    rowLayout->addWidget(m_pFullScreen);
    layout->addWidget(row);

    for (QPushButton *button : { m_pPlay, m_pSound, m_pFullScreen })
        connect(button, &QPushButton::clicked, this, &QComVideoPlayBar::onButtonClicked);
    // The first looks go through the setters because the style properties and tooltips are set
    // only there; the buttons must exist by now.
    SetSoundOn(false);
    SetPlaying(true);
    // The empty range holds the handle at 0 until SetTotalTime gives a length.
    m_pSlider->setRange(0, 0);
    // QSlider emits sliderMoved only while the handle is held, so progress shown by SetPlayedTime
    // is not sent back as a seek.
    connect(m_pSlider, &QSlider::sliderMoved, this, &QComVideoPlayBar::sgnPositionChange);
    connect(m_pSlider, &VideoPlayDlgSlider::mySliderClicked, this, &QComVideoPlayBar::sgnPositionChange);

    // The sheet is looked up by the object name set at the top, before an owner can rename the
    // bar.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QComVideoPlayBar::~QComVideoPlayBar() = default;

// Negative times count as 0. For example 3725000 ms gives 1 hour, a rest of 125000 ms with 2 whole
// minutes, and 5 seconds: "01:02:05".
QString QComVideoPlayBar::TimeText(qint64 milliseconds)
{
    const qint64 ms = qMax<qint64>(0, milliseconds);
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms % 3600000 / 60000;
    const qint64 seconds = ms % 60000 / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// The slider counts in int, so a longer time is cut to INT_MAX there, while the label shows it in
// full.
void QComVideoPlayBar::SetTotalTime(qint64 milliseconds)
{
    m_pDuration->setText(TimeText(milliseconds));
    m_pSlider->setRange(0, int(qBound<qint64>(0, milliseconds, INT_MAX)));
}

void QComVideoPlayBar::SetPlayedTime(qint64 milliseconds)
{
    m_pPosition->setText(TimeText(milliseconds));
    // The handle is not moved under the user's hand.
    if (!m_pSlider->isSliderDown())
        m_pSlider->setValue(int(qBound<qint64>(0, milliseconds, INT_MAX)));
}

// The property selects the style sheet's rule for the button; the tooltip names what the next
// click does.
void QComVideoPlayBar::SetPlaying(bool playing)
{
    m_bPlaying = playing;
    m_pPlay->setProperty("playStatus", playing ? QStringLiteral("play") : QStringLiteral("pause"));
    m_pPlay->setToolTip(playing ? tr("Pause") : tr("Play"));
    Repolish(m_pPlay);
}

void QComVideoPlayBar::SetSoundOn(bool on)
{
    m_bSoundOn = on;
    m_pSound->setProperty("soundStatus", on ? QStringLiteral("close") : QStringLiteral("open"));
    m_pSound->setToolTip(on ? tr("Sound off") : tr("Sound on"));
    Repolish(m_pSound);
}

// Qt does not re-evaluate property selectors when a dynamic property changes, so the style is
// taken off and applied again.
void QComVideoPlayBar::Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->repaint();
}

// The button is told by sender(), so a plain call from outside a signal matches none and does
// nothing.
void QComVideoPlayBar::onButtonClicked()
{
    QObject *button = sender();
    if (button == m_pFullScreen) {
        m_bFullScreen = !m_bFullScreen;
        emit sgnFullScreen(m_bFullScreen);
    } else if (button == m_pPlay) {
        m_bPlaying = !m_bPlaying;
        emit sgnPlay(m_bPlaying);
    } else if (button == m_pSound) {
        m_bSoundOn = !m_bSoundOn;
        emit sgnOpenSound(m_bSoundOn);
    }
}

void QComVideoPlayBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintStyledBackground(this, painter);
    QWidget::paintEvent(event);
}
