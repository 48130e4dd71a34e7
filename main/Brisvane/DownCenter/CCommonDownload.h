#pragma once

#include "CommonExportManager/FileTransferWorker.h"

// The signed file download of the page ("download"): one GET or POST of a complete address,
// whose JSON reply carries the file as Base64 "data" with "success" true. Runs on its
// CCommonDownloadThread.
class CCommonDownload : public FileTransferWorker
{
    Q_OBJECT

public:
    struct Request
    {
        QString token; // sent only to the platform
        QString url; // used as it is
        bool post = false;
        QString body; // POST body (JSON text)
        QString filePath; // the file to write
    };

    CCommonDownload(const Request &request, const TransferLimits &limits);

    void Start() override;

protected:
    QString TargetFile(const ReplyHead &reply) override;

private:
    Request m_request;
};
