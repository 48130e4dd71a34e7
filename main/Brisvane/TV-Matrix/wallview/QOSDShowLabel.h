#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace UICommonMdl {

// A rolling on-screen label of a wall screen: its text, aligned and padded to fill the label, is
// drawn in copies side by side and moves one pixel left on each tick of a timer whose period the
// speed gives. Paints nothing until its first content.
class QOSDShowLabel : public QLabel
{
    Q_OBJECT
public:
    QOSDShowLabel(QWidget *parent, int index);

    void SetContent(
        const QString &text, const QColor &textColor, const QColor &backColor, int speed, int alignment, int direction);
    // The label's size or font changed: its text is fitted again and the scroll goes on where it
    // was, without starting over (a resize or zoom comes many times a second).
    void Refit();
    int Index() const { return m_index; }
    QString DisplayText() const { return m_displayText; }
    int ScrollOffset() const { return m_offset; }
    int TimerId() const { return m_timerId; }
    int Speed() const { return m_speed; }

    QSize sizeHint() const override;

signals:
    // Declared for the kit's other views; this label never emits it.
    void SignalOtherLabelUnSelect(bool bFlag, int nIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void AlignLines();
    // The display text from the raw text, padded with spaces out to the label's width.
    void FitText();
    void RestartScrolling();
    void StopScrolling();
    int TextWidth(const QString &text) const;

    bool m_shown = false;
    int m_offset = 0;
    int m_timerId = 0;
    QString m_displayText;
    QColor m_textColor;
    QColor m_backColor;
    int m_speed = 0;
    int m_direction = -1;
    int m_alignment = 0;
    QString m_rawText;
    int m_index = 0;
};

} // namespace UICommonMdl
