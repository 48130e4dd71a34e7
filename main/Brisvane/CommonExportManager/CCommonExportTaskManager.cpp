#include "CommonExportManager/CCommonExportTaskManager.h"

#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

namespace {
const char kBearer[] = "Bearer ";
} // namespace

CCommonExportTaskManager::CCommonExportTaskManager(QObject *parent)
    : QObject(parent)
{
    DownloadPicInfo::RegisterMetaType();
    qRegisterMetaType<networkParams_t>("networkParams_t");
}

CCommonExportTaskManager::~CCommonExportTaskManager() = default;

void CCommonExportTaskManager::SetToken(const QString &token) { m_strToken = token; }

void CCommonExportTaskManager::AddExportTask(const QJsonObject &task)
{
    // Integer keys count only as JSON numbers; keys read "when present" keep their value otherwise.
    m_params.requestParams = task.value("requestParams").toString();
    m_params.requestType = task.value("requestType").toString();
    m_params.requestUrl = task.value("requestUrl").toString();
    m_params.exportType = task.value("exportType").toInt();
    if (task.contains("name"))
        m_params.name = task.value("name").toString();
    if (task.contains("size"))
        m_params.size = static_cast<qint64>(task.value("size").toDouble());
    if (task.contains("isBase64"))
        m_params.isBase64 = task.value("isBase64").toInt() != 0;
    if (task.contains("requestUrlType"))
        m_params.requestUrlType = task.value("requestUrlType").toInt();
    m_params.authorization = QString(kBearer) + m_strToken;

    if (m_params.exportType == 1) {
        DownloadPicInfo info;
        info.token = m_params.authorization.startsWith(kBearer) ? m_params.authorization.mid(int(sizeof(kBearer)) - 1)
                                                                : QString();
        info.requestJson = m_params.requestParams;
        info.fileName = m_params.name;
        info.downloadUrl = m_params.requestUrl;
        info.isRelativeUrl = true;
        info.notice = tr("you have new file download task,please check for it!");
        emit sgnAddDownloadCenterTask(info);
        return;
    }
    if (m_params.exportType == 0) {
        // Folder exports run on the export engine, which arrives with the download work; until
        // then the user is told the export did not happen.
        OnExportFileFail("export engine not available");
    }
}

void CCommonExportTaskManager::OnReplyExportExcelState()
{
    if (QObject *job = sender())
        job->deleteLater();
}

void CCommonExportTaskManager::OnExportFileFail(QString error)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(tr("Fail to export File!"));
    VBL_FAILURE("export File error: %s", error.toUtf8().constData());
}
