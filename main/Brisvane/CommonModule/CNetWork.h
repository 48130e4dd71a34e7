#pragma once

#include "CommonModule/CNetWorkListener.h"

#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslError>
#include <QString>

class CNetWorkTimeOut;
class QNetworkAccessManager;

namespace Common {

// One named HTTP exchange with a time-out, reported to one listener. POSTs get the platform's
// default headers and the request signature; https always verifies the server certificate.
// Nothing is retried. Created without a parent; its creator deletes it (from a callback, with
// deleteLater). It sends on the client's shared access manager (ClientNetworkAccess) and owns
// its replies, whose end goes with its own, and its cookies.
class CNetWork : public QObject
{
    Q_OBJECT

public:
    CNetWork(const QString &requestName, int timeOutMs);
    ~CNetWork() override;

    void setListener(CNetWorkListener *listener);
    void setUrl(const QString &url);
    void setContentType(const QString &contentType);
    void setAcceptLanguage(const QString &language);
    void setAuthorization(const QString &token);
    void setTimeOffset(const QString &offset);

    // 0 when sent, 1 without an access manager.
    int getRequest();
    int postRequest(const QString &body);

    void abortReply();

    // The local zone's offset from UTC in milliseconds, negated, as decimal text: "-28800000"
    // for UTC+8.
    static QString TimeOffsetText();

public slots:
    void onNetWorkTimeOut();
    void onSSLErrors(const QList<QSslError> &errors);
    void onError(QNetworkReply::NetworkError code);
    void onReadyRead();
    void onFinished();

private:
    void markNetworkAccessible();
    void startReply(QNetworkReply *reply);
    // (Re)starts the time-out for the reply while it runs.
    void startTimeOut(QNetworkReply *reply);
    void stopTimeOut();
    // True when the signal comes from the reply this object follows; a reply of an earlier
    // send that still reports is ignored.
    bool isCurrentReply() const;

    QNetworkAccessManager *m_pNetWorkAccessManager;
    QNetworkRequest m_request;
    QNetworkReply *m_pReply = nullptr;
    CNetWorkTimeOut *m_pTimeOut = nullptr;
    CNetWorkListener *m_pListener = nullptr;
    QString m_requestName;
    int m_timeOutMs;
};

} // namespace Common
