/*
 * Creates the two PTZ panels and stacks them and the fish-eye panel upward from the window's
 * bottom edge. A panel that changes its show type signals OnPtzWndShow, which remembers the type
 * and places that panel at once. PlacePanels repeats the placement from the remembered types. The
 * panel pointers are references to variables held elsewhere, so both sides see a panel as soon as
 * it is made.
 */
#include "PtzCtrl/PtzPanelDock.h"

#include "Browser/PageHost.h"
#include "CommonModule/PageOverlay.h"
#include "VideoWnd/QFishWnd.h"

#include <QWidget>

// The pointers are bound by reference and may still be null here; the variables behind them must
// outlive the dock.
PtzPanelDock::PtzPanelDock(PageHost &host, QPtzCtrlManager *&videoShop, QPtzCtrlManager *&recordBack, QFishWnd *&fish)
    : m_host(host)
    , m_pVideoShopPtz(videoShop)
    , m_pRecordBackPtz(recordBack)
    , m_pFishWnd(fish)
{
}

int PtzPanelDock::WindowHeight() const { return m_host.HostWindow()->contentsRect().height(); }

QPtzCtrlManager *PtzPanelDock::NewPanel(QWidget *parent)
{
    auto *panel = new QPtzCtrlManager(parent);
    LayOverPage(panel);
    panel->SetMediaLibrary(m_host.MediaLibrary());
    connect(panel, &QPtzCtrlManager::sgnMousePressed, this, &PtzPanelDock::sgnPanelPressed);
    connect(panel, &QPtzCtrlManager::sgnPtzControShowType, this, &PtzPanelDock::OnPtzWndShow);
    return panel;
}

void PtzPanelDock::CreatePanels(QWidget *parent)
{
    // The loop runs over the addresses of the pointers, so a new panel is stored where its owner
    // looks for it. A panel that exists already is kept.
    for (QPtzCtrlManager **panel : { &m_pVideoShopPtz, &m_pRecordBackPtz }) {
        if (*panel)
            continue;
        *panel = NewPanel(parent);
        (*panel)->SetModuleName(panel == &m_pVideoShopPtz ? QStringLiteral("videoShop") : QStringLiteral("recordBack"));
        (*panel)->setGeometry(0, WindowHeight() - 51, 205, 51);
        (*panel)->hide();
    }
}

void PtzPanelDock::BindPtzPanel(
    QPtzCtrlManager *&panel, VideoManager *boundView, QWidget *parent, bool tokensReady, int accountType)
{
    if (panel) {
        panel->SetVideoManager(boundView);
        panel->SetShowType(QPtzCtrl_Bar);
        // The dock reports nothing for a type it is given: it is placed as the bar it now is.
        RememberType(panel, QPtzCtrl_Bar);
        // Null for the top: the fish-eye panel is not moved by this call.
        PlacePtzPanel(panel, QPtzCtrl_Bar, nullptr);
        return;
    }
    panel = NewPanel(parent);
    panel->setGeometry(0, WindowHeight() - 51, 205, 51);
    panel->SetShowType(QPtzCtrl_Bar);
    panel->ResetPanel();
    if (tokensReady) {
        panel->ResetPanel();
        panel->SetUserToken(m_host.PlatformToken(), m_host.CloudToken());
        panel->SetAccountType(accountType);
    }
}

void PtzPanelDock::ResetForLogin(int accountType)
{
    for (QPtzCtrlManager *panel : { m_pVideoShopPtz, m_pRecordBackPtz }) {
        if (!panel)
            continue;
        // The UI has to exist before the panel is reset and given its tokens.
        if (!panel->IsInited())
            panel->InitUI();
        panel->ResetPanel();
        panel->SetUserToken(m_host.PlatformToken(), m_host.CloudToken());
        panel->SetAccountType(accountType);
    }
}

void PtzPanelDock::HideForLogout()
{
    for (QPtzCtrlManager *panel : { m_pVideoShopPtz, m_pRecordBackPtz }) {
        if (!panel)
            continue;
        panel->hide();
        panel->SetCruising(false);
        panel->ClearDeviceLogins();
    }
}

void PtzPanelDock::ReleaseMediaLibrary()
{
    for (QPtzCtrlManager *panel : { m_pVideoShopPtz, m_pRecordBackPtz }) {
        if (panel)
            panel->ReleaseMediaLibrary();
    }
}

// ---- placement ----

void PtzPanelDock::PlacePanels()
{
    // The last panel that gets placed decides the top, since a missing or hidden one leaves it
    // alone. In a window 800 high, a shop bar of 36 sets 764; with playback hidden, the collapsed
    // fish-eye panel then covers 734 to 764.
    int panelTop = 0;
    PlacePtzPanel(m_pVideoShopPtz, m_nVideoShopPtzType, &panelTop);
    PlacePtzPanel(m_pRecordBackPtz, m_nRecordBackPtzType, &panelTop);
    PlaceFishPanel(panelTop);
}

void PtzPanelDock::PlacePtzPanel(QPtzCtrlManager *panel, int type, int *top)
{
    if (!panel)
        return;
    int panelHeight = 0;
    switch (type) {
    case QPtzCtrl_Bar:
        panelHeight = 36;
        break;
    case QPtzCtrl_Panel:
        panelHeight = 303;
        break;
    case QPtzCtrl_PanelMoreFunc:
        panelHeight = 569;
        break;
    default:
        return; // hidden or unknown: left where it is
    }
    // Anchored to the bottom edge: at window height 800 the panel type of 303 starts at y 497.
    panel->setGeometry(0, WindowHeight() - panelHeight, 205, panelHeight);
    if (top)
        *top = WindowHeight() - panelHeight;
}

void PtzPanelDock::PlaceFishPanel(int bottom)
{
    if (!m_pFishWnd)
        return;
    // 'bottom' is the edge the panel stands on: with 497 it starts at 467 when collapsed and at
    // 247 when expanded.
    const int panelHeight = m_bFishPanelExpanded ? 250 : 30;
    m_pFishWnd->setGeometry(0, bottom - panelHeight, 205, panelHeight);
}

void PtzPanelDock::OnPtzWndShow(QPtzCtrl_ShowType_e type)
{
    // The panel is known through sender(), so a plain call from outside a signal does nothing.
    auto *panel = qobject_cast<QPtzCtrlManager *>(sender());
    if (!panel)
        return;
    // Remembered before the range test, so a hidden panel is also left alone by the next
    // PlacePanels.
    RememberType(panel, type);
    if (type < QPtzCtrl_Bar || type > QPtzCtrl_PanelMoreFunc)
        return;
    int top = 0;
    PlacePtzPanel(panel, type, &top);
    PlaceFishPanel(top);
}

void PtzPanelDock::RememberType(QPtzCtrlManager *panel, int type)
{
    // A panel with another module name, or none, is not remembered.
    const QString name = panel->GetModuleName();
    if (name == QLatin1String("videoShop"))
        m_nVideoShopPtzType = type;
    else if (name == QLatin1String("recordBack"))
        m_nRecordBackPtzType = type;
}

void PtzPanelDock::OnFishWndShow(bool expanded)
{
    m_bFishPanelExpanded = expanded;
    PlaceFishPanel(WindowHeight() - (m_bFishPanelLow ? 223 : 30));
}
