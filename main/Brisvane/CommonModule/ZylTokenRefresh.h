#pragma once

#include "CommonModule/NetworkTiming.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The refresh of the consumer-cloud token while a user is logged in: each reply stores the new
// token in the session, announces it and schedules the next request from the token's lifetime.
class ZylTokenRefresh : public QObject
{
    Q_OBJECT

public:
    // 'timing' is read at each request and reply; 'loggedIn' and 'platformToken' give the
    // session's state at the time of asking.
    ZylTokenRefresh(const NetworkTiming &timing, std::function<bool()> loggedIn, std::function<QString()> platformToken,
        QObject *parent);
    ~ZylTokenRefresh() override;

    // Asks the platform for a fresh token; the reply schedules the next request. Does nothing
    // while no user is logged in.
    void GetZylToken();
    // Ends the refresh of a session: the timer stops and a request still under way is dropped,
    // so that no token of the old session lands after logout.
    void StopZylTokenRefresh();

signals:
    void sgnZylTokenChanged(const QString &token);

public slots:
    void OnGetZylTokenResult(QNetworkReply *reply);
    void OnZylTokenTimeOut();

private:
    // (Re)starts the token timer; the span is clamped to what a timer takes.
    void ArmZylTokenTimer(qint64 intervalMs);
    // Takes a token reply's body: stores a token it carries and gives the wait before the next
    // request in milliseconds.
    qint64 TakeZylTokenReply(const QByteArray &body);
    qint64 FallbackMs() const;

    const NetworkTiming &m_timing;
    std::function<bool()> m_loggedIn;
    std::function<QString()> m_platformToken;
    QNetworkAccessManager *m_pNetworkTokenManager = nullptr;
    QNetworkReply *m_pZylTokenReply = nullptr; // the request under way
    QTimer *m_pZylTokenTimer = nullptr;
};
