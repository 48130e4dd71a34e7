#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "CommonModule/UserSettings.h"
#include "VideoWnd/RecordManager.h"
#include "vbl/DPrintLog.h"

LogisticsInfoTracingManager::LogisticsInfoTracingManager(QWidget *parent, CBrowser *page)
    : QObject(parent)
{
    m_pRecordManager = new RecordManager(parent, page, 1);
    m_pRecordManager->hide();
    m_pRecordManager->SetMenuModule(12);
    m_pRecordManager->SetViewName("logisticTracing");
    m_pRecordManager->SetModuleType(12);
    m_pRecordManager->SetPlaybarMode(12);
    connect(this, &LogisticsInfoTracingManager::sgnSizeChange, m_pRecordManager, &VideoManager::sgnSizeChange);
    connect(m_pRecordManager, &VideoManager::sgnHideWebDlg, this, &LogisticsInfoTracingManager::sgnHideWebDlg);
    connect(m_pRecordManager, &VideoManager::sgnShowMaskWidget, this, &LogisticsInfoTracingManager::sgnShowMaskWidget);
    connect(m_pRecordManager, &RecordManager::sgnHandleRecordInfoStateFinish, this,
        &LogisticsInfoTracingManager::OnHandleRecordInfoStateFinish);
    connect(
        m_pRecordManager, &RecordManager::sgnAddDownloadTask, this, &LogisticsInfoTracingManager::sgnAddDownloadTask);
    m_pRecordManager->SetInstantReplayMode(false);
    m_pRecordManager->CreatePlayWnds(64, false);
    m_pRecordManager->SetCustomSplit(4, true);
    m_pRecordManager->SetPlaybarMode(12);
    m_pRecordManager->SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    m_traceTimes.clear();
}

LogisticsInfoTracingManager::~LogisticsInfoTracingManager() = default;

void LogisticsInfoTracingManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (m_pRecordManager)
        m_pRecordManager->SetMediaLibrary(library);
}

void LogisticsInfoTracingManager::ReleaseMediaLibrary()
{
    if (m_pRecordManager)
        m_pRecordManager->ReleaseMediaLibrary();
}

void LogisticsInfoTracingManager::SetUserToken(const QString &token, const QString &zylToken)
{
    if (m_pRecordManager)
        m_pRecordManager->SetTokens(token, zylToken);
    m_strZylToken = zylToken;
}

void LogisticsInfoTracingManager::SetVideoConfig(const VideoShowConfig &config)
{
    if (m_pRecordManager)
        m_pRecordManager->SetOsdOptions(config);
}

void LogisticsInfoTracingManager::CloseActiveAudio()
{
    if (m_pRecordManager)
        m_pRecordManager->CloseActiveAudio();
}

void LogisticsInfoTracingManager::Show()
{
    if (m_pRecordManager)
        m_pRecordManager->show();
}

void LogisticsInfoTracingManager::Hide()
{
    if (m_pRecordManager)
        m_pRecordManager->hide();
}

bool LogisticsInfoTracingManager::IsHidden() const { return !m_pRecordManager || m_pRecordManager->isHidden(); }

void LogisticsInfoTracingManager::SetGeometry(int x, int y, int width, int height)
{
    if (m_pRecordManager)
        m_pRecordManager->SetWndGeometry(x, y, width, height);
}

void LogisticsInfoTracingManager::CloseDetail()
{
    if (!m_pRecordManager)
        return;
    m_pRecordManager->CloseAllVideo(QString());
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
    m_pRecordManager->hide();
}

void LogisticsInfoTracingManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (method == "OpenVideo") {
        Q_UNUSED(params);
        VBL_WARNING("logistics trace video not opened: playback not available yet");
    } else if (method == "CloseLogisticsTracingDetail") {
        CloseDetail();
    }
}

void LogisticsInfoTracingManager::OpenChannelsVideo(const QJsonObject &params)
{
    if (!params.contains("channels"))
        return;
    VBL_WARNING("video trace not opened: playback not available yet");
}

void LogisticsInfoTracingManager::OnHandleRecordInfoStateFinish(const MediaParam &param)
{
    Q_UNUSED(param);
    // Search results start playback, which arrives with the playback work.
}

void LogisticsInfoTracingManager::RegisterPageCalls(
    PageRouter &router, PageModule module, ModuleSlot<LogisticsInfoTracingManager> &slot)
{
    if (module == PageModule::VideoTrace) {
        router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, module, [&slot](const PageCall::Call &call) {
            slot.Get()->OpenChannelsVideo(PageCall::ParamsWithoutModule(call));
        });
        router.Add(QStringLiteral("CloseLogisticsTracingDetail"), module,
            [&slot](const PageCall::Call &) { slot.Get()->CloseDetail(); });
        return;
    }
    router.Add({ "OpenVideo", "CloseVideo", "SetMask", "CloseLogisticsTracingDetail" }, module,
        [&slot](const PageCall::Call &call) {
            slot.Get()->RPCCallHandler(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        });
}
