/*
 * Draws a text as a row of copies that a timer shifts, so that a short text still fills the label.
 * SetContent and Refit rebuild the display text from the raw text, and paintEvent places the
 * copies by m_offset, which timerEvent raises by one per tick and wraps at the width of one copy.
 * Showing the label restarts the timer and hiding it stops the timer; the offset is kept through
 * both unless the speed is 0.
 */
#include "TV-Matrix/wallview/QOSDShowLabel.h"

#include "TV-Matrix/wallview/WallDisplayGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace UICommonMdl {

QOSDShowLabel::QOSDShowLabel(QWidget *parent, int index)
    : QLabel(parent)
    , m_index(index)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(1.0);
}

int QOSDShowLabel::TextWidth(const QString &text) const { return fontMetrics().horizontalAdvance(text); }

void QOSDShowLabel::SetContent(
    const QString &text, const QColor &textColor, const QColor &backColor, int speed, int alignment, int direction)
{
    m_direction = direction;
    m_alignment = alignment;
    m_shown = true;
    m_rawText = text;
    // Reads m_alignment and m_rawText, so both must be set by now.
    FitText();
    m_textColor = textColor;
    m_backColor = backColor;
    m_speed = speed;
    RestartScrolling();
    update();
    updateGeometry();
}

void QOSDShowLabel::Refit()
{
    if (!m_shown)
        return;
    FitText();
    // A narrower label or a smaller font can leave the offset beyond the width of one copy.
    if (m_offset >= TextWidth(m_displayText))
        m_offset = 0;
    update();
    updateGeometry();
}

void QOSDShowLabel::FitText()
{
    m_displayText.clear();
    AlignLines();
    // Spaces fill a short text out to the label, so that its copies follow each other evenly.
    const int textWidth = TextWidth(m_displayText);
    // With a 200 pixel label, a 100 pixel text and 5 pixel spaces, one space is added to measure
    // it and then 100 / 5 = 20 more, which makes 205. A text of 193 pixels or more gets no
    // padding.
    if (textWidth + 7 < width()) {
        const int before = TextWidth(m_displayText);
        m_displayText += QLatin1Char(' ');
        const int space = TextWidth(m_displayText) - before;
        if (space > 0)
            m_displayText += QString((width() - textWidth) / space, QLatin1Char(' '));
    }
}

void QOSDShowLabel::AlignLines()
{
    m_displayText = AlignOsdLines(m_rawText, m_alignment, [this](const QString &line) { return TextWidth(line); });
}

void QOSDShowLabel::RestartScrolling()
{
    // Stopped first, or the old timer would keep firing with nothing left holding its id.
    StopScrolling();
    const int interval = OsdTickInterval(m_speed);
    if (m_speed == 0)
        m_offset = 0;
    // An interval of 0 or less starts no timer, and the text stands still.
    if (interval > 0)
        m_timerId = startTimer(interval, Qt::CoarseTimer);
}

void QOSDShowLabel::StopScrolling()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

// QLabel's own text is never set here, so its hint would not match what is drawn.
QSize QOSDShowLabel::sizeHint() const { return fontMetrics().size(0, m_displayText); }

void QOSDShowLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!m_shown)
        return;
    const int w = TextWidth(m_displayText);
    // w is the step of the loop below, which would never end with 0.
    if (w <= 0)
        return;
    QPainter painter(this);
    painter.setPen(m_backColor);
    painter.setBrush(m_backColor);
    painter.drawRect(rect());
    painter.setPen(m_textColor);
    int x = 0;
    if (m_direction == 0)
        x = m_offset - TextWidth(m_rawText);
    else if (m_direction == 1)
        x = -m_offset;
    else
        return;
    // For direction 1, a 200 pixel copy in a 150 pixel label at offset 60 is drawn at -60 and 140;
    // the next place, 340, lies outside and ends the loop.
    for (; x < width(); x += w)
        painter.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, m_displayText);
}

void QOSDShowLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    RestartScrolling();
}

void QOSDShowLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    StopScrolling();
}

void QOSDShowLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QLabel::timerEvent(event);
        return;
    }
    ++m_offset;
    if (m_offset >= TextWidth(m_displayText))
        m_offset = 0;
    scroll(-1, 0);
}

// Accepted mouse events do not travel on to the parent, so a click on the label does not act on
// the widget that holds it.
void QOSDShowLabel::mousePressEvent(QMouseEvent *event) { event->accept(); }
void QOSDShowLabel::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void QOSDShowLabel::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void QOSDShowLabel::enterEvent(QEvent *event) { event->accept(); }
void QOSDShowLabel::leaveEvent(QEvent *event) { event->accept(); }

} // namespace UICommonMdl
