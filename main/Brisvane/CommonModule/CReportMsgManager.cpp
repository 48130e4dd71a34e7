/*
 * Holds stream records in memory under growing serials and builds upload bodies from the failed
 * ones. Building removes nothing: it returns the last held serial, which is to be given to
 * RemoveReported once the upload has succeeded. Records appended in between have higher serials
 * and so survive for the next report.
 */
#include "CommonModule/CReportMsgManager.h"

#include "CommonModule/ErrorCodeTable.h"
#include "vbl/DPrintLog.h"

#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

CReportMsgManager *CReportMsgManager::Instance()
{
    static std::atomic<CReportMsgManager *> instance { nullptr };
    static QMutex creation;
    CReportMsgManager *manager = instance.load(std::memory_order_acquire);
    if (!manager) {
        QMutexLocker lock(&creation);
        manager = instance.load(std::memory_order_relaxed);
        if (!manager) {
            // Never freed: the video views may still append while the application winds down.
            manager = new CReportMsgManager;
            // Published only after construction; the acquire load above pairs with this store, so
            // callers that skip the lock get a complete object.
            instance.store(manager, std::memory_order_release);
        }
    }
    return manager;
}

void CReportMsgManager::AppendMsg(const ReportMsg &msg)
{
    m_records.append({ m_nextSerial++, msg });
    // Nothing is dropped at the limit, so the signal comes again with each further append until
    // records are removed.
    if (m_records.size() >= kReportLimit)
        emit sgnMsglistExlimit();
}

void CReportMsgManager::ClearMsgs() { m_records.clear(); }

void CReportMsgManager::RemoveReported(quint64 lastSerial)
{
    // Serials grow in append order, so what a report carried is always a leading run.
    const auto firstKept = std::find_if(
        m_records.begin(), m_records.end(), [lastSerial](const HeldMsg &held) { return held.serial > lastSerial; });
    // With serials 4 to 7 held and lastSerial 6, only 7 stays. If the leading records were already
    // removed by another report, the first one held is kept and nothing is erased.
    m_records.erase(m_records.begin(), firstKept);
}

quint64 CReportMsgManager::LastSerial() const { return m_records.isEmpty() ? 0 : m_records.last().serial; }

void CReportMsgManager::SetUid(const QString &uid) { m_uid = uid; }

void CReportMsgManager::SetCompanyId(const QString &companyId) { m_companyId = companyId; }

QList<ReportMsg> CReportMsgManager::Messages() const
{
    QList<ReportMsg> messages;
    for (const HeldMsg &held : m_records)
        messages << held.msg;
    return messages;
}

QString CReportMsgManager::FailureLine(const ReportMsg &msg) const
{
    // The uid and company id are those set when the line is built, not when the record was
    // appended; the error text is likewise looked up now from the stored code.
    QString line = QStringLiteral("op=") + msg.op + QStringLiteral("||success=false||clientType=pc||startTime=")
        + QString::number(msg.startTime) + QStringLiteral("||deviceId=") + msg.deviceId + QStringLiteral("||channelId=")
        + QString::number(msg.channelId) + QStringLiteral("||accessSource=") + QString::number(msg.accessSource)
        + QStringLiteral("||streamUrl=") + msg.streamUrl + QStringLiteral("||uid=") + m_uid
        + QStringLiteral("||companyId=") + m_companyId + QStringLiteral("||errorCode=") + msg.errorCode
        + QStringLiteral("||errorMsg=") + ErrorCodeTable::Instance()->GetMessage(msg.errorCode);
    if (msg.op == QLatin1String("recordPlay"))
        line += QStringLiteral("||recordBeginTime=") + QString::number(msg.recordBeginTime);
    return line;
}

quint64 CReportMsgManager::AppendFailureItems(QJsonArray &items, bool logLines) const
{
    for (const HeldMsg &held : m_records) {
        // Successful records produce no item but stay in the list until a report covers them.
        if (held.msg.success)
            continue;
        const QString line = FailureLine(held.msg);
        // The log gets the masked line, while the item below carries the line unchanged.
        if (logLines)
            VBL_PROGRESS("here get Content[%s]", ForLog(line).toUtf8().constData());
        items.append(QJsonObject { { QStringLiteral("content"), line } });
    }
    // Counts successful records too, so they are dropped along with the reported failures: a
    // failure with serial 1 and a success with serial 2 give one item and the result 2.
    return LastSerial();
}

quint64 CReportMsgManager::prepareReportMsgWithHeartBeat(QString &body, const QJsonObject &usageItem)
{
    QJsonArray items;
    // The usage item comes first and is present even when there are no failures to add.
    items.append(usageItem);
    const quint64 lastSerial = AppendFailureItems(items, true);
    body = QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("data"), items } }).toJson(QJsonDocument::Compact));
    return lastSerial;
}

quint64 CReportMsgManager::PrepareReportMsg(QString &body)
{
    QJsonArray items;
    // Without failures the body is still valid JSON, {"data":[]}.
    const quint64 lastSerial = AppendFailureItems(items, false);
    body = QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("data"), items } }).toJson(QJsonDocument::Compact));
    return lastSerial;
}

QString CReportMsgManager::ForLog(const QString &text)
{
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/@\\s|\"?#]+@"));
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1******@"));
    return masked;
}
