#pragma once

#include "CommonExportManager/CPicDlg.h"
#include "CommonExportManager/QExportPicDlg.h"
#include "CommonModule/TransferLimits.h"
#include "DownCenter/ExportExcelParam.h"

#include <QObject>
#include <QPointer>

class CDownloadAlarmExcelThread;

// Runs one Excel export of the page in its own thread with a progress dialog (no parent window).
// The main window keeps one at a time; replacing or deleting it cancels a running export, which
// removes its partial file and closes its dialog.
class CDownloadConfig : public QObject
{
    Q_OBJECT
public:
    // stallMs: how long the export may stay under the least rate (TransferLimits) before it fails.
    explicit CDownloadConfig(QObject *parent = nullptr, int stallMs = TransferLimits::kStallMs);
    ~CDownloadConfig() override;

    void StartExportExcel(const ExportExcelParam &param);

    CDownloadAlarmExcelThread *Thread() const { return m_pThread; }
    CPicDlg *Dialog() const { return m_pDialog; }

public slots:
    void OnReplyExportExcelState();
    void OnExportExcelFail(QString error);

private:
    int m_nStallMs;
    QPointer<CDownloadAlarmExcelThread> m_pThread;
    QPointer<CPicDlg> m_pDialog;
    QPointer<QExportPicDlg> m_pPanel;
};
