#pragma once

#include <QColor>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <cstdint>

class QPushButton;

// The instant-replay bar along the bottom 20 pixels of a pane: the recorded stretches of the last
// span seconds, the playback position, a time scale and Resume/Pause/Close. It only draws and
// reports clicks; the view plays.
class QInstantReplayControl : public QWidget
{
    Q_OBJECT
public:
    // Recorded stretches, (start, end) in seconds since the epoch.
    using RecordList = QVector<QPair<int, int>>;

    explicit QInstantReplayControl(QWidget *parent = nullptr);

    void SetWndID(int pane) { m_nWndID = pane; }
    int WndID() const { return m_nWndID; }
    void SetTimeInstant(uint64_t instant);
    void SetTimeCurrent(uint64_t time);
    void SetTimeSpan(int seconds);
    void SetRecordList(const RecordList &records);
    void ResetButtons();

    int TimeSpan() const { return m_nSpan; }
    uint64_t TimeInstant() const { return m_nInstant; }
    int TimeBack() const { return m_nBack; }
    RecordList Records() const { return m_records; }
    QRect SpanArea() const { return m_rcSpan; }
    QPushButton *ResumeButton() const { return m_pBtnResume; }
    QPushButton *PauseButton() const { return m_pBtnPause; }
    QPushButton *CloseButton() const { return m_pBtnClose; }

    // A span whose minor tick would be 0 seconds (below 25) has no scale: it is drawn as 30.
    static int UsableSpan(int seconds);

    // The scale's ticks for a span: seconds before the right edge, and the label ("" for a
    // tick without one), left to right.
    struct Tick
    {
        int seconds;
        bool major;
        QString label;
    };
    static QVector<Tick> ScaleTicks(int span, int offset);

signals:
    void sgnSeekInstantReplay(int pane, uint64_t time, uint64_t instant);
    void sgnResumeInstantReplay(int pane);
    void sgnPauseInstantReplay(int pane);
    void sgnCloseInstantReplay(int pane);

public slots:
    void OnBtnResumeClicked();
    void OnBtnPauseClicked();
    void OnBtnCloseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawRecords(QPainter &painter);
    void DrawThumb(QPainter &painter);
    void DrawScale(QPainter &painter);

    QPushButton *m_pBtnResume = nullptr;
    QPushButton *m_pBtnPause = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QPixmap m_recordPixmap;
    QColor m_thumbColor { 255, 255, 255, 255 };
    QColor m_scaleColor { 13, 255, 97, 255 };
    QRect m_rcSpan;
    double m_dScale = 0.0;
    int m_nWndID = 0;
    uint64_t m_nInstant = 0;
    int m_nSpan = 300;
    int m_nOffset = 0;
    int m_nBack = 0;
    RecordList m_records;
};
