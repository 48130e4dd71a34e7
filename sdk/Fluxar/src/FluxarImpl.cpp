/*
 * Implements the library's entry object and the test controls around it. IFluxar::GetInstance
 * hands out one CFluxar, which owns the players, the audio talk and the device control, and passes
 * other work to shared helpers such as MediaContext and DeviceLinks. Queries return at once; their
 * results are put together in tasks on the answer thread and told to the observers. LibraryState
 * outlives the instance, so the sim functions can read what InitApi and AddDevices received even
 * after a release. InitApi loads the device map that the queries look into, so it has to run
 * before them.
 */
#include "AnswerThread.h"
#include "DeviceLinks.h"
#include "DeviceSettings.h"
#include "DeviceTunnels.h"
#include "DeviceWebPages.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "MediaContext.h"
#include "MediaDevices.h"
#include "ObserverList.h"
#include "Player.h"
#include "PtzCamera.h"
#include "RecordDownload.h"
#include "RecordFolder.h"
#include "SimDeviceControl.h"
#include "XConnection.h"
#include "vbl/DTaskThread.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

namespace Fluxar {

namespace {

class CFluxar;

// What has to outlive the single instance, guarded by its mutex. ReleaseInstance clears just the
// instance pointer and the initialised flag; the results of the last InitApi stay readable until
// the next one or sim::Reset.
struct LibraryState
{
    std::mutex mutex;
    std::condition_variable holdChanged;
    CFluxar *instance = nullptr;
    bool hold = false;
    // Number of InitApi calls standing at the hold; read by InitApiWaiting.
    int waiting = 0;
    bool initialised = false;
    sim::InitApiArgs lastInit;
    std::string mapPath;
    int deviceCount = 0;
    std::string mapError;
    sim::AddedDevices lastAdded;
};

// Never destroyed: a leaked instance may still be released from a static destructor.
LibraryState &State()
{
    static LibraryState *state = new LibraryState;
    return *state;
}

// Turns a null pointer into an empty string, since building a std::string from null is undefined.
std::string Text(const char *text) { return text ? text : ""; }

// Null when either the device or its channel is unknown. The result points into the map, so the
// caller has to keep the map alive while using it.
const ChannelEntry *FindChannel(const DeviceMap &map, const std::string &deviceId, int channel)
{
    const DeviceEntry *device = map.Device(deviceId);
    return device ? device->Channel(channel) : nullptr;
}

// One talk at a time, simulated without sound data. StartTalk reserves the talk and posts the
// answer, and StopTalk takes both back. The state lives in Shared, which the posted task owns
// jointly with this object.
class CAudioTalk : public AudioTalk
{
public:
    void AddTalkObserver(ITalkObserver *observer) override { m_shared->observers.Add(observer); }
    void RemoveTalkObserver(ITalkObserver *observer) override { m_shared->observers.Remove(observer); }

    // Returns -1, with no answer to follow, when the ID is null or a talk is running or still
    // being asked for. After 0, one answer follows unless the talk is stopped first; an unknown or
    // offline device is refused through that answer.
    int StartTalk(const char *, const char *deviceId, int channel, int playHandle) override
    {
        vbl::sim::RecordCall("Fluxar::AudioTalk::StartTalk", Text(deviceId) + ", " + std::to_string(channel));
        std::uint64_t request;
        {
            std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
            if (!deviceId || m_shared->talking)
                return -1;
            // Set before the device has answered, so a second start is refused during the wait and
            // IsTalking already reports true.
            m_shared->talking = true;
            // The task keeps this number to recognise its own request. Say a start makes it 1 and
            // a stop makes it 2: the task holding 1 sees the difference and ends without an
            // answer, even if a new start has made it 3.
            request = ++m_shared->request;
        }
        const std::string id = deviceId;
        const int delayMs = MediaContext::Instance().TalkDelayMs();
        // The answer task holds the state it touches: the talk object may be gone when it runs.
        std::shared_ptr<Shared> shared = m_shared;
        AnswerThread().Post([shared, id, channel, playHandle, request, delayMs] {
            // Looked up when the task runs, so the answer follows the map as it is then. The local
            // shared pointer keeps the map alive for the entries used below.
            const auto map = MediaContext::Instance().Devices();
            const DeviceEntry *device = map->Device(id);
            bool talks = false;
            if (device && device->online) {
                // Channel -1 is the device itself: it talks when its first channel does.
                const ChannelEntry *entry = channel < 0 ? (device->channels.empty() ? nullptr : &device->channels[0])
                                                        : device->Channel(channel);
                talks = entry && entry->talk;
            }
            // The wait below gives the mutex up, so StopTalk can get in. With a recursive mutex
            // this works because the task holds it just once.
            std::unique_lock<std::recursive_mutex> lock(shared->mutex);
            // The device takes its time; a stop meanwhile withdraws the request, and no answer follows.
            shared->changed.wait_for(
                lock, std::chrono::milliseconds(delayMs), [&] { return shared->request != request; });
            if (shared->request != request)
                return;
            // Freed before the observers are told, so one that reacts to the refusal finds
            // IsTalking false and may start again.
            if (!talks)
                shared->talking = false;
            TalkParam param;
            param.type = 0;
            param.result = talks ? 0 : -1;
            param.handle = playHandle;
            // Under the lock: a stop that returned has seen this answer or withdrawn it.
            shared->observers.Notify([&](ITalkObserver *observer) { observer->OnTalkObserverNotify(param); });
        });
        return 0;
    }
    // Ends a running talk or withdraws one still waiting for its answer, and does no harm when
    // there is none. Sampling and sound end with the talk.
    int StopTalk() override
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
            m_shared->talking = false;
            ++m_shared->request;
            m_shared->sampling = false;
            m_shared->sound = false;
        }
        // Wakes the task in its delay, so it sees the new request number at once instead of
        // sitting out the time.
        m_shared->changed.notify_all();
        return 0;
    }
    // Also true while the answer to StartTalk is still due.
    bool IsTalking() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
        return m_shared->talking;
    }
    // Returns 1 on success and 0 without a talk, whereas StopSampleAudio returns 0 in each case.
    // OpenSound and CloseSound follow the same pattern.
    int StartSampleAudio() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
        if (!m_shared->talking)
            return 0;
        m_shared->sampling = true;
        return 1;
    }
    int StopSampleAudio() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
        m_shared->sampling = false;
        return 0;
    }
    int OpenSound() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
        if (!m_shared->talking)
            return 0;
        m_shared->sound = true;
        return 1;
    }
    int CloseSound() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_shared->mutex);
        m_shared->sound = false;
        return 0;
    }

    // For the owner to call before deleting this object. The list itself lives on in Shared as
    // long as a posted task holds it.
    void Close() { m_shared->observers.Close(); }

private:
    struct Shared
    {
        ObserverList<ITalkObserver> observers;
        // Recursive: an observer may ask the talk's state from within its answer.
        std::recursive_mutex mutex;
        std::condition_variable_any changed;
        bool talking = false;
        bool sampling = false;
        bool sound = false;
        // Counts starts and stops: an answer goes out only for the request still current.
        std::uint64_t request = 0;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// The object behind IFluxar. It owns the players, the talk and the device control, and callers get
// plain pointers that end with it. Device links, web pages and downloads are kept by helpers
// shared across the process, to which it only passes calls on.
class CFluxar : public IFluxar
{
public:
    ~CFluxar() override
    {
        // Comes first, so the observer list is closed before the players and the talk are taken
        // down.
        m_media->Close();
        // Taken out under the lock but deleted without it: deleting a player joins its thread, and
        // an observer call on that thread may be waiting for m_mutex in DestroyVideoPlay.
        std::map<int, Player *> players;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            players.swap(m_players);
        }
        for (auto &entry : players)
            delete entry.second;
        if (m_talk)
            m_talk->Close();
        delete m_talk;
        delete m_control;
        // The page servers belong to the process, not to this object, so they have to be ended
        // explicitly.
        DeviceWebPages::Instance().CloseAll();
    }

    // Only notes the path. The map in use changes at the next InitApi, which reads the file.
    void SetDeviceMap(const char *path) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::SetDeviceMap", vbl::sim::QuoteArg(path));
        LibraryState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.mapPath = Text(path);
    }

    void SetAudioDevice(const char *pcmName) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::SetAudioDevice", vbl::sim::QuoteArg(pcmName));
        MediaContext::Instance().SetAudioDevice(Text(pcmName));
    }

    // Loads the device map and makes it the current one, after waiting for as long as a test holds
    // it through HoldInitApi. It still ends as initialised when the map is broken; the error is
    // then kept for DeviceMapError.
    void InitApi(const char *szHost, int nPort, const char *szAppInfo, bool bLog) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::InitApi",
            vbl::sim::QuoteArg(szHost) + ", " + std::to_string(nPort) + ", " + vbl::sim::QuoteArg(szAppInfo) + ", "
                + vbl::sim::BoolArg(bLog));
        LibraryState &state = State();
        std::string mapPath;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            ++state.waiting;
            // The wait releases the mutex, so HoldInitApi can lift the hold and InitApiWaiting can
            // see the count.
            state.holdChanged.wait(lock, [&] { return !state.hold; });
            --state.waiting;
            // Copied so that the file is read without the lock.
            mapPath = state.mapPath;
        }
        // Stream faults reach the client through the observers, not on standard error.
        av_log_set_level(bLog ? AV_LOG_ERROR : AV_LOG_FATAL);
        // A new map is filled before it is handed over, so the current one is never changed while
        // a task reads it.
        auto map = std::make_shared<DeviceMap>();
        // A broken map is logged by the reader, once; the library then knows no device.
        map->Load(mapPath);
        MediaContext::Instance().SetDevices(map);
        // Count, error, arguments and flag change under one lock, after the map is in place:
        // whoever sees the flag set finds the map ready.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.deviceCount = int(map->Devices().size());
        state.mapError = map->Error();
        state.lastInit = sim::InitApiArgs { Text(szHost), nPort, Text(szAppInfo), bLog };
        state.initialised = true;
    }

    // Clears the flag and nothing else: players, the talk and the device map stay until the
    // instance is released or replaced.
    void UnitApi() override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::UnitApi");
        LibraryState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.initialised = false;
    }

    // Returns null for a mode other than live or playback. The player belongs to m_players until
    // DestroyVideoPlay takes it out or the instance is released.
    VideoPlay *CreateVideoPlay(int playMode) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::CreateVideoPlay", std::to_string(playMode));
        if (playMode != PlayMode_Live && playMode != PlayMode_Playback)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        const int handle = NextHandle();
        Player *player = new Player(handle, playMode);
        m_players[handle] = player;
        return player;
    }

    void DestroyVideoPlay(VideoPlay *play) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::DestroyVideoPlay");
        if (!play)
            return;
        Player *player = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The handle finds the entry and the pointer has to match it too, so an object this
            // instance does not hold is left alone.
            auto it = m_players.find(play->GetObjectHandle());
            if (it == m_players.end() || it->second != play)
                return;
            player = it->second;
            m_players.erase(it);
        }
        // Stops the stream at once; the player's thread is joined by the destructor. Called from
        // an observer call of the player itself, the deletion moves to the library's thread.
        player->StopPlay();
        // A thread cannot join itself, which is what deleting the player on its own thread would
        // come to. It is already out of m_players here, so the destructor of CFluxar will not
        // delete it a second time.
        if (player->OnOwnThread())
            AnswerThread().Post([player] { delete player; });
        else
            delete player;
    }

    // Creates the talk at the first call and returns the same object afterwards.
    AudioTalk *InitAudioTalk() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talk)
            m_talk = new CAudioTalk;
        return m_talk;
    }

    // Stops the talk but keeps the object, so pointers handed out earlier stay valid and its
    // observers stay registered until the library is released.
    void UnitAudioTalk() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_talk)
            m_talk->StopTalk();
    }

    // Created at the first call like the talk, and kept until the instance is released.
    DeviceControl *InitDeviceControl() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_control)
            m_control = new SimDeviceControl;
        return m_control;
    }

    // PTZ dock: the logout and release calls are journalled for its tests.
    void UnitDeviceControl() override { vbl::sim::RecordCall("Fluxar::IFluxar::UnitDeviceControl", ""); }

    Download *CreateDownloadObj(ZylOpenSDK_DownloadListener *listener) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::CreateDownloadObj");
        return RecordDownload::Create(listener);
    }
    void DestroyDownloadObj(Download *download) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::DestroyDownloadObj");
        RecordDownload::Destroy(download);
    }
    void UnitDownload() override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::UnitDownload");
        RecordDownload::DestroyAll();
    }

    void AddMediaObserver(IMediaObserver *observer) override { m_media->Add(observer); }
    void RemoveMediaObserver(IMediaObserver *observer) override { m_media->Remove(observer); }

    // Returns 0 in each case; a refusal shows only in the answer, as count -1. The answer repeats
    // the window, sequence and other request fields, so the caller can match it to its query.
    int QueryRecord(const RecordParam &query) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::QueryRecord",
            query.strDeviceId + ", " + std::to_string(query.nChannel) + ", " + query.strBeginTime + ", "
                + query.strEndTime);
        // Times and token are checked here, at the time of the call, while the device is looked up
        // when the task runs.
        const std::int64_t begin = RecordFolder::ParseTimeText(query.strBeginTime);
        const std::int64_t end = RecordFolder::ParseTimeText(query.strEndTime);
        const bool signedIn = MediaContext::Instance().AcceptsRecordToken(query.strToken);
        Answer([query, begin, end, signedIn](IMediaObserver::MediaParam &answer) {
            answer.type = Media_RecordQuery;
            answer.deviceId = query.strDeviceId;
            answer.channel = query.nChannel;
            answer.wndId = query.nWndId;
            answer.beginTime = query.strBeginTime;
            answer.endTime = query.strEndTime;
            answer.action = query.nQueryKind;
            answer.anchorTime = query.nQueryTime;
            answer.recordSource = query.nRecordSource;
            answer.requesterCode = query.nQueryMode;
            answer.sequence = query.nSequence;
            const auto map = MediaContext::Instance().Devices();
            const DeviceEntry *device = map->Device(query.strDeviceId);
            const ChannelEntry *channel = device ? device->Channel(query.nChannel) : nullptr;
            // A recorder that is off line or not known answers nothing, and says why.
            answer.errorText = !channel ? "DV1002" : !device->online ? "DV1007" : "";
            // Count -1 marks a refusal, 0 a range without records. The end needs no test for a
            // negative value: it could not lie after a begin of 0 or more. A refused token or
            // range on a reachable device leaves the error text empty.
            if (!signedIn || !channel || !device->online || begin < 0 || end <= begin) {
                answer.count = -1;
                return;
            }
            for (const Segment &segment : RecordFolder(channel->records).Between(begin, end))
                answer.records.push_back(RecordFolder::Info(segment, query.strDeviceId, query.nChannel));
            answer.count = int(answer.records.size());
        });
        return 0;
    }

    // A month outside 1 to 12 or a year before 1970 returns -1 and brings no answer. Otherwise the
    // answer holds one character for each day of the month, '1' where something was recorded.
    int QueryRecordBitmap(
        int recordSource, const char *token, const char *deviceId, int channel, int year, int month) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::QueryRecordBitmap", Text(deviceId) + ", " + std::to_string(channel));
        if (month < 1 || month > 12 || year < 1970)
            return -1;
        const std::string id = Text(deviceId);
        const bool signedIn = MediaContext::Instance().AcceptsRecordToken(Text(token));
        // Captures by value, which copies the ID string; the caller's own text may be gone when
        // the task runs.
        Answer([=](IMediaObserver::MediaParam &answer) {
            answer.type = Media_RecordBitmap;
            answer.deviceId = id;
            answer.channel = channel;
            answer.recordSource = recordSource;
            answer.year = year;
            answer.month = month;
            const int days = DaysInMonth(year, month);
            // Filled before the checks, so a refused token or an unknown channel gives a month of
            // the right length without a recorded day.
            answer.monthBitmap.assign(std::size_t(days), '0');
            const auto map = MediaContext::Instance().Devices();
            const ChannelEntry *entry = FindChannel(*map, id, channel);
            if (!signedIn || !entry)
                return;
            for (const Segment &segment : RecordFolder(entry->records).All()) {
                // Visits the segment's begin and then each day start before its end. A segment
                // from 31 March 23:50 to 1 April 00:10 is seen twice, and for April the second
                // visit marks index 0. One that ends exactly at midnight does not mark the new
                // day.
                for (std::int64_t t = segment.begin; t < segment.end; t = RecordFolder::NextDayStart(t)) {
                    const std::time_t when = std::time_t(t);
                    // Days are those of the process's local time zone.
                    std::tm tm {};
                    localtime_r(&when, &tm);
                    // tm counts years from 1900, months from 0 and days from 1, hence the three
                    // corrections.
                    if (tm.tm_year + 1900 == year && tm.tm_mon + 1 == month)
                        answer.monthBitmap[std::size_t(tm.tm_mday - 1)] = '1';
                }
            }
        });
        return 0;
    }

    int GetDeviceInfo(const char *deviceId, const char *, int requestType) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::GetDeviceInfo", Text(deviceId) + ", " + std::to_string(requestType));
        const std::string id = Text(deviceId);
        // These two types go by way of DeviceTunnels, whose answers a silenced device holds back.
        // Other types are answered from the answer thread below and do not ask for silence.
        if (requestType == 1 || requestType == 2) {
            DeviceTunnels::AnswerDeviceInfo(m_media, id, requestType);
            return 0;
        }
        Answer([id](IMediaObserver::MediaParam &answer) {
            answer.type = Media_DeviceInfo;
            DeviceTunnels::FillDeviceInfo(id, &answer);
        });
        return 0;
    }

    int FrameReverseStatus(int wndId, int channel, const char *deviceId, const char *) override
    {
        const std::string id = Text(deviceId);
        // The flip state is read when the task runs, so a change made shortly after this call may
        // already show in the answer.
        Answer([=](IMediaObserver::MediaParam &answer) {
            answer.type = Media_FrameReverseStatus;
            answer.deviceId = id;
            answer.channel = channel;
            answer.wndId = wndId;
            answer.flipState = MediaContext::Instance().Flipped(id, channel) ? "flip" : "normal";
        });
        return 0;
    }

    int ModifyFrameReverseStatus(int channel, const char *deviceId, const char *, int flip) override
    {
        const std::string id = Text(deviceId);
        // In force before the call returns; the answer only confirms it. It carries the value
        // passed here and does not read the state again, so two quick changes are each confirmed
        // with their own value.
        MediaContext::Instance().SetFlipped(id, channel, flip != 0);
        Answer([=](IMediaObserver::MediaParam &answer) {
            answer.type = Media_FrameReverseModified;
            answer.deviceId = id;
            answer.channel = channel;
            answer.flipState = flip ? "flip" : "normal";
        });
        return 0;
    }

    int AddDevices(const char *token, const char *devices) override
    {
        // The text carries device accounts: the journal keeps it without their passwords.
        vbl::sim::RecordCall("Fluxar::IFluxar::AddDevices", DeviceTunnels::JournalText(devices));
        LibraryState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Keeps the text as it was passed, for LastAddedDevices; only the journal entry is
        // shortened.
        state.lastAdded = sim::AddedDevices { Text(token), Text(devices) };
        return 0;
    }

    // The caller gets the outcome of the request, and the observers get a notice in either case:
    // with -1 at once if it was refused, else with the port after the tunnel delay. The channel
    // argument comes back in the notice as functionModule.
    int GetNetSdkP2pPort(const char *, const char *deviceId, int channel, int kind) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::GetNetSdkP2pPort",
            Text(deviceId) + ", " + std::to_string(channel) + ", " + std::to_string(kind));
        const int requested = DeviceLinks::Instance().RequestPort(Text(deviceId), false);
        DeviceTunnels::AnswerDeviceTunnel(m_media, Text(deviceId), requested, channel, kind);
        return requested;
    }
    // Makes the same port request with the other flag value and sends no notice to the observers.
    int HandleGetNetSdkP2pPortMsg(const char *, const char *deviceId, int, int) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::HandleGetNetSdkP2pPortMsg", Text(deviceId));
        return DeviceLinks::Instance().RequestPort(Text(deviceId), true);
    }
    PortState GetDevP2pPort(const char *deviceId) override { return DeviceLinks::Instance().Port(Text(deviceId)); }
    void ClearDevPort(const char *deviceId) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::ClearDevPort", Text(deviceId));
        DeviceLinks::Instance().ClearPort(Text(deviceId));
    }
    // PTZ dock: journalled for its tests.
    void ClearDevLoginInfo(const char *deviceId) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::ClearDevLoginInfo", vbl::sim::QuoteArg(deviceId));
        DeviceLinks::Instance().ClearLogin(Text(deviceId));
    }
    void ClearAllDevP2pPort() override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::ClearAllDevP2pPort", "");
        DeviceLinks::Instance().ClearAllPorts();
    }
    int GetWebP2pPort(const char *, const char *deviceId) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::GetWebP2pPort", Text(deviceId));
        return DeviceTunnels::RequestWebTunnel(m_media, Text(deviceId));
    }
    // Turns the -1 of a device without a page into port 0 with state 0, so callers of this
    // function never see a negative port.
    PortState GetDevWebP2pPort(const char *deviceId) override
    {
        const int port = DeviceWebPages::Instance().Port(Text(deviceId));
        PortState state;
        state.port = port > 0 ? port : 0;
        state.state = port > 0 ? 3 : 0;
        return state;
    }
    void ClearDevWebPort(const char *deviceId) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::ClearDevWebPort", Text(deviceId));
        DeviceWebPages::Instance().Close(Text(deviceId));
    }

private:
    // Posts a task that lets fill complete an answer and then tells the observers. It runs after
    // the calling method has returned, so fill has to hold copies of what it needs and no
    // reference to this object or to the arguments.
    template <typename Fill> void Answer(Fill fill)
    {
        // The task holds the observer list: the library may be released before it runs.
        std::shared_ptr<ObserverList<IMediaObserver>> media = m_media;
        AnswerThread().Post([media, fill] {
            IMediaObserver::MediaParam answer;
            fill(answer);
            media->Notify([&](IMediaObserver *observer) { observer->OnMediaObserverNotify(answer); });
        });
    }

    // The month has to be 1 to 12, as QueryRecordBitmap checks, because it indexes the table.
    // February has 29 days in 2000 and 2024 but 28 in 1900.
    static int DaysInMonth(int year, int month)
    {
        static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : days[month - 1];
    }

    // The counter is shared by successive instances, so a handle is not given out again after a
    // release. The first one is 1001.
    int NextHandle()
    {
        static std::atomic<int> next { 1000 };
        return ++next;
    }

    // Guards m_players, m_talk and m_control. Not held while a player is deleted.
    std::mutex m_mutex;
    std::map<int, Player *> m_players;
    // Shared with the posted tasks, which may outlive this object.
    std::shared_ptr<ObserverList<IMediaObserver>> m_media = std::make_shared<ObserverList<IMediaObserver>>();
    CAudioTalk *m_talk = nullptr;
    SimDeviceControl *m_control = nullptr;
};

} // namespace

// Creates the object at the first call, and a new one after a release. The lock keeps two threads
// from creating one each.
IFluxar *IFluxar::GetInstance()
{
    vbl::sim::RecordCall("Fluxar::IFluxar::GetInstance");
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.instance)
        state.instance = new CFluxar;
    return state.instance;
}

// Makes the pointers obtained through the instance invalid: players, talk and device control.
// Without an instance it does nothing more than clear the flag.
void IFluxar::ReleaseInstance()
{
    vbl::sim::RecordCall("Fluxar::IFluxar::ReleaseInstance");
    LibraryState &state = State();
    CFluxar *instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        instance = state.instance;
        state.instance = nullptr;
        state.initialised = false;
    }
    // Outside the lock, as the destructor joins player threads, and their observer calls may need
    // the state's mutex, for example in GetInstance.
    delete instance;
}

namespace sim {

// While held, InitApi calls stop before they read the map path; lifting the hold wakes them all.
void HoldInitApi(bool hold)
{
    LibraryState &state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.hold = hold;
    }
    state.holdChanged.notify_all();
}

// Tells a test that an InitApi call has reached the hold. Without a hold the count rises and falls
// within one locked stretch, so it is never seen above 0 here.
bool InitApiWaiting()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.waiting > 0;
}

bool InstanceExists()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.instance != nullptr;
}

bool IsApiInitialised()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.initialised;
}

InitApiArgs LastInitApiArgs()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.lastInit;
}

// The count from the last InitApi, still there after a release; 0 before the first one and after
// Reset.
int DeviceCount()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.deviceCount;
}

std::string DeviceMapError()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.mapError;
}

AddedDevices LastAddedDevices()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.lastAdded;
}

// StartTalk reads the delay when it is called, so a request already under way keeps the old one.
void SetTalkDelay(int milliseconds) { MediaContext::Instance().SetTalkDelayMs(milliseconds); }

void SetOpenTimeout(int milliseconds) { MediaContext::Instance().SetOpenTimeoutMs(milliseconds); }

void SetPacing(bool paced) { MediaContext::Instance().SetPaced(paced); }

void DrawThroughConnection(bool through) { XConnection::AvoidSharedMemory(through); }

void SetRecordToken(const std::string &token) { MediaContext::Instance().SetRecordToken(token); }

void ScriptOutcome(const std::string &deviceId, int channel, const Outcome &outcome)
{
    MediaContext::Instance().Script(deviceId, channel, outcome);
}

// Stays 0 when the callback does not run for the handle, so a missing player looks like one that
// has decoded nothing. The counters below work the same way.
std::uint64_t FramesDecoded(int handle)
{
    std::uint64_t frames = 0;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { frames = player->FramesDecoded(); });
    return frames;
}

std::uint64_t FramesDrawn(int handle)
{
    std::uint64_t frames = 0;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { frames = player->FramesDrawn(); });
    return frames;
}

std::uint64_t FramesPainted(int handle)
{
    std::uint64_t frames = 0;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { frames = player->FramesPainted(); });
    return frames;
}

std::uint64_t FramesOnTime(int handle)
{
    std::uint64_t frames = 0;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { frames = player->FramesOnTime(); });
    return frames;
}

std::uint64_t AudioFramesDecoded(int handle)
{
    std::uint64_t frames = 0;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { frames = player->AudioFramesDecoded(); });
    return frames;
}

std::int64_t FrameTimeMs(int handle)
{
    // Starts at -1 and not 0, which could be a real frame time.
    std::int64_t ms = -1;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) { ms = player->FrameTimeMs(); });
    return ms;
}

// Writes to the picture only when it returns true; otherwise the caller's picture stays as it was.
bool LastPicture(int handle, Picture *picture)
{
    bool found = false;
    MediaContext::Instance().WithPlayer(handle, [&](Player *player) {
        BgraPicture last;
        if (player->LastPicture(&last)) {
            picture->width = last.width;
            picture->height = last.height;
            // Moved out of the local copy, which spares copying the pixels a second time.
            picture->bgra = std::move(last.pixels);
            found = true;
        }
    });
    return found;
}

int LivePlayers() { return MediaContext::Instance().PlayerCount(); }

// Puts the library back to its starting state between tests, including the settings that outlive
// an instance.
void Reset()
{
    // Lifted first, so that an InitApi call still waiting can go on instead of staying blocked.
    HoldInitApi(false);
    LibraryState &state = State();
    CFluxar *instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        instance = state.instance;
        state.instance = nullptr;
        state.initialised = false;
        state.lastInit = InitApiArgs();
        state.mapPath.clear();
        state.deviceCount = 0;
        state.mapError.clear();
        state.lastAdded = AddedDevices();
    }
    // The instance goes before the contexts below are cleared, so the players it still owns have
    // ended by then.
    delete instance;
    RecordDownload::Reset();
    MediaContext::Instance().Reset();
    DeviceTunnels::Reset();
    // Qualified because inside sim the plain name means the settings struct, not the class that
    // keeps them.
    Fluxar::DeviceSettings::Instance().Reset();
    XConnection::AvoidSharedMemory(false);
}

} // namespace sim

} // namespace Fluxar
