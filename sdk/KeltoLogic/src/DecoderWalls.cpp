/*
 * Changes the walls a decoder remembers, in place: the caller passes the wall, screen or window
 * and nothing is kept between calls. A screen is either free, with windows opened, closed and
 * moved one by one, or split, with LayOutSplit computing a grid of as many windows as the mode
 * says. Opening, closing, stacking or loading a scheme ends in Restack, which turns the z values
 * back into 0, 1, 2 and so on. Sources and schemes are stored as copies inside the window or wall,
 * and the conversions at the end build the records that callers see.
 */
#include "DecoderWalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace KeltoLogicDetail {

using Devices::WallEntry;
using Devices::WallScreen;
using Devices::WallWindow;
using KeltoLogic::VideoWallRect_t;
using KeltoLogic::VideoWallSource_t;

namespace {

// Counted in bytes, as std::string::size does, so a name with multibyte characters reaches the
// limit with fewer letters.
const std::size_t kMaxSchemeName = 255;

void SetRect(WallWindow &window, const VideoWallRect_t &rect)
{
    window.left = rect.iLeft;
    window.top = rect.iTop;
    window.right = rect.iRight;
    window.bottom = rect.iBottom;
}

// A window of a scheme or a new layout does not tour until told to.
std::vector<WallWindow> Resting(std::vector<WallWindow> windows)
{
    for (WallWindow &window : windows)
        window.tour = false;
    return windows;
}

} // namespace

DecoderWalls::Caps DecoderWalls::CapsOf(const Devices::DecoderEntry &decoder)
{
    Caps caps;
    caps.freeWindows = decoder.freeWindows;
    caps.splitCaps = decoder.splitCaps;
    caps.maxWindows = decoder.maxWindows;
    return caps;
}

// Works screen by screen. A splitMode other than 0 counts as a layout already given and is left
// alone, so a second call on the same wall changes nothing more.
void DecoderWalls::Prepare(WallEntry &wall, const Caps &caps)
{
    for (WallScreen &screen : wall.screens) {
        // Flags already there are kept, missing tiles are added as switched on and surplus ones
        // dropped.
        screen.power.resize(std::size_t(Devices::TileCount(screen)), true);
        if (screen.splitMode != 0)
            continue;
        if (caps.freeWindows) {
            screen.splitMode = WallEntry::kFreeWindows;
            continue;
        }
        // The list need not be sorted: {9, 4, 16} with maxWindows 16 gives 4. An empty list gives
        // 1, a single window over the whole screen.
        const int smallest
            = caps.splitCaps.empty() ? 1 : *std::min_element(caps.splitCaps.begin(), caps.splitCaps.end());
        LayOutSplit(screen, std::min(smallest, caps.maxWindows));
    }
}

void DecoderWalls::CarryLayout(const WallEntry &before, WallEntry &after)
{
    for (WallScreen &screen : after.screens) {
        for (const WallScreen &old : before.screens) {
            // Id, rectangle and unit size must all agree. A screen moved or resized under its old
            // id does not match and keeps the layout that 'after' came in with.
            const bool same = old.id == screen.id && old.left == screen.left && old.top == screen.top
                && old.right == screen.right && old.bottom == screen.bottom && old.unitWidth == screen.unitWidth
                && old.unitHeight == screen.unitHeight;
            if (!same)
                continue;
            screen.splitMode = old.splitMode;
            screen.power = old.power;
            screen.windows = old.windows;
        }
    }
    // The schemes are taken over whole, replacing those of 'after'. They may still name screens
    // the wall no longer has; LoadScheme matches by id and passes over them.
    after.schemes = before.schemes;
    after.currentScheme = before.currentScheme;
}

// The pointer leads into the caller's vector and holds only until walls are added to it or
// removed. FindScreen and FindWindow return pointers of the same kind.
WallEntry *DecoderWalls::FindWall(std::vector<WallEntry> &walls, int wallId)
{
    for (WallEntry &wall : walls) {
        if (wall.id == wallId)
            return &wall;
    }
    return nullptr;
}

WallScreen *DecoderWalls::FindScreen(std::vector<WallEntry> &walls, const std::string &screenId)
{
    for (WallEntry &wall : walls) {
        for (WallScreen &screen : wall.screens) {
            if (screen.id == screenId)
                return &screen;
        }
    }
    return nullptr;
}

WallWindow *DecoderWalls::FindWindow(WallScreen &screen, int windowId)
{
    for (WallWindow &window : screen.windows) {
        if (window.id == windowId)
            return &window;
    }
    return nullptr;
}

// Edges may lie on 0 and on kSpace, but a rectangle needs some width and height: left equal to
// right is refused.
bool DecoderWalls::RectValid(const VideoWallRect_t &rect)
{
    return rect.iLeft >= 0 && rect.iTop >= 0 && rect.iLeft < rect.iRight && rect.iTop < rect.iBottom
        && rect.iRight <= WallEntry::kSpace && rect.iBottom <= WallEntry::kSpace;
}

// The check runs on the converted form, so it sees the device id that ToWallSource would store,
// whichever of the two id fields it came from.
bool DecoderWalls::SourceValid(const VideoWallSource_t &source)
{
    return source.bValid && Devices::CheckSource(ToWallSource(source));
}

// One above the largest id in use, gaps not filled: ids 1, 2 and 5 give 6, an empty screen gives
// 1. Once the window with the largest id is closed, its id can be given again.
int DecoderWalls::NextWindowId(const WallScreen &screen)
{
    int largest = 0;
    for (const WallWindow &window : screen.windows)
        largest = std::max(largest, window.id);
    return largest + 1;
}

// Sorts pointers rather than the windows, so the order in the vector stays as it was. Equal z
// values are settled by the lower id: ids 1, 2, 3 with z 4, 9, 4 end with z 0, 2, 1.
void DecoderWalls::Restack(WallScreen &screen)
{
    std::vector<WallWindow *> order;
    for (WallWindow &window : screen.windows)
        order.push_back(&window);
    std::stable_sort(order.begin(), order.end(),
        [](const WallWindow *a, const WallWindow *b) { return a->z != b->z ? a->z < b->z : a->id < b->id; });
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->z = int(i);
}

// Windows are reused in order of their ids and keep their sources; when there are too many, those
// with the highest ids go. The mode must be at least 1, as the number of columns is a divisor
// below.
void DecoderWalls::LayOutSplit(WallScreen &screen, int mode)
{
    std::sort(screen.windows.begin(), screen.windows.end(),
        [](const WallWindow &a, const WallWindow &b) { return a.id < b.id; });
    if (screen.windows.size() > std::size_t(mode))
        screen.windows.resize(std::size_t(mode));
    // The grid is as near to square as fits: mode 6 gives 3 columns and 2 rows, mode 5 the same
    // grid with its last cell empty, mode 8 gives 3 by 3 with one cell empty.
    const int columns = int(std::ceil(std::sqrt(double(mode))));
    const int rows = (mode + columns - 1) / columns;
    for (int i = 0; i < mode; ++i) {
        // Reached when the screen had fewer windows than cells. The new id is above all others, so
        // the vector stays sorted by id.
        if (std::size_t(i) == screen.windows.size()) {
            WallWindow window;
            window.id = NextWindowId(screen);
            screen.windows.push_back(window);
        }
        WallWindow &window = screen.windows[std::size_t(i)];
        const int column = i % columns, row = i / columns;
        // Multiplying before dividing makes the right edge of one cell the same number as the left
        // edge of the next, so rounding leaves no gap or overlap, and the last column and row end
        // exactly at kSpace.
        SetRect(window,
            VideoWallRect_t { column * WallEntry::kSpace / columns, row * WallEntry::kSpace / rows,
                (column + 1) * WallEntry::kSpace / columns, (row + 1) * WallEntry::kSpace / rows });
        window.z = i;
    }
    screen.splitMode = mode;
}

bool DecoderWalls::SetSplitMode(WallScreen &screen, int mode, const Caps &caps)
{
    // Only the mode changes here: the windows keep the places and sources the split gave them and
    // can be moved from then on.
    if (mode == WallEntry::kFreeWindows) {
        screen.splitMode = mode;
        return true;
    }
    // The mode is also the number of windows, so it must be in the decoder's list and within its
    // window limit: with {1, 4, 9, 16} and maxWindows 9, mode 9 is taken and 16 refused.
    const bool taken = std::find(caps.splitCaps.begin(), caps.splitCaps.end(), mode) != caps.splitCaps.end();
    if (!taken || mode > caps.maxWindows)
        return false;
    LayOutSplit(screen, mode);
    return true;
}

// Pairs the replaced ids with the rectangles by position. Replacing {3, 5} with three rectangles
// moves 3 and 5 and opens one new window; with a single rectangle, 3 is moved and 5 closed.
bool DecoderWalls::OpenWindows(WallScreen &screen, const std::vector<int> &replaced,
    const std::vector<VideoWallRect_t> &rects, int maxWindows, std::vector<WallWindow> *opened)
{
    if (!IsFree(screen) || rects.empty() || !std::all_of(rects.begin(), rects.end(), RectValid))
        return false;
    // Each replaced id must exist and be named once. The counts below rely on it: the closed
    // windows are then never more than the screen has, and the unsigned subtraction cannot wrap.
    std::set<int> distinct;
    for (int id : replaced) {
        if (!FindWindow(screen, id) || !distinct.insert(id).second)
            return false;
    }
    const std::size_t kept = std::min(replaced.size(), rects.size());
    const std::size_t closed = replaced.size() - kept;
    const std::size_t added = rects.size() - kept;
    // With 4 windows, 2 replaced ids and 3 rectangles, nothing is closed and one is added, so 5
    // must be within maxWindows.
    if (screen.windows.size() - closed + added > std::size_t(maxWindows))
        return false;

    for (std::size_t i = 0; i < kept; ++i)
        SetRect(*FindWindow(screen, replaced[i]), rects[i]);
    for (std::size_t i = kept; i < replaced.size(); ++i)
        CloseWindow(screen, replaced[i]);
    std::vector<int> ids(replaced.begin(), replaced.begin() + std::ptrdiff_t(kept));
    // Taken after the closing, which restacks, so that new windows go above all that remain, later
    // rectangles over earlier ones.
    int top = 0;
    for (const WallWindow &window : screen.windows)
        top = std::max(top, window.z + 1);
    for (std::size_t i = kept; i < rects.size(); ++i) {
        WallWindow window;
        window.id = NextWindowId(screen);
        window.z = top++;
        SetRect(window, rects[i]);
        screen.windows.push_back(window);
        ids.push_back(window.id);
    }
    Restack(screen);
    // Copied only after Restack, so the z values handed out are final. The windows are looked up
    // by id because erasing and adding may have moved them in the vector.
    opened->clear();
    for (int id : ids)
        opened->push_back(*FindWindow(screen, id));
    return true;
}

// A split screen refuses, since its number of windows follows from its mode.
bool DecoderWalls::CloseWindow(WallScreen &screen, int windowId)
{
    if (!IsFree(screen))
        return false;
    const auto found = std::find_if(screen.windows.begin(), screen.windows.end(),
        [windowId](const WallWindow &window) { return window.id == windowId; });
    if (found == screen.windows.end())
        return false;
    screen.windows.erase(found);
    Restack(screen);
    return true;
}

// Only the place changes; the stacking and the sources stay, and overlapping other windows is
// allowed. In a split the grid sets the places, so the move is refused.
bool DecoderWalls::MoveWindow(WallScreen &screen, int windowId, const VideoWallRect_t &rect)
{
    WallWindow *window = FindWindow(screen, windowId);
    if (!IsFree(screen) || !window || !RectValid(rect))
        return false;
    SetRect(*window, rect);
    return true;
}

bool DecoderWalls::Stack(WallScreen &screen, int windowId, bool top)
{
    WallWindow *window = FindWindow(screen, windowId);
    if (!window)
        return false;
    // A value beyond either end, which Restack turns into a proper rank: with z 0, 1, 2, raising
    // the lowest sets it to 3, and the three then become 2, 0, 1. Split screens may be restacked
    // too.
    window->z = top ? int(screen.windows.size()) : -1;
    Restack(screen);
    return true;
}

void DecoderWalls::ClearWindows(WallScreen &screen)
{
    if (IsFree(screen)) {
        screen.windows.clear();
        return;
    }
    for (WallWindow &window : screen.windows)
        ClearSources(window);
}

void DecoderWalls::SetSource(WallWindow &window, const VideoWallSource_t &source)
{
    if (!source.bValid) {
        ClearSources(window);
        return;
    }
    window.hasSource = true;
    window.source = ToWallSource(source);
    // A single source is also kept as a tour list of one, so the shown source is the first of the
    // list, as after SetTourSources.
    window.tourSources = { window.source };
    window.tour = false;
}

void DecoderWalls::ClearSources(WallWindow &window)
{
    window.hasSource = false;
    window.source = Devices::WallSource();
    window.tourSources.clear();
    window.tour = false;
}

// All sources are checked before the old ones go, so one bad source leaves the window as it was.
// An empty list is accepted and leaves the window without a source. The first source is bound at
// once, but the tour stays off.
bool DecoderWalls::SetTourSources(WallWindow &window, const std::vector<VideoWallSource_t> &sources)
{
    if (sources.size() > std::size_t(WallEntry::kMaxSources)
        || !std::all_of(sources.begin(), sources.end(), SourceValid))
        return false;
    ClearSources(window);
    for (const VideoWallSource_t &source : sources)
        window.tourSources.push_back(ToWallSource(source));
    if (!window.tourSources.empty()) {
        window.hasSource = true;
        window.source = window.tourSources.front();
    }
    return true;
}

bool DecoderWalls::SaveScheme(WallEntry &wall, const std::string &name)
{
    if (name.empty() || name.size() > kMaxSchemeName)
        return false;
    Devices::WallScheme scheme;
    scheme.name = name;
    // A scheme holds each screen's id, split mode and windows with their sources; the power of the
    // tiles is not part of it.
    for (const WallScreen &screen : wall.screens)
        scheme.screens.push_back(Devices::SchemeScreen { screen.id, screen.splitMode, Resting(screen.windows) });
    const auto found = std::find_if(
        wall.schemes.begin(), wall.schemes.end(), [&](const Devices::WallScheme &entry) { return entry.name == name; });
    // A scheme of that name is looked for before the count is checked, so it can be saved again
    // even when the wall has kMaxSchemes of them.
    if (found != wall.schemes.end())
        *found = std::move(scheme);
    else if (wall.schemes.size() < std::size_t(WallEntry::kMaxSchemes))
        wall.schemes.push_back(std::move(scheme));
    else
        return false;
    wall.currentScheme = name;
    return true;
}

// Screens are matched by id: those the scheme does not name keep their present layout.
bool DecoderWalls::LoadScheme(WallEntry &wall, const std::string &name, const Caps &caps)
{
    const auto found = std::find_if(
        wall.schemes.begin(), wall.schemes.end(), [&](const Devices::WallScheme &entry) { return entry.name == name; });
    if (found == wall.schemes.end())
        return false;
    for (const Devices::SchemeScreen &layout : found->screens) {
        for (WallScreen &screen : wall.screens) {
            if (screen.id != layout.id)
                continue;
            screen.windows = Resting(layout.windows);
            // Windows past the decoder's limit are dropped from the end of the stored list, which
            // can leave gaps in the stacking for Restack to close.
            if (screen.windows.size() > std::size_t(caps.maxWindows))
                screen.windows.resize(std::size_t(caps.maxWindows));
            screen.splitMode = layout.splitMode;
            Restack(screen);
        }
    }
    wall.currentScheme = name;
    return true;
}

// The screens keep showing what they show; deleting the current scheme only clears its name.
bool DecoderWalls::DeleteScheme(WallEntry &wall, const std::string &name)
{
    const auto found = std::find_if(
        wall.schemes.begin(), wall.schemes.end(), [&](const Devices::WallScheme &entry) { return entry.name == name; });
    if (found == wall.schemes.end())
        return false;
    wall.schemes.erase(found);
    if (wall.currentScheme == name)
        wall.currentScheme.clear();
    return true;
}

bool DecoderWalls::SetPower(WallScreen &screen, int tile, bool on)
{
    const int tiles = Devices::TileCount(screen);
    // Tiles count from 0, so a screen of 4 tiles takes -1 to 3.
    if (tile < -1 || tile >= tiles)
        return false;
    // Makes sure that the flag to be set exists, even when the list was shorter than the tile
    // count; tiles added here start switched on.
    screen.power.resize(std::size_t(tiles), true);
    if (tile == -1)
        std::fill(screen.power.begin(), screen.power.end(), on);
    else
        screen.power[std::size_t(tile)] = on;
    return true;
}

Devices::WallSource DecoderWalls::ToWallSource(const VideoWallSource_t &source)
{
    Devices::WallSource wall;
    wall.host = source.strHost;
    wall.channel = source.iChannel;
    wall.index = source.iChannelIndex;
    wall.stream = source.iStreamType;
    wall.stay = source.iStayTime;
    wall.name = source.strDevName;
    // The string id wins when both are filled. The fixed array may lack a terminating zero, so the
    // reading is bounded by its size.
    wall.deviceId = source.strDeviceId.empty()
        ? std::string(source.szDeviceId, strnlen(source.szDeviceId, sizeof source.szDeviceId))
        : source.strDeviceId;
    return wall;
}

VideoWallSource_t DecoderWalls::ToRecord(const Devices::WallSource &source)
{
    VideoWallSource_t record;
    record.bValid = true;
    record.strHost = source.host;
    record.iChannel = source.channel;
    record.iChannelIndex = source.index;
    record.iStreamType = source.stream;
    record.iStayTime = source.stay;
    record.strDevName = source.name;
    record.strDeviceId = source.deviceId;
    // Copies at most one byte less than the array holds, leaving its last byte alone. A longer id
    // is cut here but whole in strDeviceId, which ToWallSource prefers on the way back.
    std::memcpy(
        record.szDeviceId, source.deviceId.data(), std::min(source.deviceId.size(), sizeof record.szDeviceId - 1));
    return record;
}

VideoWallSource_t DecoderWalls::BoundSource(const WallWindow &window)
{
    return window.hasSource ? ToRecord(window.source) : VideoWallSource_t();
}

KeltoLogic::VideoWallWindow_t DecoderWalls::ToRecord(const WallWindow &window)
{
    KeltoLogic::VideoWallWindow_t record;
    record.iWindowId = window.id;
    record.iZOrder = window.z;
    record.stuRect = VideoWallRect_t { window.left, window.top, window.right, window.bottom };
    record.stuSource = BoundSource(window);
    return record;
}

// Windows come in the order they are stored, not in stacking order; each carries its z value. Only
// a free screen is reported as operable.
KeltoLogic::VideoWallScene_t DecoderWalls::SceneOf(const WallScreen &screen)
{
    KeltoLogic::VideoWallScene_t scene;
    scene.strScreenId = screen.id;
    scene.bOperable = IsFree(screen);
    for (const WallWindow &window : screen.windows)
        scene.vecWindows.push_back(ToRecord(window));
    return scene;
}

std::vector<KeltoLogic::VideoWallZOrder_t> DecoderWalls::StackingOf(const WallScreen &screen)
{
    std::vector<KeltoLogic::VideoWallZOrder_t> order;
    for (const WallWindow &window : screen.windows)
        order.push_back(KeltoLogic::VideoWallZOrder_t { window.id, window.z });
    return order;
}

} // namespace KeltoLogicDetail
