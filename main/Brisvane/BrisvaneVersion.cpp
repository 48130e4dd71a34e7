#include "Brisvane.h"

#include "CommonModule/ClientInfo.h"
#include "CommonModule/FluxarThread.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/QReplyTimeout.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/RealVideoManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

// The version check that starts the updater and the refresh of the consumer-cloud token.

namespace {

QByteArray Utf8(const QString &text) { return text.toUtf8(); }

// The build of a version text: its third and fourth parts as whole numbers, build 0.0 when the
// text has not five parts or those parts are no plain decimal numbers.
std::pair<quint64, quint64> BuildOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 5)
        return { 0, 0 };
    const auto number = [](const QString &text, quint64 *value) {
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        bool ok = false;
        *value = text.toULongLong(&ok, 10);
        return ok;
    };
    quint64 build = 0;
    quint64 revision = 0;
    if (!number(parts.at(2), &build) || !number(parts.at(3), &revision))
        return { 0, 0 };
    return { build, revision };
}

QString TextMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

int Brisvane::CompareVersions(const QString &first, const QString &second)
{
    // Joining the two parts into one number, as the branding's own notation suggests, ranks
    // 100.05 above 100.12 and lets 100.100 collide with 1001.00; the parts are compared apart.
    const std::pair<quint64, quint64> a = BuildOf(first);
    const std::pair<quint64, quint64> b = BuildOf(second);
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

QString Brisvane::UpdaterProgramPath()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("Update.exe");
#else
    const QString program = QStringLiteral("update");
#endif
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
}

// ---- version check ----

void Brisvane::queryClient(const QString &url)
{
    const QString target = url.isEmpty() ? LocalConfig::Instance()->GetVersionUrl() : url;
    const QNetworkRequest request = HttpsRequestFactory::Make(target);

    if (!m_pVerNetworkAccessManager) {
        m_pVerNetworkAccessManager = new QNetworkAccessManager(this);
        m_pVerNetworkAccessManager->setObjectName(QStringLiteral("VersionNetworkManager"));
    }
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pVerNetworkAccessManager))
        VBL_PROGRESS("m_pVerNetworkAccessManager::NotAccessible");

    m_pVerReply = m_pVerNetworkAccessManager->get(request);
    if (!m_pVerReply)
        return;
    auto *timeout = new QReplyTimeout(m_pVerReply, m_collaborators.timing.versionTimeoutMs);
    connect(timeout, &QReplyTimeout::timeout, this, &Brisvane::OnVerReplyTimeout);
    connect(m_pVerReply, &QNetworkReply::finished, this, &Brisvane::OnFinshedReplylVer);
    connect(m_pVerReply, &QNetworkReply::errorOccurred, this, &Brisvane::OnVerHttpError);
}

void Brisvane::OnVerReplyTimeout()
{
    if (m_bVersionTimeoutShown)
        return;
    m_bVersionTimeoutShown = true;
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(
        tr("Get client version network timeout!"));
}

void Brisvane::OnVerHttpError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (m_pVerReply)
        VBL_PROGRESS("Get VerHttpError,error_type: %s", Utf8(m_pVerReply->errorString()).constData());
}

void Brisvane::OnFinshedReplylVer()
{
    QNetworkReply *reply = m_pVerReply;
    if (!reply)
        return;
    m_pVerReply = nullptr;
    reply->deleteLater();

    if (reply->error() != QNetworkReply::NoError) {
        if (!m_bVersionTimeoutShown)
            VBL_PROGRESS("vsersion HttpError,error_type: %s", Utf8(reply->errorString()).constData());
        // The time-out aborts the reply before it reports; the notice that follows tells the
        // user, so the cancellation must not use up the one-shot mark first.
        if (reply->error() != QNetworkReply::OperationCanceledError)
            m_bVersionTimeoutShown = true;
        return;
    }
    HandleVersionReply(reply->readAll());
}

void Brisvane::HandleVersionReply(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        VBL_FAILURE("version info Json error[%s]", Utf8(parseError.errorString()).constData());
        return;
    }
    if (!document.isObject()) {
        VBL_FAILURE("version info Json format error[%s]", Utf8(QString::fromUtf8(body)).constData());
        return;
    }
    const QJsonObject root = document.object();
    if (!root.contains(QLatin1String("code")) || !root.contains(QLatin1String("data"))) {
        VBL_FAILURE("version info Json context error[%s]", Utf8(QString::fromUtf8(body)).constData());
        return;
    }
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    const QString version = TextMember(data, "version");
    const QString fileSize = TextMember(data, "filesize");
    const QString packageUrl = TextMember(data, "url");
    const QString leastVersion = TextMember(data, "leastVersion");
    const QString description = TextMember(data, "desc");

    // Only the service's own client line is followed.
    if (!version.contains(QLatin1String("V1.000.")))
        return;

    const QString local = ClientInfo::Instance()->GetVersion();
    if (CompareVersions(version, local) <= 0) {
        VBL_PROGRESS("local version update to Host,don't need to update ");
        return;
    }
    VBL_PROGRESS("start to open update appliaction");
    QString major = QStringLiteral("false");
    if (CompareVersions(leastVersion, local) > 0) {
        major = QStringLiteral("true");
        VBL_PROGRESS("least version update to local, need to update");
    }

    const QStringList arguments { packageUrl, fileSize, major, local, description,
        QString::number(QCoreApplication::applicationPid()), QString() };

    // The updater may end the client at once; the media library's set-up must have returned by
    // then. It is awaited without holding up the window.
    FluxarThread *thread = m_pFluxarThread;
    if (thread && thread->isRunning()) {
        auto started = std::make_shared<bool>(false);
        const auto start = [this, arguments, started] {
            if (*started)
                return;
            *started = true;
            StartUpdater(arguments);
        };
        connect(thread, &QThread::finished, this, start, Qt::QueuedConnection);
        // A thread that ended between the two looks has reported its end before the connection.
        if (!thread->isRunning())
            QTimer::singleShot(0, this, start);
        return;
    }
    StartUpdater(arguments);
}

void Brisvane::StartUpdater(const QStringList &arguments)
{
    VBL_PROGRESS("open update application!");
    // The arguments go to the program as they are, without a shell in between.
    QProcess::startDetached(UpdaterProgramPath(), arguments);
}

// The second version query: nothing in the client starts it.
void Brisvane::OnFinshedReplylNewVer() { }

void Brisvane::OnNewVerHttpError(QNetworkReply::NetworkError error) { Q_UNUSED(error); }

// ---- consumer-cloud token refresh ----

void Brisvane::GetZylToken()
{
    if (!m_bLoggedIn)
        return;

    const QString url
        = LocalConfig::Instance()->GetPlatformUrl() + QStringLiteral("/gateway/device/ombrik/getTokenAndExpire");
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    HttpsRequestFactory::SetPlatformHeaders(request, m_strToken);
    // The platform token is for the platform alone: a redirect to another origin is not
    // followed, so the header never travels there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    if (!m_pNetworkTokenManager) {
        m_pNetworkTokenManager = new QNetworkAccessManager(this);
        m_pNetworkTokenManager->setObjectName(QStringLiteral("ZylTokenNetworkManager"));
        connect(m_pNetworkTokenManager, &QNetworkAccessManager::finished, this, &Brisvane::OnGetZylTokenResult);
    }
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetworkTokenManager))
        VBL_PROGRESS("m_pNetworkTokenManager::NotAccessible");

    // One request at a time: one still hanging is given up for the new one.
    if (QNetworkReply *previous = std::exchange(m_pZylTokenReply, nullptr))
        previous->abort();
    m_pZylTokenReply = m_pNetworkTokenManager->get(request);
    // A request that never ends must not end the refresh: the fallback wait runs meanwhile and
    // asks again when it runs out; a reply sets the wait anew.
    ArmZylTokenTimer(qint64(m_collaborators.timing.tokenFallbackSeconds) * m_collaborators.timing.tokenMsPerSecond);
}

void Brisvane::OnGetZylTokenResult(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    // Only the request under way counts: one given up for a newer request or dropped at logout
    // says nothing about the current session.
    if (reply != m_pZylTokenReply)
        return;
    m_pZylTokenReply = nullptr;
    if (!m_bLoggedIn) {
        StopZylTokenRefresh();
        return;
    }
    // A failed reply is read like any other: its body, if any, decides.
    ArmZylTokenTimer(TakeZylTokenReply(reply->readAll()));
}

qint64 Brisvane::TakeZylTokenReply(const QByteArray &body)
{
    const qint64 fallbackMs
        = qint64(m_collaborators.timing.tokenFallbackSeconds) * m_collaborators.timing.tokenMsPerSecond;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        VBL_FAILURE("Json error[%s]", Utf8(parseError.errorString()).constData());
        return fallbackMs;
    }
    if (!document.isObject()) {
        VBL_FAILURE("Json format error[%s]", Utf8(QString::fromUtf8(body)).constData());
        return fallbackMs;
    }
    const QJsonObject data = document.object().value(QLatin1String("data")).toObject();
    if (data.isEmpty())
        return fallbackMs;

    // A reply without a token has nothing to replace the one the modules hold, and its lifetime
    // belongs to no token the client has.
    const QString token = TextMember(data, "token");
    if (token.isEmpty()) {
        VBL_WARNING("token reply without a token; the current one stays");
        return fallbackMs;
    }
    m_strZylToken = token;
    LoginSession::Instance()->SetZylToken(m_strZylToken);
    if (m_pRealVideoManager)
        m_pRealVideoManager->SetTitleStrings(m_strToken, m_strZylToken);
    if (m_pCarDetailDlg)
        m_pCarDetailDlg->SetUserToken(m_strToken, m_strZylToken);

    // No lifetime, zero or a negative one would ask again at once and keep asking: the fallback
    // wait stands in for it.
    const double seconds = std::floor(data.value(QLatin1String("expire")).toDouble(0));
    if (!(seconds >= 1))
        return fallbackMs;
    const double intervalMs = seconds * m_collaborators.timing.tokenMsPerSecond;
    return intervalMs >= double(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                    : qint64(intervalMs);
}

void Brisvane::ArmZylTokenTimer(qint64 intervalMs)
{
    if (!m_pZylTokenTimer) {
        m_pZylTokenTimer = new QTimer(this);
        m_pZylTokenTimer->setObjectName(QStringLiteral("ZylTokenTimer"));
        connect(m_pZylTokenTimer, &QTimer::timeout, this, &Brisvane::OnZylTokenTimeOut);
    }
    if (m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    // A timer refuses a span beyond its 32-bit millisecond count; a lifetime that long is
    // refreshed at the longest span a timer takes, well before it ends.
    const qint64 clamped = qBound<qint64>(1, intervalMs, std::numeric_limits<int>::max());
    m_pZylTokenTimer->start(int(clamped));
}

void Brisvane::OnZylTokenTimeOut()
{
    if (m_pZylTokenTimer && m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    if (!m_bLoggedIn) {
        StopZylTokenRefresh();
        return;
    }
    GetZylToken();
}

void Brisvane::StopZylTokenRefresh()
{
    if (m_pZylTokenTimer && m_pZylTokenTimer->isActive())
        m_pZylTokenTimer->stop();
    if (QNetworkReply *pending = std::exchange(m_pZylTokenReply, nullptr))
        pending->abort();
}
