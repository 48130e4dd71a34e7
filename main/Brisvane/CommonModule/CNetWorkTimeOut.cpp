/*
 * Wraps a single-shot timer and passes its expiry on as a signal; starting it again while it runs
 * begins the span anew.
 */
#include "CommonModule/CNetWorkTimeOut.h"

#include <QNetworkReply>
#include <QTimer>

CNetWorkTimeOut::CNetWorkTimeOut(int spanMs)
    : m_spanMs(spanMs)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CNetWorkTimeOut::timeout);
}

void CNetWorkTimeOut::Start(QNetworkReply *reply)
{
    if (!reply || !reply->isRunning())
        return;
    m_timer->start(m_spanMs);
}

void CNetWorkTimeOut::Stop()
{
    if (m_timer->isActive())
        m_timer->stop();
}

void CNetWorkTimeOut::onTimeout() { emit timeout(); }
