/*
 * Holds the library's entry points and, in the sim namespace, the functions that steer and inspect
 * the simulation; all of them work on the one object TheLibrary returns. A caller gets the
 * instance, names the device map, calls Init and then fetches modules, which are null before Init.
 * Init loads the decoders and starts the timer and the library thread; UnInit, UnInstance and
 * Reset all end the work through StopLibrary. The mutex of the library guards its plain fields,
 * while calls that load, stop or clear the modules are made without holding it.
 */
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "Library.h"

#include <string>

namespace KeltoLogic {

using KeltoLogicDetail::Library;
using KeltoLogicDetail::TheLibrary;

namespace {

// Also runs when Init was never called or the library is already stopped. The name and the map
// path stay, so a later Init can use the same map. The entity belongs to the caller and is only
// forgotten, not deleted.
void StopLibrary()
{
    Library &library = TheLibrary();
    library.thread.Stop();
    library.timer.Stop();
    library.organization.Observers().Clear();
    library.wall.Observers().Clear();
    library.accessControl.Observers().Clear();
    // What the decoders remember outlives the library.
    library.FlushState();
    library.organization.Unload();
    library.wall.Unload();
    // Must follow the flush: loading afresh replaces the decoders' memory, and changes not yet
    // written would be lost.
    library.decoders.Load(std::string());
    // Locked only now: if it were held during the stops above, a running task waiting for this
    // mutex would never finish, and neither would the stop.
    std::lock_guard<std::mutex> lock(library.mutex);
    library.initialised = false;
    library.entity = nullptr;
    library.stateFlushPending = false;
}

} // namespace

// Creates the object on the first call and returns the same one until UnInstance. The released
// flag is cleared in either case.
KeltoLogic *KeltoLogic::Instance()
{
    vbl::sim::RecordCall("KeltoLogic::KeltoLogic::Instance");
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (!library.instance)
        library.instance = new KeltoLogic;
    library.released = false;
    return library.instance;
}

void KeltoLogic::UnInstance()
{
    vbl::sim::RecordCall("KeltoLogic::KeltoLogic::UnInstance");
    Library &library = TheLibrary();
    KeltoLogic *instance = nullptr;
    {
        // The pointer is taken out under the lock, so of two calls at the same time only one gets
        // the object and deletes it. The map path is forgotten even when there was no object.
        std::lock_guard<std::mutex> lock(library.mutex);
        instance = library.instance;
        library.instance = nullptr;
        // Once set, it stays set through further calls that find no object; Instance and Reset
        // clear it.
        library.released = library.released || instance != nullptr;
        library.mapPath.clear();
    }
    if (instance) {
        // UnInstance without UnInit still leaves no thread behind.
        StopLibrary();
        delete instance;
    }
}

// Only stores the path, which Init reads: a change made after Init has no effect until the next
// Init. Null gives an empty path.
void KeltoLogic::SetDeviceMap(const char *szPath)
{
    vbl::sim::RecordCall("KeltoLogic::KeltoLogic::SetDeviceMap", vbl::sim::QuoteArg(szPath));
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    library.mapPath = szPath ? szPath : "";
}

int KeltoLogic::Init(Vantel::IVantelEntity *pEntity, const char *szName)
{
    vbl::sim::RecordCall(
        "KeltoLogic::KeltoLogic::Init", vbl::sim::PointerArg(pEntity) + ", " + vbl::sim::QuoteArg(szName));
    // Refused before anything is stored or started, so a failed call leaves the state as it was.
    if (!pEntity)
        return -1;
    Library &library = TheLibrary();
    std::string mapPath;
    {
        std::lock_guard<std::mutex> lock(library.mutex);
        library.initialised = true;
        library.name = szName ? szName : "";
        library.entity = pEntity;
        // Copied under the lock so that the loading below can run without it.
        mapPath = library.mapPath;
    }
    // The order matters: the decoders' memory must be there before tours resume from it, and the
    // timer must run before work is scheduled on it, because it refuses tasks while stopped.
    library.decoders.Load(mapPath);
    library.timer.Start();
    library.thread.Start();
    library.wall.ResumeTours();
    // Decoders that started from their map's walls write their memory a short while after.
    library.ScheduleStateFlush();
    return 0;
}

// The modules are members of the library object: the caller gets the same pointer each time and
// must not delete it. Null comes back before Init, after UnInit and for an unknown module number.
IKeltoLogic *KeltoLogic::GetLogicMdl(int nModule)
{
    vbl::sim::RecordCall("KeltoLogic::KeltoLogic::GetLogicMdl", std::to_string(nModule));
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (!library.initialised)
        return nullptr;
    switch (nModule) {
    case LOGIC_MODULE_ORGANIZATION:
        return &library.organization;
    case LOGIC_MODULE_VIDEOWALL:
        return &library.wall;
    case LOGIC_MODULE_ACCESS_CONTROL:
        return &library.accessControl;
    default:
        return nullptr;
    }
}

// The instance stays, so Init may be called again on the same object.
int KeltoLogic::UnInit()
{
    vbl::sim::RecordCall("KeltoLogic::KeltoLogic::UnInit");
    StopLibrary();
    return 0;
}

namespace sim {

bool InstanceExists()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    return library.instance != nullptr;
}

bool IsInitialised()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    return library.initialised;
}

std::string InitName()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    return library.name;
}

const Vantel::IVantelEntity *InitEntity()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    return library.entity;
}

std::string DeviceMapPath()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    return library.mapPath;
}

std::vector<std::pair<std::string, std::string>> DefaultNames() { return TheLibrary().organization.DefaultNames(); }

bool OrganizationModuleInitialised() { return TheLibrary().organization.ModuleInitialised(); }

std::string OrganizationPath() { return TheLibrary().organization.Path(); }

IOrganizationLogic *WallOrganization() { return TheLibrary().wall.Organization(); }

// An unknown module number counts as having no observers.
int ObserverCount(int moduleId)
{
    Library &library = TheLibrary();
    if (moduleId == LOGIC_MODULE_ORGANIZATION)
        return library.organization.Observers().Count();
    if (moduleId == LOGIC_MODULE_VIDEOWALL)
        return library.wall.Observers().Count();
    if (moduleId == LOGIC_MODULE_ACCESS_CONTROL)
        return library.accessControl.Observers().Count();
    return 0;
}

// Shares its path with PostNotify; only the last argument tells a response from a notification.
bool PostResponse(int moduleId, const LogicMessage &message)
{
    return KeltoLogicDetail::PostToObservers(moduleId, message, true);
}

bool PostNotify(int moduleId, const LogicMessage &message)
{
    return KeltoLogicDetail::PostToObservers(moduleId, message, false);
}

void WaitDelivered() { TheLibrary().thread.WaitIdle(); }

std::thread::id LibraryThreadId() { return TheLibrary().thread.Id(); }

void ScriptAnswer(int code, const ScriptedAnswer &answer)
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    // Answers for the same code queue up behind each other in the order they were scripted.
    library.scripts[code].push_back(answer);
}

void ClearScriptedAnswers()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    library.scripts.clear();
}

std::vector<SentMessage> SentMessages()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    // A copy, so messages sent later do not change what the caller holds.
    return std::vector<SentMessage>(library.sent.begin(), library.sent.end());
}

void ClearSentMessages()
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    library.sent.clear();
}

Organization ReadOrganization() { return TheLibrary().organization.Snapshot(); }

void SetDecoderLockMs(int milliseconds) { TheLibrary().decoders.SetLockMs(milliseconds); }

void FlushDecoderState() { TheLibrary().FlushState(); }

void SetTourSecondMs(int milliseconds)
{
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    // Zero or a negative number brings back the default.
    library.tourSecondMs = milliseconds > 0 ? milliseconds : Library::kTourSecondMs;
}

void SetNextDeviceId(std::int64_t id) { TheLibrary().organization.CountIdsFrom(id); }

void TakeDecoderOffline(std::int64_t deviceId) { TheLibrary().organization.DropConnection(deviceId); }

void UpdateDecoder(std::int64_t deviceId) { TheLibrary().organization.AnnounceDevice(deviceId); }

// Like the four functions after it, passes its arguments straight to the access control module
// without taking the library's mutex.
void SetSubControllers(std::int64_t deviceId, const std::vector<SubControllerInfo_t> &records)
{
    TheLibrary().accessControl.SetRecords(deviceId, records);
}

void SetSubControllerStates(std::int64_t deviceId, const std::vector<SubControllerState_t> &states)
{
    TheLibrary().accessControl.SetStates(deviceId, states);
}

void RenameSubController(std::int64_t deviceId, int index, const std::string &name)
{
    TheLibrary().accessControl.Rename(deviceId, index, name);
}

void ReportSubControllerStates(std::int64_t deviceId, const std::vector<int> &indexes, bool online)
{
    TheLibrary().accessControl.ReportStates(deviceId, indexes, online);
}

void SetLogSyncOutcome(std::int64_t deviceId, int index, LogSyncOutcome outcome)
{
    TheLibrary().accessControl.SetSyncOutcome(deviceId, index, outcome);
}

namespace {

std::vector<VideoWallSource_t> Records(const std::vector<Devices::WallSource> &sources)
{
    std::vector<VideoWallSource_t> records;
    for (const Devices::WallSource &source : sources)
        records.push_back(KeltoLogicDetail::DecoderWalls::ToRecord(source));
    return records;
}

} // namespace

// Goes from the device id to its address and port through the organisation, then to the memory the
// decoders keep under that address. If either step finds nothing, the view comes back with its
// defaults.
DecoderView ReadDecoderState(std::int64_t deviceId)
{
    using KeltoLogicDetail::DecoderWalls;
    Library &library = TheLibrary();
    DecoderView view;
    std::string address;
    int port = 0;
    bool online = false;
    if (!library.organization.DeviceAddress(deviceId, &address, &port, &online))
        return view;
    // State returns a copy, and the memory pointer below leads into it. The copy must therefore
    // live until the view is filled, and the walls can be read without a lock.
    const Devices::DecoderState state = library.decoders.State();
    const Devices::DecoderMemory *memory = state.Find(address, port);
    if (!memory)
        return view;
    // Set only once the memory is found, which tells a decoder without walls from a device that
    // has no memory.
    view.found = true;
    view.screenIds = memory->screenIds;
    for (const Devices::WallEntry &wall : memory->walls) {
        WallView item;
        item.id = wall.id;
        item.name = wall.name;
        item.enabled = wall.enabled;
        item.currentScheme = wall.currentScheme;
        // Only the names of the schemes are shown, not their layouts.
        for (const Devices::WallScheme &scheme : wall.schemes)
            item.schemes.push_back(scheme.name);
        for (const Devices::WallScreen &screen : wall.screens) {
            ScreenView shown;
            shown.id = screen.id;
            shown.splitMode = screen.splitMode;
            shown.power = screen.power;
            for (const Devices::WallWindow &window : screen.windows) {
                WindowView entry;
                entry.window = DecoderWalls::ToRecord(window);
                entry.workMode = window.workMode;
                entry.audio = window.audio;
                entry.tour = window.tour;
                entry.tourSources = Records(window.tourSources);
                shown.windows.push_back(entry);
            }
            item.screens.push_back(shown);
        }
        view.walls.push_back(item);
    }
    return view;
}

// Brings the library back to its state before first use, apart from the instance, by clearing what
// StopLibrary leaves behind.
void Reset()
{
    Library &library = TheLibrary();
    // Comes first, while the decoders still hold their memory, so that the flush inside can write
    // it; it also ends the threads before the data they use is cleared.
    StopLibrary();
    {
        // The entry object has no state of its own and is kept.
        std::lock_guard<std::mutex> lock(library.mutex);
        library.name.clear();
        library.released = false;
        library.mapPath.clear();
        library.scripts.clear();
        library.sent.clear();
    }
    library.organization.Clear();
    library.wall.Clear();
    library.accessControl.Clear();
    library.decoders.Clear();
}

} // namespace sim

} // namespace KeltoLogic
