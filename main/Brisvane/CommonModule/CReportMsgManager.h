#pragma once

#include "CommonModule/ReportMsg.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// Collects the failed-stream records of the video views until a usage report carries them to
// the platform. GUI thread only; the process-wide object is created on first use and never
// freed.
//
// Every record gets a serial number when it is appended. Building a report body returns the
// serial of the last record it carried; once that report has been accepted, RemoveReported
// with that serial drops exactly what it carried, so records appended while it was on its way
// stay for the next report.
class CReportMsgManager : public QObject
{
    Q_OBJECT

public:
    static CReportMsgManager *Instance();

    // Appends a copy; from the 1000th held record on every append emits sgnMsglistExlimit.
    void AppendMsg(const ReportMsg &msg);
    // Drops every held record.
    void ClearMsgs();
    // Drops the records up to and including that serial (the value a Prepare call or
    // LastSerial returned).
    void RemoveReported(quint64 lastSerial);
    // The serial of the last record held (0 when none is held).
    quint64 LastSerial() const;

    // The values written into every failed-stream line.
    void SetUid(const QString &uid);
    void SetCompanyId(const QString &companyId);

    // {"data": [usage item, one {"content": line} per held failure]} as compact JSON. Returns
    // the serial of the last record carried (0 when none is held).
    quint64 prepareReportMsgWithHeartBeat(QString &body, const QJsonObject &usageItem);
    // {"data": [one {"content": line} per held failure]} as compact JSON; returns as above.
    quint64 PrepareReportMsg(QString &body);

    int Count() const { return m_records.size(); }
    QList<ReportMsg> Messages() const;

    static const int kReportLimit = 1000;

    // A report text as it may be logged: stream addresses keep their host and path, but the
    // user name and password some devices carry in them ("rtsp://user:pass@host") are masked.
    static QString ForLog(const QString &text);

signals:
    void sgnMsglistExlimit();

private:
    CReportMsgManager() = default;
    CReportMsgManager(const CReportMsgManager &) = delete;
    CReportMsgManager &operator=(const CReportMsgManager &) = delete;

    struct HeldMsg
    {
        quint64 serial;
        ReportMsg msg;
    };

    QString FailureLine(const ReportMsg &msg) const;
    // Appends one item per held failure; returns the last serial held.
    quint64 AppendFailureItems(QJsonArray &items, bool logLines) const;

    QString m_uid;
    QString m_companyId;
    QList<HeldMsg> m_records;
    quint64 m_nextSerial = 1;
};
