#pragma once

#include <QThread>

#include <condition_variable>
#include <mutex>

// The thread "ReOpenVideoTimeThread" of the alarm live view: one run per start waits for a new
// consumer-cloud token (Wake) at most the given time, then asks the GUI thread for the reopen by
// a queued signal and ends. It never waits on the GUI thread, so stopping it from there returns as
// soon as the wait is woken. A reopen asked for by a run that has since been stopped or replaced
// is stale (IsCurrent false) and is to be dropped.
class AlarmReopenRunner : public QThread
{
    Q_OBJECT

public:
    static constexpr int kTokenWaitMs = 10000;

    explicit AlarmReopenRunner(int waitMs = kTokenWaitMs, QObject *parent = nullptr);
    ~AlarmReopenRunner() override;

    // Stops the run in progress and starts a new one; returns its number.
    quint64 Restart();
    // Ends the run in progress; its reopen, even one already on its way, becomes stale.
    void Stop();
    // The token the run waits for has come.
    void Wake();
    // Whether a reopen of this run is still wanted.
    bool IsCurrent(quint64 run) const;

signals:
    // From the runner's thread; connect it queued.
    void sgnReopen(quint64 run);

protected:
    void run() override;

private:
    const int m_waitMs;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
    bool m_stopping = false;
    bool m_active = false;
    quint64 m_run = 0;
};
