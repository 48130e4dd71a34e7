#include "CommonModule/ZylTokenRefresh.h"

#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "vbl/DPrintLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

ZylTokenRefresh::ZylTokenRefresh(const NetworkTiming &timing, std::function<bool()> loggedIn,
    std::function<QString()> platformToken, QObject *parent)
    : QObject(parent)
    , m_timing(timing)
    , m_loggedIn(std::move(loggedIn))
    , m_platformToken(std::move(platformToken))
{
}

ZylTokenRefresh::~ZylTokenRefresh()
{
    delete m_pNetworkTokenManager;
    m_pNetworkTokenManager = nullptr;
    m_pZylTokenReply = nullptr; // went with its manager
    if (m_pZylTokenTimer)
        m_pZylTokenTimer->stop();
}

qint64 ZylTokenRefresh::FallbackMs() const { return qint64(m_timing.tokenFallbackSeconds) * m_timing.tokenMsPerSecond; }

void ZylTokenRefresh::GetZylToken()
{
    if (!m_loggedIn())
        return;

    const QString url
        = LocalConfig::Instance()->GetPlatformUrl() + QStringLiteral("/gateway/device/ombrik/getTokenAndExpire");
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    HttpsRequestFactory::SetPlatformHeaders(request, m_platformToken());
    // The platform token is for the platform alone: a redirect to another origin is not
    // followed, so the header never travels there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    if (!m_pNetworkTokenManager) {
        m_pNetworkTokenManager = new QNetworkAccessManager(this);
        m_pNetworkTokenManager->setObjectName(QStringLiteral("ZylTokenNetworkManager"));
        connect(m_pNetworkTokenManager, &QNetworkAccessManager::finished, this, &ZylTokenRefresh::OnGetZylTokenResult);
    }
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetworkTokenManager))
        VBL_PROGRESS("m_pNetworkTokenManager::NotAccessible");

    // One request at a time: one still hanging is given up for the new one.
    if (QNetworkReply *previous = std::exchange(m_pZylTokenReply, nullptr))
        previous->abort();
    m_pZylTokenReply = m_pNetworkTokenManager->get(request);
    // A request that never ends must not end the refresh: the fallback wait runs meanwhile and
    // asks again when it runs out; a reply sets the wait anew.
    ArmZylTokenTimer(FallbackMs());
}

void ZylTokenRefresh::OnGetZylTokenResult(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    // Only the request under way counts: one given up for a newer request or dropped at logout
    // says nothing about the current session.
    if (reply != m_pZylTokenReply)
        return;
    m_pZylTokenReply = nullptr;
    if (!m_loggedIn()) {
        StopZylTokenRefresh();
        return;
    }
    // A failed reply is read like any other: its body, if any, decides.
    ArmZylTokenTimer(TakeZylTokenReply(reply->readAll()));
}

qint64 ZylTokenRefresh::TakeZylTokenReply(const QByteArray &body)
{
    const qint64 fallbackMs = FallbackMs();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        VBL_FAILURE("Json error[%s]", parseError.errorString().toUtf8().constData());
        return fallbackMs;
    }
    if (!document.isObject()) {
        VBL_FAILURE("Json format error[%s]", QString::fromUtf8(body).toUtf8().constData());
        return fallbackMs;
    }
    const QJsonObject data = document.object().value(QLatin1String("data")).toObject();
    if (data.isEmpty())
        return fallbackMs;

    // A reply without a token has nothing to replace the one the modules hold, and its lifetime
    // belongs to no token the client has.
    const QJsonValue tokenValue = data.value(QLatin1String("token"));
    const QString token = tokenValue.isString() ? tokenValue.toString() : QString();
    if (token.isEmpty()) {
        VBL_WARNING("token reply without a token; the current one stays");
        return fallbackMs;
    }
    LoginSession::Instance()->SetZylToken(token);
    emit sgnZylTokenChanged(token);

    // No lifetime, zero or a negative one would ask again at once and keep asking: the fallback
    // wait stands in for it.
    const double seconds = std::floor(data.value(QLatin1String("expire")).toDouble(0));
    if (!(seconds >= 1))
        return fallbackMs;
    const double intervalMs = seconds * m_timing.tokenMsPerSecond;
    return intervalMs >= double(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                    : qint64(intervalMs);
}

void ZylTokenRefresh::ArmZylTokenTimer(qint64 intervalMs)
{
    if (!m_pZylTokenTimer) {
        m_pZylTokenTimer = new QTimer(this);
        m_pZylTokenTimer->setObjectName(QStringLiteral("ZylTokenTimer"));
        connect(m_pZylTokenTimer, &QTimer::timeout, this, &ZylTokenRefresh::OnZylTokenTimeOut);
    }
    if (m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    // A timer refuses a span beyond its 32-bit millisecond count; a lifetime that long is
    // refreshed at the longest span a timer takes, well before it ends.
    const qint64 clamped = qBound<qint64>(1, intervalMs, std::numeric_limits<int>::max());
    m_pZylTokenTimer->start(int(clamped));
}

void ZylTokenRefresh::OnZylTokenTimeOut()
{
    if (m_pZylTokenTimer && m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    if (!m_loggedIn()) {
        StopZylTokenRefresh();
        return;
    }
    GetZylToken();
}

void ZylTokenRefresh::StopZylTokenRefresh()
{
    if (m_pZylTokenTimer && m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    if (QNetworkReply *pending = std::exchange(m_pZylTokenReply, nullptr))
        pending->abort();
}
