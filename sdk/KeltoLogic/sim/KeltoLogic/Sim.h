#pragma once

// Control surface of the logic library stand-in, for tests only. Every call the library
// receives is also appended to the shared call journal (vbl/CallJournal.h); device passwords and
// user names are never part of it.

#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"
#include "vbl/CallJournal.h"

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KeltoLogic {
namespace sim {

// Journalled (its argument the refused call's name) for every call a module object receives
// after UnInstance; the call itself does nothing and returns -1.
constexpr const char *kRefusedAfterUnInstance = "KeltoLogic::RefusedAfterUnInstance";

bool InstanceExists();
bool IsInitialised();
std::string InitName();
const Vantel::IVantelEntity *InitEntity();
// The device map handed to SetDeviceMap.
std::string DeviceMapPath();

// What the organisation module has been given.
std::vector<std::pair<std::string, std::string>> DefaultNames();
bool OrganizationModuleInitialised();
std::string OrganizationPath();
// What the wall module has been given.
IOrganizationLogic *WallOrganization();

int ObserverCount(int moduleId);

// Sends an answer or an event from the module's side to its observers, on the library thread.
// False when the library is not initialised or the module number is unknown.
bool PostResponse(int moduleId, const LogicMessage &message);
bool PostNotify(int moduleId, const LogicMessage &message);
// Blocks until everything sent so far has reached the observers. Answers a decoder gives after
// its answer delay are not waited for.
void WaitDelivered();
// Id of the library thread (default id while not initialised).
std::thread::id LibraryThreadId();

// How the next answer (or event) of a code goes: with a result other than 0 a request is
// refused and changes nothing; a delay holds it back; a dropped one never comes and changes
// nothing. Scripts of a code are used one per answer, in the order given.
struct ScriptedAnswer
{
    int result = 0;
    int delayMs = 0;
    bool drop = false;
};
void ScriptAnswer(int code, const ScriptedAnswer &answer);
void ClearScriptedAnswers();

// What the modules have sent their observers (the latest 10000), oldest first.
struct SentMessage
{
    int moduleId = 0;
    bool response = false;
    int code = 0;
    int result = 0;
    std::int64_t id = 0;
};
std::vector<SentMessage> SentMessages();
void ClearSentMessages();

// The organisation as the module holds it, every node by kind in ascending id order (the
// pseudo-group -1 not among them).
struct Organization
{
    std::vector<GroupInfo_t> groups;
    std::vector<RegionInfo_t> regions;
    std::vector<DeviceInfo_t> devices;
    std::vector<ChannelInfo_t> channels;
    std::vector<EmapInfo_t> emaps;
};
Organization ReadOrganization();

// How long a decoder stays locked after the fifth wrong password (60000 ms unless set).
void SetDecoderLockMs(int milliseconds);
// Writes the decoders' memory (DecoderState.json) now if it changed, rather than after the
// library's short wait for more changes.
void FlushDecoderState();

// How long one second of a window tour's stay lasts (1000 ms unless set; 0 sets it back).
void SetTourSecondMs(int milliseconds);
// The organisation loaded now gives its next new node (a device added, say) this id or a larger
// one: ids beyond 32 bits for the clients that must keep them whole.
void SetNextDeviceId(std::int64_t id);
// The decoder's connection drops: the device goes off line (1037, error 3) until it logs in again.
void TakeDecoderOffline(std::int64_t deviceId);
// The device-data event (1038) of a known device, as after a change on it.
void UpdateDecoder(std::int64_t deviceId);

// The access-control module (GetLogicMdl(6)). It answers for a device the organisation holds on
// line whose device map entry has "accessControl" (its sub-controllers, doors and online states),
// or whose records a test set here; any other device gets result 1.
// The records the device answers from now on, in place of its map's.
void SetSubControllers(std::int64_t deviceId, const std::vector<SubControllerInfo_t> &records);
// States (1 online) the device answers from now on, in place of its map's.
void SetSubControllerStates(std::int64_t deviceId, const std::vector<SubControllerState_t> &states);
// A sub-controller renamed on the device: answer 1180.
void RenameSubController(std::int64_t deviceId, int index, const std::string &name);
// Sub-controllers went on or off line: event 1054 of kind 5, and the states answer so from now on.
void ReportSubControllerStates(std::int64_t deviceId, const std::vector<int> &indexes, bool online);
// How a sub-controller's offline-log sync goes: it ends (event 1054 of kind 6, state 1) a short
// while after it started, ends without success (state 0), is refused at once (answer 1188,
// result 1) or never ends.
enum LogSyncOutcome
{
    LOG_SYNC_ENDS,
    LOG_SYNC_ENDS_FAILED,
    LOG_SYNC_REFUSED,
    LOG_SYNC_HANGS,
};
void SetLogSyncOutcome(std::int64_t deviceId, int index, LogSyncOutcome outcome);

// What the decoder of a device remembers (its part of DecoderState.json), in the module's records.
struct WindowView
{
    VideoWallWindow_t window; // id, stacking, rectangle and the source it shows
    int workMode = 1;
    bool audio = false;
    bool tour = false;
    std::vector<VideoWallSource_t> tourSources;
};
struct ScreenView
{
    std::string id;
    int splitMode = 0;
    std::vector<bool> power;
    std::vector<WindowView> windows;
};
struct WallView
{
    int id = 0;
    std::string name;
    bool enabled = true;
    std::vector<ScreenView> screens;
    std::vector<std::string> schemes;
    std::string currentScheme;
};
struct DecoderView
{
    bool found = false; // the organisation knows the device and a decoder there remembers something
    bool screenIds = false;
    std::vector<WallView> walls;
};
DecoderView ReadDecoderState(std::int64_t deviceId);

// Back to the state before Init: library thread stopped, observers dropped, module data, map,
// scripts and sent messages cleared. An entry object made by Instance is kept.
void Reset();

} // namespace sim
} // namespace KeltoLogic
