// The wall half of the video-wall page: the module's answers as the page's signals, the wall
// list kept in step with the module, selecting a wall, schemes and the scene of the shown wall.

#include "TV-Matrix/SplitDecoder.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "TV-Matrix/VideoWall/SchemeSaveDlg.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/VogMessageBox.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>

#include <algorithm>

// Only decodes the message and emits a signal. It touches no widget, because answers arrive on the
// library's thread; the queued connections of MakeConnections() carry them to the GUI thread. Two
// codes have payloads of their own and are handled first, the rest share one answer type, and
// unlisted codes are ignored.
int VideoWallWidget::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    const int result = message.result;
    const std::int64_t device = message.id;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_ADDED: {
        KeltoLogic::WallAdded_t added;
        const bool read = KeltoLogic::Payload::ReadWallAdded(message, &added);
        // A payload that cannot be read is reported as a failure, even if the message itself says
        // success, so that the slot does not use an unset wall id.
        emit SignalSendTVWallInfo(read ? result : KeltoLogic::LOGIC_RESULT_FAILED, device, added.iWallId,
            result == KeltoLogic::LOGIC_RESULT_OK && added.bEnabled);
        return 0;
    }
    case KeltoLogic::LOGIC_CODE_WALL_MODIFIED: {
        KeltoLogic::WallModified_t modified;
        const bool read = KeltoLogic::Payload::ReadWallModified(message, &modified);
        emit SignalModifyVideoWall(read ? result : KeltoLogic::LOGIC_RESULT_FAILED, device, modified.wall,
            modified.bDeleteSchemes, modified.bDeleteSuccess);
        return 0;
    }
    default:
        break;
    }
    // Sorts out foreign codes before their payload is read as a wall answer. A new code of this
    // kind must be added both here and in the switch below, or it is dropped.
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_DELETED:
    case KeltoLogic::LOGIC_CODE_WALL_ENABLED:
    case KeltoLogic::LOGIC_CODE_SPLIT_CAPS:
    case KeltoLogic::LOGIC_CODE_SCHEME_NAMES:
    case KeltoLogic::LOGIC_CODE_CURRENT_SCHEME:
    case KeltoLogic::LOGIC_CODE_SCHEME_LOADED:
    case KeltoLogic::LOGIC_CODE_SCHEME_SAVED:
        break;
    default:
        return 0;
    }
    KeltoLogic::VideoWallAnswer_t answer;
    // An answer that cannot be read counts as a failure.
    const int read = KeltoLogic::Payload::ReadWallAnswer(message, &answer) ? result : KeltoLogic::LOGIC_RESULT_FAILED;
    const bool ok = read == KeltoLogic::LOGIC_RESULT_OK;
    const QString name = ok ? QString::fromStdString(answer.strName) : QString();
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_DELETED:
        emit SignalDeleteVideoWall(read, device, answer.iWallId);
        break;
    case KeltoLogic::LOGIC_CODE_WALL_ENABLED:
        emit SignalEnableVideoWall(read, device, answer.iWallId, answer.iValue != 0);
        break;
    case KeltoLogic::LOGIC_CODE_SPLIT_CAPS:
        // A failed capability answer is not passed on. The screen then has no entry in
        // m_mapSplitCaps, and OnScreenSelectedChanged() offers its default layouts.
        if (ok)
            emit SignalGetSplitCaps(read, device, QString::fromStdString(answer.strScreenId), answer.vecIds);
        break;
    case KeltoLogic::LOGIC_CODE_SCHEME_NAMES:
        // The names are passed on only after success, so a failure arrives with an empty list.
        emit SignalGetSchemeNames(read, device, answer.iWallId, ok ? answer.vecNames : std::vector<std::string>());
        break;
    case KeltoLogic::LOGIC_CODE_CURRENT_SCHEME:
        emit SignalGetCurrentSchemeName(read, device, answer.iWallId, name);
        break;
    case KeltoLogic::LOGIC_CODE_SCHEME_LOADED:
        emit SignalLoadPlan(read, device, answer.iWallId, QString::fromStdString(answer.strName));
        break;
    case KeltoLogic::LOGIC_CODE_SCHEME_SAVED:
        emit SignalSaveScheme(read, device, answer.iWallId, QString::fromStdString(answer.strName));
        break;
    default:
        break;
    }
    return 0;
}

void VideoWallWidget::MakeConnections()
{
    // The signals are emitted from ResponseEvent() on another thread, while the slots change
    // widgets. Queuing also means that a slot runs after the GUI code that sent the request has
    // returned.
    const auto queued = Qt::QueuedConnection;
    connect(this, &VideoWallWidget::SignalSendTVWallInfo, this, &VideoWallWidget::OnDealWithAddtvThumbnail, queued);
    connect(this, &VideoWallWidget::SignalDeleteVideoWall, this, &VideoWallWidget::OnDeleteVideoWall, queued);
    connect(this, &VideoWallWidget::SignalModifyVideoWall, this, &VideoWallWidget::OnModifyVideoWall, queued);
    connect(this, &VideoWallWidget::SignalEnableVideoWall, this, &VideoWallWidget::OnDealWithEnableVidewWall, queued);
    connect(this, &VideoWallWidget::SignalGetSchemeNames, this, &VideoWallWidget::OnDealWithGetSchemeNames, queued);
    connect(this, &VideoWallWidget::SignalGetCurrentSchemeName, this, &VideoWallWidget::OnDealWithGetCurrentSchemeName,
        queued);
    connect(this, &VideoWallWidget::SignalLoadPlan, this, &VideoWallWidget::OnDealWithLoadPlan, queued);
    connect(this, &VideoWallWidget::SignalSaveScheme, this, &VideoWallWidget::OnDealWithSaveScheme, queued);
    // ConnectLayoutSignals() makes this connection too; the unique flag prevents a second one.
    connect(this, &VideoWallWidget::SignalGetSplitCaps, this, &VideoWallWidget::OnDealWithGetSplitCaps,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));

    // The manager must be set before this method runs, as Qt makes no connection from a null
    // sender.
    VideoWallManager *manager = m_pWallManager;
    connect(manager, &VideoWallManager::SignalUpdateAllWall, this, &VideoWallWidget::OnDealWithUpdateVideoWall);
    connect(manager, &VideoWallManager::SignalDeleteDevice, this, &VideoWallWidget::OnDealWithDeleteDevice);
    connect(manager, &VideoWallManager::SignalDeviceOffline, this, &VideoWallWidget::OnDealWithDeviceOffline);
    connect(manager, &VideoWallManager::SignalUpdateWallStatus, this, &VideoWallWidget::OnDealWithUpdateWallStatus);
    connect(manager, &VideoWallManager::SignalGetScene, this, &VideoWallWidget::OnDealWithGetCurScene);
    connect(manager, &VideoWallManager::SignalUpdateWindowCycleStatus, this,
        &VideoWallWidget::OnDealWithUpdateWindowCycleStaus);
    connect(manager, &VideoWallManager::SignalSetWindowWorkMode, this, &VideoWallWidget::OnDealWithSetWindowMode);
    connect(manager, &VideoWallManager::SignalDeviceUpdateFinished, this, &VideoWallWidget::OnIgnoredWallSignal);
    // The wall file may load after the organisation: its walls are looked at then.
    connect(manager, &VideoWallManager::SignalLoadAllWall, this, &VideoWallWidget::PurgeUnknownDeviceWalls);

    connect(ui.wgtVideoConfig, &VideoWallThumbnailWidget::SignalTVWallShow, this, &VideoWallWidget::OnScreenShow);
    connect(ui.wgtVideoConfig, &VideoWallThumbnailWidget::SignalBtnAddVideoWallClicked, this,
        &VideoWallWidget::OnAddVideoWallConfigBtnClicked);
    connect(ui.btnVideoWall, &QPushButton::clicked, this, &VideoWallWidget::OnShowThumbnailBtnClicked);

    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    connect(view, &VideoWallOperateWidget::SignalQueryNimbrelCredentialResponse, this,
        &VideoWallWidget::OnQueryDevNimbrelCredentialResponse);
    connect(view, &VideoWallOperateWidget::SignalOpenPTZ, this, &VideoWallWidget::OnIgnoredWallSignal);
    connect(view, &VideoWallOperateWidget::SignalUpdateLeftPTZ, this, &VideoWallWidget::OnIgnoredWallSignal);
    connect(view, &VideoWallOperateWidget::SignalCloseWindow, this, &VideoWallWidget::OnIgnoredWallSignal);
    connect(view, &VideoWallOperateWidget::SignalDBclickBind, this, &VideoWallWidget::OnIgnoredWallSignal);
    connect(view, &VideoWallOperateWidget::SignalSendDataToTableView, this, &VideoWallWidget::OnIgnoredWallSignal);
    connect(ui.pReloadTVWallBtn, &QPushButton::clicked, this, &VideoWallWidget::OnReloadVideoWallBtnClicked);
    // The page's eventFilter() gets the view's events before the view does.
    view->installEventFilter(this);
}

// Qt lets a slot take fewer arguments than the signal sends, so one empty slot serves signals with
// different parameters.
void VideoWallWidget::OnIgnoredWallSignal() { }

int VideoWallWidget::DeviceType(std::int64_t device) const
{
    // Without the organisation the type is unknown and given as -1.
    return m_pOrganizationLogic ? m_pOrganizationLogic->GetDeviceType(device) : -1;
}

bool VideoWallWidget::IsSplitOnlyDecoder(std::int64_t device) const
{
    // The leading :: picks the free function; without it the name would find this member, which
    // hides it.
    return ::IsSplitOnlyDecoder(m_pOrganizationLogic, device);
}

void VideoWallWidget::OnShowAllTVWall()
{
    // Fills the wall list at the start with the walls whose device is both known and online. Walls
    // of an offline device get their entry later, through OnDealWithUpdateVideoWall().
    if (!m_pWallLogic || !m_pOrganizationLogic)
        return;
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    std::vector<std::int64_t> devices;
    m_pWallLogic->GetAllWalls(walls, devices);
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls) {
        KeltoLogic::DeviceInfo_t info;
        if (m_pOrganizationLogic->GetDeviceInfo(wall.iDeviceId, info) == 0
            && m_pOrganizationLogic->IsDeviceOnline(wall.iDeviceId))
            ui.wgtVideoConfig->AddThumbnail(wall.iDeviceId, wall.iWallId, wall.bEnabled);
    }
    // A device the organisation lists shows that it has loaded already.
    std::vector<KeltoLogic::DeviceInfo_t> known;
    m_pOrganizationLogic->GetDeviceIds(known);
    if (!known.empty())
        m_bOrganizationLoaded = true;
    PurgeUnknownDeviceWalls();
}

void VideoWallWidget::OnOrganizationLoaded()
{
    // The organisation and the wall file can finish loading in either order. Each of them calls
    // the purge, which does nothing until this flag is set, so the later one does the work.
    m_bOrganizationLoaded = true;
    PurgeUnknownDeviceWalls();
}

void VideoWallWidget::PurgeUnknownDeviceWalls()
{
    // Before the organisation has loaded every device is unknown: purging then would empty the
    // wall and plan files.
    if (!m_bOrganizationLoaded || !m_pWallLogic || !m_pOrganizationLogic)
        return;
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    std::vector<std::int64_t> devices;
    m_pWallLogic->GetAllWalls(walls, devices);
    std::vector<std::int64_t> unknown;
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls) {
        KeltoLogic::DeviceInfo_t info;
        // GetDeviceInfo() returns 0 for a known device. Walls are removed by device, so a device
        // with three walls is entered once and not three times.
        if (m_pOrganizationLogic->GetDeviceInfo(wall.iDeviceId, info) != 0
            && std::find(unknown.begin(), unknown.end(), wall.iDeviceId) == unknown.end())
            unknown.push_back(wall.iDeviceId);
    }
    for (std::int64_t device : unknown)
        m_pWallLogic->RemoveDeviceWalls(device);
    // The files are written only when something was removed, which spares a write on each ordinary
    // start.
    if (!unknown.empty() && m_pWallManager) {
        m_pWallManager->SaveWallFile();
        m_pWallManager->SavePlanFile();
    }
}

void VideoWallWidget::OnDealWithAddtvThumbnail(int iResult, int64_t iDevID, int iLayoutID, bool bEnable)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to add video wall!"));
        return;
    }
    // The module's copy of the device's walls is brought up to date before the list gets its
    // entry, which is given only the wall's ids and its state.
    m_pWallLogic->RefreshDeviceWalls(iDevID);
    if (DeviceType(iDevID) == KeltoLogic::DEVICE_TYPE_NVD)
        m_pWallManager->SaveWallFile();
    ui.wgtVideoConfig->AddThumbnail(iDevID, iLayoutID, bEnable);
    // If no enabled wall is selected yet, this selects one, which may be the new wall. Otherwise
    // the shown wall stays.
    RefreshSelection(false);
}

void VideoWallWidget::OnDeleteVideoWall(int iResult, int64_t iDevID, int iLayoutID)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to delete video wall!"));
        return;
    }
    // Deleting a wall writes the plan file as well, while adding one writes the wall file alone.
    if (DeviceType(iDevID) == KeltoLogic::DEVICE_TYPE_NVD) {
        m_pWallManager->SaveWallFile();
        m_pWallManager->SavePlanFile();
    }
    ui.wgtVideoConfig->RemoveThumbnail(iDevID, iLayoutID);
    // If the deleted wall was the shown one, this moves on to another enabled wall or empties the
    // page.
    RefreshSelection(false);
}

void VideoWallWidget::OnModifyVideoWall(
    int iResult, int64_t iDevID, KeltoLogic::VideoWallSingleWall_t stuWall, bool bDeleteSchemes, bool bDeleteSuccess)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to modify video wall!"));
        return;
    }
    // The wall itself was changed, so a failure to delete its plans is only reported and the
    // update goes on.
    if (bDeleteSchemes && !bDeleteSuccess)
        Toast(tr("Failed to delete plans!"));
    if (DeviceType(iDevID) == KeltoLogic::DEVICE_TYPE_NVD) {
        m_pWallManager->SaveWallFile();
        m_pWallManager->SavePlanFile();
    }
    m_pWallLogic->RefreshDeviceWalls(iDevID);
    const bool shown = iDevID == m_iCurDeviceId && stuWall.iWallId == m_iCurWallId;
    // With its plans gone the shown wall has to be selected anew. The reload is only marked here;
    // RefreshSelection() carries it out when the device's next wall status arrives.
    if (bDeleteSchemes && bDeleteSuccess && shown) {
        m_pWallLogic->CommitPlans(iDevID, stuWall.iWallId);
        m_bReloadPending = true;
        m_iReloadDevice = iDevID;
    }
    const QString name = QString::fromStdString(stuWall.strName);
    // The list takes the new name for whichever wall was changed, but the name button changes only
    // if that wall is shown.
    ui.wgtVideoConfig->SetWallName(iDevID, stuWall.iWallId, name);
    ui.wgtVideoConfig->UpdateThumbnail(iDevID, stuWall.iWallId);
    if (shown)
        SetWallNameText(name);
}

void VideoWallWidget::OnDealWithEnableVidewWall(int iResult, int64_t iDevID, int iLayoutID, bool bEnable)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(bEnable ? tr("Failed to enable video wall!") : tr("Failed to disable video wall!"));
        return;
    }
    ui.wgtVideoConfig->SetThumbnailEnable(iDevID, iLayoutID, bEnable);
    if (DeviceType(iDevID) == KeltoLogic::DEVICE_TYPE_NVD)
        m_pWallManager->SaveWallFile();
    if (bEnable)
        m_pWallLogic->RefreshDeviceWalls(iDevID);
    // Disabling the shown wall clears the selection first, so that RefreshSelection() finds no
    // enabled wall selected and picks another or empties the page. Enabling a wall does not switch
    // the view to it.
    if (!bEnable && iDevID == m_iCurDeviceId && iLayoutID == m_iCurWallId) {
        ui.wgtVideoConfig->ClearSelection();
        RefreshSelection(false);
    }
}

void VideoWallWidget::OnDealWithUpdateVideoWall(int64_t iDevID)
{
    m_pWallLogic->RefreshDeviceWalls(iDevID);
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    m_pWallLogic->GetDeviceWalls(iDevID, walls);
    // Brings the list in step with the module. If the module has walls 1 and 2 and the list shows
    // 2 and 3, then 1 is added, 2 is updated and 3 is removed.
    QList<int> listed;
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls) {
        listed.append(wall.iWallId);
        if (ui.wgtVideoConfig->HasThumbnail(iDevID, wall.iWallId))
            ui.wgtVideoConfig->UpdateThumbnail(iDevID, wall.iWallId);
        else
            ui.wgtVideoConfig->AddThumbnail(iDevID, wall.iWallId, wall.bEnabled);
    }
    // The shown ids are collected before the removal, so the loop does not depend on a list that
    // changes under it.
    QList<int> shown;
    ui.wgtVideoConfig->GetDeviceWallIds(iDevID, shown);
    for (int wallId : shown) {
        if (!listed.contains(wallId))
            ui.wgtVideoConfig->RemoveThumbnail(iDevID, wallId);
    }
}

void VideoWallWidget::OnDealWithUpdateWallStatus(
    int iResult, int64_t iDevID, std::vector<KeltoLogic::VideoWallLayoutStatus_t> vecStatus)
{
    if (iResult == KeltoLogic::LOGIC_RESULT_OK) {
        for (const KeltoLogic::VideoWallLayoutStatus_t &status : vecStatus)
            ui.wgtVideoConfig->SetThumbnailEnable(iDevID, status.iWallId, status.bEnabled);
    }
    // This runs after a failed answer too. Passing true for the shown device lets a pending reload
    // go ahead; a status from another device can only replace a selection that is no longer
    // enabled.
    RefreshSelection(iDevID == m_iCurDeviceId);
}

void VideoWallWidget::RemoveDeviceThumbnails(std::int64_t device, bool removeWalls)
{
    // The walls are read before the module may forget them below, because their ids are needed to
    // find the thumbnails.
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    m_pWallLogic->GetDeviceWalls(device, walls);
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls)
        ui.wgtVideoConfig->RemoveThumbnail(device, wall.iWallId);
    // The list keeps one empty name, the entry that stands for no scheme, as it does when
    // OnDealWithGetSchemeNames() fills it.
    m_listSchemeNames = QStringList { QString() };
    ui.QCBoxSchemeSelect->clear();
    // Only a deleted device loses its walls and plans in the module and in the files.
    if (!walls.empty() && removeWalls) {
        m_pWallLogic->RemoveDeviceWalls(device);
        m_pWallManager->SaveWallFile();
        m_pWallManager->SavePlanFile();
    }
    RefreshSelection(false);
}

void VideoWallWidget::OnDealWithDeleteDevice(int iResult, int64_t iDevID)
{
    // After a failed deletion the device still exists, so its walls stay in the list.
    if (iResult == KeltoLogic::LOGIC_RESULT_OK)
        RemoveDeviceThumbnails(iDevID, true);
}

// An offline device may come back, so only its thumbnails go; the module and the files keep its
// walls.
void VideoWallWidget::OnDealWithDeviceOffline(int64_t iDevID) { RemoveDeviceThumbnails(iDevID, false); }

void VideoWallWidget::OnDealWithUpdateWindowCycleStaus(int64_t iDevID, QString strCompositeID, int iWindowID)
{
    Q_UNUSED(iDevID);
    Q_UNUSED(strCompositeID);
    Q_UNUSED(iWindowID);
}

void VideoWallWidget::OnDealWithSetWindowMode(int iResult, int64_t iDevID, QString strCompositeID, int iWindowID)
{
    Q_UNUSED(iDevID);
    Q_UNUSED(strCompositeID);
    Q_UNUSED(iWindowID);
    // Success needs no action, so only a failure is shown to the user.
    if (iResult != KeltoLogic::LOGIC_RESULT_OK)
        Toast(tr("Failed to set window work mode!"));
}

void VideoWallWidget::OnReloadVideoWallBtnClicked()
{
    // A device id of -1 means that no wall is shown, and there is nothing to reload.
    if (m_iCurDeviceId < 0)
        return;
    m_pWallLogic->LoadDeviceWalls(m_iCurDeviceId);
    // The view is not rebuilt at once: the mark waits for a wall status of this device, and
    // RefreshSelection() then selects the wall again.
    m_bReloadPending = true;
    m_iReloadDevice = m_iCurDeviceId;
}

// Ends in one of four ways: it selects another enabled wall, empties the page, selects the same
// wall again for a pending reload, or leaves everything as it is. The methods that add, remove or
// disable walls call it last, after the list has changed.
void VideoWallWidget::RefreshSelection(bool onlyWhenReloadPending)
{
    VideoWallThumbnailWidget *thumbnails = ui.wgtVideoConfig;
    // Reached also when nothing is selected, as after ClearSelection().
    if (!thumbnails->IsSelectedWallEnabled()) {
        std::int64_t device = -1;
        int wallId = -1;
        QString name;
        if (thumbnails->GetEnabledWall(device, wallId, name)) {
            thumbnails->SelectWall(device, wallId);
            SelectWall(device, wallId, name);
            return;
        }
        // No enabled wall is left, so the page is emptied. Setting both ids to -1 matters, because
        // reloading, changing and saving a scheme all test the device id before they call the
        // module.
        thumbnails->ClearSelection();
        ui.btnVideoWall->setText(QString());
        ui.btnVideoWall->setToolTip(QString());
        ui.pTVWallOperateWnd->RemoveAllScreens();
        for (QPushButton *button : ui.ToolButtons())
            button->setEnabled(false);
        ui.wgtNail->hide();
        m_iCurDeviceId = -1;
        m_iCurWallId = -1;
        return;
    }
    // The selected wall is still enabled, so ordinary callers stop here. Going on would rebuild
    // the view the user is working in whenever some other wall changes.
    if (!onlyWhenReloadPending)
        return;
    std::int64_t device = -1;
    int wallId = -1;
    QString name;
    // The mark is used up by one reload, and only for the device it was set for. If the selected
    // wall belongs to another device, the mark stays.
    if (thumbnails->GetSelectedWallInfo(device, wallId, name) && m_bReloadPending && m_iReloadDevice == device) {
        m_bReloadPending = false;
        m_iReloadDevice = -1;
        SelectWall(device, wallId, name);
    }
}

void VideoWallWidget::SetWallNameText(const QString &name)
{
    QPushButton *button = ui.btnVideoWall;
    // A button narrower than the margin would give a negative width, so it is raised to 0. The
    // full name stays readable in the tool tip.
    const int width = std::max(0, button->width() - kWallNameMargin);
    button->setText(button->fontMetrics().elidedText(name, Qt::ElideRight, width));
    button->setToolTip(name);
}

void VideoWallWidget::OnScreenShow(int64_t iDevID, int iLayoutID, QString strName)
{
    SelectWall(iDevID, iLayoutID, strName);
}

// Starts the chain that brings a wall onto the page: the scheme names are asked for, their answer
// chooses a row in the scheme box, that choice queries the scene or loads a scheme, and
// OnDealWithGetCurScene() draws the result.
void VideoWallWidget::SelectWall(std::int64_t device, int wallId, const QString &name)
{
    SetWallNameText(name);
    // The map is keyed by screen id only, so entries of the previous wall could be taken for
    // screens of this one.
    m_mapSplitCaps.clear();
    const int type = DeviceType(device);
    KeltoLogic::VideoWallSingleWall_t wall;
    const bool found = m_pWallLogic->GetWall(device, wallId, wall) == 0;
    if (found && IsSplitOnlyDecoder(device)) {
        // The answers are handled through a queued signal after this method has returned. By then
        // m_iCurDeviceId, set further down, is the device that OnDealWithGetSplitCaps() compares
        // them with.
        for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens)
            m_pWallLogic->QuerySplitCaps(device, screen.strId.c_str());
    } else if (found
        && (type == KeltoLogic::DEVICE_TYPE_MATRIX || type == KeltoLogic::DEVICE_TYPE_BIG_SCREEN
            || type == KeltoLogic::DEVICE_TYPE_NVD)) {
        // These devices are put into free window mode, so that layouts can be opened as separate
        // windows. The number must stay equal to kFreeWindowMode, which the layout half of the
        // page uses.
        for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens)
            m_pWallLogic->SetSplitMode(device, screen.strId.c_str(), 2000);
    }
    // The ids are set before the scheme queries, because IsShownWall() drops answers for a wall
    // other than the one they name.
    m_iCurDeviceId = device;
    m_iCurWallId = wallId;
    // The current name is asked for before the list of names, since the answer with the list uses
    // it to choose the row.
    m_pWallLogic->QueryCurrentSchemeName(device, wallId);
    m_pWallLogic->QuerySchemeNames(device, wallId);
    ui.wgtNail->hide();
    ui.pTVWallOperateWnd->ResetZoom();
}

// The scheme answers belong to the wall shown when they were asked for. One for a wall no longer
// shown (its decoder deleted or gone while the answer was on its way, as when a shop's decoders
// are handed over anew) tells the user about nothing they see.
bool VideoWallWidget::IsShownWall(std::int64_t device, int wallId) const
{
    return device == m_iCurDeviceId && wallId == m_iCurWallId;
}

void VideoWallWidget::OnDealWithGetCurrentSchemeName(int iResult, int64_t iDevID, int iLayoutID, QString strName)
{
    if (!IsShownWall(iDevID, iLayoutID))
        return;
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to get current scheme name!"));
        // With the name cleared, the list's answer finds the empty entry and chooses row 0 instead
        // of the scheme of an earlier wall.
        m_strCurSchemeName.clear();
        return;
    }
    m_strCurSchemeName = strName;
}

void VideoWallWidget::OnDealWithGetSchemeNames(
    int iResult, int64_t iDevID, int iLayoutID, std::vector<std::string> vecNames)
{
    if (!IsShownWall(iDevID, iLayoutID))
        return;
    // After a failure the box and m_listSchemeNames both keep their old contents, so rows and
    // names still match.
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to get scheme name!"));
        return;
    }
    // Row 0 is an empty name that stands for no scheme, so the first real scheme is row 1.
    m_listSchemeNames = QStringList { QString() };
    for (const std::string &name : vecNames)
        m_listSchemeNames.append(QString::fromStdString(name));
    // The row of the current scheme is chosen after filling: that choice queries the scene or
    // loads the scheme.
    VideoWallWidgetForm::SetComboItems(ui.QCBoxSchemeSelect, m_listSchemeNames);
    // With the names "", "A" and "B" and the current scheme "B" this chooses row 2. An unlisted
    // name gives -1, which is raised to row 0. SetComboItems() left no row chosen, so even row 0
    // counts as a change.
    ui.QCBoxSchemeSelect->setCurrentIndex(std::max(0, int(m_listSchemeNames.indexOf(m_strCurSchemeName))));
}

void VideoWallWidget::OnSchemeChanged(int index)
{
    // Emptying the box can report -1, and the box's rows are checked against the name list before
    // it is read.
    if (index < 0 || index >= m_listSchemeNames.size() || m_iCurDeviceId < 0)
        return;
    const QString name = m_listSchemeNames.at(index);
    // The empty entry shows what the wall displays now. A named scheme is loaded first, and
    // OnDealWithLoadPlan() then asks for the resulting scene.
    if (name.isEmpty())
        m_pWallLogic->QueryScene(m_iCurDeviceId, m_iCurWallId);
    else
        m_pWallLogic->LoadScheme(m_iCurDeviceId, m_iCurWallId, name.toStdString().c_str());
}

void VideoWallWidget::OnDealWithLoadPlan(int iResult, int64_t iDevID, int iLayoutID, QString strName)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to load plan!"));
    } else {
        m_strCurSchemeName = strName;
        // The user may have gone to another wall while the scheme was loading; its view must not
        // be replaced by this scene.
        if (iDevID == m_iCurDeviceId && iLayoutID == m_iCurWallId)
            m_pWallLogic->QueryScene(iDevID, iLayoutID);
    }
    // Stops the wait after success and failure alike.
    if (m_pWaitingWidget)
        m_pWaitingWidget->StopWaiting(true);
}

void VideoWallWidget::OnSaveScheme()
{
    const int index = ui.QCBoxSchemeSelect->currentIndex();
    if (index >= m_listSchemeNames.size()) {
        Toast(tr("Failed to save scheme!"));
        return;
    }
    // No row and row 0 both give an empty name, which leads to the dialog for a new name. A named
    // row asks first whether to overwrite that scheme.
    const QString name = index < 0 ? QString() : m_listSchemeNames.at(index);
    if (!name.isEmpty()) {
        const int button = VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
            tr("Are you sure override schemename that is already exist?"),
            VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
        // Declining to overwrite does not end the saving: it goes on to the dialog below, where
        // another name can be given.
        if (button == VogGUI::VogMessageBox::Ok) {
            OnSaveScheme(name);
            return;
        }
    }
    // The dialog is made at the first use and kept. Connecting it in the same branch ensures that
    // one confirmation saves once, however often the dialog is opened.
    if (!m_pSchemeSaveDlg) {
        m_pSchemeSaveDlg = new SchemeSaveDlg(this);
        connect(m_pSchemeSaveDlg, &SchemeSaveDlg::sgnSaveScheme, this,
            QOverload<const QString &>::of(&VideoWallWidget::OnSaveScheme));
    }
    m_pSchemeSaveDlg->ShowForNewName();
}

void VideoWallWidget::OnSaveScheme(const QString &name)
{
    // The dialog calls this too, and the shown wall may have gone away while it was open.
    if (m_iCurDeviceId < 0)
        return;
    m_pWallLogic->SaveScheme(m_iCurDeviceId, m_iCurWallId, name.toStdString().c_str());
}

void VideoWallWidget::OnDealWithSaveScheme(int iResult, int64_t iDevID, int iLayoutID, QString strName)
{
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to save scheme!"));
        return;
    }
    // The name is set before the list is asked for again, because the answer looks it up to choose
    // the row of the scheme just saved.
    m_strCurSchemeName = strName;
    Toast(tr("Success to save scheme!"));
    m_pWallLogic->QuerySchemeNames(iDevID, iLayoutID);
}

void VideoWallWidget::OnDealWithGetCurScene(
    int iResult, int64_t iDevID, int iLayoutID, std::vector<KeltoLogic::VideoWallScene_t> vecScene)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        // The old picture is removed, since it may not match the wall after a failed answer.
        view->RemoveAllScreens();
        Toast(tr("Failed to load scene!"));
        return;
    }
    const bool splitOnly = IsSplitOnlyDecoder(iDevID);
    // This has to come before the screen selection below, which updates the button's check mark
    // only if the button is visible.
    ui.btnSupportMove->setVisible(splitOnly);
    view->ShowWall(iDevID, iLayoutID, vecScene);
    // The tool bar follows the first screen, as when the user selects it.
    OnScreenSelectedChanged(0);
    // The request flag must be read before it is reset. A scene caused by a split gives false
    // here, so the next split stays on the remembered screen; another scene gives true, and the
    // next split follows the view's selection.
    m_bUseViewScreen = !m_bSplitRequested;
    m_bSplitRequested = false;
    // The view was just filled with new screens, so the number display is applied to it again from
    // the button.
    view->SetShowNum(ui.btnShowNum->isChecked());

    const int type = DeviceType(iDevID);
    for (int screen = 0; screen < view->GetScreenCount(); ++screen) {
        const QByteArray screenId = ScreenIdBytes(view->GetScreenData(screen).toString());
        const int windows = view->GetWindowCount(screen);
        // NVD devices are not asked for audio, nor are screens without windows.
        if (type != KeltoLogic::DEVICE_TYPE_NVD && windows > 0)
            m_pWallLogic->QueryScreenAudioStatus(iDevID, screenId.constData());
        // Split-only decoders are asked for sources only on screens that need it. The test comes
        // after the audio query, so a skipped screen still reports its audio.
        if (splitOnly && !view->NeedsSourceQuery(screen))
            continue;
        for (int window = 0; window < windows; ++window) {
            // The queries take the decoder's window id, which the view keeps as the window's data,
            // and not the loop's position.
            const int windowId = view->GetWindowData(screen, window).toInt();
            m_pWallLogic->QueryWindowSourceList(iDevID, screenId.constData(), windowId);
            m_pWallLogic->QueryWindowTourStatus(iDevID, screenId.constData(), windowId);
            if (type == KeltoLogic::DEVICE_TYPE_MATRIX)
                m_pWallLogic->QueryWindowWorkMode(iDevID, screenId.constData(), windowId);
        }
    }
}
