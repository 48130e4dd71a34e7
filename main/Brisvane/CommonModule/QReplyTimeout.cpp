#include "CommonModule/QReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

QReplyTimeout::QReplyTimeout(QNetworkReply *reply, int spanMs)
    : QObject(reply)
{
    if (reply && reply->isRunning())
        QTimer::singleShot(spanMs, this, &QReplyTimeout::onTimeout);
}

void QReplyTimeout::onTimeout()
{
    auto *reply = qobject_cast<QNetworkReply *>(parent());
    if (!reply || !reply->isRunning())
        return;
    // The abort makes the reply report the cancellation and finish, so its owner's finished
    // handler sees an error; the timeout signal then tells why.
    reply->abort();
    reply->deleteLater();
    emit timeout();
}
