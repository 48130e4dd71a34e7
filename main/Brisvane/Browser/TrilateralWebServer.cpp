/*
 * Relays a page's calls as a signal and sends the page a heartbeat from a repeating timer that
 * starts with the object.
 */
#include "Browser/TrilateralWebServer.h"

#include <QTimer>

TrilateralWebServer::TrilateralWebServer(int keepAliveIntervalMs, QObject *parent)
    : QObject(parent)
    , m_pKeepAliveTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TrilateralWebServer"));
    connect(m_pKeepAliveTimer, &QTimer::timeout, this, &TrilateralWebServer::sendKeepAlive);
    // The first heartbeat comes after one full interval, so 10 s after construction with the
    // default of 10000.
    m_pKeepAliveTimer->start(keepAliveIntervalMs);
}

TrilateralWebServer::~TrilateralWebServer()
{
    m_pKeepAliveTimer->stop();
    delete m_pKeepAliveTimer;
    m_pKeepAliveTimer = nullptr;
}

void TrilateralWebServer::RPCCall(const QString &text) { emit sgnRPCCall(text); }

void TrilateralWebServer::sendKeepAlive() { emit RPCNotify(QStringLiteral("heartbeat")); }
