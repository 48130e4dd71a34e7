#include "CommonModule/ClientVersionCheck.h"

#include "CommonModule/ClientInfo.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/QReplyTimeout.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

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

ClientVersionCheck::ClientVersionCheck(
    const NetworkTiming &timing, std::function<QThread *()> setupThread, QObject *parent)
    : QObject(parent)
    , m_timing(timing)
    , m_setupThread(std::move(setupThread))
{
}

ClientVersionCheck::~ClientVersionCheck()
{
    delete m_pNewVerNetworkAccessManager;
    delete m_pVerNetworkAccessManager;
    m_pVerReply = nullptr; // went with its manager
}

void ClientVersionCheck::DropNewEditionQuery()
{
    delete m_pNewVerNetworkAccessManager;
    m_pNewVerNetworkAccessManager = nullptr;
}

int ClientVersionCheck::CompareVersions(const QString &first, const QString &second)
{
    // Joining the two parts into one number, as the branding's own notation suggests, ranks
    // 100.05 above 100.12 and lets 100.100 collide with 1001.00; the parts are compared apart.
    const std::pair<quint64, quint64> a = BuildOf(first);
    const std::pair<quint64, quint64> b = BuildOf(second);
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

QString ClientVersionCheck::UpdaterProgramPath()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("Update.exe");
#else
    const QString program = QStringLiteral("update");
#endif
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
}

void ClientVersionCheck::queryClient(const QString &url)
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
    auto *timeout = new QReplyTimeout(m_pVerReply, m_timing.versionTimeoutMs);
    connect(timeout, &QReplyTimeout::timeout, this, &ClientVersionCheck::OnVerReplyTimeout);
    connect(m_pVerReply, &QNetworkReply::finished, this, &ClientVersionCheck::OnFinshedReplylVer);
    connect(m_pVerReply, &QNetworkReply::errorOccurred, this, &ClientVersionCheck::OnVerHttpError);
}

void ClientVersionCheck::OnVerReplyTimeout()
{
    if (m_bVersionTimeoutShown)
        return;
    m_bVersionTimeoutShown = true;
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(
        tr("Get client version network timeout!"));
}

void ClientVersionCheck::OnVerHttpError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (m_pVerReply)
        VBL_PROGRESS("Get VerHttpError,error_type: %s", Utf8(m_pVerReply->errorString()).constData());
}

void ClientVersionCheck::OnFinshedReplylVer()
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

void ClientVersionCheck::HandleVersionReply(const QByteArray &body)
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
    QThread *thread = m_setupThread ? m_setupThread() : nullptr;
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

void ClientVersionCheck::StartUpdater(const QStringList &arguments)
{
    VBL_PROGRESS("open update application!");
    // The arguments go to the program as they are, without a shell in between.
    QProcess::startDetached(UpdaterProgramPath(), arguments);
}

// The second version query: nothing in the client starts it.
void ClientVersionCheck::OnFinshedReplylNewVer() { }

void ClientVersionCheck::OnNewVerHttpError(QNetworkReply::NetworkError error) { Q_UNUSED(error); }
