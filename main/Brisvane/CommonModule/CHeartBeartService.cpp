/*
 * Reports login, running time and logout to a server and delivers the records held by
 * CReportMsgManager. Start stores the account data and creates the network manager, without which
 * PostRequest refuses to send. A login report (type 0) then starts the timer, whose ticks send
 * heartbeats (type 1) until a logout (type 2) stops it; type 3 sends held records without a usage
 * line. Reports under way sit in m_pending until OnReplyFinished either drops the delivered
 * records or puts the report's time back into m_unreportedCost for the next one.
 */
#include "CommonModule/CHeartBeartService.h"

#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/MachineIdentity.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

CHeartBeartService::CHeartBeartService(QObject *parent)
    : CHeartBeartService(*LocalConfig::Instance(), parent)
{
}

CHeartBeartService::CHeartBeartService(const LocalConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    // The signal may arrive before Start; PostRequest then only logs a warning, as there is no
    // network manager yet.
    connect(CReportMsgManager::Instance(), &CReportMsgManager::sgnMsglistExlimit, this,
        &CHeartBeartService::OnMsglistExlimit);
}

CHeartBeartService::~CHeartBeartService()
{
    StopTimer();
    // The timer and the network manager are children of this object. Deleting them here takes them
    // out of the child list, so QObject's destructor does not delete them again.
    delete m_pTimer;
    // Replies still on their way go with the access manager; none may call back into a
    // half-destroyed service.
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it)
        it.key()->disconnect(this);
    delete m_pNetworkHeartBeartManager;
}

// Sends nothing and does not start the timer; that happens with PostRequest(0). A second call
// keeps the timer and the network manager, and the new account data goes into the next report.
void CHeartBeartService::Start(int companyId, const QString &uid, const QString &platformToken)
{
    m_companyId = companyId;
    m_uid = uid;
    m_platformToken = platformToken;
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &CHeartBeartService::OnHeartBeartTimeOut);
    }
    if (!m_pNetworkHeartBeartManager)
        m_pNetworkHeartBeartManager = new QNetworkAccessManager(this);
}

void CHeartBeartService::PostRequest(int type)
{
    // Both checks must stay ahead of BuildUsageLine, which resets the time counters: a refused
    // call has to leave the counted time untouched.
    if (type < 0 || type > 3) {
        VBL_WARNING("unknown report type[%d]", type);
        return;
    }
    if (!m_pNetworkHeartBeartManager) {
        VBL_WARNING("report type[%d] before the service was started", type);
        return;
    }
    m_currentType = type;

    QNetworkRequest request = HttpsRequestFactory::Make(m_config.GetHeartBeatUrl());
    HttpsRequestFactory::SetPlatformHeaders(request, m_platformToken);

    PendingReport report;
    report.type = type;
    // Read before BuildUsageLine raises the number, so a login report carries the former one. That
    // makes no difference, as its cost is 0.
    report.loginGeneration = m_loginGeneration;
    QString body;
    if (type == 3) {
        report.lastSerial = CReportMsgManager::Instance()->PrepareReportMsg(body);
    } else {
        report.lastSerial = BuildUsageLine(type, body);
        report.cost = m_buildCost;
        // The login line carries no records, yet an accepted login settles those held from
        // before it; records appended while it is on its way stay.
        if (type == 0)
            report.lastSerial = CReportMsgManager::Instance()->LastSerial();
    }

    // The body has to be complete by now, since a later change would make the posted text differ
    // from the signed one.
    HttpsRequestFactory::SignBody(request, body);
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetworkHeartBeartManager))
        VBL_PROGRESS("m_pNetworkHeartBeartManager::NotAccessible");

    m_pHeartBeartNetworkReply = m_pNetworkHeartBeartManager->post(request, body.toUtf8());
    if (!m_pHeartBeartNetworkReply) {
        VBL_PROGRESS("Get m_pHeartBeartNetworkReply empty");
        // BuildUsageLine has already moved the unreported time into this report. Without a reply
        // OnReplyFinished will not run for it, so the time is put back here.
        if (report.type != 3 && report.loginGeneration == m_loginGeneration)
            m_unreportedCost += report.cost;
        return;
    }
    VBL_PROGRESS("report heartBeat strMsg[%s]", CReportMsgManager::ForLog(body).toUtf8().constData());
    // OnReplyFinished looks the reply up in this map and ignores one that has no entry; the
    // destructor uses the keys to disconnect.
    m_pending.insert(m_pHeartBeartNetworkReply, report);
    connect(m_pHeartBeartNetworkReply, &QNetworkReply::finished, this, &CHeartBeartService::OnReplyFinished);
    connect(m_pHeartBeartNetworkReply, &QNetworkReply::sslErrors, this, &CHeartBeartService::OnSSLError);
}

// Writes the usage line for types 0 to 2 and returns the serial that PostRequest keeps for
// RemoveReported, or 0 for a login. The cost is left in m_buildCost, which the next call
// overwrites, so the caller must copy it at once.
quint64 CHeartBeartService::BuildUsageLine(int type, QString &body)
{
    if (type < 0 || type > 2) {
        body.clear();
        return 0;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString op;
    QString cost;
    if (type == 0) {
        m_unreportedCost = 0;
        m_lastElapsed = 0;
        m_buildCost = 0;
        // Marks reports still under way as belonging to an earlier login; if they fail, their time
        // is not added to the new session.
        ++m_loginGeneration;
        op = QStringLiteral("login");
        cost = QStringLiteral("0");
        RestartTimer();
    } else {
        // Milliseconds since the previous line was built, whether or not that one arrived. If a
        // heartbeat with 60000 fails and the next is built 60000 later, the latter carries 60000 +
        // 60000 = 120000.
        m_lastElapsed = now - m_lastReportTime;
        m_buildCost = m_lastElapsed + m_unreportedCost;
        // The report now carries the earlier unreported time; should it fail, it comes back
        // (OnReplyFinished), so overlapping reports never count the same time twice.
        m_unreportedCost = 0;
        // The service reads the cost as a 32-bit number.
        cost = QString::number(qint32(quint32(quint64(m_buildCost) & 0xffffffffu)));
        op = type == 1 ? QStringLiteral("heartbeat") : QStringLiteral("logout");
        if (type == 2)
            StopTimer();
    }

    QString line = QStringLiteral("op=") + op + QStringLiteral("||clientType=pc||startTime=") + QString::number(now)
        + QStringLiteral("||cost=") + cost + QStringLiteral("||uid=") + m_uid + QStringLiteral("||companyId=")
        + QString::number(m_companyId);
    if (type == 0) {
        QString mac;
        MachineIdentity::GetMacAddress(mac, true);
        line += QStringLiteral("||uniqueCode=") + mac + QStringLiteral("||softwareVersion=")
            + ClientInfo::Instance()->GetVersion() + QStringLiteral("||terminalMode=")
            + MachineIdentity::GetOsVersionName() + QStringLiteral("||systemBit=")
            + (MachineIdentity::IsOs64Bit() ? QStringLiteral("64") : QStringLiteral("32"));
        const QString versionUrl = m_config.GetVersionUrl();
        // The text after the first '@' becomes the custom code: "x@abc" gives "abc". Without an
        // '@' the field is left out.
        const int at = versionUrl.indexOf(QLatin1Char('@'));
        if (at >= 0)
            line += QStringLiteral("||customCode=") + versionUrl.mid(at + 1);
    }
    // Must follow the elapsed-time calculation above, which would otherwise come out as 0.
    m_lastReportTime = now;

    const QJsonObject usageItem { { QStringLiteral("content"), line } };
    // The login body holds just this one item, in the form {"data":[{"content":"op=login||..."}]}.
    if (type == 0) {
        body = QString::fromUtf8(QJsonDocument(QJsonObject { { QStringLiteral("data"), QJsonArray { usageItem } } })
                                     .toJson(QJsonDocument::Compact));
        return 0;
    }
    return CReportMsgManager::Instance()->prepareReportMsgWithHeartBeat(body, usageItem);
}

void CHeartBeartService::RestartTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &CHeartBeartService::OnHeartBeartTimeOut);
    }
    // Stopping first gives the new login a full interval before its first heartbeat, whatever
    // remained of the old one.
    if (m_pTimer->isActive())
        m_pTimer->stop();
    m_pTimer->start(m_interval);
}

void CHeartBeartService::StopTimer()
{
    if (m_pTimer && m_pTimer->isActive())
        m_pTimer->stop();
}

void CHeartBeartService::OnHeartBeartTimeOut() { PostRequest(1); }

// A signal dropped here is made up for in OnReplyFinished, which checks the record count once no
// report is pending.
void CHeartBeartService::OnMsglistExlimit()
{
    // One report at a time while the records pile up: each report carries everything held,
    // so another one now would only send the same records again.
    if (!m_pending.isEmpty())
        return;
    PostRequest(3);
}

void CHeartBeartService::OnReplyFinished()
{
    VBL_PROGRESS("GetBefoere OnReplyFinished");
    // Several reports can be under way together, so the reply is identified by sender(); the
    // method therefore works only as a slot called by a reply's signal.
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || !m_pending.contains(reply)) {
        VBL_PROGRESS("Get m_pHeartBeartNetworkReply == NULL return");
        return;
    }
    // Taken out first, so that the isEmpty test below sees only the other reports; with its own
    // entry still there the follow-up would not be sent.
    const PendingReport report = m_pending.take(reply);
    // The member names the latest reply only. When an older one finishes, the pointer to the newer
    // one must stay.
    if (reply == m_pHeartBeartNetworkReply)
        m_pHeartBeartNetworkReply = nullptr;
    reply->disconnect(this);
    // The reply is still emitting its signal here, so it may be deleted only after control is back
    // in the event loop.
    reply->deleteLater();

    CReportMsgManager *records = CReportMsgManager::Instance();
    if (reply->error() == QNetworkReply::NoError) {
        if (report.lastSerial > 0)
            records->RemoveReported(report.lastSerial);
        // Records that arrived while this report was on its way may have passed the limit
        // without a report of their own.
        if (m_pending.isEmpty() && records->Count() >= CReportMsgManager::kReportLimit)
            PostRequest(3);
        return;
    }
    VBL_WARNING("report type[%d] failed [%d]", report.type, int(reply->error()));
    // Type 3 carries no time, and a report from before the latest login must not add to the new
    // session. Its records were not removed, so they stay held for a later report.
    if (report.type != 3 && report.loginGeneration == m_loginGeneration)
        m_unreportedCost += report.cost;
}

void CHeartBeartService::OnSSLError(const QList<QSslError> &errors)
{
    // The errors are not ignored: the reply fails next and OnReplyFinished counts its time.
    VBL_PROGRESS("Get OnSSLError,error_type: %d", int(errors.size()));
    for (const QSslError &error : errors)
        VBL_PROGRESS("Get OnSSLError,error_type: %s", error.errorString().toUtf8().constData());
}
