#pragma once

#include <QObject>
#include <QTimer>

// The repeating timer of the tour's stays, which may last up to a year. Qt's timers count in int
// milliseconds (about 24.8 days) and misreport their remaining time well before that, so a longer
// wait runs as a chain of waits of a day at most, and only the end of the whole wait times out. Its
// members are named as QTimer's, which it stands in for.
class TourTimer : public QObject
{
    Q_OBJECT
public:
    // The longest wait given to a Qt timer at once: a day.
    static constexpr qint64 kMaxPartMs = 24 * 3600 * 1000;

    // 'maxPartMs' is the longest wait run at once; shorter parts only change how often it wakes.
    explicit TourTimer(QObject *parent = nullptr, qint64 maxPartMs = kMaxPartMs);

    // (Re)starts a wait of 'ms' milliseconds (a negative wait counts as 0); it repeats until stopped
    // or started anew.
    void start(qint64 ms);
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    // The whole wait last started.
    qint64 interval() const { return m_interval; }
    // What is left of the running wait; -1 when the timer is not active.
    qint64 remainingTime() const;

signals:
    void timeout();

private:
    void Schedule(qint64 ms);
    void onPart();

    QTimer m_timer;
    qint64 m_maxPartMs = kMaxPartMs;
    qint64 m_interval = 0;
    qint64 m_left = 0; // of the running wait, after the part the Qt timer runs now
};
