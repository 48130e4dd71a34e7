#include "DownCenter/CDownloadConfig.h"

#include "CommonExportManager/ExportDialog.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

CDownloadConfig::CDownloadConfig(QObject *parent, int stallMs)
    : QObject(parent)
    , m_nStallMs(stallMs)
{
}

CDownloadConfig::~CDownloadConfig()
{
    // A running export goes with its controller: its worker removes the partial file, and its
    // dialog closes.
    delete m_pThread;
    CPicDlg::Discard(m_pDialog);
}

void CDownloadConfig::StartExportExcel(const ExportExcelParam &param)
{
    delete m_pThread;
    CPicDlg::Discard(m_pDialog);

    m_pThread = new CDownloadAlarmExcelThread(this);
    connect(
        m_pThread, &CDownloadAlarmExcelThread::SignalFinishDownload, this, &CDownloadConfig::OnReplyExportExcelState);
    connect(m_pThread, &CDownloadAlarmExcelThread::SgnDownloadError, this, &CDownloadConfig::OnExportExcelFail);
    m_pThread->SetToken(param.token);
    m_pThread->SetRequestBody(param.body);
    m_pThread->SetFilePath(param.folder);
    m_pThread->SetTimeOffset(param.timeOffset);
    m_pThread->SetExportKind(param.kind);
    m_pThread->SetStallTimeout(m_nStallMs);

    const ExportDialog::Parts parts
        = ExportDialog::Show(nullptr, m_pThread.data(), &CDownloadAlarmExcelThread::SignalFinishDownload,
            &CDownloadAlarmExcelThread::SgnDownloadError, &CDownloadAlarmExcelThread::SignalDownloadProgress,
            &CDownloadAlarmExcelThread::SignalDownloadStop, true, param.folder);
    m_pDialog = parts.dialog;
    m_pPanel = parts.panel;

    m_pThread->start(QThread::InheritPriority);
}

void CDownloadConfig::OnReplyExportExcelState()
{
    // The exports run through this controller end without a page reply: the main window gives it
    // no page view.
    if (QObject *job = sender())
        job->deleteLater();
}

void CDownloadConfig::OnExportExcelFail(QString error)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(tr("Fail to export Excel!"));
    VBL_FAILURE("CDownloadConfig:export excel error: %s", error.toUtf8().constData());
    // A failed job ends like a finished one: its thread goes.
    if (QObject *job = sender())
        job->deleteLater();
}
