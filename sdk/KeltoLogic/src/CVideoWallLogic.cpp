/*
 * Carries the video wall calls from the caller to the decoders' stored memory and back as coded
 * answers. A public call passes its arguments as text to Received, then posts a task:
 * WindowRequest narrows to ScreenRequest, and that and WallRequest narrow to DecoderRequest, which
 * locates the device, edits the decoder's memory and writes the answer. Calls that have no answer
 * go through Silent instead. m_copy holds a second set of walls and schemes that the Get methods
 * read without asking a decoder, so a successful change to walls or schemes is repeated there.
 * Tours run as a chain of scheduled steps, and a generation number per window in m_tours, guarded
 * by m_mutex, tells a waiting step whether it is still wanted.
 */
#include "CVideoWallLogic.h"

#include "KeltoLogic/LogicPayload.h"
#include "Library.h"
#include "vbl/CallJournal.h"

#include <algorithm>

namespace KeltoLogicDetail {

using namespace KeltoLogic;
using vbl::sim::BoolArg;
using vbl::sim::PointerArg;
using vbl::sim::QuoteArg;

namespace {

const char *const kCall = "KeltoLogic::IVideoWallLogic::";

// Gives the full interface name of a method, so Call("AddWall") yields
// "KeltoLogic::IVideoWallLogic::AddWall".
std::string Call(const char *name) { return std::string(kCall) + name; }

// The journal's text of a request's address.
std::string Args(std::int64_t device, const char *screenId, int windowId)
{
    return std::to_string(device) + ", " + QuoteArg(screenId) + ", " + std::to_string(windowId);
}

// Left, top, right and bottom in that order, so a rectangle from 0,0 to 1920,1080 reads "[0 0 1920
// 1080]".
std::string RectArg(const VideoWallRect_t &rect)
{
    return "[" + std::to_string(rect.iLeft) + " " + std::to_string(rect.iTop) + " " + std::to_string(rect.iRight) + " "
        + std::to_string(rect.iBottom) + "]";
}

// A source as the journal shows it: never its account.
std::string SourceArg(const VideoWallSource_t &source)
{
    // Without bValid the other fields carry no meaning, so only an empty pair of braces is shown.
    if (!source.bValid)
        return "{}";
    return "{" + QuoteArg(source.strHost.c_str()) + " " + std::to_string(source.iChannel) + " "
        + std::to_string(source.iChannelIndex) + " " + std::to_string(source.iStreamType) + " "
        + std::to_string(source.iStayTime) + " " + QuoteArg(source.strDevName.c_str()) + " "
        + QuoteArg(source.strDeviceId.c_str()) + "}";
}

// Joins the text of the items with single spaces inside brackets: the ids 3 and 5 give "[3 5]", an
// empty list gives "[]". The text argument may be a lambda or a plain function such as RectArg.
template <class Item, class Text> std::string ListArg(const std::vector<Item> &items, Text text)
{
    std::string joined;
    for (const Item &item : items)
        joined += (joined.empty() ? "" : " ") + text(item);
    return "[" + joined + "]";
}

// Starts an answer with the address the caller gave, so that even a refused request can be matched
// to its screen and window. A null id becomes an empty string here, which is why ScreenRequest
// keeps a separate flag for null. A window id of -1 stands for a request that names no window.
VideoWallAnswer_t Asked(const char *screenId, int windowId = -1)
{
    VideoWallAnswer_t answer;
    answer.strScreenId = screenId ? screenId : "";
    answer.iWindowId = windowId;
    return answer;
}

// The same for requests that address a wall by its number, with a scheme name where there is one.
// A null name becomes empty, so LoadScheme and SaveScheme remember separately whether a name was
// given.
VideoWallAnswer_t AskedWall(int wallId, const char *name = nullptr)
{
    VideoWallAnswer_t answer;
    answer.iWallId = wallId;
    answer.strName = name ? name : "";
    return answer;
}

} // namespace

// The -1 after Received means the observer was not added; otherwise the result is whatever the
// observer list reports.
int CVideoWallLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("AddObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int CVideoWallLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("RemoveObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

// Keeps only the pointer and does not take ownership, so the object must live for as long as it is
// set here. Null is accepted and unsets it, as Clear does.
int CVideoWallLogic::SetOrganizationLogic(IOrganizationLogic *pOrganization)
{
    if (!Received(Call("SetOrganizationLogic"), PointerArg(pOrganization)))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_organization = pOrganization;
    return 0;
}

// The lock covers reading the pointer, not its use: the caller works with it after the lock is
// gone.
IOrganizationLogic *CVideoWallLogic::Organization()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_organization;
}

// Drops the waiting tour steps and the copy but leaves the decoders' memory alone. The tour flags
// of the windows therefore stay set, and ResumeTours can pick the tours up again from them.
void CVideoWallLogic::Unload()
{
    StopTours();
    m_copy.Clear();
}

void CVideoWallLogic::Clear()
{
    m_observers.Clear();
    // Must come before the lock below: Unload calls StopTours, which takes m_mutex itself, and a
    // std::mutex may not be locked twice by the same thread.
    Unload();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_organization = nullptr;
}

// Turns a device id into the address and port under which the decoders are kept. The result and
// the online flag are separate answers, so callers that need a logged-in device test both.
bool CVideoWallLogic::Locate(std::int64_t deviceId, std::string *address, int *port, bool *online)
{
    return TheLibrary().organization.DeviceAddress(deviceId, address, port, online);
}

// ---- the two forms of a wall ----

VideoWallSingleWall_t CVideoWallLogic::ToRecord(std::int64_t deviceId, const Devices::WallEntry &wall)
{
    // Carries the wall's id, name, enabled flag and screens with their outputs. Windows and
    // schemes have no place in this form, so a wall taken through ToRecord and back through
    // ToEntry returns without them.
    VideoWallSingleWall_t record;
    record.iDeviceId = deviceId;
    record.iWallId = wall.id;
    record.bEnabled = wall.enabled;
    record.strName = wall.name;
    for (const Devices::WallScreen &screen : wall.screens) {
        VideoWallScreen_t item;
        item.strId = screen.id;
        item.strName = screen.name;
        item.iUnitWidth = screen.unitWidth;
        item.iUnitHeight = screen.unitHeight;
        item.iLeft = screen.left;
        item.iTop = screen.top;
        item.iRight = screen.right;
        item.iBottom = screen.bottom;
        for (const Devices::WallOutput &output : screen.outputs)
            item.vecMembers.push_back(VideoWallMember_t { output.name, output.number });
        record.vecScreens.push_back(item);
    }
    return record;
}

// The way back from a caller's record, with checks. A false result can leave the entry partly
// filled, so callers pass a fresh one and drop it on failure. The record's iDeviceId is not looked
// at; the device comes from the call itself.
bool CVideoWallLogic::ToEntry(const VideoWallSingleWall_t &record, int outputCount, Devices::WallEntry *wall)
{
    // Tested before anything is written, so a record with too many screens leaves the entry
    // untouched.
    if (record.vecScreens.size() > std::size_t(Devices::WallEntry::kMaxScreens))
        return false;
    wall->id = record.iWallId;
    wall->name = record.strName;
    wall->enabled = record.bEnabled;
    wall->screens.clear();
    for (const VideoWallScreen_t &item : record.vecScreens) {
        Devices::WallScreen screen;
        screen.id = item.strId;
        screen.name = item.strName;
        screen.unitWidth = item.iUnitWidth;
        screen.unitHeight = item.iUnitHeight;
        screen.left = item.iLeft;
        screen.top = item.iTop;
        screen.right = item.iRight;
        screen.bottom = item.iBottom;
        for (const VideoWallMember_t &member : item.vecMembers) {
            // Output numbers count from zero: a decoder with 4 outputs accepts 0 to 3, and a
            // member with number 4 or -1 refuses the whole wall.
            if (member.iNumber < 0 || member.iNumber >= outputCount)
                return false;
            screen.outputs.push_back(Devices::WallOutput { member.strName, member.iNumber });
        }
        wall->screens.push_back(screen);
    }
    // The checks above cover only the number of screens and the output range; the finished entry
    // still has to pass the common wall check.
    return Devices::CheckWall(*wall, nullptr);
}

// ---- how requests reach the decoders ----

int CVideoWallLogic::DecoderRequest(
    int code, std::int64_t deviceId, const Answer &asked, bool mutates, Task task, After after)
{
    // The answer is filled with the asked address before posting, so it already names its screen,
    // window or wall if the task never gets to write a fuller one.
    LogicMessage answer;
    answer.code = code;
    answer.id = deviceId;
    Payload::WriteWallAnswer(answer, asked);
    // Everything is captured by value because the task may run after the caller has returned. No
    // raw string pointer goes in: the ids and names were copied into the Answer by Asked or
    // AskedWall.
    const bool posted = TheLibrary().Request(
        LOGIC_MODULE_VIDEOWALL, answer, [deviceId, asked, mutates, task, after](LogicMessage &message) {
            // The device is looked up when the task runs, not when it is posted, so one that has
            // logged out in between is refused.
            std::string address;
            int port = 0;
            bool online = false;
            if (!Locate(deviceId, &address, &port, &online) || !online)
                return false;
            // The task works on its own copy of the asked answer: it reads the ids from it and
            // adds its results to it.
            Answer filled = asked;
            // The lambda takes filled by reference, which is fine because its value is used right
            // after Edit returns. The mutates flag is handed on so that Edit knows whether the
            // task means to change the memory.
            const bool done = TheLibrary().decoders.Edit(
                address, port, mutates, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &caps) {
                    return task(memory, caps, filled);
                });
            // A refused request may still tell something (a failed move: where the window is).
            Payload::WriteWallAnswer(message, filled);
            // Comes after the answer has been written and before the flush and the follow-up, so a
            // failed task saves nothing and does not touch the copy.
            if (!done)
                return false;
            if (mutates)
                TheLibrary().ScheduleStateFlush();
            // Runs after Edit has returned and only on success. The callers use it to bring m_copy
            // in line with what the decoder now holds, and it sees the answer as the task filled
            // it.
            if (after)
                after(deviceId, filled);
            return true;
        },
        // A refused move still tells where the window is.
        code != LOGIC_CODE_WINDOW_MOVED ? std::function<void(LogicMessage &)>()
                                        : [deviceId, asked](LogicMessage &message) {
                                              std::string address;
                                              int port = 0;
                                              bool online = false;
                                              if (!Locate(deviceId, &address, &port, &online) || !online)
                                                  return;
                                              Answer filled = asked;
                                              TheLibrary().decoders.Edit(address, port, false,
                                                  [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
                                                      // Only looks the window up. If the screen or window
                                                      // does not exist, the rectangle keeps its default
                                                      // and the answer still carries the asked ids.
                                                      Devices::WallScreen *screen
                                                          = DecoderWalls::FindScreen(memory.walls, filled.strScreenId);
                                                      const Devices::WallWindow *window = screen
                                                          ? DecoderWalls::FindWindow(*screen, filled.iWindowId)
                                                          : nullptr;
                                                      if (window)
                                                          filled.stuRect = DecoderWalls::ToRecord(*window).stuRect;
                                                      // The result of this Edit is not used; by now the
                                                      // rectangle has been put into filled, and false
                                                      // marks that nothing was changed.
                                                      return false;
                                                  });
                                              Payload::WriteWallAnswer(message, filled);
                                          });
    // 0 says only that the request was accepted for processing. Whether it worked is told by the
    // answer with the given code.
    return posted ? 0 : -1;
}

// Adds the screen lookup to DecoderRequest. The task runs only when the screen exists, so it can
// take a reference and need not test for null.
int CVideoWallLogic::ScreenRequest(int code, std::int64_t deviceId, const char *screenId, Answer asked, bool mutates,
    std::function<bool(Devices::WallScreen &, const DecoderWalls::Caps &, Answer &)> task, After after)
{
    // Asked has turned a null id into an empty string, so this flag is what keeps a null id from
    // being looked up as an empty one. A null id is still posted and ends as a refused answer, not
    // as a -1 from the call.
    const bool named = screenId != nullptr;
    return DecoderRequest(
        code, deviceId, asked, mutates,
        [named, task](Devices::DecoderMemory &memory, const DecoderWalls::Caps &caps, Answer &answer) {
            Devices::WallScreen *screen = named ? DecoderWalls::FindScreen(memory.walls, answer.strScreenId) : nullptr;
            return screen && task(*screen, caps, answer);
        },
        after);
}

// Adds the window lookup to ScreenRequest. The asked value goes into iValue before posting, so a
// refused answer tells what was wanted; a query leaves it at its default and overwrites it in the
// task if it has a number to report.
int CVideoWallLogic::WindowRequest(int code, std::int64_t deviceId, const char *screenId, int windowId, bool mutates,
    std::function<bool(Devices::WallWindow &, Answer &)> task, int asked)
{
    Answer request = Asked(screenId, windowId);
    request.iValue = asked;
    return ScreenRequest(code, deviceId, screenId, request, mutates,
        [task](Devices::WallScreen &screen, const DecoderWalls::Caps &, Answer &answer) {
            Devices::WallWindow *window = DecoderWalls::FindWindow(screen, answer.iWindowId);
            return window && task(*window, answer);
        });
}

// The counterpart of ScreenRequest for requests that name a wall by number. An unknown wall number
// refuses the request before the task is called.
int CVideoWallLogic::WallRequest(int code, std::int64_t deviceId, int wallId, bool mutates,
    std::function<bool(Devices::WallEntry &, const DecoderWalls::Caps &, Answer &)> task, After after, int asked)
{
    Answer request = AskedWall(wallId);
    request.iValue = asked;
    return DecoderRequest(
        code, deviceId, request, mutates,
        [task](Devices::DecoderMemory &memory, const DecoderWalls::Caps &caps, Answer &answer) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, answer.iWallId);
            return wall && task(*wall, caps, answer);
        },
        after);
}

// Posts work that has no answer: the caller learns from the 0 that it was scheduled, and nothing
// about how it ended. Tasks that capture this use the object when they run, so it has to outlive
// them.
int CVideoWallLogic::Silent(std::function<void()> task) { return TheLibrary().Schedule(0, std::move(task)) ? 0 : -1; }

// The changing edit for Silent tasks, with the same online rule and flush as DecoderRequest but no
// message. False means nothing was scheduled for saving.
bool CVideoWallLogic::EditOnline(std::int64_t deviceId, const DecoderBank::Task &task, TourKey *where)
{
    std::string address;
    int port = 0;
    bool online = false;
    if (!Locate(deviceId, &address, &port, &online) || !online
        || !TheLibrary().decoders.Edit(address, port, true, task))
        return false;
    TheLibrary().ScheduleStateFlush();
    // Fills in only the address and port, and only after a successful edit. The screen and window
    // parts of the key are the caller's.
    if (where) {
        std::get<0>(*where) = address;
        std::get<1>(*where) = port;
    }
    return true;
}

// ---- the copy and its files ----

bool CVideoWallLogic::LearnFrom(std::int64_t deviceId)
{
    // Replaces nothing unless the decoder's walls were really read: for an unknown or offline
    // device the copy keeps what it had and the result is false.
    std::string address;
    int port = 0;
    bool online = false;
    std::vector<Devices::WallEntry> walls;
    if (!Locate(deviceId, &address, &port, &online) || !online || !TheLibrary().decoders.Walls(address, port, &walls))
        return false;
    m_copy.Learn(deviceId, walls);
    return true;
}

// For callers that do not need to know whether the device could be read.
void CVideoWallLogic::LearnWalls(std::int64_t deviceId) { LearnFrom(deviceId); }

// A null or empty path is not refused at once, unlike in the three file methods below. The request
// is posted all the same and fails in the task, so the caller gets its answer under
// LOGIC_CODE_WALL_FILE_LOADED.
int CVideoWallLogic::LoadWallFile(const char *szPath)
{
    if (!Received(Call("LoadWallFile"), QuoteArg(szPath)))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_WALL_FILE_LOADED;
    Payload::WriteWallAnswer(answer, Answer());
    // A null pointer may not be given to std::string, so it becomes an empty path, and the flag
    // below keeps that path from being opened.
    const std::string path = szPath ? szPath : "";
    const bool given = szPath && *szPath;
    const bool posted = TheLibrary().Request(LOGIC_MODULE_VIDEOWALL, answer,
        [this, path, given](LogicMessage &) { return given && m_copy.LoadWallFile(path); });
    return posted ? 0 : -1;
}

int CVideoWallLogic::SaveWallFile(const char *szPath)
{
    // Received stands first in the condition, so a call with a null or empty path is still passed
    // to it before being turned down.
    if (!Received(Call("SaveWallFile"), QuoteArg(szPath)) || !szPath || !*szPath)
        return -1;
    const std::string path = szPath;
    return Silent([this, path] { m_copy.SaveWallFile(path); });
}

// Despite its name this reads the plan file into the copy at once, as a scheduled task; it does
// not just remember the path.
int CVideoWallLogic::SetPlanFile(const char *szPath)
{
    if (!Received(Call("SetPlanFile"), QuoteArg(szPath)) || !szPath || !*szPath)
        return -1;
    const std::string path = szPath;
    return Silent([this, path] { m_copy.LoadPlanFile(path); });
}

int CVideoWallLogic::SavePlanFile(const char *szPath)
{
    if (!Received(Call("SavePlanFile"), QuoteArg(szPath)) || !szPath || !*szPath)
        return -1;
    const std::string path = szPath;
    return Silent([this, path] { m_copy.SavePlanFile(path); });
}

// Reads the decoder's walls into the copy as a whole. The answer carries only the device id and
// whether it worked; the walls themselves are then fetched with GetDeviceWalls or GetWall.
int CVideoWallLogic::LoadDeviceWalls(std::int64_t iDeviceId)
{
    if (!Received(Call("LoadDeviceWalls"), std::to_string(iDeviceId)))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_DEVICE_WALLS_LOADED;
    answer.id = iDeviceId;
    Payload::WriteWallAnswer(answer, Answer());
    const bool posted = TheLibrary().Request(
        LOGIC_MODULE_VIDEOWALL, answer, [this, iDeviceId](LogicMessage &) { return LearnFrom(iDeviceId); });
    return posted ? 0 : -1;
}

// Lighter than LoadDeviceWalls: it reads only which walls are enabled and leaves names, screens
// and schemes of the copy as they were. The decoder itself is not changed.
int CVideoWallLogic::RefreshDeviceWalls(std::int64_t iDeviceId)
{
    if (!Received(Call("RefreshDeviceWalls"), std::to_string(iDeviceId)))
        return -1;
    return DecoderRequest(
        LOGIC_CODE_WALL_STATUS, iDeviceId, Answer(), false,
        [](Devices::DecoderMemory &memory, const DecoderWalls::Caps &, Answer &answer) {
            for (const Devices::WallEntry &wall : memory.walls)
                answer.vecStatus.push_back(VideoWallLayoutStatus_t { wall.id, wall.enabled });
            return true;
        },
        [this](std::int64_t device, const Answer &answer) {
            // The statuses come from the answer, so the copy gets exactly what the caller is told.
            for (const VideoWallLayoutStatus_t &status : answer.vecStatus)
                m_copy.SetEnabled(device, status.iWallId, status.bEnabled);
        });
}

// Forgets the device in the copy only, straight away and with no answer message. The walls on the
// decoder stay, and LoadDeviceWalls can bring them back.
int CVideoWallLogic::RemoveDeviceWalls(std::int64_t iDeviceId)
{
    if (!Received(Call("RemoveDeviceWalls"), std::to_string(iDeviceId)))
        return -1;
    m_copy.RemoveDevice(iDeviceId);
    return 0;
}

// Answers from the copy without a request, so it can be behind a decoder whose walls were not
// loaded or refreshed. When the wall is not found the caller's record is left unchanged.
int CVideoWallLogic::GetWall(std::int64_t iDeviceId, int iWallId, VideoWallSingleWall_t &wall)
{
    std::vector<Devices::WallEntry> walls;
    m_copy.Walls(iDeviceId, &walls);
    for (const Devices::WallEntry &candidate : walls) {
        if (candidate.id == iWallId) {
            wall = ToRecord(iDeviceId, candidate);
            return 0;
        }
    }
    return -1;
}

// Fails only if the copy has nothing for the device and the device is unknown as well. A known
// device without a copy gives 0 and an empty list, even when it is offline, since the online flag
// is not tested here.
int CVideoWallLogic::GetDeviceWalls(std::int64_t iDeviceId, std::vector<VideoWallSingleWall_t> &walls)
{
    walls.clear();
    std::vector<Devices::WallEntry> entries;
    std::string address;
    int port = 0;
    bool online = false;
    if (!m_copy.Walls(iDeviceId, &entries) && !Locate(iDeviceId, &address, &port, &online))
        return -1;
    for (const Devices::WallEntry &entry : entries)
        walls.push_back(ToRecord(iDeviceId, entry));
    return 0;
}

// The two lists do not run in parallel. With two walls on device 5 and one on device 7 there are
// two ids but three records; the iDeviceId in each record tells where it belongs.
int CVideoWallLogic::GetAllWalls(std::vector<VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds)
{
    walls.clear();
    deviceIds = m_copy.Devices();
    for (std::int64_t id : deviceIds) {
        std::vector<Devices::WallEntry> entries;
        m_copy.Walls(id, &entries);
        for (const Devices::WallEntry &entry : entries)
            walls.push_back(ToRecord(id, entry));
    }
    return 0;
}

// ---- walls ----

int CVideoWallLogic::AddWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall)
{
    if (!Received(Call("AddWall"), std::to_string(iDeviceId) + ", " + QuoteArg(wall.strName.c_str())))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_WALL_ADDED;
    answer.id = iDeviceId;
    // Until the task succeeds the answer says id -1 and not enabled, which is what a refused
    // request reports.
    Payload::WriteWallAdded(answer, WallAdded_t { -1, false });
    const bool posted
        = TheLibrary().Request(LOGIC_MODULE_VIDEOWALL, answer, [this, iDeviceId, wall](LogicMessage &message) {
              std::string address;
              int port = 0;
              bool online = false;
              // The steps of the condition below depend on each other: Locate gives the address,
              // Decoder uses it to fetch the entry, and only then can its outputs be counted for
              // ToEntry.
              Devices::DeviceEntry decoder;
              Devices::WallEntry entry;
              // A decoder takes a wall only while logged in, and only with outputs it has.
              if (!Locate(iDeviceId, &address, &port, &online) || !online
                  || !TheLibrary().decoders.Decoder(address, port, &decoder)
                  || !ToEntry(wall, int(decoder.decoder->outputs.size()), &entry))
                  return false;
              const int id = TheLibrary().decoders.AddWall(address, port, entry);
              if (id < 0)
                  return false;
              // The wall is read back instead of reusing entry, because entry still has the id
              // from the caller's record while the stored wall has the one the decoder gave it.
              // The copy must be filed under the latter.
              std::vector<Devices::WallEntry> walls;
              TheLibrary().decoders.Walls(address, port, &walls);
              if (const Devices::WallEntry *stored = DecoderWalls::FindWall(walls, id))
                  m_copy.PutWall(iDeviceId, *stored, true);
              Payload::WriteWallAdded(message, WallAdded_t { id, entry.enabled });
              TheLibrary().ScheduleStateFlush();
              return true;
          });
    return posted ? 0 : -1;
}

int CVideoWallLogic::DeleteWall(std::int64_t iDeviceId, int iWallId)
{
    // The wall is removed from the decoder first and from the copy only if that worked, so a
    // refusal leaves both as they were.
    if (!Received(Call("DeleteWall"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    return DecoderRequest(
        LOGIC_CODE_WALL_DELETED, iDeviceId, AskedWall(iWallId), true,
        [](Devices::DecoderMemory &memory, const DecoderWalls::Caps &, Answer &answer) {
            const auto found = std::find_if(memory.walls.begin(), memory.walls.end(),
                [&](const Devices::WallEntry &wall) { return wall.id == answer.iWallId; });
            if (found == memory.walls.end())
                return false;
            // Read before the erase, which makes the iterator invalid. The answer thus tells
            // whether the deleted wall was enabled.
            answer.iValue = found->enabled ? 1 : 0;
            memory.walls.erase(found);
            return true;
        },
        [this](std::int64_t device, const Answer &answer) { m_copy.RemoveWall(device, answer.iWallId); });
}

// Replaces a wall's description on the decoder. The caller states through bChanged whether the
// screens are different; this is not worked out here but handed on to the decoders and repeated in
// the answer.
int CVideoWallLogic::ModifyWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall, bool bChanged)
{
    if (!Received(Call("ModifyWall"),
            std::to_string(iDeviceId) + ", " + std::to_string(wall.iWallId) + ", " + QuoteArg(wall.strName.c_str())
                + ", " + BoolArg(bChanged)))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_WALL_MODIFIED;
    answer.id = iDeviceId;
    // A refused change sends the caller's own wall back with the device id of the call, so the
    // receiver can see which change failed.
    WallModified_t refused;
    refused.wall = wall;
    refused.wall.iDeviceId = iDeviceId;
    Payload::WriteWallModified(answer, refused);
    const bool posted = TheLibrary().Request(
        LOGIC_MODULE_VIDEOWALL, answer, [this, iDeviceId, wall, bChanged](LogicMessage &message) {
            std::string address;
            int port = 0;
            bool online = false;
            Devices::DeviceEntry decoder;
            Devices::WallEntry entry;
            Devices::WallEntry stored;
            if (!Locate(iDeviceId, &address, &port, &online) || !online
                || !TheLibrary().decoders.Decoder(address, port, &decoder)
                || !ToEntry(wall, int(decoder.decoder->outputs.size()), &entry)
                || !TheLibrary().decoders.ModifyWall(address, port, entry, bChanged, &stored))
                return false;
            // Screens that changed leave the wall's schemes behind.
            WallModified_t modified;
            // Built from what the decoder stored, not from the caller's record, and the copy below
            // is given the same entry.
            modified.wall = ToRecord(iDeviceId, stored);
            modified.bDeleteSchemes = bChanged;
            modified.bDeleteSuccess = true;
            Payload::WriteWallModified(message, modified);
            m_copy.PutWall(iDeviceId, stored, true);
            TheLibrary().ScheduleStateFlush();
            return true;
        });
    return posted ? 0 : -1;
}

// The wanted state goes into iValue before posting, so a refused answer shows it too. The copy
// takes its state from that same value.
int CVideoWallLogic::EnableWall(std::int64_t iDeviceId, int iWallId, bool bEnable)
{
    if (!Received(
            Call("EnableWall"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId) + ", " + BoolArg(bEnable)))
        return -1;
    return WallRequest(
        LOGIC_CODE_WALL_ENABLED, iDeviceId, iWallId, true,
        [bEnable](Devices::WallEntry &wall, const DecoderWalls::Caps &, Answer &answer) {
            wall.enabled = bEnable;
            answer.iValue = bEnable ? 1 : 0;
            return true;
        },
        [this](std::int64_t device, const Answer &answer) {
            m_copy.SetEnabled(device, answer.iWallId, answer.iValue != 0);
        },
        bEnable ? 1 : 0);
}

// ---- screens and windows ----

int CVideoWallLogic::ClearWallWindows(std::int64_t iDeviceId, int iWallId)
{
    // Empties each screen but keeps the screens themselves. A wall with no screens counts as
    // success.
    if (!Received(Call("ClearWallWindows"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    return WallRequest(LOGIC_CODE_WALL_WINDOWS_CLEARED, iDeviceId, iWallId, true,
        [](Devices::WallEntry &wall, const DecoderWalls::Caps &, Answer &) {
            for (Devices::WallScreen &screen : wall.screens)
                DecoderWalls::ClearWindows(screen);
            return true;
        });
}

// Collects one scene for each screen, in the order of the wall's screens.
int CVideoWallLogic::QueryScene(std::int64_t iDeviceId, int iWallId)
{
    if (!Received(Call("QueryScene"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    return WallRequest(LOGIC_CODE_SCENE, iDeviceId, iWallId, false,
        [](Devices::WallEntry &wall, const DecoderWalls::Caps &, Answer &answer) {
            for (const Devices::WallScreen &screen : wall.screens)
                answer.vecScenes.push_back(DecoderWalls::SceneOf(screen));
            return true;
        });
}

int CVideoWallLogic::QuerySplitCaps(std::int64_t iDeviceId, const char *szScreenId)
{
    if (!Received(Call("QuerySplitCaps"), std::to_string(iDeviceId) + ", " + QuoteArg(szScreenId)))
        return -1;
    // The list comes from the decoder's capabilities and is the same for all its screens, yet an
    // unknown screen is refused.
    return ScreenRequest(LOGIC_CODE_SPLIT_CAPS, iDeviceId, szScreenId, Asked(szScreenId), false,
        [](Devices::WallScreen &, const DecoderWalls::Caps &caps, Answer &answer) {
            answer.vecIds = caps.splitCaps;
            return true;
        });
}

// The mode is checked against the decoder's capabilities by DecoderWalls. It is also placed in the
// answer beforehand, so a refusal names the mode that was not taken.
int CVideoWallLogic::SetSplitMode(std::int64_t iDeviceId, const char *szScreenId, int nSplitMode)
{
    if (!Received(Call("SetSplitMode"),
            std::to_string(iDeviceId) + ", " + QuoteArg(szScreenId) + ", " + std::to_string(nSplitMode)))
        return -1;
    Answer asked = Asked(szScreenId);
    asked.iValue = nSplitMode;
    return ScreenRequest(LOGIC_CODE_SPLIT_MODE, iDeviceId, szScreenId, asked, true,
        [nSplitMode](Devices::WallScreen &screen, const DecoderWalls::Caps &caps, Answer &) {
            return DecoderWalls::SetSplitMode(screen, nSplitMode, caps);
        });
}

// Opens one or more windows in a single edit and takes the ids of the windows they replace. The
// answer starts with those ids and gains the opened windows only on success.
int CVideoWallLogic::OpenWindow(std::int64_t iDeviceId, const char *szScreenId, const std::vector<int> &vecReplacedIds,
    const std::vector<VideoWallRect_t> &vecRects)
{
    if (!Received(Call("OpenWindow"),
            std::to_string(iDeviceId) + ", " + QuoteArg(szScreenId) + ", "
                + ListArg(vecReplacedIds, [](int id) { return std::to_string(id); }) + ", "
                + ListArg(vecRects, RectArg)))
        return -1;
    Answer asked = Asked(szScreenId);
    asked.vecIds = vecReplacedIds;
    return ScreenRequest(LOGIC_CODE_WINDOWS_OPENED, iDeviceId, szScreenId, asked, true,
        [vecRects](Devices::WallScreen &screen, const DecoderWalls::Caps &caps, Answer &answer) {
            std::vector<Devices::WallWindow> opened;
            // The decoder's window limit is passed in so that the whole set is judged together; a
            // refusal adds no window to the answer.
            if (!DecoderWalls::OpenWindows(screen, answer.vecIds, vecRects, caps.maxWindows, &opened))
                return false;
            for (const Devices::WallWindow &window : opened)
                answer.vecWindows.push_back(DecoderWalls::ToRecord(window));
            return true;
        });
}

int CVideoWallLogic::CloseWindow(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("CloseWindow"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return ScreenRequest(LOGIC_CODE_WINDOW_CLOSED, iDeviceId, szScreenId, Asked(szScreenId, iWindowId), true,
        [](Devices::WallScreen &screen, const DecoderWalls::Caps &, Answer &answer) {
            return DecoderWalls::CloseWindow(screen, answer.iWindowId);
        });
}

// Uses its own screen task instead of WindowRequest because DecoderWalls::MoveWindow needs the
// screen as well as the window.
int CVideoWallLogic::MoveWindow(
    std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const VideoWallRect_t &rect)
{
    if (!Received(Call("MoveWindow"), Args(iDeviceId, szScreenId, iWindowId) + ", " + RectArg(rect)))
        return -1;
    return ScreenRequest(LOGIC_CODE_WINDOW_MOVED, iDeviceId, szScreenId, Asked(szScreenId, iWindowId), true,
        [rect](Devices::WallScreen &screen, const DecoderWalls::Caps &, Answer &answer) {
            // The result is kept until the rectangle has been recorded. DecoderRequest writes the
            // answer even when the task returns false, so a refused move still reports the place
            // the window holds.
            const bool moved = DecoderWalls::MoveWindow(screen, answer.iWindowId, rect);
            // The answer tells where the window is now, moved or not.
            if (const Devices::WallWindow *window = DecoderWalls::FindWindow(screen, answer.iWindowId))
                answer.stuRect = DecoderWalls::ToRecord(*window).stuRect;
            return moved;
        });
}

int CVideoWallLogic::SetWindowTop(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("SetWindowTop"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return StackRequest(LOGIC_CODE_WINDOW_TOP, iDeviceId, szScreenId, iWindowId, true);
}

int CVideoWallLogic::SetWindowBottom(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("SetWindowBottom"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return StackRequest(LOGIC_CODE_WINDOW_BOTTOM, iDeviceId, szScreenId, iWindowId, false);
}

// Shared by SetWindowTop and SetWindowBottom, which differ only in the code and the direction. The
// answer gives the stacking of the whole screen, since moving one window shifts the rank of
// others.
int CVideoWallLogic::StackRequest(int code, std::int64_t deviceId, const char *screenId, int windowId, bool top)
{
    return ScreenRequest(code, deviceId, screenId, Asked(screenId, windowId), true,
        [top](Devices::WallScreen &screen, const DecoderWalls::Caps &, Answer &answer) {
            if (!DecoderWalls::Stack(screen, answer.iWindowId, top))
                return false;
            answer.vecOrder = DecoderWalls::StackingOf(screen);
            return true;
        });
}

// ---- sources and tours ----

int CVideoWallLogic::SetWindowSource(
    std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const VideoWallSource_t &source)
{
    if (!Received(Call("SetWindowSource"), Args(iDeviceId, szScreenId, iWindowId) + ", " + SourceArg(source)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_SOURCE, iDeviceId, szScreenId, iWindowId, true,
        [source](Devices::WallWindow &window, Answer &answer) {
            // Only a source marked valid is checked. One with bValid false passes on to SetSource,
            // so it is not refused here.
            if (source.bValid && !DecoderWalls::SourceValid(source))
                return false;
            DecoderWalls::SetSource(window, source);
            // Reports the source as the window holds it after the change, not the one that was
            // asked for.
            answer.stuSource = DecoderWalls::BoundSource(window);
            return true;
        });
}

int CVideoWallLogic::ClearWindowSources(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("ClearWindowSources"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_SOURCES_CLEARED, iDeviceId, szScreenId, iWindowId, true,
        [](Devices::WallWindow &window, Answer &) {
            DecoderWalls::ClearSources(window);
            return true;
        });
}

// Lists the window's tour sources, not the one source it shows at the moment. No tour sources
// means an empty list and a successful answer.
int CVideoWallLogic::QueryWindowSourceList(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("QueryWindowSourceList"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_SOURCE_LIST, iDeviceId, szScreenId, iWindowId, false,
        [](Devices::WallWindow &window, Answer &answer) {
            for (const Devices::WallSource &source : window.tourSources)
                answer.vecSources.push_back(DecoderWalls::ToRecord(source));
            return true;
        });
}

int CVideoWallLogic::SetWindowTourSources(
    std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const std::vector<VideoWallSource_t> &vecSources)
{
    if (!Received(Call("SetWindowTourSources"),
            Args(iDeviceId, szScreenId, iWindowId) + ", " + ListArg(vecSources, SourceArg)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_TOUR_SOURCES, iDeviceId, szScreenId, iWindowId, true,
        [vecSources](Devices::WallWindow &window, Answer &answer) {
            if (!DecoderWalls::SetTourSources(window, vecSources))
                return false;
            // Read back from the window, so the answer lists what was really stored. Setting the
            // list does not start a tour; EnableWindowTour does that.
            for (const Devices::WallSource &source : window.tourSources)
                answer.vecSources.push_back(DecoderWalls::ToRecord(source));
            return true;
        });
}

// Sets the window's tour flag on the decoder and then starts or stops the steps. It has no answer
// of its own: the caller sees a start through the LOGIC_CODE_TOUR_SOURCE events. A null screen id
// is turned down at once because it could not be copied into the string below.
int CVideoWallLogic::EnableWindowTour(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable)
{
    if (!Received(Call("EnableWindowTour"), Args(iDeviceId, szScreenId, iWindowId) + ", " + BoolArg(bEnable))
        || !szScreenId)
        return -1;
    const std::string screenId = szScreenId;
    return Silent([this, iDeviceId, screenId, iWindowId, bEnable] {
        // Tours are keyed by the decoder's address and port instead of the device id, so several
        // devices at one address share one tour. Both are placeholders until EditOnline fills them
        // in.
        TourKey key(std::string(), 0, screenId, iWindowId);
        const bool done = EditOnline(
            iDeviceId,
            [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
                Devices::WallScreen *screen = DecoderWalls::FindScreen(memory.walls, screenId);
                Devices::WallWindow *window = screen ? DecoderWalls::FindWindow(*screen, iWindowId) : nullptr;
                // A tour cannot be switched on without sources, but it can be switched off with
                // none, so a leftover flag can be cleared.
                if (!window || (bEnable && window->tourSources.empty()))
                    return false;
                window->tour = bEnable;
                return true;
            },
            &key);
        if (done && bEnable) {
            // The steps begin only once the flag is stored, because StartTour checks it and would
            // otherwise stop at once. A tour switched on here starts from its first source.
            StartTour(key, 0, true);
        } else if (done) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Makes the generation of a waiting step stale, so that it ends without touching the
            // window.
            ++m_tours[key];
        }
    });
}

// Shows the source at the given position and schedules the step to the next one. TourStep comes
// back here, so a running tour is a chain of these two methods with one waiting step at a time.
// The chain ends when the window is gone, its tour flag is off or the position lies past the list.
void CVideoWallLogic::StartTour(const TourKey &key, std::size_t position, bool announce)
{
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking a new number outdates a step still waiting from an earlier start, so a tour
        // enabled twice does not run at double pace. The lock ends with this block and is not held
        // during the edit below.
        generation = ++m_tours[key];
    }
    VideoWallSource_t shown;
    int stay = 0;
    std::size_t count = 0;
    const bool touring = TheLibrary().decoders.Edit(
        std::get<0>(key), std::get<1>(key), true, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
            Devices::WallScreen *screen = DecoderWalls::FindScreen(memory.walls, std::get<2>(key));
            Devices::WallWindow *window = screen ? DecoderWalls::FindWindow(*screen, std::get<3>(key)) : nullptr;
            // The position was worked out in an earlier edit, and the list may have become shorter
            // since then, so it is tested again before it is used as an index.
            if (!window || !window->tour || position >= window->tourSources.size())
                return false;
            window->hasSource = true;
            window->source = window->tourSources[position];
            // Copied out, with stay and count, because the announcement and the next step are made
            // after the edit, when the window may no longer be used.
            shown = DecoderWalls::ToRecord(window->source);
            stay = window->source.stay;
            count = window->tourSources.size();
            return true;
        });
    if (!touring)
        return;
    if (announce)
        AnnounceTourSource(key, shown);
    // A single source has nothing to change to.
    if (count > 1)
        TheLibrary().Schedule(std::max(stay, 1) * TheLibrary().TourSecondMs(),
            [this, key, generation, position] { TourStep(key, generation, position); });
}

// Runs when a source's stay is over. It finds the next position and leaves the change itself to
// StartTour.
void CVideoWallLogic::TourStep(const TourKey &key, unsigned generation, std::size_t position)
{
    {
        // The check has its own block because StartTour locks m_mutex again further down.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tours[key] != generation)
            return; // stopped, or started anew
    }
    std::size_t next = 0;
    const bool touring = TheLibrary().decoders.Edit(
        std::get<0>(key), std::get<1>(key), false, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
            Devices::WallScreen *screen = DecoderWalls::FindScreen(memory.walls, std::get<2>(key));
            Devices::WallWindow *window = screen ? DecoderWalls::FindWindow(*screen, std::get<3>(key)) : nullptr;
            if (!window || !window->tour || window->tourSources.empty())
                return false;
            // Wraps round at the end: with 3 sources, position 2 leads to (2 + 1) % 3 = 0. The
            // size is read anew at each step, so a list shortened from 5 to 2 while position 3 was
            // showing gives (3 + 1) % 2 = 0.
            next = (position + 1) % window->tourSources.size();
            return true;
        });
    if (!touring)
        return;
    StartTour(key, next, true);
    // StartTour has put a new source into the window, and it does not ask for saving itself.
    TheLibrary().ScheduleStateFlush();
}

// The tour belongs to an address, while listeners know device ids, so one event is sent for each
// device online at that address. With none online, the tour goes on unannounced.
void CVideoWallLogic::AnnounceTourSource(const TourKey &key, const VideoWallSource_t &source)
{
    for (std::int64_t device : TheLibrary().organization.OnlineDevicesAt(std::get<0>(key), std::get<1>(key))) {
        LogicMessage event;
        event.code = LOGIC_CODE_TOUR_SOURCE;
        event.id = device;
        Answer answer = Asked(std::get<2>(key).c_str(), std::get<3>(key));
        answer.stuSource = source;
        Payload::WriteWallAnswer(event, answer);
        TheLibrary().Notify(LOGIC_MODULE_VIDEOWALL, event);
    }
}

// Starts the stored tours again, for windows that still have their flag and at least one source.
// The tours are gathered first and started by separate tasks, because StartTour edits the decoders
// and should not do so during the walk over them.
void CVideoWallLogic::ResumeTours()
{
    std::vector<std::pair<TourKey, std::size_t>> touring;
    TheLibrary().decoders.ForEachDecoder(
        [&](const std::string &address, int port, const Devices::DecoderMemory &memory) {
            for (const Devices::WallEntry &wall : memory.walls) {
                for (const Devices::WallScreen &screen : wall.screens) {
                    for (const Devices::WallWindow &window : screen.windows) {
                        if (!window.tour || window.tourSources.empty())
                            continue;
                        // On from the source it showed.
                        std::size_t position = 0;
                        // Without a match the tour begins at 0. The loop does not stop at a match,
                        // so if the shown source is listed twice, as in A, B, A, the later place
                        // wins and the tour goes on from position 2.
                        for (std::size_t i = 0; i < window.tourSources.size(); ++i) {
                            const Devices::WallSource &source = window.tourSources[i];
                            if (source.host == window.source.host && source.channel == window.source.channel
                                && source.deviceId == window.source.deviceId && source.stream == window.source.stream)
                                position = i;
                        }
                        touring.emplace_back(TourKey(address, port, screen.id, window.id), position);
                    }
                }
            }
        });
    for (const auto &tour : touring) {
        const TourKey key = tour.first;
        const std::size_t position = tour.second;
        // Not announced: the window goes on with the source it already showed. The sources after
        // it are announced as usual by TourStep.
        TheLibrary().Schedule(0, [this, key, position] { StartTour(key, position, false); });
    }
}

void CVideoWallLogic::StopTours()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counters are raised, not erased. If they were erased, a new start would count from 1
    // again and could match a step still waiting with generation 1. The windows' tour flags are
    // not touched.
    for (auto &tour : m_tours)
        ++tour.second;
}

int CVideoWallLogic::QueryWindowTourStatus(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("QueryWindowTourStatus"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_TOUR_STATUS, iDeviceId, szScreenId, iWindowId, false,
        [](Devices::WallWindow &window, Answer &answer) {
            // This is the stored flag, not a sign that a step is waiting: a tour with a single
            // source reports 1 although nothing is scheduled for it.
            answer.iValue = window.tour ? 1 : 0;
            return true;
        });
}

// ---- schemes ----

int CVideoWallLogic::QuerySchemeNames(std::int64_t iDeviceId, int iWallId)
{
    if (!Received(Call("QuerySchemeNames"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    // Reads the schemes from the decoder itself, not from the plan in m_copy, so edits made only
    // to the copy do not show here.
    return WallRequest(LOGIC_CODE_SCHEME_NAMES, iDeviceId, iWallId, false,
        [](Devices::WallEntry &wall, const DecoderWalls::Caps &, Answer &answer) {
            for (const Devices::WallScheme &scheme : wall.schemes)
                answer.vecNames.push_back(scheme.name);
            return true;
        });
}

int CVideoWallLogic::QueryCurrentSchemeName(std::int64_t iDeviceId, int iWallId)
{
    if (!Received(Call("QueryCurrentSchemeName"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    return WallRequest(LOGIC_CODE_CURRENT_SCHEME, iDeviceId, iWallId, false,
        [](Devices::WallEntry &wall, const DecoderWalls::Caps &, Answer &answer) {
            // May be empty, for example after CommitPlans found that the plan's current scheme is
            // not in its list.
            answer.strName = wall.currentScheme;
            return true;
        });
}

int CVideoWallLogic::LoadScheme(std::int64_t iDeviceId, int iWallId, const char *szName)
{
    if (!Received(
            Call("LoadScheme"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId) + ", " + QuoteArg(szName)))
        return -1;
    const bool named = szName != nullptr;
    return DecoderRequest(
        LOGIC_CODE_SCHEME_LOADED, iDeviceId, AskedWall(iWallId, szName), true,
        [named](Devices::DecoderMemory &memory, const DecoderWalls::Caps &caps, Answer &answer) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, answer.iWallId);
            // A null name fails here even though it was turned into an empty string, so it cannot
            // load a scheme stored under an empty name. The capabilities go along because the
            // scheme is applied to the decoder's screens.
            return named && wall && DecoderWalls::LoadScheme(*wall, answer.strName, caps);
        },
        [this](std::int64_t device, const Answer &answer) {
            WallPlan plan;
            // Loading changes only which scheme is current, so the copy's list of schemes is kept.
            // If the copy has no plan for the wall, none is made.
            if (m_copy.Plan(device, answer.iWallId, &plan)) {
                plan.current = answer.strName;
                m_copy.PutPlan(device, answer.iWallId, plan);
            }
        });
}

// Stores the wall's present state on the decoder under the given name. The copy is not worked out
// separately but read back from the decoder afterwards.
int CVideoWallLogic::SaveScheme(std::int64_t iDeviceId, int iWallId, const char *szName)
{
    if (!Received(
            Call("SaveScheme"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId) + ", " + QuoteArg(szName)))
        return -1;
    const bool named = szName != nullptr;
    return DecoderRequest(
        LOGIC_CODE_SCHEME_SAVED, iDeviceId, AskedWall(iWallId, szName), true,
        [named](Devices::DecoderMemory &memory, const DecoderWalls::Caps &, Answer &answer) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, answer.iWallId);
            return named && wall && DecoderWalls::SaveScheme(*wall, answer.strName);
        },
        [this](std::int64_t device, const Answer &answer) {
            // The copy follows the decoder's schemes of the wall.
            std::string address;
            int port = 0;
            bool online = false;
            std::vector<Devices::WallEntry> walls;
            if (Locate(device, &address, &port, &online) && TheLibrary().decoders.Walls(address, port, &walls))
                if (const Devices::WallEntry *wall = DecoderWalls::FindWall(walls, answer.iWallId))
                    m_copy.PutPlan(device, wall->id, WallPlan { wall->schemes, wall->currentScheme });
        });
}

// Removes a scheme from the copy and from the decoder, each on its own: with the device offline
// the copy is still changed. There is no answer message.
int CVideoWallLogic::DeletePlan(std::int64_t iDeviceId, int iWallId, const char *szName)
{
    if (!Received(
            Call("DeletePlan"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId) + ", " + QuoteArg(szName))
        || !szName)
        return -1;
    const std::string name = szName;
    return Silent([this, iDeviceId, iWallId, name] {
        WallPlan plan;
        if (m_copy.Plan(iDeviceId, iWallId, &plan)) {
            // A wall entry used only as a carrier, so that the copy's plan goes through the same
            // DeleteScheme as the decoder's wall and both follow the same rules.
            Devices::WallEntry holder;
            holder.schemes = plan.schemes;
            holder.currentScheme = plan.current;
            DecoderWalls::DeleteScheme(holder, name);
            m_copy.PutPlan(iDeviceId, iWallId, WallPlan { holder.schemes, holder.currentScheme });
        }
        EditOnline(iDeviceId, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, iWallId);
            // Returning the result of DeleteScheme means that a name the decoder does not know
            // leaves no flush scheduled.
            return wall && DecoderWalls::DeleteScheme(*wall, name);
        });
    });
}

// Sends the copy's schemes for a wall to the decoder, where they replace the whole list instead of
// being merged into it. This is the opposite direction to SaveScheme.
int CVideoWallLogic::CommitPlans(std::int64_t iDeviceId, int iWallId)
{
    if (!Received(Call("CommitPlans"), std::to_string(iDeviceId) + ", " + std::to_string(iWallId)))
        return -1;
    return Silent([this, iDeviceId, iWallId] {
        WallPlan plan;
        m_copy.Plan(iDeviceId, iWallId, &plan);
        EditOnline(iDeviceId, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, iWallId);
            if (!wall)
                return false;
            wall->schemes = plan.schemes;
            // The current name is kept only if it is in the list: with the schemes "a" and "b", a
            // current "b" stays, while a current "c" becomes empty. The wall thus does not point
            // at a scheme it lacks.
            const bool known = std::any_of(plan.schemes.begin(), plan.schemes.end(),
                [&](const Devices::WallScheme &scheme) { return scheme.name == plan.current; });
            wall->currentScheme = known ? plan.current : std::string();
            return true;
        });
    });
}

// ---- work mode, power and audio ----

int CVideoWallLogic::QueryWindowWorkMode(std::int64_t iDeviceId, const char *szScreenId, int iWindowId)
{
    if (!Received(Call("QueryWindowWorkMode"), Args(iDeviceId, szScreenId, iWindowId)))
        return -1;
    return WindowRequest(LOGIC_CODE_WINDOW_WORK_MODE, iDeviceId, szScreenId, iWindowId, false,
        [](Devices::WallWindow &window, Answer &answer) {
            answer.iValue = window.workMode;
            return true;
        });
}

// The mode is passed on as the asked value, so the answer names it whether or not it was taken.
int CVideoWallLogic::SetWindowPlayback(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, int nMode)
{
    if (!Received(Call("SetWindowPlayback"), Args(iDeviceId, szScreenId, iWindowId) + ", " + std::to_string(nMode)))
        return -1;
    return WindowRequest(
        LOGIC_CODE_WINDOW_PLAYBACK, iDeviceId, szScreenId, iWindowId, true,
        [nMode](Devices::WallWindow &window, Answer &) {
            // Only 1 and 2 are accepted. A 0 or 3 is refused by the answer and not by the return
            // value, because the test runs inside the task.
            if (nMode != 1 && nMode != 2)
                return false;
            window.workMode = nMode;
            return true;
        },
        nMode);
}

// Switches one tile, one screen's tiles or the whole wall without an answer message. Null is
// turned down, while an empty screen id is allowed and has a meaning of its own together with the
// tile number.
int CVideoWallLogic::SetScreenPower(std::int64_t iDeviceId, int iWallId, const char *szScreenId, int nTile, bool bOn)
{
    if (!Received(Call("SetScreenPower"),
            std::to_string(iDeviceId) + ", " + std::to_string(iWallId) + ", " + QuoteArg(szScreenId) + ", "
                + std::to_string(nTile) + ", " + BoolArg(bOn))
        || !szScreenId)
        return -1;
    const std::string screenId = szScreenId;
    return Silent([this, iDeviceId, iWallId, screenId, nTile, bOn] {
        EditOnline(iDeviceId, [&](Devices::DecoderMemory &memory, const DecoderWalls::Caps &) {
            Devices::WallEntry *wall = DecoderWalls::FindWall(memory.walls, iWallId);
            if (!wall)
                return false;
            // One success is enough for the edit to count. SetPower stands to the left of the or,
            // so it is called for each matching screen; with the order swapped, the first success
            // would keep the remaining screens from being switched.
            bool any = false;
            for (Devices::WallScreen &screen : wall->screens) {
                // The whole wall: no screen and no tile.
                if ((screenId.empty() && nTile == -1) || screen.id == screenId)
                    any = DecoderWalls::SetPower(screen, nTile, bOn) || any;
            }
            return any;
        });
    });
}

int CVideoWallLogic::QueryScreenAudioStatus(std::int64_t iDeviceId, const char *szScreenId)
{
    if (!Received(Call("QueryScreenAudioStatus"), std::to_string(iDeviceId) + ", " + QuoteArg(szScreenId)))
        return -1;
    return ScreenRequest(LOGIC_CODE_SCREEN_AUDIO, iDeviceId, szScreenId, Asked(szScreenId), false,
        [](Devices::WallScreen &screen, const DecoderWalls::Caps &, Answer &answer) {
            // One entry per window, silent ones included, so a screen without windows gives an
            // empty list and a successful answer.
            for (const Devices::WallWindow &window : screen.windows)
                answer.vecAudio.push_back(VideoWallAudio_t { window.id, window.audio });
            return true;
        });
}

int CVideoWallLogic::EnableWindowAudio(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable)
{
    if (!Received(Call("EnableWindowAudio"), Args(iDeviceId, szScreenId, iWindowId) + ", " + BoolArg(bEnable)))
        return -1;
    // Sets the flag of this one window and leaves the other windows of the screen as they are. The
    // asked state travels in iValue, 1 for on and 0 for off.
    return WindowRequest(
        LOGIC_CODE_WINDOW_AUDIO, iDeviceId, szScreenId, iWindowId, true,
        [bEnable](Devices::WallWindow &window, Answer &) {
            window.audio = bEnable;
            return true;
        },
        bEnable ? 1 : 0);
}

int CVideoWallLogic::ShowScreenId(std::int64_t iDeviceId, bool bShow)
{
    if (!Received(Call("ShowScreenId"), std::to_string(iDeviceId) + ", " + BoolArg(bShow)))
        return -1;
    // Goes to the decoders' own ShowScreenId instead of an edit task, so the online test and the
    // flush that EditOnline would do are made here. An unknown or offline device is passed over
    // without notice.
    return Silent([iDeviceId, bShow] {
        std::string address;
        int port = 0;
        bool online = false;
        if (Locate(iDeviceId, &address, &port, &online) && online
            && TheLibrary().decoders.ShowScreenId(address, port, bShow))
            TheLibrary().ScheduleStateFlush();
    });
}

} // namespace KeltoLogicDetail
