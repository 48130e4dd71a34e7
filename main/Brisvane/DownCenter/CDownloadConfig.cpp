#include "DownCenter/CDownloadConfig.h"

#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CPicDlg.h"
#include "DownCenter/QExportPicDlg.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

#include <QDesktopServices>
#include <QUrl>

CDownloadConfig::CDownloadConfig(QObject *parent)
    : QObject(parent)
{
}

CDownloadConfig::~CDownloadConfig() { delete m_pDialog; }

void CDownloadConfig::StartExportExcel(const ExportExcelParam &param)
{
    delete m_pThread;
    delete m_pDialog;

    m_pThread = new CDownloadAlarmExcelThread(this);
    connect(
        m_pThread, &CDownloadAlarmExcelThread::SignalFinishDownload, this, &CDownloadConfig::OnReplyExportExcelState);
    connect(m_pThread, &CDownloadAlarmExcelThread::SgnDownloadError, this, &CDownloadConfig::OnExportExcelFail);
    m_pThread->SetToken(param.token);
    m_pThread->SetRequestBody(param.body);
    m_pThread->SetFilePath(param.folder);
    m_pThread->SetTimeOffset(param.timeOffset);
    m_pThread->SetExportKind(param.kind);

    m_pDialog = new CPicDlg(nullptr, Qt::Window);
    m_pDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pDialog->SetTitle(tr("Export"));
    connect(m_pDialog, &CPicDlg::sgnCloseDlg, m_pThread, &CDownloadAlarmExcelThread::SignalDownloadStop);
    connect(m_pThread, &CDownloadAlarmExcelThread::SignalFinishDownload, m_pDialog, &CPicDlg::OnFinishDownload);
    m_pPanel = new QExportPicDlg(m_pDialog->GetCentralWidget());
    m_pPanel->SetProgressRange(true);
    connect(
        m_pThread, &CDownloadAlarmExcelThread::SignalFinishDownload, m_pPanel, &QExportPicDlg::OnReplyExportPicState);
    connect(m_pThread, &CDownloadAlarmExcelThread::SgnDownloadError, m_pPanel, &QExportPicDlg::OnExportPicFail);
    connect(
        m_pThread, &CDownloadAlarmExcelThread::SignalDownloadProgress, m_pPanel, &QExportPicDlg::OnDownloadProgress);
    connect(m_pPanel, &QExportPicDlg::sgnCloseDlg, m_pDialog, &CPicDlg::OnCloseBtmClicked);
    connect(m_pPanel, &QExportPicDlg::sgnErrorCloseDlg, m_pDialog, &CPicDlg::OnErrorClose);
    const QString folder = param.folder;
    connect(m_pPanel, &QExportPicDlg::sgnOpenFolder, this,
        [folder]() { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    m_pDialog->AddCentralWidget(m_pPanel);
    m_pDialog->setModal(true);
    m_pDialog->raise();
    m_pDialog->show();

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
}
