/*
 * Passes requests to the wall logic and turns its answers into Qt signals, keeping a list of
 * window bindings that holds source, tour, audio and work mode per window. The list is rebuilt by
 * each readable, successful scene answer, adjusted by later answers and setters, and guarded by
 * one mutex because answers come in on the library's thread. Start-up runs as a chain: Init asks
 * for the wall file, its loaded answer raises SignalLoadAllWall, the slot asks each online wall
 * decoder for its walls, and those answers go out as SignalUpdateAllWall. Init must have supplied
 * the modules before any of this works.
 */
#include "TV-Matrix/VideoWall/VideoWallManager.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "vbl/DMutex.h"
#include "vbl/DMutexGuard.h"

#include <QDir>

#include <algorithm>

namespace {

// Decides which devices get their walls loaded, both after a device update and after the wall file
// is read. SetTourSources tests a narrower set that leaves out the matrix type.
bool IsWallDecoder(int type)
{
    return type == KeltoLogic::DEVICE_TYPE_NVD || type == KeltoLogic::DEVICE_TYPE_MATRIX
        || type == KeltoLogic::DEVICE_TYPE_BIG_SCREEN;
}

// The alarm host's device type: its update event reloads no walls.
const int kAlarmHostType = 15;

} // namespace

VideoWallManager::VideoWallManager(QObject *parent)
    : QObject(parent)
    // Made here rather than at Init, so that a call before Init finds the list guarded.
    , m_pMutex(new vbl::DMutex)
{
    // Qt can carry a signal's arguments across threads only when their types are registered, so
    // this comes before any signal is emitted.
    RegisterVideoWallMetaTypes();
}

// Both modules must still exist here, since their pointers are used to deregister. Without this
// step they would keep calling an observer that is gone.
VideoWallManager::~VideoWallManager()
{
    if (m_pOrganizationLogic)
        m_pOrganizationLogic->RemoveObserver(this);
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
}

void VideoWallManager::Init(KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wall;
    m_pOrganizationLogic = organization;
    // The paths are fixed once, from the working directory at the time of Init. A later change of
    // directory does not move where SaveWallFile and SavePlanFile write.
    const QString folder = QDir::currentPath();
    m_wallFile = QStringLiteral("%1/%2").arg(folder, QStringLiteral("VideoWall.xml"));
    m_planFile = QStringLiteral("%1/%2").arg(folder, QStringLiteral("VideoWallPlan.xml"));
    // Emitted on the library's thread, run here on the GUI thread. Connected, and the modules
    // observed, before the wall file is asked for: its answer may come at once, on the library's
    // thread, and would reach nobody.
    connect(this, &VideoWallManager::SignalDeviceUpdateFinished, this,
        &VideoWallManager::OnDealWithDeviceUpdateFinished, Qt::UniqueConnection);
    connect(this, &VideoWallManager::SignalLoadAllWall, this, &VideoWallManager::OnDealWithLoadAllWall,
        Qt::UniqueConnection);
    if (m_pOrganizationLogic)
        m_pOrganizationLogic->AddObserver(this);
    if (m_pWallLogic) {
        m_pWallLogic->AddObserver(this);
        // The wall path goes over in the local 8-bit encoding and the plan path in UTF-8. The save
        // methods use the same pairing, so a change on one side must be made on the other, or a
        // folder with non-ASCII letters would give two different names.
        m_pWallLogic->LoadWallFile(m_wallFile.toLocal8Bit().constData());
        m_pWallLogic->SetPlanFile(m_planFile.toUtf8().constData());
    }
}

void VideoWallManager::SaveWallFile()
{
    if (m_pWallLogic)
        m_pWallLogic->SaveWallFile(m_wallFile.toLocal8Bit().constData());
}

void VideoWallManager::SavePlanFile()
{
    if (m_pWallLogic)
        m_pWallLogic->SavePlanFile(m_planFile.toUtf8().constData());
}

int VideoWallManager::SceneWallId() const
{
    vbl::DMutexGuard lock(*m_pMutex);
    return m_iSceneWallId;
}

// Runs the change on every matching entry with the lock held. The callback may alter the entry but
// must not add to or erase from the list, which would invalidate the loop's iterators. Some
// callers already hold the lock when they come here, so the mutex has to allow the same thread to
// take it again.
template <class Change>
void VideoWallManager::ForMatching(std::int64_t deviceId, const QString &screenId, int windowId, Change change)
{
    vbl::DMutexGuard lock(*m_pMutex);
    for (WallWindowBinding &binding : m_bindings) {
        if (binding.Matches(deviceId, screenId, windowId))
            change(binding);
    }
}

// Read-only twin of the above. When nothing matches, the callback does not run and the caller's
// variable keeps its earlier value, which is how the getters below return their defaults.
template <class Read>
void VideoWallManager::ForMatching(std::int64_t deviceId, const QString &screenId, int windowId, Read read) const
{
    vbl::DMutexGuard lock(*m_pMutex);
    for (const WallWindowBinding &binding : m_bindings) {
        if (binding.Matches(deviceId, screenId, windowId))
            read(binding);
    }
}

// The search and the insertion share one lock, so two threads cannot both find the window missing
// and add it twice. For a window already held, the first entry stays and the new one is dropped,
// source included.
void VideoWallManager::AddBinding(const WallWindowBinding &binding)
{
    vbl::DMutexGuard lock(*m_pMutex);
    const bool known = std::any_of(m_bindings.begin(), m_bindings.end(), [&](const WallWindowBinding &held) {
        return held.Matches(binding.iDeviceId, binding.strScreenId, binding.iWindowId);
    });
    if (!known)
        m_bindings.push_back(binding);
}

// Erases at most one entry, which is enough because AddBinding admits no second match. An unknown
// window leaves the list as it is.
void VideoWallManager::RemoveBinding(std::int64_t deviceId, const QString &screenId, int windowId)
{
    vbl::DMutexGuard lock(*m_pMutex);
    const auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
        [&](const WallWindowBinding &held) { return held.Matches(deviceId, screenId, windowId); });
    if (found != m_bindings.end())
        m_bindings.erase(found);
}

void VideoWallManager::RemoveDeviceBindings(std::int64_t deviceId, int wallId)
{
    vbl::DMutexGuard lock(*m_pMutex);
    // The bindings describe only the wall of the last scene answer. If that was wall 3, a call for
    // wall 2 must not touch them, although the device may be the same.
    if (wallId != m_iSceneWallId)
        return;
    m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                         [deviceId](const WallWindowBinding &held) { return held.iDeviceId == deviceId; }),
        m_bindings.end());
}

bool VideoWallManager::GetTourStatus(std::int64_t deviceId, const QString &screenId, int windowId) const
{
    bool running = false;
    ForMatching(
        deviceId, screenId, windowId, [&](const WallWindowBinding &binding) { running = binding.bTourRunning; });
    return running;
}

int VideoWallManager::GetWorkMode(std::int64_t deviceId, const QString &screenId, int windowId) const
{
    // A window without a binding reports mode 1.
    int mode = 1;
    ForMatching(deviceId, screenId, windowId, [&](const WallWindowBinding &binding) { mode = binding.iWorkMode; });
    return mode;
}

bool VideoWallManager::GetAudioStatus(std::int64_t deviceId, const QString &screenId, int windowId) const
{
    bool audio = false;
    ForMatching(deviceId, screenId, windowId, [&](const WallWindowBinding &binding) { audio = binding.bAudio; });
    return audio;
}

void VideoWallManager::SetTourSources(std::int64_t deviceId, const QString &screenId, int windowId,
    const std::vector<KeltoLogic::VideoWallSource_t> &sources)
{
    // Asked before the lock is taken: the organisation module has locks of its own, and its
    // answers reach this manager while it holds them.
    const int type = m_pOrganizationLogic ? m_pOrganizationLogic->GetDeviceType(deviceId) : -1;
    // An empty list means different things by type: for these two types the tour becomes the bound
    // source alone, while for a matrix it simply becomes empty.
    const bool showsBound
        = sources.empty() && (type == KeltoLogic::DEVICE_TYPE_NVD || type == KeltoLogic::DEVICE_TYPE_BIG_SCREEN);
    // Held over the whole loop, so that no other thread sees the tour list between its clearing
    // and its refilling.
    vbl::DMutexGuard lock(*m_pMutex);
    for (WallWindowBinding &binding : m_bindings) {
        if (!binding.Matches(deviceId, screenId, windowId))
            continue;
        binding.vecTourSources = sources;
        if (!showsBound)
            continue;
        // A window of such a decoder always shows its bound source: that is its tour.
        binding.vecTourSources.clear();
        binding.stuTourState = WallWindowBinding::TourState();
        KeltoLogic::VideoWallSource_t bound;
        GetBoundSource(deviceId, screenId, windowId, bound); // takes the lock again
        if (bound.bValid)
            binding.vecTourSources.push_back(bound);
    }
}

void VideoWallManager::GetTourSources(std::int64_t deviceId, const QString &screenId, int windowId,
    std::vector<KeltoLogic::VideoWallSource_t> &sources) const
{
    ForMatching(
        deviceId, screenId, windowId, [&](const WallWindowBinding &binding) { sources = binding.vecTourSources; });
}

void VideoWallManager::ClearTourSources(std::int64_t deviceId, const QString &screenId, int windowId)
{
    ForMatching(deviceId, screenId, windowId, [](WallWindowBinding &binding) {
        binding.vecTourSources.clear();
        binding.stuTourState = WallWindowBinding::TourState();
    });
}

// Has two uses: with replaceTour the source becomes the window's whole tour, or empties it when
// the source is not valid; without it the tour list stays and only the shown position is worked
// out again.
void VideoWallManager::UpdateBoundSource(std::int64_t deviceId, const QString &screenId, int windowId,
    const KeltoLogic::VideoWallSource_t &source, bool replaceTour)
{
    ForMatching(deviceId, screenId, windowId, [&](WallWindowBinding &binding) {
        binding.stuSource = source;
        if (replaceTour) {
            binding.vecTourSources.clear();
            if (source.bValid)
                binding.vecTourSources.push_back(source);
            binding.stuTourState = WallWindowBinding::TourState();
            return;
        }
        // A tour moved on: which of its sources shows now.
        binding.stuTourState.iShownIndex = -1;
        for (std::size_t i = 0; i < binding.vecTourSources.size(); ++i) {
            const KeltoLogic::VideoWallSource_t &entry = binding.vecTourSources[i];
            // Four fields identify a source; differences in others are ignored. With a tour of A,
            // B, C and source B the index becomes 1. In a tour of A, B, A, source A gives 0, as
            // the first match ends the search.
            if (entry.strHost == source.strHost && entry.iChannel == source.iChannel
                && entry.strDeviceId == source.strDeviceId && entry.iStreamType == source.iStreamType) {
                binding.stuTourState.iShownIndex = int(i);
                break;
            }
        }
    });
}

void VideoWallManager::GetBoundSource(
    std::int64_t deviceId, const QString &screenId, int windowId, KeltoLogic::VideoWallSource_t &source) const
{
    ForMatching(deviceId, screenId, windowId, [&](const WallWindowBinding &binding) { source = binding.stuSource; });
}

void VideoWallManager::SetTourStatus(std::int64_t deviceId, const QString &screenId, int windowId, bool running)
{
    ForMatching(
        deviceId, screenId, windowId, [running](WallWindowBinding &binding) { binding.bTourRunning = running; });
}

void VideoWallManager::SetWorkMode(std::int64_t deviceId, const QString &screenId, int windowId, int mode)
{
    ForMatching(deviceId, screenId, windowId, [mode](WallWindowBinding &binding) { binding.iWorkMode = mode; });
}

// Returns a copy, so the caller can walk through it without the lock while answers go on changing
// the list.
std::vector<WallWindowBinding> VideoWallManager::Bindings() const
{
    vbl::DMutexGuard lock(*m_pMutex);
    return m_bindings;
}

// Updates the bindings first and emits afterwards, outside the lock, so a receiver that asks the
// getters finds the new state. Failed answers are mostly signalled too, with the result code
// passed on, and change no binding.
int VideoWallManager::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    const std::int64_t device = message.id;
    // These three codes need nothing but the device id and the result, so they are dealt with
    // before the payload is read.
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_DEVICE_REMOVED:
        emit SignalDeleteDevice(message.result, device);
        return 0;
    case KeltoLogic::LOGIC_CODE_WALL_FILE_LOADED:
        emit SignalLoadAllWall();
        return 0;
    case KeltoLogic::LOGIC_CODE_DEVICE_WALLS_LOADED:
        emit SignalUpdateAllWall(device);
        return 0;
    default:
        break;
    }
    KeltoLogic::VideoWallAnswer_t answer;
    const bool read = KeltoLogic::Payload::ReadWallAnswer(message, &answer);
    const QString screenId = QString::fromStdString(answer.strScreenId);
    // A payload that cannot be read changes nothing.
    const bool apply = ok && read;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_STATUS:
        emit SignalUpdateWallStatus(
            message.result, device, apply ? answer.vecStatus : std::vector<KeltoLogic::VideoWallLayoutStatus_t>());
        break;
    case KeltoLogic::LOGIC_CODE_SCENE:
        if (apply) {
            // Wall id and bindings change under one lock; otherwise RemoveDeviceBindings could
            // compare the new id while the old wall's entries were still listed. AddBinding takes
            // the lock again inside.
            vbl::DMutexGuard lock(*m_pMutex);
            m_iSceneWallId = answer.iWallId;
            m_bindings.clear();
            for (const KeltoLogic::VideoWallScene_t &scene : answer.vecScenes) {
                for (const KeltoLogic::VideoWallWindow_t &window : scene.vecWindows) {
                    WallWindowBinding binding;
                    binding.iDeviceId = device;
                    binding.strScreenId = QString::fromStdString(scene.strScreenId);
                    binding.iWindowId = window.iWindowId;
                    binding.stuSource = window.stuSource;
                    AddBinding(binding);
                }
            }
        }
        emit SignalGetScene(message.result, device, answer.iWallId,
            apply ? answer.vecScenes : std::vector<KeltoLogic::VideoWallScene_t>());
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_TOUR_STATUS:
        if (apply)
            SetTourStatus(device, screenId, answer.iWindowId, answer.iValue != 0);
        // The signal carries no status of its own; GetTourStatus supplies it, which is why the
        // binding is written before this.
        emit SignalUpdateWindowCycleStatus(device, screenId, answer.iWindowId);
        break;
    // Stores the mode just as the playback answer does, but without a signal.
    case KeltoLogic::LOGIC_CODE_WINDOW_WORK_MODE:
        if (apply)
            SetWorkMode(device, screenId, answer.iWindowId, answer.iValue);
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_PLAYBACK:
        if (apply)
            SetWorkMode(device, screenId, answer.iWindowId, answer.iValue);
        emit SignalSetWindowWorkMode(message.result, device, screenId, answer.iWindowId);
        break;
    case KeltoLogic::LOGIC_CODE_SCREEN_AUDIO:
        if (apply) {
            // The outer lock makes the audio flags of a whole screen change as one step, though
            // ForMatching locks for each window as well.
            vbl::DMutexGuard lock(*m_pMutex);
            for (const KeltoLogic::VideoWallAudio_t &audio : answer.vecAudio) {
                ForMatching(device, screenId, audio.iWindowId,
                    [&audio](WallWindowBinding &binding) { binding.bAudio = audio.bEnabled; });
            }
        }
        emit SignalUpdateWindowAudioStatus(message.result, device, screenId);
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_AUDIO:
        if (apply) {
            ForMatching(device, screenId, answer.iWindowId,
                [&answer](WallWindowBinding &binding) { binding.bAudio = answer.iValue != 0; });
        }
        emit SignalEnableWindowAudioStatus(message.result, device, screenId, answer.iWindowId, answer.iValue != 0);
        break;
    default:
        break;
    }
    return 0;
}

// Handles events that arrive unasked: online state and device data. A payload that cannot be read
// ends the call without a signal.
int VideoWallManager::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE) {
        KeltoLogic::OnlineState_t state;
        if (!KeltoLogic::Payload::ReadOnlineState(message, &state))
            return 0;
        if (!state.bOnline)
            emit SignalDeviceOffline(message.id);
        // Sent for both states despite its name, so the flag has to be checked. A device going
        // offline raises both signals, one coming online raises this one alone with true.
        emit SignalPreviewDeviceOffline(message.id, state.bOnline);
    } else if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_DATA) {
        KeltoLogic::IDevice *device = KeltoLogic::Payload::ReadDevice(message);
        if (!device)
            return 0;
        const int type = device->GetType();
        if (IsWallDecoder(type))
            emit SignalDeviceUpdateFinished(message.id);
        else if (type == kAlarmHostType)
            emit SignalDealAlarmhostTree();
    }
    return 0;
}

void VideoWallManager::OnDealWithDeviceUpdateFinished(int64_t iDevID)
{
    if (m_pWallLogic)
        m_pWallLogic->LoadDeviceWalls(iDevID);
}

void VideoWallManager::OnDealWithLoadAllWall()
{
    if (!m_pOrganizationLogic || !m_pWallLogic)
        return;
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrganizationLogic->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &device : devices) {
        // Offline decoders are passed over here; their walls are requested when a device data
        // event for them arrives.
        if (IsWallDecoder(m_pOrganizationLogic->GetDeviceType(device.iId))
            && m_pOrganizationLogic->IsDeviceOnline(device.iId))
            m_pWallLogic->LoadDeviceWalls(device.iId);
    }
}
