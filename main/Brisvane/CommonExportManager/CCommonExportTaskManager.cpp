/*
 * Turns a JSON task into stored request parameters and sends it one of two ways. AddExportTask
 * fills m_params, then either emits a DownloadPicInfo or asks for a folder, lets PrepareJob
 * replace the thread manager and dialog, and signals the start. The parameters persist between
 * tasks, so an optional key left out carries over from the task before. The outcome comes back as
 * signals of the thread manager, handled by the two slots at the end.
 */
#include "CommonExportManager/CCommonExportTaskManager.h"

#include "CommonExportManager/CCommonExportNetworkRequest.h"
#include "CommonExportManager/CCommonExportQThreadManager.h"
#include "CommonExportManager/ExportDialog.h"
#include "CommonExportManager/FileTransferWorker.h"
#include "CommonModule/FileDialogs.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

#include <QDir>

namespace {

const char kBearer[] = "Bearer ";

// Integer members count only as JSON numbers; anything else is 0.
qint64 NumberOf(const QJsonObject &task, const char *key)
{
    const QJsonValue value = task.value(QLatin1String(key));
    // The fraction is cut off: 2.9 gives 2, while the string "5" gives 0.
    return value.isDouble() ? qint64(value.toDouble()) : 0;
}

} // namespace

CCommonExportTaskManager::CCommonExportTaskManager(QObject *parent, FolderChooser chooser)
    : QObject(parent)
    , m_chooser(std::move(chooser))
{
    DownloadPicInfo::RegisterMetaType();
    qRegisterMetaType<networkParams_t>("networkParams_t");
    if (!m_chooser) {
        m_chooser
            = []() { return FileDialogs::ExistingFolder(nullptr, tr("Please select the path"), QDir::currentPath()); };
    }
}

CCommonExportTaskManager::~CCommonExportTaskManager()
{
    // The running export goes with its manager: its thread ends, its file and its dialog go.
    delete m_pThreadManager;
    CPicDlg::Discard(m_pDialog);
}

void CCommonExportTaskManager::SetToken(const QString &token) { m_strToken = token; }

void CCommonExportTaskManager::AddExportTask(const QJsonObject &task)
{
    // Unlike the optional keys below, these four are overwritten by every task, so a missing one
    // becomes empty or 0.
    m_params.requestParams = task.value("requestParams").toString();
    m_params.requestType = task.value("requestType").toString();
    m_params.requestUrl = task.value("requestUrl").toString();
    m_params.exportType = int(NumberOf(task, "exportType"));
    // Keys read "when present" keep their value otherwise.
    if (task.contains("name"))
        m_params.name = task.value("name").toString();
    if (task.contains("size")) {
        const qint64 size = NumberOf(task, "size");
        // A size outside 1 to kMaxAnnouncedSize is stored as 0, so -5 becomes 0 and also replaces
        // the earlier task's size.
        m_params.size = size > 0 && size <= FileTransferWorker::kMaxAnnouncedSize ? size : 0;
    }
    if (task.contains("isBase64"))
        m_params.isBase64 = NumberOf(task, "isBase64") != 0;
    if (task.contains("requestUrlType"))
        m_params.requestUrlType = int(NumberOf(task, "requestUrlType"));
    m_params.authorization = QString(kBearer) + m_strToken;

    if (m_params.exportType == 1) {
        DownloadPicInfo info;
        info.token = CCommonExportNetworkRequest::TokenOf(m_params.authorization);
        info.requestJson = m_params.requestParams;
        info.fileName = m_params.name;
        info.downloadUrl = m_params.requestUrl;
        info.isRelativeUrl = true;
        info.notice = tr("you have new file download task,please check for it!");
        emit sgnAddDownloadCenterTask(info);
        return;
    }
    if (m_params.exportType != 0)
        return;

    // Asked before PrepareJob, so cancelling the choice leaves a running export alone.
    const QString folder = m_chooser();
    if (folder.isEmpty())
        return;
    m_strSaveDir = folder;
    // Must follow the line above, since it hands m_strSaveDir to the dialog, and precede the emit,
    // since it creates the manager that receives the signal.
    PrepareJob();
    m_params.saveDir = folder;
    emit m_pThreadManager->startExportNetworkRequest(m_params);
}

void CCommonExportTaskManager::PrepareJob()
{
    // Deleting the manager waits for its thread, so the old transfer has ended before the new one
    // is set up.
    delete m_pThreadManager;
    CPicDlg::Discard(m_pDialog);

    m_pThreadManager = new CCommonExportQThreadManager(this);
    m_pThreadManager->SetStallTimeout(m_nStallMs);
    connect(m_pThreadManager, &CCommonExportQThreadManager::sgnExportFinished, this,
        &CCommonExportTaskManager::OnReplyExportExcelState);
    connect(m_pThreadManager, &CCommonExportQThreadManager::sgnNetworkError, this,
        &CCommonExportTaskManager::OnExportFileFail);
    // However the export ends (a cancelled one says nothing more), its thread manager goes then.
    connect(m_pThreadManager, &QThread::finished, m_pThreadManager, &QObject::deleteLater);

    // The dialog has no parent window: the manager keeps it and deletes it when it goes.
    const ExportDialog::Parts parts
        = ExportDialog::Show(nullptr, m_pThreadManager.data(), &CCommonExportQThreadManager::sgnExportFinished,
            &CCommonExportQThreadManager::sgnNetworkError, &CCommonExportQThreadManager::sgnExportProgress,
            &CCommonExportQThreadManager::onCancleExport, true, m_strSaveDir);
    // Kept as QPointers because the dialog deletes itself on close; they then read null and
    // Discard does nothing.
    m_pDialog = parts.dialog;
    m_pPanel = parts.panel;
}

void CCommonExportTaskManager::OnReplyExportExcelState()
{
    // Deferred because the manager is still inside its emit and calls quit() afterwards. Called
    // directly, the slot has no sender and does nothing.
    if (QObject *job = sender())
        job->deleteLater();
}

void CCommonExportTaskManager::OnExportFileFail(QString error)
{
    // The user sees a fixed text; the error's detail goes to the log.
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(tr("Fail to export File!"));
    VBL_FAILURE("export File error: %s", error.toUtf8().constData());
}
