#pragma once

#include "VideoWnd/CalendarBarItem.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QWidget>

#include <vector>

// The painted day strip of the record time bar: one cell per day of the shown month, a round
// marker under the chosen day, days still to come greyed out. Only a choice the user started (a
// press, a month change) is announced; the time bar's own date settings stay silent.
class CalendarBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor m_bgColorStart READ getBgColorStart WRITE setBgColorStart DESIGNABLE true)
    Q_PROPERTY(QColor m_bgColorEnd READ getBgColorEnd WRITE setBgColorEnd DESIGNABLE true)
    Q_PROPERTY(QColor m_barColorStart READ getBarColorStart WRITE setBarColorStart DESIGNABLE true)
    Q_PROPERTY(QColor m_barColorEnd READ getBarColorEnd WRITE setBarColorEnd DESIGNABLE true)
    Q_PROPERTY(QColor m_textNormalColor READ getTextNormalColor WRITE setTextNormalColor DESIGNABLE true)
    Q_PROPERTY(QColor m_textSelectColor READ getTextSelectColor WRITE setTextSelectColor DESIGNABLE true)
    Q_PROPERTY(QString m_items READ getItems WRITE setItems DESIGNABLE true)
    Q_PROPERTY(int m_nCurrentIndex READ getCurrentIndex WRITE setCurrentIndex DESIGNABLE true)
    Q_PROPERTY(QString m_currentItem READ getCurrentItem WRITE setCurrentItem DESIGNABLE true)
    Q_PROPERTY(bool flat READ getFlat WRITE setFlat DESIGNABLE true)

public:
    explicit CalendarBar(QWidget *parent = nullptr);

    QColor getBgColorStart() const { return m_bgColorStart; }
    QColor getBgColorEnd() const { return m_bgColorEnd; }
    QColor getBarColorStart() const { return m_barColorStart; }
    QColor getBarColorEnd() const { return m_barColorEnd; }
    QColor getTextNormalColor() const { return m_textNormalColor; }
    QColor getTextSelectColor() const { return m_textSelectColor; }
    QColor getTextFutureColor() const { return m_textFutureColor; }
    QString getItems() const { return m_items; }
    int getCurrentIndex() const { return m_nCurrentIndex; }
    QString getCurrentItem() const { return m_currentItem; }
    bool getFlat() const { return m_flat; }
    QDate getDate() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }

    bool isSmallScreen() const { return m_smallScreen; }
    void setSmallScreen(bool small);
    // The next selection that hits a cell is announced with currentItemChanged.
    void armNotify() { m_notify = true; }
    bool isNotifyArmed() const { return m_notify; }

    // "01;02;...;28" up to the days of the month of date.
    static QString itemsForMonth(const QDate &date);
    const std::vector<CalendarBarItem> &items() const { return m_cells; }
    // The font the day numbers are drawn in: smaller in the small form.
    QFont dayFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentItemChanged(int index, QString item);
    void mousePreseeed();

public slots:
    void clearItem();
    void setBgColorStart(const QColor &color);
    void setBgColorEnd(const QColor &color);
    void setBarColorStart(const QColor &color);
    void setBarColorEnd(const QColor &color);
    void setTextNormalColor(const QColor &color);
    void setTextSelectColor(const QColor &color);
    void setTextFutureColor(const QColor &color);
    void setFlat(bool flat);
    void setItems(const QString &items);
    void setCurrentIndex(int index);
    void setCurrentItem(const QString &item);
    void resizeSlot();
    void moveFirst();
    void moveLast();
    void movePrevious();
    void moveNext();
    void moveTo(int index);
    void moveTo(const QString &item);
    void moveTo(const QPointF &point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void setColor(QColor &member, const QColor &color, QWidget *widget);
    // Cell geometry for the current width: the strip's cells share it, a 31-day month's a pixel
    // wider where its last cell still ends inside the strip.
    void layoutCells();
    int cellCount() const { return static_cast<int>(m_cells.size()); }

    bool m_notify = false;
    bool m_smallScreen;
    QColor m_bgColorStart { 121, 121, 121 };
    QColor m_bgColorEnd { 78, 78, 78 };
    QColor m_barColorStart { 46, 132, 243 };
    QColor m_barColorEnd { 39, 110, 203 };
    QColor m_textNormalColor { 230, 230, 230 };
    QColor m_textSelectColor { 255, 255, 255 };
    QColor m_textFutureColor { Qt::red };
    QColor m_savedBgColorEnd { m_bgColorEnd };
    QColor m_savedBarColorEnd { m_barColorEnd };
    QString m_items;
    int m_nCurrentIndex = -1;
    QString m_currentItem;
    QDate m_date;
    bool m_flat = false;
    std::vector<CalendarBarItem> m_cells;
    QRectF m_barRect;
    bool m_firstPaint = true;
};
