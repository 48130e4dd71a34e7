/*
 * Decides whether a filled wall entry keeps the limits of its form, and counts the tiles of a
 * screen. CheckWall goes through the live screens and then the schemes, using the same window
 * check for both, and that check passes each source in use to CheckSource. The first broken rule
 * ends the work, with its text in *fault. Nothing depends on JSON, so entries built in other ways
 * can be checked too; FieldReader::Walls calls it for each wall before accepting it.
 */
#include "DeviceMap/WallEntry.h"

#include <set>

namespace Devices {

namespace {

// fault may be null when the caller wants only the verdict.
bool Fail(std::string *fault, const std::string &text)
{
    if (fault)
        *fault = text;
    return false;
}

bool SplitModeValid(int mode)
{
    return mode == 0 || mode == WallEntry::kFreeWindows || (mode >= 1 && mode <= WallEntry::kMaxSplit);
}

// Ids must be unique within the given list only, so another screen or scheme may use the same
// ones.
bool CheckWindows(const std::vector<WallWindow> &windows, std::string *fault)
{
    if (windows.size() > std::size_t(WallEntry::kMaxWindows))
        return Fail(fault, "a screen has more than " + std::to_string(WallEntry::kMaxWindows) + " windows");
    std::set<int> ids;
    for (const WallWindow &window : windows) {
        // Edges are exclusive at the right and bottom: left must be below right, so an empty
        // window fails, while right may equal kSpace for a window reaching the far edge.
        const bool inside = window.left >= 0 && window.top >= 0 && window.left < window.right
            && window.top < window.bottom && window.right <= WallEntry::kSpace && window.bottom <= WallEntry::kSpace;
        if (!inside)
            return Fail(fault, "a window's \"rect\" is not a rectangle within 0..8192");
        if (window.id < 1 || !ids.insert(window.id).second)
            return Fail(fault, "a window's \"id\" is not a number from 1 unique on its screen");
        if (window.workMode < 1 || window.workMode > 2)
            return Fail(fault, "a window's \"workMode\" is not 1 or 2");
        if (window.tourSources.size() > std::size_t(WallEntry::kMaxSources))
            return Fail(fault, "a window has more than " + std::to_string(WallEntry::kMaxSources) + " tour sources");
        // A source not marked by hasSource is skipped, but tour sources are checked whatever the
        // window's tour flag says.
        bool sourcesValid = !window.hasSource || CheckSource(window.source);
        for (const WallSource &source : window.tourSources)
            sourcesValid = sourcesValid && CheckSource(source);
        if (!sourcesValid)
            return Fail(fault, "a source has a stream, a stay, an index or a text out of range");
    }
    return true;
}

} // namespace

bool CheckSource(const WallSource &source)
{
    const std::size_t most = WallEntry::kMaxSourceText;
    // An index of -1 is allowed, and the ends of the stream and stay ranges are included. Text
    // sizes count bytes, so a UTF-8 letter of two bytes counts twice.
    return source.index >= -1 && source.stream >= 0 && source.stream <= 9 && source.stay >= 0 && source.stay <= 86400
        && source.host.size() <= most && source.name.size() <= most && source.deviceId.size() <= most;
}

int TileCount(const WallScreen &screen)
{
    // Rules out division by zero and reversed cells; such a screen has no tiles.
    if (screen.unitWidth < 1 || screen.unitHeight < 1 || screen.right < screen.left || screen.bottom < screen.top)
        return 0;
    // Cells are inclusive, hence the + 1, and a unit that does not fit completely is dropped.
    // Cells 0..7 with a unit width of 2 give 4 columns, and so do cells 0..8. With rows 0..5 and a
    // unit height of 3 there are 2 rows, making 8 tiles before the limit is applied.
    const long long columns = (screen.right - screen.left + 1) / screen.unitWidth;
    const long long rows = (screen.bottom - screen.top + 1) / screen.unitHeight;
    const long long tiles = columns * rows;
    // The product is formed in long long and limited before it is narrowed to int.
    return tiles > WallEntry::kMaxTiles ? WallEntry::kMaxTiles : int(tiles);
}

bool CheckWall(const WallEntry &wall, std::string *fault)
{
    if (wall.screens.size() > std::size_t(WallEntry::kMaxScreens))
        return Fail(fault, "a wall has more than " + std::to_string(WallEntry::kMaxScreens) + " screens");
    for (const WallScreen &screen : wall.screens) {
        const int most = WallEntry::kMaxCell;
        // Left may equal right here, unlike in a window, because cells are inclusive: that screen
        // is one cell wide.
        if (screen.left < 0 || screen.top < 0 || screen.left > screen.right || screen.top > screen.bottom
            || screen.right > most || screen.bottom > most)
            return Fail(fault, "a screen's \"cells\" are not left, top, right and bottom cells from 0");
        if (screen.unitWidth < 1 || screen.unitHeight < 1 || screen.unitWidth > most || screen.unitHeight > most)
            return Fail(fault, "\"unit\" is not two whole numbers from 1");
        if (screen.outputs.size() > std::size_t(WallEntry::kMaxOutputs))
            return Fail(fault, "a screen has more than " + std::to_string(WallEntry::kMaxOutputs) + " outputs");
        for (const WallOutput &output : screen.outputs) {
            if (output.number < 0 || output.number >= WallEntry::kMaxOutputs)
                return Fail(fault, "an output is not an object with a name and a number");
        }
        if (!SplitModeValid(screen.splitMode))
            return Fail(fault, "a screen's \"splitMode\" is not 1..64 or 2000");
        if (screen.power.size() > std::size_t(WallEntry::kMaxTiles))
            return Fail(
                fault, "a screen's \"power\" lists more than " + std::to_string(WallEntry::kMaxTiles) + " items");
        // CheckWindows has already written the fault, so only the verdict is passed on.
        if (!CheckWindows(screen.windows, fault))
            return false;
    }
    if (wall.schemes.size() > std::size_t(WallEntry::kMaxSchemes))
        return Fail(fault, "a wall has more than " + std::to_string(WallEntry::kMaxSchemes) + " schemes");
    std::set<std::string> names;
    for (const WallScheme &scheme : wall.schemes) {
        // The empty test comes first, so an empty name never enters the set. Names are compared
        // exactly and within this wall only; two walls may each have a scheme of the same name.
        if (scheme.name.empty() || !names.insert(scheme.name).second)
            return Fail(fault, "a scheme has no name or the name of another");
        if (scheme.screens.size() > std::size_t(WallEntry::kMaxScreens))
            return Fail(fault, "a scheme has more than " + std::to_string(WallEntry::kMaxScreens) + " screens");
        for (const SchemeScreen &screen : scheme.screens) {
            if (!SplitModeValid(screen.splitMode))
                return Fail(fault, "a screen's \"splitMode\" is not 1..64 or 2000");
            if (!CheckWindows(screen.windows, fault))
                return false;
        }
    }
    return true;
}

} // namespace Devices
