/*
 * Joins the PTZ bar, the panel stacked under it and the handler manager, and relays between them
 * and the bound video view. Pad clicks and 3D-location requests pass a cruise check here before
 * they reach the handler manager, while video reports go on to both the handler manager and the
 * panel if they match the view's active pane. Folding and unfolding are announced by signal, and
 * SetShowType applies a requested layout. The working order is SetMediaLibrary, InitUI, then
 * SetVideoManager, because the last one hands the library to the panel that InitUI builds.
 */
#include "PtzCtrl/QPtzCtrlManager.h"

#include "CommonModule/SkinStyleSheet.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCtrlManager.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

QPtzCtrlManager::QPtzCtrlManager(QWidget *parent)
    : QWidget(parent)
{
    // A queued connection can copy this enum argument only if its type is registered with Qt.
    qRegisterMetaType<QPtzCtrl_ShowType_e>("QPtzCtrl_ShowType_e");
}

QPtzCtrlManager::~QPtzCtrlManager()
{
    // The handlers' workers report to the panel: they end (with their handlers) before it goes.
    delete m_pPtzCtrlManager;
    m_pPtzCtrlManager = nullptr;
    delete m_pPtzControl;
    m_pPtzControl = nullptr;
}

void QPtzCtrlManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    // A null library is ignored and the earlier one stays; ReleaseMediaLibrary is the way to drop
    // it.
    if (library)
        m_pFluxar = library;
}

// Builds the bar, the panel and the handler manager in that order, since the handler manager takes
// the panel as its listener and each connection needs both ends to exist.
void QPtzCtrlManager::InitUI()
{
    m_bInited = true;
    m_pPtzWnd = new QPtzWnd(this);
    m_pPtzWnd->move(0, 0);
    connect(m_pPtzWnd, &QPtzWnd::sgnShow, this, &QPtzCtrlManager::OnPtzControShow);
    connect(m_pPtzWnd, &QPtzWnd::sgnPtzBtnClick, this, &QPtzCtrlManager::OnPtzBtnClick);
    connect(this, &QPtzCtrlManager::sgnVideoChange, m_pPtzWnd, &QPtzWnd::OnVideoChange);
    connect(m_pPtzWnd, &QPtzWnd::sgnLocalEnabled, this, &QPtzCtrlManager::OnLocalEnabled);

    m_pPtzControl = new QPtzControlEx2(this, QString());
    connect(m_pPtzControl, &QPtzControlEx2::sgnPtzCtrShowMore, this, &QPtzCtrlManager::OnPtzControMoreFuncShow);
    // The widget listens to its own signal, so a report emitted on another thread is queued and
    // checked against the active pane on this widget's thread.
    connect(this, &QPtzCtrlManager::sgnSetVideoInfo, this, &QPtzCtrlManager::OnSetVideoInfo);
    connect(m_pPtzControl, &QPtzControlEx2::sgnSeWindowCruiseState, this, &QPtzCtrlManager::sgnSeWindowCruiseState);
    connect(this, &QPtzCtrlManager::sgnCloseCruise, m_pPtzControl, &QPtzControlEx2::OnCloseCruise);
    connect(m_pPtzControl, &QPtzControlEx2::sgnSetWndInfo, this, &QPtzCtrlManager::sgnSetWndInfo);
    // A second path for pad moves: it goes straight to the panel's slot, not through OnPtzBtnClick
    // and DirControl.
    connect(this, &QPtzCtrlManager::sgnPtzBtnClickToNetSDK, m_pPtzControl, &QPtzControlEx2::OnDirectionCtrl);

    m_pPtzCtrlManager = new CPtzCtrlManager(this, m_pPtzControl);
    connect(
        m_pPtzControl, &QPtzControlEx2::sgnPtzVisualControl, m_pPtzCtrlManager, &CPtzCtrlManager::OnPtzVisualControl);
    connect(m_pPtzControl, &QPtzControlEx2::sgnPrepointControl, m_pPtzCtrlManager, &CPtzCtrlManager::OnPrepointControl);
    // The cruise editor's widget type is only declared here: connected by signature.
    connect(m_pPtzControl, SIGNAL(sgnCruiseControl(QCruiseSetWidget *, Cruiset_Info_t &, int)), m_pPtzCtrlManager,
        SLOT(OnCruiseControl(QCruiseSetWidget *, Cruiset_Info_t &, int)));
    connect(
        m_pPtzControl, &QPtzControlEx2::sgnDeviceInfoChanged, m_pPtzCtrlManager, &CPtzCtrlManager::OnDeviceInfoChanged);
    // Direct from a command on this thread, so the handler manager knows which command asked.
    connect(m_pPtzControl, &QPtzControlEx2::sgnShowDevInfoDlg, m_pPtzCtrlManager, &CPtzCtrlManager::OnAccountAsked);

    // A hidden widget takes no room in a box layout, so hiding the panel leaves just the bar.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_pPtzWnd);
    stack->addWidget(m_pPtzControl);
    // The object name must be set before the read below, which uses it as the key for the style
    // sheet.
    setObjectName("QPtzCtrlManager");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

void QPtzCtrlManager::ResetPanel()
{
    if (m_pPtzControl)
        m_pPtzControl->ResetPanel();
}

void QPtzCtrlManager::SetUserToken(const QString &token, const QString &zylToken)
{
    if (m_pPtzControl)
        m_pPtzControl->SetUserToken(token, zylToken);
}

void QPtzCtrlManager::SetAccountType(int type)
{
    // Before InitUI the call has no effect: the type is not kept for a panel built later.
    if (!m_pPtzControl)
        return;
    m_nAccountType = type;
    m_pPtzControl->SetAccountType(type);
}

void QPtzCtrlManager::SetVideoManager(VideoManager *view)
{
    m_pVideoManager = view;
    // A null view only clears the pointer kept here; the handler manager and the panel are not
    // told.
    if (!view)
        return;
    // Setting the same view again must not connect twice, or one tracked rectangle would be sent
    // to the camera twice.
    connect(view, &VideoManager::sgnPtz3DTracked, this, &QPtzCtrlManager::OnPtz3DTracked, Qt::UniqueConnection);
    if (m_pPtzCtrlManager)
        m_pPtzCtrlManager->SetVideoManager(view);
    if (m_pPtzControl)
        m_pPtzControl->SetMediaLibrary(m_pFluxar, m_pFluxar ? m_pFluxar->InitDeviceControl() : nullptr, view);
}

void QPtzCtrlManager::SetShowType(QPtzCtrl_ShowType_e type)
{
    // Acts only once the panel exists (not even "hide" before InitUI has built it).
    if (!m_pPtzControl)
        return;
    switch (type) {
    case QPtzCtrl_Hide:
        // Hides the whole widget, bar included. The other cases do not call show() on this widget,
        // so after this one the owner has to show it again.
        hide();
        break;
    case QPtzCtrl_Bar:
        // The bar alone is the folded bar: its pad goes with the panel.
        m_pPtzControl->hide();
        if (m_pPtzWnd)
            m_pPtzWnd->SetShow(false);
        break;
    case QPtzCtrl_Panel:
    case QPtzCtrl_PanelMoreFunc:
        m_pPtzControl->show();
        // Both panel types show the panel; they differ only in the flag, true for
        // QPtzCtrl_PanelMoreFunc and false for QPtzCtrl_Panel.
        m_pPtzControl->SetShow(type == QPtzCtrl_PanelMoreFunc);
        break;
    }
}

void QPtzCtrlManager::SetCruising(bool cruising)
{
    if (m_pPtzControl)
        m_pPtzControl->SetCruising(cruising);
}

void QPtzCtrlManager::ClearDeviceLogins()
{
    if (!m_pFluxar)
        return;
    m_pFluxar->ClearDevLoginInfo("");
    m_pFluxar->ClearAllDevP2pPort();
}

void QPtzCtrlManager::ReleaseMediaLibrary()
{
    // The panel's worker stops (and lets go of the device-control object) before the library
    // takes that object down.
    if (m_pPtzControl)
        m_pPtzControl->SetMediaLibrary(nullptr, nullptr, nullptr);
    if (m_pFluxar)
        m_pFluxar->UnitDeviceControl();
    // From here SetVideoManager hands the panel a null library and device control, until
    // SetMediaLibrary supplies a library again.
    m_pFluxar = nullptr;
}

void QPtzCtrlManager::OnPtzControShow(bool show)
{
    // This one check covers the bar as well, since InitUI creates the bar before the panel.
    if (!m_pPtzControl)
        return;
    m_pPtzWnd->SetShow(show);
    if (show) {
        m_pPtzControl->SetHiddenFlag(false);
        m_pPtzControl->SetShow(false);
        // The panel's show() call is in SetShowType, not here; this signal tells the owner which
        // layout is wanted. Folding differs: it hides the panel directly and then reports.
        emit sgnPtzControShowType(QPtzCtrl_Panel);
    } else {
        m_pPtzControl->hide();
        // Set first, so that the reset's unchecking of "More" does not reopen the panel.
        m_pPtzControl->SetHiddenFlag(true);
        m_pPtzControl->ResetPanel();
        emit sgnPtzControShowType(QPtzCtrl_Bar);
    }
}

void QPtzCtrlManager::OnPtzControMoreFuncShow(bool more)
{
    emit sgnPtzControShowType(more ? QPtzCtrl_PanelMoreFunc : QPtzCtrl_Panel);
}

void QPtzCtrlManager::ShowCruisingNotice()
{
    VogGUI::VogMessageBox::ShowInformation(
        this, tr("Notice"), tr("Is currently cruising, please stop cruising first! "), VogGUI::VogMessageBox::Ok);
}

void QPtzCtrlManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    if (!m_pPtzControl)
        return;
    if (m_pPtzControl->IsCruising()) {
        // Only the press asks; its release would ask a second time for the same refusal.
        if (nStatus != 2)
            ShowCruisingNotice();
        // While cruising neither half of a click is sent on: nStatus 2 ends here silently, any
        // other value ends here after the notice.
        return;
    }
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
    // The local switch from the bar is tested first, so with PTZ turned off a tracked rectangle is
    // dropped without even the cruising notice.
    if (!m_bLocalEnabled || !m_pPtzCtrlManager || !m_pVideoManager || !m_pPtzControl)
        return;
    if (m_pPtzControl->IsCruising()) {
        ShowCruisingNotice();
        return;
    }
    const PlayWndInfo info = m_pVideoManager->GetCurrentPlayWndInfo();
    // The player pointer is tested before its state is read; state 3 is the one accepted as
    // playing.
    if (!info.pVideoPlay || info.deviceId.isEmpty() || info.pVideoPlay->GetVideoState() != 3) {
        VBL_PROGRESS("no Video is playing now");
        return;
    }
    // Passes on a local copy, so nothing done to the argument can reach the signal's own object.
    PTZ3DLocationParam request = param;
    m_pPtzCtrlManager->Location3D(request);
}

void QPtzCtrlManager::OnSetVideoInfo(int nWnd, int nStatus, const QString &strDeviceId, int nChannelID,
    const QString &strUser, const QString &strPassWord, const QString &strLocalToken, int nAccessSource)
{
    if (!m_pPtzCtrlManager || !m_pPtzControl || !m_pVideoManager)
        return;
    const PlayWndInfo current = m_pVideoManager->GetCurrentPlayWndInfo();
    // The same device and channel can be open in two panes, so the pane index must match too: a
    // report for pane 2 is dropped while pane 0 is active, even if both show the same camera.
    if (strDeviceId != current.deviceId || nChannelID != current.channel || nWnd != m_pVideoManager->GetActiveWnd())
        return;
    m_pPtzCtrlManager->SetVideoInfo(nStatus, strDeviceId, nChannelID, strUser, strPassWord, strLocalToken);
    m_pPtzControl->OnSetVideoInfo(nStatus, strDeviceId, nChannelID, strUser, strPassWord, strLocalToken, nAccessSource);
}

void QPtzCtrlManager::OnLocalEnabled(bool enabled)
{
    // Kept here as well as pushed to the panes, because OnPtz3DTracked reads it; with no view
    // bound, only the flag changes.
    m_bLocalEnabled = enabled;
    if (m_pVideoManager)
        m_pVideoManager->SetAllWndPtzEnabled(enabled);
}

// A QWidget subclass does not draw its style sheet background by itself, so the sheet set in
// InitUI needs this PE_Widget call to show.
void QPtzCtrlManager::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
