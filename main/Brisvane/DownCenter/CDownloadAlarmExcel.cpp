/*
 * Exports one report, driven by a table that gives each kind its name, gateway path and time
 * format. Start sends a GET to the supplied address for kind 2, and otherwise a POST to the
 * platform address plus the table's path; a kind without a path fails before anything is sent.
 * TargetFile then builds the workbook's path from the same table.
 */
#include "DownCenter/CDownloadAlarmExcel.h"

#include "CommonModule/LocalConfig.h"
#include "vbl/DPrintLog.h"

#include <QDir>

namespace {

struct Report
{
    int kind;
    const char *name; // UTF-8, translated into the user's language for the file name
    const char *path; // null: the address comes with the request
    // Without colons, which Windows file names do not allow: 14:05:09 becomes 14_05_09 for kind 0
    // and 14-05-09 for kind 3.
    const char *timeFormat;
};

// The report names go into the file names in the user's language, like every other text.
const Report kReports[] = {
    { 0, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "报警消息"), "/gateway/messagecenter/message/export",
        "yyyy-MM-dd_hh_mm_ss" },
    { 2, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "考评问卷"), nullptr, "yyyy-MM-dd_hh_mm_ss" },
    { 3, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "抓拍失败详情表"),
        "/gateway/patrolshop/capturetaskDetail/exportFailPicture", "yyyy-MM-dd_hh-mm-ss" },
    { 4, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "区域客流详情表"),
        "/gateway/passengerflow/regionalflow/exportRegionalFlowChart", "yyyy-MM-dd_hh-mm-ss" },
    { 5, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "数据查询详情表"), "/gateway/passengerflow/dataquery/export",
        "yyyy-MM-dd_hh-mm-ss" },
    { 6, QT_TRANSLATE_NOOP("CDownloadAlarmExcel", "工位绑定"), "/gateway/car/bindStation/export",
        "yyyy-MM-dd_hh-mm-ss" },
};

// Searches by the kind field because the numbers have a gap and cannot serve as indexes: kind 1
// has no row and gives null.
const Report *ReportOf(int kind)
{
    for (const Report &report : kReports) {
        if (report.kind == kind)
            return &report;
    }
    return nullptr;
}

} // namespace

CDownloadAlarmExcel::CDownloadAlarmExcel(const Request &request, const TransferLimits &limits)
    : FileTransferWorker(limits)
    , m_request(request)
{
    SetBodyShape(BodyShape::Base64Json);
}

QString CDownloadAlarmExcel::GatewayPath(int kind)
{
    const Report *report = ReportOf(kind);
    return report && report->path ? QString::fromLatin1(report->path) : QString();
}

QString CDownloadAlarmExcel::FileName(int kind, const QDateTime &time)
{
    const Report *report = ReportOf(kind);
    if (!report)
        return QString();
    // The table only marks the names for translation; the lookup happens here, at each call, in
    // this class's context.
    return tr(report->name) + QLatin1Char('_') + time.toString(QLatin1String(report->timeFormat))
        + QStringLiteral(".xlsx");
}

void CDownloadAlarmExcel::Start()
{
    // Handled before the path check, because this kind's row has a null path and would end as an
    // error there.
    if (m_request.kind == 2) {
        VBL_PROGRESS(
            "m_strUrl=%s,m_strFileName=%s,m_strFilesuffixName=%s.", m_request.url.toUtf8().constData(), "", "");
        Send(PlatformRequest(m_request.url, m_request.token, QString()), nullptr);
        return;
    }
    const QString path = GatewayPath(m_request.kind);
    if (path.isEmpty()) {
        emit sgnFailed(QStringLiteral("error"));
        return;
    }
    Send(PlatformRequest(LocalConfig::Instance()->GetPlatformUrl() + path, m_request.token, m_request.timeOffset),
        &m_request.body);
}

QString CDownloadAlarmExcel::TargetFile(const ReplyHead &reply)
{
    Q_UNUSED(reply);
    // The name carries the time of this call, not the time at which Start sent the request.
    const QString name = FileName(m_request.kind, QDateTime::currentDateTime());
    // An unknown kind returns an empty path instead of the bare folder with a slash.
    return name.isEmpty() ? QString() : QDir::fromNativeSeparators(m_request.folder) + QLatin1Char('/') + name;
}
