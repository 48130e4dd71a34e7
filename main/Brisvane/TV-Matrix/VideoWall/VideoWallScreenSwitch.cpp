/*
 * Draws one screen tile and turns presses on it into requests. The state number drives both:
 * SetState stores it with its text, paintEvent looks up its colours, and a press or an entering
 * mouse counts only in the checked and unchecked states. A press changes nothing in the tile
 * itself; it emits sgnOnEnablePower, and the receiver answers by calling SetState.
 */
#include "VideoWallScreenSwitch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

namespace {

struct StateLook
{
    const char *text;
    QColor fill;
    bool hoverBorder; // a hovered tile of this state gets a white border
    QColor textColour;
};

// The table is indexed by the State values, so its rows must keep the enum's order. A number
// outside 0 to 3, such as the initial -1, gives null, which callers must handle.
const StateLook *Look(int state)
{
    static const StateLook looks[] = {
        { QT_TRANSLATE_NOOP("VideoWallScreenSwitch", "Over Control"), QColor(42, 46, 51), false,
            QColor(207, 207, 207) },
        { QT_TRANSLATE_NOOP("VideoWallScreenSwitch", "Checked"), QColor(42, 46, 51), true, QColor(254, 254, 254) },
        { QT_TRANSLATE_NOOP("VideoWallScreenSwitch", "Unchecked"), QColor(33, 34, 37), true, QColor(254, 254, 254) },
        { QT_TRANSLATE_NOOP("VideoWallScreenSwitch", "Device Offline"), QColor(42, 46, 51), false,
            QColor(207, 207, 207) },
    };
    return state >= 0 && state < int(sizeof looks / sizeof looks[0]) ? &looks[state] : nullptr;
}

const QColor kBorder(174, 182, 197);

} // namespace

VideoWallScreenSwitch::VideoWallScreenSwitch(const QString &screenId, int number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
    , m_screenId(screenId)
{
    setMouseTracking(true);
}

VideoWallScreenSwitch::~VideoWallScreenSwitch() = default;

QString VideoWallScreenSwitch::StateText(int state)
{
    const StateLook *look = Look(state);
    return look ? tr(look->text) : QString();
}

void VideoWallScreenSwitch::SetState(int state)
{
    // Returning early also keeps a text set through SetText, which a real change of state
    // replaces.
    if (state == m_state)
        return;
    m_state = state;
    m_text = StateText(state);
    update();
}

void VideoWallScreenSwitch::SetText(const QString &text)
{
    m_text = text;
    update();
}

void VideoWallScreenSwitch::paintEvent(QPaintEvent *)
{
    const StateLook *look = Look(m_state);
    QPainter painter(this);
    const QColor border = look && look->hoverBorder && m_hover ? QColor(Qt::white) : kBorder;
    painter.setPen(QPen(border, 2));
    painter.setBrush(look ? look->fill : Look(StateUnchecked)->fill);
    // The 2 pixel pen is centred on the outline, so the 1 pixel inset keeps the whole border
    // inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));

    // Below 10 pixels the division would give a font size of 0, which Qt does not accept; a height
    // of 125 gives 12.
    if (height() < 10)
        return;
    QFont font = painter.font();
    font.setPixelSize(height() / 10);
    painter.setFont(font);
    painter.setPen(look ? look->textColour : Look(StateUnchecked)->textColour);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(rect()), m_text, option);
}

void VideoWallScreenSwitch::mousePressEvent(QMouseEvent *event)
{
    if (m_state == StateChecked)
        emit sgnOnEnablePower(false);
    else if (m_state == StateUnchecked)
        emit sgnOnEnablePower(true);
    event->accept();
}

void VideoWallScreenSwitch::enterEvent(QEvent *)
{
    if (m_state != StateChecked && m_state != StateUnchecked)
        return;
    m_hover = true;
    update();
}

void VideoWallScreenSwitch::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}
