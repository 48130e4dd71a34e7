#pragma once

#include "DeviceMap/DeviceMap.h"
#include "DeviceMap/WallEntry.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace KeltoLogicDetail {

// What a simulated decoder does with the walls it keeps: split modes, windows, sources, tours,
// schemes, screen power and audio, on its memory (Devices::DecoderMemory). Each operation checks
// everything first and changes nothing when it refuses (false).
class DecoderWalls
{
public:
    // The decoder's capabilities, from its map entry.
    struct Caps
    {
        bool freeWindows = false;
        std::vector<int> splitCaps;
        int maxWindows = 16;
    };
    static Caps CapsOf(const Devices::DecoderEntry &decoder);

    // Gives each screen its tiles' power and, when it has no layout yet, the decoder's default:
    // free windows, or the smallest split it takes.
    static void Prepare(Devices::WallEntry &wall, const Caps &caps);
    // The same screens keep their layout in the modified wall; the other screens start anew.
    static void CarryLayout(const Devices::WallEntry &before, Devices::WallEntry &after);

    static Devices::WallEntry *FindWall(std::vector<Devices::WallEntry> &walls, int wallId);
    // The screen of that id on any wall (screen ids are unique per decoder).
    static Devices::WallScreen *FindScreen(std::vector<Devices::WallEntry> &walls, const std::string &screenId);
    static Devices::WallWindow *FindWindow(Devices::WallScreen &screen, int windowId);

    static bool IsFree(const Devices::WallScreen &screen)
    {
        return screen.splitMode == Devices::WallEntry::kFreeWindows;
    }
    static bool RectValid(const KeltoLogic::VideoWallRect_t &rect);
    static bool SourceValid(const KeltoLogic::VideoWallSource_t &source);

    static bool SetSplitMode(Devices::WallScreen &screen, int mode, const Caps &caps);
    // 'opened': the windows that took replaced ids, in the order given, then the new ones.
    static bool OpenWindows(Devices::WallScreen &screen, const std::vector<int> &replaced,
        const std::vector<KeltoLogic::VideoWallRect_t> &rects, int maxWindows,
        std::vector<Devices::WallWindow> *opened);
    static bool CloseWindow(Devices::WallScreen &screen, int windowId);
    static bool MoveWindow(Devices::WallScreen &screen, int windowId, const KeltoLogic::VideoWallRect_t &rect);
    static bool Stack(Devices::WallScreen &screen, int windowId, bool top);
    // Closes the windows of a free screen; a split screen keeps its windows without sources.
    static void ClearWindows(Devices::WallScreen &screen);

    static void SetSource(Devices::WallWindow &window, const KeltoLogic::VideoWallSource_t &source);
    static void ClearSources(Devices::WallWindow &window);
    static bool SetTourSources(Devices::WallWindow &window, const std::vector<KeltoLogic::VideoWallSource_t> &sources);

    // The wall's current layout under a name; false past the scheme count or for an empty name.
    static bool SaveScheme(Devices::WallEntry &wall, const std::string &name);
    static bool LoadScheme(Devices::WallEntry &wall, const std::string &name, const Caps &caps);
    static bool DeleteScheme(Devices::WallEntry &wall, const std::string &name);

    // Tile -1: every tile of the screen.
    static bool SetPower(Devices::WallScreen &screen, int tile, bool on);

    // Conversions between the decoder's form and the module's records (no account either way
    // back).
    static Devices::WallSource ToWallSource(const KeltoLogic::VideoWallSource_t &source);
    static KeltoLogic::VideoWallSource_t ToRecord(const Devices::WallSource &source);
    static KeltoLogic::VideoWallSource_t BoundSource(const Devices::WallWindow &window);
    static KeltoLogic::VideoWallWindow_t ToRecord(const Devices::WallWindow &window);
    static KeltoLogic::VideoWallScene_t SceneOf(const Devices::WallScreen &screen);
    static std::vector<KeltoLogic::VideoWallZOrder_t> StackingOf(const Devices::WallScreen &screen);

private:
    static void LayOutSplit(Devices::WallScreen &screen, int mode);
    static void Restack(Devices::WallScreen &screen);
    static int NextWindowId(const Devices::WallScreen &screen);
};

} // namespace KeltoLogicDetail
