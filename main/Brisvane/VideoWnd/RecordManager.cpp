#include "VideoWnd/RecordManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

RecordManager::RecordManager(QWidget *parent, CBrowser *page, int module)
    : VideoManager(parent, page, module)
    , m_nViewModule(module)
{
    DownloadInfo::RegisterMetaType();
    SetViewName("recordBack");
    setObjectName("RecordManager");
}

RecordManager::RecordManager(QWidget *parent, CBrowser *page)
    : VideoManager(parent, page, 11)
    , m_nViewModule(0)
{
    DownloadInfo::RegisterMetaType();
}

RecordManager::~RecordManager() = default;

void RecordManager::InitView(int type)
{
    Q_UNUSED(type);
    SetViewName("recordBack");
    setObjectName("RecordManager");
}

void RecordManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    // Observer registration and the talk object come with the library's player interface.
    m_pFluxar = library;
}

void RecordManager::OpenPlayback(int wndID, const QDateTime &begin, const QDateTime &end)
{
    Q_UNUSED(wndID);
    Q_UNUSED(begin);
    Q_UNUSED(end);
    // Playback needs a pane widget and a player, which arrive with the playback work.
}

void RecordManager::EnterKessorMode()
{
    m_nViewModule = 7;
    SetModuleType(7);
    SetPlaybarMode(7);
    SetPosMode();
}

void RecordManager::ResetTimeBar()
{
    // The record time bar arrives with the playback work; there are no intervals to clear yet.
}

void RecordManager::DisconnectPaneSignals()
{
    // Applies to the pane widgets, which arrive with the live-view work.
}

void RecordManager::RegisterPageCalls(PageRouter &router, ModuleSlot<RecordManager> &slot)
{
    RegisterVideoCalls(
        router, PageModule::Playback, [&slot]() -> VideoManager * { return slot.Get(); }, 1);
    RegisterDisconnectCall(router, PageModule::Playback, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
}
