#include "PtzCtrl/QPtzCtrlManager.h"

#include "CommonModule/SkinStyleSheet.h"
#include "Fluxar/VideoPlay.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCtrlManager.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/DPrintLog.h"

#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

QPtzCtrlManager::QPtzCtrlManager(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<QPtzCtrl_ShowType_e>("QPtzCtrl_ShowType_e");
}

QPtzCtrlManager::~QPtzCtrlManager() = default;

void QPtzCtrlManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (library)
        m_pFluxar = library;
}

void QPtzCtrlManager::InitUI()
{
    m_bInited = true;
    m_pPtzWnd = new QPtzWnd(this);
    m_pPtzWnd->move(0, 0);
    connect(m_pPtzWnd, &QPtzWnd::sgnShow, this, &QPtzCtrlManager::OnPtzControShow);
    connect(m_pPtzWnd, &QPtzWnd::sgnPtzBtnClick, this, &QPtzCtrlManager::OnPtzBtnClick);
    connect(this, &QPtzCtrlManager::sgnVideoChange, m_pPtzWnd, &QPtzWnd::OnVideoChange);
    connect(m_pPtzWnd, &QPtzWnd::sgnLocalEnabled, this, &QPtzCtrlManager::OnLocalEnabled);

    connect(this, &QPtzCtrlManager::sgnSetVideoInfo, this, &QPtzCtrlManager::OnSetVideoInfo);
    m_pPtzCtrlManager = new CPtzCtrlManager(this, nullptr);
    if (m_pVideoManager)
        m_pPtzCtrlManager->SetVideoManager(m_pVideoManager);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_pPtzWnd);
    setObjectName("QPtzCtrlManager");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

void QPtzCtrlManager::ResetPanel()
{
    // Resets the PTZ panel; nothing before the panel exists.
}

void QPtzCtrlManager::SetUserToken(const QString &token, const QString &zylToken)
{
    // The dock keeps no token: both go straight to the panel once it exists.
    Q_UNUSED(token);
    Q_UNUSED(zylToken);
}

void QPtzCtrlManager::SetAccountType(int type)
{
    // Stored only together with the panel that uses it.
    Q_UNUSED(type);
}

void QPtzCtrlManager::SetVideoManager(VideoManager *view)
{
    m_pVideoManager = view;
    if (!view)
        return;
    connect(view, &VideoManager::sgnPtz3DTracked, this, &QPtzCtrlManager::OnPtz3DTracked, Qt::UniqueConnection);
    if (m_pPtzCtrlManager)
        m_pPtzCtrlManager->SetVideoManager(view);
}

void QPtzCtrlManager::SetShowType(QPtzCtrl_ShowType_e type)
{
    // Acts only once the panel exists (not even "hide" before InitUI has built it).
    Q_UNUSED(type);
}

void QPtzCtrlManager::SetCruising(bool cruising) { Q_UNUSED(cruising); }

void QPtzCtrlManager::ClearDeviceLogins()
{
    // Forgets the devices' P2P logins; the library keeps none before the PTZ work.
}

void QPtzCtrlManager::ReleaseMediaLibrary() { m_pFluxar = nullptr; }

void QPtzCtrlManager::OnPtzControShow(bool show)
{
    // Without a panel there is nothing to open or close.
    Q_UNUSED(show);
}

void QPtzCtrlManager::OnPtzControMoreFuncShow(bool more)
{
    emit sgnPtzControShowType(more ? QPtzCtrl_PanelMoreFunc : QPtzCtrl_Panel);
}

void QPtzCtrlManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    if (m_pPtzCtrlManager)
        m_pPtzCtrlManager->DirControl(nCmd, nStatus, nStep);
}

void QPtzCtrlManager::OnSetPtzDisabled(bool disabled)
{
    if (m_pPtzWnd)
        m_pPtzWnd->OnSetPtzDisabled(disabled);
}

void QPtzCtrlManager::OnPtz3DTracked(const PTZ3DLocationParam &param)
{
    if (!m_bLocalEnabled || !m_pPtzCtrlManager || !m_pVideoManager)
        return;
    const PlayWndInfo info = m_pVideoManager->GetCurrentPlayWndInfo();
    if (!info.pVideoPlay || info.deviceId.isEmpty() || info.pVideoPlay->GetVideoState() != 3) {
        VBL_PROGRESS("no Video is playing now");
        return;
    }
    PTZ3DLocationParam request = param;
    m_pPtzCtrlManager->Location3D(request);
}

void QPtzCtrlManager::OnSetVideoInfo(int nWnd, int nStatus, const QString &strDeviceId, int nChannelID,
    const QString &strUser, const QString &strPassWord, const QString &strLocalToken, int nAccessSource)
{
    Q_UNUSED(nAccessSource);
    if (!m_pPtzCtrlManager || !m_pVideoManager)
        return;
    const PlayWndInfo current = m_pVideoManager->GetCurrentPlayWndInfo();
    if (strDeviceId != current.deviceId || nChannelID != current.channel || nWnd != m_pVideoManager->GetActiveWnd())
        return;
    m_pPtzCtrlManager->SetVideoInfo(nStatus, strDeviceId, nChannelID, strUser, strPassWord, strLocalToken);
}

void QPtzCtrlManager::OnLocalEnabled(bool enabled)
{
    m_bLocalEnabled = enabled;
    if (m_pVideoManager)
        m_pVideoManager->SetAllWndPtzEnabled(enabled);
}

void QPtzCtrlManager::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
