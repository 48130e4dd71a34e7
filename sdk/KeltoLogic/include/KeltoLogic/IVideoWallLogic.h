#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <cstdint>
#include <vector>

namespace KeltoLogic {

class IOrganizationLogic;

// TV-wall module (number 4): the walls, windows, sources, schemes and tours of the organisation's
// decoders.
//
// The decoder keeps its walls; the module keeps a copy of each decoder's walls and schemes, which
// the getters read: learned when the decoder logs in and by LoadDeviceWalls, kept in step by the
// wall requests, and kept in the two files the client names (the wall file and the plan file).
//
// A request returns 0 when it is taken (-1 once the library stopped; a synchronous getter -1 for
// what it does not know). Its one answer (the code in brackets) reaches every observer on the
// library's thread after the call has returned, in the order of the requests, with result 0,
// 1 (refused: an unknown device, wall, screen or window, a decoder off line, a null text, a
// rectangle that is empty or leaves 0..8192, more windows than the screen holds, a split mode it
// does not take) or 4 (not authorised). A refused request changes nothing. The payloads:
// KeltoLogic/LogicPayload.h. Screen ids are 8-bit texts.
class IVideoWallLogic : public IKeltoLogic
{
public:
    // The organisation module whose devices the walls use. 0 on success.
    virtual int SetOrganizationLogic(IOrganizationLogic *pOrganization) = 0;

    // Reads the wall file (8-bit path) into the copy, for the decoders it has not learned from the
    // decoder since the library started (1057; result 1 for a file that cannot be used, which is
    // then kept aside as "<file>.bad").
    virtual int LoadWallFile(const char *szPath) = 0;
    // Writes the copy's walls to the wall file, beside it first and renamed over it. No answer.
    virtual int SaveWallFile(const char *szPath) = 0;
    // Learns the decoder's walls and schemes anew (1059).
    virtual int LoadDeviceWalls(std::int64_t iDeviceId) = 0;
    // Whether each wall of the decoder is in use (1060).
    virtual int RefreshDeviceWalls(std::int64_t iDeviceId) = 0;

    // Adds a wall to the decoder, which gives it its id and its screens theirs (1061).
    virtual int AddWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall) = 0;
    virtual int DeleteWall(std::int64_t iDeviceId, int iWallId) = 0; // 1062
    // Replaces the decoder's wall of wall.iWallId; bChanged tells that its screens or their outputs
    // changed, which drops the wall's schemes (1063). Screens kept as they were keep their windows.
    virtual int ModifyWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall, bool bChanged) = 0;
    virtual int EnableWall(std::int64_t iDeviceId, int iWallId, bool bEnable) = 0; // 1064

    // Closes every window of the wall's freely laid out screens and clears the sources of its
    // split screens (1069).
    virtual int ClearWallWindows(std::int64_t iDeviceId, int iWallId) = 0;
    // Every screen of the wall with its windows and their sources (1070).
    virtual int QueryScene(std::int64_t iDeviceId, int iWallId) = 0;
    // The split modes the screen takes besides free windows (1071).
    virtual int QuerySplitCaps(std::int64_t iDeviceId, const char *szScreenId) = 0;
    // Splits the screen into that many windows (rows × columns), keeping the windows with the
    // lowest ids and their sources, or lays its windows out freely with 2000 (1072).
    virtual int SetSplitMode(std::int64_t iDeviceId, const char *szScreenId, int nSplitMode) = 0;
    // Gives the replaced windows the first rectangles in order, opens new windows with ids of their
    // own on the rest and closes replaced windows beyond the rectangles (1073). Only on a screen of
    // freely laid out windows.
    virtual int OpenWindow(std::int64_t iDeviceId, const char *szScreenId, const std::vector<int> &vecReplacedIds,
        const std::vector<VideoWallRect_t> &vecRects)
        = 0;
    virtual int CloseWindow(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1074
    virtual int MoveWindow(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const VideoWallRect_t &rect)
        = 0; // 1075
    virtual int SetWindowTop(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1076
    virtual int SetWindowBottom(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1077

    // Binds one source (its tour list becomes that source) or, with an invalid one, clears the
    // window; stops its tour (1078).
    virtual int SetWindowSource(
        std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const VideoWallSource_t &source)
        = 0;
    virtual int ClearWindowSources(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1079
    // The window's tour sources (1080).
    virtual int QueryWindowSourceList(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0;
    // Gives the window a list of sources to tour, the first one shown; stops its tour (1081).
    virtual int SetWindowTourSources(
        std::int64_t iDeviceId, const char *szScreenId, int iWindowId, const std::vector<VideoWallSource_t> &vecSources)
        = 0;
    // Starts or stops cycling the window's tour sources, each for its stay time; every source it
    // shows from the start on is event 1117. No answer.
    virtual int EnableWindowTour(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable) = 0;
    virtual int QueryWindowTourStatus(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1083

    // Reads the plan file (UTF-8 path) into the copy's schemes, for the walls it has not learned
    // from the decoder since the library started. No answer; a file that cannot be used is kept
    // aside as "<file>.bad".
    virtual int SetPlanFile(const char *szPath) = 0;
    // Writes the copy's schemes to the plan file. No answer.
    virtual int SavePlanFile(const char *szPath) = 0;
    virtual int QuerySchemeNames(std::int64_t iDeviceId, int iWallId) = 0; // 1086
    virtual int QueryCurrentSchemeName(std::int64_t iDeviceId, int iWallId) = 0; // 1087
    // Lays the wall's screens out as the scheme keeps them (1088).
    virtual int LoadScheme(std::int64_t iDeviceId, int iWallId, const char *szName) = 0;
    // Keeps the wall's layout under a name, replacing a scheme of that name (1089).
    virtual int SaveScheme(std::int64_t iDeviceId, int iWallId, const char *szName) = 0;
    // Drops a scheme from the decoder and the copy. No answer.
    virtual int DeletePlan(std::int64_t iDeviceId, int iWallId, const char *szName) = 0;
    // Gives the decoder the copy's schemes of the wall in place of its own. No answer.
    virtual int CommitPlans(std::int64_t iDeviceId, int iWallId) = 0;

    virtual int QueryWindowWorkMode(std::int64_t iDeviceId, const char *szScreenId, int iWindowId) = 0; // 1095
    // 2 opens playback in the window, 1 returns it to real time (1096).
    virtual int SetWindowPlayback(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, int nMode) = 0;
    // Switches physical screens on or off: one tile of a screen, every tile of it (tile -1), or
    // the whole wall (screen id "" and tile -1). No answer.
    virtual int SetScreenPower(std::int64_t iDeviceId, int iWallId, const char *szScreenId, int nTile, bool bOn) = 0;
    virtual int QueryScreenAudioStatus(std::int64_t iDeviceId, const char *szScreenId) = 0; // 1115
    virtual int EnableWindowAudio(std::int64_t iDeviceId, const char *szScreenId, int iWindowId, bool bEnable)
        = 0; // 1116

    // Forgets the decoder's walls and schemes in the copy (not on the decoder). 0 on success.
    virtual int RemoveDeviceWalls(std::int64_t iDeviceId) = 0;
    // The walls of the copy, and the decoders that have any.
    virtual int GetAllWalls(std::vector<VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds) = 0;
    // 0 and the wall when the copy has it.
    virtual int GetWall(std::int64_t iDeviceId, int iWallId, VideoWallSingleWall_t &wall) = 0;
    // 0 and the decoder's walls (none yet: an empty list); -1 for a device neither the
    // organisation nor the copy knows.
    virtual int GetDeviceWalls(std::int64_t iDeviceId, std::vector<VideoWallSingleWall_t> &walls) = 0;
    // Whether the decoder shows each screen's id on the screen itself. No answer.
    virtual int ShowScreenId(std::int64_t iDeviceId, bool bShow) = 0;
};

} // namespace KeltoLogic
