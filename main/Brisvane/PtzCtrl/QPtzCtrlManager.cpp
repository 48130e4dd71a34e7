#include "PtzCtrl/QPtzCtrlManager.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/VideoManager.h"

#include <QPainter>
#include <QStyleOption>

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
    // The bar, the panel and the handler chains arrive with the PTZ work.
    m_bInited = true;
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

void QPtzCtrlManager::SetVideoManager(VideoManager *view) { m_pVideoManager = view; }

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
    // Direction steps go to the handler chain, which arrives with the PTZ work.
    Q_UNUSED(nCmd);
    Q_UNUSED(nStatus);
    Q_UNUSED(nStep);
}

void QPtzCtrlManager::OnSetPtzDisabled(bool disabled) { Q_UNUSED(disabled); }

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
