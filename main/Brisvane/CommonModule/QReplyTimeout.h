#pragma once

#include <QObject>

class QNetworkReply;

// Aborts a reply that is still running after the span. A child of the reply it watches, so
// it goes with the reply.
class QReplyTimeout : public QObject
{
    Q_OBJECT

public:
    QReplyTimeout(QNetworkReply *reply, int spanMs);

signals:
    void timeout();

public slots:
    void onTimeout();
};
