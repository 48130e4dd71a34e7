#include "CommonModule/CNetWork.h"

#include "CommonModule/CNetWorkTimeOut.h"
#include "CommonModule/ClientNetworkAccess.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QNetworkAccessManager>

namespace Common {

CNetWork::CNetWork(const QString &requestName, int timeOutMs)
    : m_pNetWorkAccessManager(ClientNetworkAccess::Manager())
    , m_requestName(requestName)
    , m_timeOutMs(timeOutMs)
{
}

CNetWork::~CNetWork()
{
    // Every reply of this object is its child and goes with it, a running one aborted; none may
    // call back into a half-destroyed object.
    if (m_pReply)
        m_pReply->disconnect(this);
    delete m_pTimeOut;
}

void CNetWork::setListener(CNetWorkListener *listener) { m_pListener = listener; }

void CNetWork::setUrl(const QString &url) { HttpsRequestFactory::SetUrl(m_request, url); }

void CNetWork::setContentType(const QString &contentType)
{
    m_request.setRawHeader("Content-Type", HttpsRequestFactory::HeaderValue(contentType));
}

void CNetWork::setAcceptLanguage(const QString &language)
{
    m_request.setRawHeader("Accept-Language", HttpsRequestFactory::HeaderValue(language));
}

void CNetWork::setAuthorization(const QString &token)
{
    m_request.setRawHeader("Authorization", HttpsRequestFactory::BearerValue(token));
}

void CNetWork::setTimeOffset(const QString &offset)
{
    m_request.setRawHeader("timeOffset", HttpsRequestFactory::HeaderValue(offset));
}

QString CNetWork::TimeOffsetText()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime sameClockAsUtc(local.date(), local.time(), Qt::UTC);
    const qint32 offsetSeconds = qint32(local.secsTo(sameClockAsUtc));
    return QString::number(offsetSeconds * -1000);
}

int CNetWork::getRequest()
{
    if (!m_pNetWorkAccessManager)
        return 1;
    markNetworkAccessible();
    startReply(ClientNetworkAccess::Send(this, "GET", m_request));
    return 0;
}

int CNetWork::postRequest(const QString &body)
{
    if (!m_pNetWorkAccessManager)
        return 1;
    if (!m_request.hasRawHeader("Content-Type"))
        m_request.setRawHeader("Content-Type", HttpsRequestFactory::kJsonContentType);
    if (!m_request.hasRawHeader("Accept-Language"))
        m_request.setRawHeader("Accept-Language", HttpsRequestFactory::kLanguage);
    if (!m_request.hasRawHeader("timeOffset"))
        m_request.setRawHeader("timeOffset", TimeOffsetText().toUtf8());

    HttpsRequestFactory::SignBody(m_request, body);

    markNetworkAccessible();
    startReply(ClientNetworkAccess::Send(this, "POST", m_request, body.toUtf8()));
    return 0;
}

void CNetWork::abortReply()
{
    if (!m_pReply)
        return;
    // Closing a running reply reports the cancellation (5, "Operation canceled") at once,
    // while the reply is still the current one. A reply that has already failed is only let go:
    // it has reported its error, and the network layer refuses a second one.
    if (m_pReply->isRunning() && m_pReply->error() == QNetworkReply::NoError) {
        m_pReply->close();
        m_pReply->abort();
    }
    m_pReply->disconnect(this);
    m_pReply->deleteLater();
    m_pReply = nullptr;
}

void CNetWork::markNetworkAccessible()
{
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetWorkAccessManager))
        VBL_PROGRESS("m_pNetWorkAccessManager::NotAccessible");
}

void CNetWork::startReply(QNetworkReply *reply)
{
    if (m_pReply && m_pReply != reply) {
        // Sent again without an abort: only the newest reply is followed, the older one is
        // released once it is done.
        m_pReply->disconnect(this);
        if (m_pReply->isRunning())
            connect(m_pReply, &QNetworkReply::finished, m_pReply, &QObject::deleteLater);
        else
            m_pReply->deleteLater();
    }
    m_pReply = reply;
    connect(reply, &QNetworkReply::sslErrors, this, &CNetWork::onSSLErrors);
    connect(reply, &QNetworkReply::errorOccurred, this, &CNetWork::onError);
    connect(reply, &QNetworkReply::readyRead, this, &CNetWork::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &CNetWork::onFinished);

    stopTimeOut();
    startTimeOut(reply);
}

void CNetWork::startTimeOut(QNetworkReply *reply)
{
    if (!m_pTimeOut)
        m_pTimeOut = new CNetWorkTimeOut(m_timeOutMs);
    m_pTimeOut->Start(reply);
    connect(m_pTimeOut, &CNetWorkTimeOut::timeout, this, &CNetWork::onNetWorkTimeOut, Qt::UniqueConnection);
}

void CNetWork::stopTimeOut()
{
    if (!m_pTimeOut)
        return;
    m_pTimeOut->Stop();
    disconnect(m_pTimeOut, &CNetWorkTimeOut::timeout, this, &CNetWork::onNetWorkTimeOut);
}

bool CNetWork::isCurrentReply() const
{
    const QObject *from = sender();
    return !from || from == m_pReply;
}

void CNetWork::onNetWorkTimeOut()
{
    VBL_PROGRESS("here CNetWork::onNetWorkTimeOut time out ");
    abortReply();
    if (m_pListener)
        m_pListener->onNetWorkError(-1001, QStringLiteral("onNetWorkTimeOut"), m_requestName);
}

void CNetWork::onSSLErrors(const QList<QSslError> &errors)
{
    if (!isCurrentReply())
        return;
    stopTimeOut();
    const QSslError first = errors.value(0);
    VBL_FAILURE("onSSLErrors [%d] [%s]", int(first.error()), first.errorString().toUtf8().constData());
    // The errors are not ignored: the reply fails next and reports its own error as well.
    if (m_pListener)
        m_pListener->onNetWorkError(-1000, QStringLiteral("onSSLError"), m_requestName);
}

void CNetWork::onError(QNetworkReply::NetworkError code)
{
    if (!isCurrentReply())
        return;
    VBL_PROGRESS("here onError err[%d]", int(code));
    stopTimeOut();
    if (m_pReply && m_pListener)
        m_pListener->onNetWorkError(int(m_pReply->error()), m_pReply->errorString(), m_requestName);
}

void CNetWork::onReadyRead()
{
    if (!isCurrentReply())
        return;
    stopTimeOut();
    if (m_pReply && m_pListener) {
        m_pListener->onNetWorkHeaderCallBack(m_pReply->rawHeaderPairs(), m_requestName);
        // The header callback may have aborted the reply.
        if (m_pReply && m_pListener)
            m_pListener->onNetWorkDataCallBack(m_pReply->readAll(), m_requestName);
    }
    // Silence fails a transfer, not its length: each chunk gives the reply its whole span again.
    if (m_pReply)
        startTimeOut(m_pReply);
}

void CNetWork::onFinished()
{
    if (!isCurrentReply())
        return;
    stopTimeOut();
    if (m_pListener && m_pReply && m_pReply->error() == QNetworkReply::NoError) {
        m_pReply->disconnect(this);
        m_pReply->deleteLater();
        m_pReply = nullptr;
        m_pListener->onNetWorkFinishCallBack(m_requestName);
    }
}

} // namespace Common
