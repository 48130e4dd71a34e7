#pragma once

#include "DecoderBank.h"
#include "DecoderWalls.h"
#include "DeviceMap/DecoderState.h"
#include "DeviceMap/WallEntry.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "ObserverSet.h"
#include "WallCopy.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace KeltoLogicDetail {

// The TV-wall module: requests to the simulated decoders reached through the organisation's
// devices, the module's copy of their walls and schemes, and the decoders' window tours.
class CVideoWallLogic : public KeltoLogic::IVideoWallLogic
{
public:
    int AddObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int SetOrganizationLogic(KeltoLogic::IOrganizationLogic *pOrganization) override;

    int LoadWallFile(const char *szPath) override;
    int SaveWallFile(const char *szPath) override;
    int LoadDeviceWalls(std::int64_t iDeviceId) override;
    int RefreshDeviceWalls(std::int64_t iDeviceId) override;
    int AddWall(std::int64_t iDeviceId, const KeltoLogic::VideoWallSingleWall_t &wall) override;
    int DeleteWall(std::int64_t iDeviceId, int iWallId) override;
    int ModifyWall(std::int64_t iDeviceId, const KeltoLogic::VideoWallSingleWall_t &wall, bool bChanged) override;
    int EnableWall(std::int64_t iDeviceId, int iWallId, bool bEnable) override;
    int ClearWallWindows(std::int64_t iDeviceId, int iWallId) override;
    int QueryScene(std::int64_t iDeviceId, int iWallId) override;
    int QuerySplitCaps(std::int64_t iDeviceId, const char *szScreenId) override;
    int SetSplitMode(std::int64_t iDeviceId, const char *szScreenId, int nSplitMode) override;
    int OpenWindow(std::int64_t iDeviceId, const char *szScreenId, const std::vector<int> &vecReplacedIds,
        const std::vector<KeltoLogic::VideoWallRect_t> &vecRects) override;
    int CloseWindow(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int MoveWindow(std::int64_t iDeviceId, const char *szScreenId, int iWindowId,
        const KeltoLogic::VideoWallRect_t &rect) override;
    int SetWindowTop(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int SetWindowBottom(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int SetWindowSource(std::int64_t iDeviceId, const char *szScreenId, int iWindowId,
        const KeltoLogic::VideoWallSource_t &source) override;
    int ClearWindowSources(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int QueryWindowSourceList(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int SetWindowTourSources(std::int64_t iDeviceId, const char *szScreenId, int iWindowId,
        const std::vector<KeltoLogic::VideoWallSource_t> &vecSources) override;
    int EnableWindowTour(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable) override;
    int QueryWindowTourStatus(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int SetPlanFile(const char *szPath) override;
    int SavePlanFile(const char *szPath) override;
    int QuerySchemeNames(std::int64_t iDeviceId, int iWallId) override;
    int QueryCurrentSchemeName(std::int64_t iDeviceId, int iWallId) override;
    int LoadScheme(std::int64_t iDeviceId, int iWallId, const char *szName) override;
    int SaveScheme(std::int64_t iDeviceId, int iWallId, const char *szName) override;
    int DeletePlan(std::int64_t iDeviceId, int iWallId, const char *szName) override;
    int CommitPlans(std::int64_t iDeviceId, int iWallId) override;
    int QueryWindowWorkMode(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) override;
    int SetWindowPlayback(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, int nMode) override;
    int SetScreenPower(std::int64_t iDeviceId, int iWallId, const char *szScreenId, int nTile, bool bOn) override;
    int QueryScreenAudioStatus(std::int64_t iDeviceId, const char *szScreenId) override;
    int EnableWindowAudio(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable) override;
    int RemoveDeviceWalls(std::int64_t iDeviceId) override;
    int GetAllWalls(
        std::vector<KeltoLogic::VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds) override;
    int GetWall(std::int64_t iDeviceId, int iWallId, KeltoLogic::VideoWallSingleWall_t &wall) override;
    int GetDeviceWalls(std::int64_t iDeviceId, std::vector<KeltoLogic::VideoWallSingleWall_t> &walls) override;
    int ShowScreenId(std::int64_t iDeviceId, bool bShow) override;

    ObserverSet &Observers() { return m_observers; }
    KeltoLogic::IOrganizationLogic *Organization();
    // A decoder logged in: the copy learns its walls. Library thread.
    void LearnWalls(std::int64_t deviceId);
    // Tours that were running when the library last stopped run on. Library thread running.
    void ResumeTours();
    // Forgets the copy and stops every tour (the library stops).
    void Unload();
    void Clear();

    // The two forms of a wall: the module's record and the decoder's own.
    static KeltoLogic::VideoWallSingleWall_t ToRecord(std::int64_t deviceId, const Devices::WallEntry &wall);
    // False for a wall no decoder would take: cells out of order or range, an output the decoder
    // lacks, too many screens or outputs.
    static bool ToEntry(const KeltoLogic::VideoWallSingleWall_t &record, int outputCount, Devices::WallEntry *wall);

private:
    using Answer = KeltoLogic::VideoWallAnswer_t;
    // A request's work on the decoder's memory: fills the answer and tells whether it succeeded.
    using Task = std::function<bool(Devices::DecoderMemory &, const DecoderWalls::Caps &, Answer &)>;
    // What follows a success on the library thread (the copy, a tour).
    using After = std::function<void(std::int64_t deviceId, const Answer &answer)>;
    // Where a window's tour runs: decoder address and port, screen id, window id.
    using TourKey = std::tuple<std::string, int, std::string, int>;

    // Where the organisation's device is, and whether it is logged in; false for an unknown one.
    static bool Locate(std::int64_t deviceId, std::string *address, int *port, bool *online);
    // Sends a request to the decoder: refused (result 1) when the device is unknown or off line,
    // or the task refuses; the answer names what was asked in any case.
    int DecoderRequest(
        int code, std::int64_t deviceId, const Answer &asked, bool mutates, Task task, After after = After());
    // The same with the task on one screen, or one window of it (a null screen id is refused).
    int ScreenRequest(int code, std::int64_t deviceId, const char *screenId, Answer asked, bool mutates,
        std::function<bool(Devices::WallScreen &, const DecoderWalls::Caps &, Answer &)> task, After after = After());
    // 'asked': the value the request asks for, which a refusal names too.
    int WindowRequest(int code, std::int64_t deviceId, const char *screenId, int windowId, bool mutates,
        std::function<bool(Devices::WallWindow &, Answer &)> task, int asked = 0);
    int WallRequest(int code, std::int64_t deviceId, int wallId, bool mutates,
        std::function<bool(Devices::WallEntry &, const DecoderWalls::Caps &, Answer &)> task, After after = After(),
        int asked = 0);
    int StackRequest(int code, std::int64_t deviceId, const char *screenId, int windowId, bool top);
    // A change without an answer, on the library thread.
    int Silent(std::function<void()> task);
    // A change on the memory of an online device's decoder, written a short while later; false
    // when the device is unknown or off line or the task refuses. 'where' gets the decoder's
    // address and port.
    bool EditOnline(std::int64_t deviceId, const DecoderBank::Task &task, TourKey *where = nullptr);

    // The decoder's walls into the copy; false when it is off line or unknown.
    bool LearnFrom(std::int64_t deviceId);
    // A tour starts at its first source; each step shows the next one after the stay of the one
    // shown, until the window stops touring.
    void StartTour(const TourKey &key, std::size_t position, bool announce);
    void TourStep(const TourKey &key, unsigned generation, std::size_t position);
    // Event 1117 to the observers, for every logged in device of that decoder.
    void AnnounceTourSource(const TourKey &key, const KeltoLogic::VideoWallSource_t &source);
    void StopTours();

    ObserverSet m_observers;
    std::mutex m_mutex;
    KeltoLogic::IOrganizationLogic *m_organization = nullptr;
    std::map<TourKey, unsigned> m_tours; // the generation of each window's tour
    WallCopy m_copy;
};

} // namespace KeltoLogicDetail
