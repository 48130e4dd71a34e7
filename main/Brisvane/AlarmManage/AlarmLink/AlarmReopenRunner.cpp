/*
 * Waits on its own thread for a wake-up or a timeout, then emits a numbered reopen request.
 * Restart, Stop and Wake set flags under one mutex and signal the condition; IsCurrent lets the
 * receiver drop requests of an ended run.
 */
#include "AlarmManage/AlarmLink/AlarmReopenRunner.h"

#include <chrono>

AlarmReopenRunner::AlarmReopenRunner(int waitMs, QObject *parent)
    : QThread(parent)
    , m_waitMs(waitMs)
{
    setObjectName(QStringLiteral("ReOpenVideoTimeThread"));
}

AlarmReopenRunner::~AlarmReopenRunner() { Stop(); }

quint64 AlarmReopenRunner::Restart()
{
    // The old thread must have ended first: QThread::start does nothing while it runs, and the
    // flags would be reset under it.
    Stop();
    quint64 run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = false;
        m_stopping = false;
        m_active = true;
        run = ++m_run;
    }
    start();
    return run;
}

void AlarmReopenRunner::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_active = false;
    }
    m_changed.notify_all();
    // The run waits only on the event, never on this thread: this returns at once.
    wait();
}

void AlarmReopenRunner::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

bool AlarmReopenRunner::IsCurrent(quint64 run) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active && run == m_run;
}

void AlarmReopenRunner::run()
{
    quint64 run = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate also catches a Wake that came before the wait began.
        m_changed.wait_for(lock, std::chrono::milliseconds(m_waitMs), [this] { return m_woken || m_stopping; });
        if (m_stopping)
            return;
        run = m_run;
    }
    emit sgnReopen(run);
}
