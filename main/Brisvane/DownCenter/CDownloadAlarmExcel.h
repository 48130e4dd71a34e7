#pragma once

#include "CommonExportManager/FileTransferWorker.h"

#include <QDateTime>

// One report export as a workbook: a signed POST of the report's gateway path (or, for the shop
// questionnaires, a GET of the address given), whose JSON reply carries the workbook as Base64
// "data" with "success" true. The file is the folder + "/" + report name (translated) + "_" + time
// + ".xlsx".
// Runs on its CDownloadAlarmExcelThread.
class CDownloadAlarmExcel : public FileTransferWorker
{
    Q_OBJECT

public:
    struct Request
    {
        int kind = 0; // 0 alarms, 2 questionnaires, 3 capture failures, 4 region flow, 5 data query, 6 car stations
        QString token; // sent only to the platform
        QString body; // POST body (JSON text)
        QString folder;
        QString timeOffset; // the "timeOffset" header of the POST
        QString url; // kind 2: the complete address
    };

    CDownloadAlarmExcel(const Request &request, const TransferLimits &limits);

    void Start() override;

    // The gateway path of a POST kind; empty for kind 2 and for kinds that do not exist.
    static QString GatewayPath(int kind);
    // The file name of the report of that kind made at that time; empty for kinds that do not exist.
    static QString FileName(int kind, const QDateTime &time);

protected:
    QString TargetFile(const ReplyHead &reply) override;

private:
    Request m_request;
};
