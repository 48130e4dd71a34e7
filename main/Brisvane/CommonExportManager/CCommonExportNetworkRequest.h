#pragma once

#include "CommonExportManager/FileTransferWorker.h"
#include "CommonExportManager/NetworkParams.h"

// The transfer of one generic export into the chosen folder, on its thread manager's thread.
// The reply names the file (header "name", else the request's name, else "NoName"), may give
// its size (header "size") and may say that it is Base64 JSON (header "isBase64"); a clashing
// name gets "(n)", as every transfer's does.
class CCommonExportNetworkRequest : public FileTransferWorker
{
    Q_OBJECT

public:
    CCommonExportNetworkRequest(const networkParams_t &params, const TransferLimits &limits);

    void Start() override { onExportNetworkRequest(m_params); }

    // The token of an authorization "Bearer <token>"; empty when there is none.
    static QString TokenOf(const QString &authorization);

public slots:
    void onExportNetworkRequest(const networkParams_t &params);

protected:
    QString TargetFile(const ReplyHead &reply) override;
    void Received(qint64 received, qint64 announced) override;

private:
    networkParams_t m_params;
};
