#pragma once

#include <QWidget>

class QStackedWidget;
class QTextEdit;

// One line of the message ball's panel: a read-only rich-text area under a transparent cover
// that takes the mouse, so that a press on the line reaches the panel and never selects text.
class CAlarmMessageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAlarmMessageWidget(QWidget *parent = nullptr);

    // Replaces the line's text, left aligned. The text is rich text: the caller escapes what it
    // takes from outside.
    void SetText(const QString &text);
    // The text last set, as it was given.
    QString Text() const { return m_strText; }
    QTextEdit *GetTextEdit() const { return m_pTextEdit; }
    // The font the line's text is drawn in, for fitting texts to it.
    QFont TextFont() const;
    // Where the text stands: its middle at 'middle' pixels from the line's top, but no lower than
    // lets it end within the line's first 'shown' pixels (what the panel shows of the line), and
    // from the line's top when it is higher than that. Until this is called it stands at the top.
    void SetTextPlace(int middle, int shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceText();

    QStackedWidget *m_pStackedWidget = nullptr;
    QTextEdit *m_pTextEdit = nullptr;
    QWidget *m_pCover = nullptr;
    QString m_strText;
    int m_nTextMiddle = -1;
    int m_nShownHeight = 0;
};
