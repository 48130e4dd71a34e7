#pragma once

#include <QObject>

class QNetworkReply;
class QTimer;

// Single-shot time-out of an exchange: fires once when the reply it was started for brings
// nothing within the span.
class CNetWorkTimeOut : public QObject
{
    Q_OBJECT

public:
    explicit CNetWorkTimeOut(int spanMs);

    // (Re)starts the timer with the span, but only while the reply is running.
    void Start(QNetworkReply *reply);
    void Stop();

signals:
    void timeout();

public slots:
    void onTimeout();

private:
    int m_spanMs;
    QTimer *m_timer;
};
