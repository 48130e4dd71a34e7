/*
 * Draws the days of a month as a strip of cells with a round marker on the chosen one, and lets a
 * click choose a day. Choosing by index or text ends in the same hit test as a click, moveTo with
 * a point, so cells need rectangles before a choice can take effect. setItems drops the
 * rectangles; layoutCells, called on painting and from resizeSlot, gives them back. A mouse press
 * arms m_notify, and the next cell hit clears it and emits currentItemChanged.
 */
#include "VideoWnd/CalendarBar.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
const int kCellOffset = 10;
const int kStripMargin = 30;
// A cell is hit at this distance from its top-left corner when chosen by index.
const qreal kHitOffset = 10;
const int kResizeDelayMs = 100;
} // namespace

CalendarBar::CalendarBar(QWidget *parent)
    : QWidget(parent)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the normal font and marker sizes are used.
    m_smallScreen = screen && screen->geometry().width() < 1280;
}

QString CalendarBar::itemsForMonth(const QDate &date)
{
    static const QString kFebruary
        = QStringLiteral("01;02;03;04;05;06;07;08;09;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28");
    if (!date.isValid())
        return QString();
    // Every month has the 28 days of the fixed text; the rest are appended. A February of 29 days
    // gets ";29", and an invalid date gives no text.
    const int days = date.daysInMonth();
    QString items = kFebruary;
    for (int day = 29; day <= days; ++day)
        items += QStringLiteral(";%1").arg(day);
    return items;
}

QSize CalendarBar::sizeHint() const { return QSize(500, 30); }

QSize CalendarBar::minimumSizeHint() const { return QSize(30, 30); }

void CalendarBar::setSmallScreen(bool small)
{
    if (m_smallScreen == small)
        return;
    m_smallScreen = small;
    update();
}

QFont CalendarBar::dayFont() const
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(m_smallScreen ? 9 : 13);
    return font;
}

void CalendarBar::clearItem()
{
    m_cells.clear();
    update();
}

// Repaints only when the colour really changes.
void CalendarBar::setColor(QColor &member, const QColor &color, QWidget *widget)
{
    if (member == color)
        return;
    member = color;
    widget->update();
}

void CalendarBar::setBgColorStart(const QColor &color) { setColor(m_bgColorStart, color, this); }

void CalendarBar::setBgColorEnd(const QColor &color)
{
    // Kept apart from the colour in use, so that setFlat(false) can bring the gradient back.
    m_savedBgColorEnd = color;
    setColor(m_bgColorEnd, color, this);
}

void CalendarBar::setBarColorStart(const QColor &color) { setColor(m_barColorStart, color, this); }

void CalendarBar::setBarColorEnd(const QColor &color)
{
    m_savedBarColorEnd = color;
    setColor(m_barColorEnd, color, this);
}

void CalendarBar::setTextNormalColor(const QColor &color) { setColor(m_textNormalColor, color, this); }

void CalendarBar::setTextSelectColor(const QColor &color) { setColor(m_textSelectColor, color, this); }

void CalendarBar::setTextFutureColor(const QColor &color) { setColor(m_textFutureColor, color, this); }

void CalendarBar::setFlat(bool flat)
{
    if (m_flat == flat)
        return;
    m_flat = flat;
    // Flat means both ends of a gradient have the start colour, so paintEvent needs no case of its
    // own.
    m_bgColorEnd = flat ? m_bgColorStart : m_savedBgColorEnd;
    m_barColorEnd = flat ? m_barColorStart : m_savedBarColorEnd;
    update();
}

void CalendarBar::setItems(const QString &items)
{
    m_items = items;
    m_cells.clear();
    // An empty text still yields one cell with empty text, because split() keeps empty parts. The
    // new cells have empty rectangles, which no point hits until layoutCells has run.
    for (const QString &text : items.split(QLatin1Char(';')))
        m_cells.push_back({ text, QRectF() });
    update();
}

void CalendarBar::setCurrentIndex(int index)
{
    // Stored first, because moveTo selects nothing while the cells have no rectangles.
    m_nCurrentIndex = index;
    moveTo(index);
}

void CalendarBar::setCurrentItem(const QString &item) { moveTo(item); }

void CalendarBar::layoutCells()
{
    // Without a valid date the strip is divided by the number of cells; the test below also
    // prevents a division by zero.
    const int days = m_date.isValid() ? m_date.daysInMonth() : cellCount();
    if (days <= 0)
        return;
    // With 31 days, a width of 500 gives 470 / 31 = 15, and 16 would end at 506, outside the
    // strip. At a width of 520 the quotient is again 15, but 506 fits, so the cells become 16
    // wide.
    int w = (width() - kStripMargin) / days;
    // A 31-day month's cells take a pixel more only where its last cell still ends inside the strip.
    if (days == 31 && (w + 1) * days + kCellOffset <= width())
        ++w;
    for (int i = 0; i < cellCount(); ++i)
        m_cells[i].rect = QRectF(QPointF(w * i + kCellOffset, 0), QPointF(w * (i + 1) + kCellOffset, height()));
}

void CalendarBar::resizeSlot()
{
    // The order matters: new cells, then their rectangles, then the move, which finds the chosen
    // day again and takes its new rectangle for the marker.
    setItems(itemsForMonth(m_date));
    layoutCells();
    moveTo(m_date.day() - 1);
}

void CalendarBar::moveFirst()
{
    if (m_nCurrentIndex != 0)
        moveTo(0);
}

void CalendarBar::moveLast()
{
    if (m_nCurrentIndex != cellCount() - 1)
        moveTo(cellCount() - 1);
}

void CalendarBar::movePrevious()
{
    if (m_nCurrentIndex > 0)
        moveTo(m_nCurrentIndex - 1);
}

void CalendarBar::moveNext()
{
    if (m_nCurrentIndex < cellCount() - 1)
        moveTo(m_nCurrentIndex + 1);
}

void CalendarBar::moveTo(int index)
{
    // No date yet (day 0) or a text no cell carries gives a negative index.
    if (index < 0 || index >= cellCount())
        return;
    // With cells 15 wide, index 4 starts at x = 70 and is hit at (80, 10).
    moveTo(m_cells[index].rect.topLeft() + QPointF(kHitOffset, kHitOffset));
}

void CalendarBar::moveTo(const QString &item)
{
    // The text must match exactly: "1" does not find the cell "01". An unknown text leaves the
    // choice as it was.
    for (int i = 0; i < cellCount(); ++i) {
        if (m_cells[i].text == item) {
            moveTo(i);
            return;
        }
    }
}

void CalendarBar::moveTo(const QPointF &point)
{
    for (int i = 0; i < cellCount(); ++i) {
        const CalendarBarItem &cell = m_cells[i];
        if (!cell.rect.contains(point))
            continue;
        m_nCurrentIndex = i;
        m_currentItem = cell.text;
        // Cell i stands for day i + 1, so the date follows the choice within its month.
        if (m_date.isValid())
            m_date.setDate(m_date.year(), m_date.month(), i + 1);
        m_barRect = cell.rect;
        if (m_notify) {
            // Cleared before the signal, so a slot that moves the choice again does not cause
            // another notification.
            m_notify = false;
            emit currentItemChanged(i, cell.text);
        }
    }
    update();
}

void CalendarBar::mousePressEvent(QMouseEvent *event)
{
    emit mousePreseeed();
    // Must be set before moveTo, which reads it when the point hits a cell.
    m_notify = true;
    moveTo(event->localPos());
}

void CalendarBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Painting lays out the cells at once, but the marker keeps its old rectangle until this slot
    // runs. The timer is bound to the widget, so it does not fire after the widget is destroyed.
    QTimer::singleShot(kResizeDelayMs, this, &CalendarBar::resizeSlot);
}

void CalendarBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, m_bgColorStart);
    background.setColorAt(1, m_bgColorEnd);
    painter.setBrush(background);
    painter.drawRect(rect());

    // Needed before any rectangle is used below, since setItems may have dropped them.
    layoutCells();
    // Until a day is chosen the marker waits on the first cell; a choice made before the first
    // paint keeps its place.
    if (m_firstPaint && !m_cells.empty()) {
        if (m_barRect.isEmpty())
            m_barRect = m_cells.front().rect;
        m_firstPaint = false;
    }

    if (!m_barRect.isEmpty()) {
        const qreal radius = m_smallScreen ? 8 : 11;
        // Centred on the cell: for a first cell from x = 10 to 25 in a strip 30 high, the radius
        // 11 gives a circle 22 wide at (6.5, 4).
        const QRectF circle(m_barRect.center().x() - radius, m_barRect.height() / 2 - radius, 2 * radius, 2 * radius);
        QLinearGradient bar(circle.topLeft(), circle.bottomLeft());
        bar.setColorAt(0, m_barColorStart);
        bar.setColorAt(1, m_barColorEnd);
        painter.setBrush(bar);
        painter.drawEllipse(circle);
    }

    painter.setFont(dayFont());
    const QDate today = QDate::currentDate();
    for (int i = 0; i < cellCount(); ++i) {
        // An invalid date has day 0, so no index matches and no cell gets the selected colour.
        QColor color = i == m_date.day() - 1 ? m_textSelectColor : m_textNormalColor;
        const QDate day(m_date.year(), m_date.month(), i + 1);
        // The future colour overrides the selected one. A cell beyond the month's end forms an
        // invalid day and is not compared with today.
        if (day.isValid() && day > today)
            color = m_textFutureColor;
        painter.setPen(color);
        painter.drawText(m_cells[i].rect, Qt::AlignCenter, m_cells[i].text);
    }
}
