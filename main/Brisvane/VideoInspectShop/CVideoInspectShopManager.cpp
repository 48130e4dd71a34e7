#include "VideoInspectShop/CVideoInspectShopManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "VideoWnd/RecordManager.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/DPrintLog.h"

namespace {
// Time bar rows shown below the view while it is expanded.
constexpr int kExpandedTimeBarHeight = 130;
} // namespace

CVideoInspectShopManager::CVideoInspectShopManager(QWidget *parent, CBrowser *page)
    : QObject(parent)
    , m_pBrowser(page)
{
    m_pRecordManager = new RecordManager(parent, page, 14);
    connect(this, &CVideoInspectShopManager::sgnSizeChange, m_pRecordManager, &VideoManager::sgnSizeChange);
    connect(m_pRecordManager, &VideoManager::sgnHideWebDlg, this, &CVideoInspectShopManager::sgnHideWebDlg);
    connect(m_pRecordManager, &VideoManager::sgnShowMaskWidget, this, &CVideoInspectShopManager::sgnShowMaskWidget);
    connect(m_pRecordManager, &VideoManager::sgnSetVideoInfo, this, &CVideoInspectShopManager::sgnSetVideoInfo);
    connect(m_pRecordManager, &VideoManager::sgnCloseCruise, this, &CVideoInspectShopManager::sgnCloseCruise);
    connect(m_pRecordManager, &VideoManager::sgnVideoChangeToPtzManager, this,
        &CVideoInspectShopManager::sgnVideoChangeToPtzManager);
    connect(m_pRecordManager, &VideoManager::sgnPtzControShow, this, &CVideoInspectShopManager::sgnPtzControShow);
    connect(
        m_pRecordManager, &VideoManager::sgnSetCurWndFishModel, this, &CVideoInspectShopManager::sgnSetCurWndFishModel);
    connect(m_pRecordManager, &VideoManager::sgnSetPtzDisabled, this, &CVideoInspectShopManager::sgnSetPtzDisabled);
    connect(m_pRecordManager, &RecordManager::sgnAddDownloadTask, this, &CVideoInspectShopManager::sgnAddDownloadTask);
    m_pRecordManager->CreatePlayWnds(64, false);
    m_pRecordManager->SetPlaybarMode(0);
}

CVideoInspectShopManager::~CVideoInspectShopManager() = default;

void CVideoInspectShopManager::SetMediaLibrary(Fluxar::IFluxar *library, QWebDlg *messageDlg)
{
    m_pFluxar = library;
    m_pMessageDlg = messageDlg;
    if (m_pRecordManager)
        m_pRecordManager->SetMediaLibrary(library);
}

void CVideoInspectShopManager::UnInitAudioTalk()
{
    if (m_pRecordManager)
        m_pRecordManager->ReleaseMediaLibrary();
}

void CVideoInspectShopManager::CloseAllVideo()
{
    if (!m_pRecordManager)
        return;
    m_pRecordManager->CloseAllVideo(QString());
    m_pRecordManager->SelectFirstWnd();
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
}

void CVideoInspectShopManager::CloseAllVideoAndHide()
{
    CloseAllVideo();
    HideVideoWnd();
}

void CVideoInspectShopManager::ShowVideoWnd()
{
    if (m_pRecordManager)
        m_pRecordManager->show();
}

void CVideoInspectShopManager::HideVideoWnd()
{
    if (m_pRecordManager)
        m_pRecordManager->hide();
}

bool CVideoInspectShopManager::IsVideoWndHidden() const { return !m_pRecordManager || m_pRecordManager->isHidden(); }

void CVideoInspectShopManager::SetVideoWndGeometry(int x, int y, int w, int h)
{
    if (!m_pRecordManager)
        return;
    if (m_pRecordManager->IsTimeBarExpanded())
        h += kExpandedTimeBarHeight;
    m_pRecordManager->SetWndGeometry(x, y, w, h);
}

void CVideoInspectShopManager::ApplyVideoShowConfig(const VideoShowConfig &config)
{
    if (m_pRecordManager)
        m_pRecordManager->SetOsdOptions(config);
}

void CVideoInspectShopManager::SetIvsDraw(bool on)
{
    if (m_pRecordManager)
        m_pRecordManager->SetIvsVisible(on);
}

int CVideoInspectShopManager::SetWndSplit(int type, bool relayout)
{
    return m_pRecordManager ? m_pRecordManager->SetCustomSplit(type, relayout) : -1;
}

void CVideoInspectShopManager::SetLoginInfo(const QString &token, const QString &zylToken)
{
    if (m_pRecordManager)
        m_pRecordManager->SetTitleStrings(token, zylToken);
}

void CVideoInspectShopManager::SetToolBarFlag(bool on)
{
    if (m_pRecordManager)
        m_pRecordManager->SetInstantReplayMode(on);
}

void CVideoInspectShopManager::CloseCurrentSound()
{
    if (m_pRecordManager)
        m_pRecordManager->CloseActiveAudio();
}

VideoManager *CVideoInspectShopManager::GetVideoManager() const { return m_pRecordManager; }

int CVideoInspectShopManager::GetSplitIndex() const
{
    return m_pRecordManager ? m_pRecordManager->GetSplitModule() : 1;
}

void CVideoInspectShopManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    if (!m_pRecordManager)
        return;
    if (method == "SetMask") {
        m_pRecordManager->RPCCallHandler(method, id, async, params);
    } else if (method == "CloseVideo") {
        m_pRecordManager->CloseVideo(params.value("wndID").toInt(0), false, true, false);
    } else if (method == "OpenVideo" || method == "PlayWndSelectedReply" || method == "CaptureVideoImage"
        || method == "CustomMessageToClient" || method == "ReplyAppraisalShopInfo" || method == "StartLocalRecord"
        || method == "StopLocalRecord" || method == "UploadLocalFile" || method == "CancelUploadLocalFile") {
        VBL_WARNING("%s not served: shop inspection not available yet", method.toUtf8().constData());
    }
}

void CVideoInspectShopManager::CloseVideoByOthers(const QString &deviceId, int channel)
{
    if (m_pRecordManager)
        m_pRecordManager->OnDeviceDisconnected(deviceId, channel);
}

bool CVideoInspectShopManager::HasMask() const { return m_pRecordManager && m_pRecordManager->HasMask(); }

void CVideoInspectShopManager::ClearMask()
{
    if (m_pRecordManager)
        m_pRecordManager->ClearMasksAndHide();
}

void CVideoInspectShopManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    if (m_pRecordManager)
        m_pRecordManager->OnPtzBtnClick(nCmd, nStatus, nStep);
}

void CVideoInspectShopManager::OnDealWithPtz(bool bStart, int nCruiseCode)
{
    if (m_pRecordManager)
        m_pRecordManager->OnDealWithPtz(bStart, nCruiseCode);
}

void CVideoInspectShopManager::OnSetWndInfo(const QString &user, const QString &password)
{
    if (m_pRecordManager)
        m_pRecordManager->OnSetWndInfo(user, password);
}

void CVideoInspectShopManager::OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode)
{
    if (m_pRecordManager)
        m_pRecordManager->OnFishEyeModelChanged(bOpen, nMountMode, nShowMode);
}

void CVideoInspectShopManager::RegisterPageCalls(PageRouter &router, ModuleSlot<CVideoInspectShopManager> &slot)
{
    // Module 0 keeps its "module" member.
    const auto made = [&slot](const PageCall::Call &call) {
        slot.Get()->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
    };
    router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, PageModule::InspectShop, made);
    router.Add(
        { "CaptureVideoImage", "PlayWndSelectedReply", "ReplyAppraisalShopInfo", "CustomMessageToClient" }, made);
    VideoManager::RegisterDisconnectCall(
        router, PageModule::InspectShop, [&slot](const QString &deviceId, int channel) {
            if (CVideoInspectShopManager *manager = slot.Find())
                manager->CloseVideoByOthers(deviceId, channel);
        });
    router.Add({ "StartLocalRecord", "StopLocalRecord", "UploadLocalFile", "CancelUploadLocalFile" },
        [&slot](const PageCall::Call &call) {
            if (CVideoInspectShopManager *manager = slot.Find())
                manager->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        });
}
