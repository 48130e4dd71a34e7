/*
 * Builds one self-contained HTML page that shows each decoder's walls, screens and windows as the
 * device map and the decoders' memory describe them. Render loads both sources afresh on each call
 * and passes each decoder to DecoderSection, which has WallGrid draw its walls; WindowBox places
 * the windows by percentage and WindowList repeats them in words. The helpers hand back strings
 * that are joined into larger ones. Text from the loaded data must go through XmlEscaped once,
 * where it enters the markup, and a helper's finished markup must not be escaped again. Apart from
 * the map's path, nothing is kept between calls.
 */
#include "DecoderPage.h"
#include "XmlText.h"

#include "DeviceMap/DecoderState.h"
#include "DeviceMap/DeviceMap.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace devplatform {

namespace {

// "1 alarm output", "2 alarm outputs".
std::string Count(int count, const char *what) { return std::to_string(count) + " " + what + (count == 1 ? "" : "s"); }

std::string KindName(int kind)
{
    // A kind not listed here still gets a readable name with its number, so 12 gives "kind 12" and
    // the page never fails on an unknown one.
    switch (kind) {
    case 7:
        return "NVD";
    case 8:
        return "matrix";
    case 9:
        return "big-screen controller";
    default:
        return "kind " + std::to_string(kind);
    }
}

// What a screen is doing: its split mode.
std::string ModeText(int splitMode)
{
    // The free-window value is tested before the sign, so it can never be printed as a split.
    // Otherwise 4 gives "split 4", and zero or a negative number means that no layout has been
    // set.
    if (splitMode == Devices::WallEntry::kFreeWindows)
        return "free windows";
    return splitMode > 0 ? "split " + std::to_string(splitMode) : "no layout yet";
}

std::string StreamName(int stream)
{
    // Streams 1 and 2 share a label and are told apart by their number; one without a label, such
    // as 3, becomes "stream 3".
    switch (stream) {
    case 0:
        return "main stream";
    case 1:
    case 2:
        return "assist stream " + std::to_string(stream);
    case 5:
        return "preview stream";
    default:
        return "stream " + std::to_string(stream);
    }
}

// Returns markup with the name already escaped, so callers add it as it is. A source without a
// name is shown by its device id, for example "cam7, channel 0, main stream".
std::string SourceText(const Devices::WallSource &source)
{
    return XmlEscaped(source.name.empty() ? source.deviceId : source.name) + ", channel "
        + std::to_string(source.channel) + ", " + StreamName(source.stream);
}

// A window's place in its screen, in percent of the screen.
std::string Percent(int value)
{
    char text[32];
    // Multiplying by 100.0 first makes the whole calculation floating point, so fractions survive:
    // a value of half kSpace gives "50.00%". The doubled percent sign prints the one that CSS
    // needs.
    std::snprintf(text, sizeof text, "%.2f%%", value * 100.0 / Devices::WallEntry::kSpace);
    return text;
}

// The left and top percentages are offsets within the screen's area element, and the size is the
// difference of opposite edges: with left at a quarter of kSpace and right at three quarters, the
// box starts at 25.00% and is 50.00% wide. A z of 0 becomes z-index 1, which keeps the windows'
// stacking order.
std::string WindowBox(const Devices::WallWindow &window)
{
    return "<div class=\"window\" style=\"left: " + Percent(window.left) + "; top: " + Percent(window.top)
        + "; width: " + Percent(window.right - window.left) + "; height: " + Percent(window.bottom - window.top)
        + "; z-index: " + std::to_string(window.z + 1) + "\">" + std::to_string(window.id)
        + (window.hasSource ? " " + XmlEscaped(window.source.name) : std::string()) + "</div>";
}

// Which physical screens of a screen are on: "on" or "2 of 4 on" with a mark per tile.
std::string PowerText(const Devices::WallScreen &screen)
{
    const int tiles = Devices::TileCount(screen);
    int on = 0;
    std::string marks;
    for (int tile = 0; tile < tiles; ++tile) {
        // A tile with no entry in power counts as lit. With 4 tiles and power holding only {false,
        // true}, the text is "power 3 of 4 on" and the first mark is the hollow one. WallGrid's
        // test for a dark screen keeps to the same rule by asking for an entry for each tile.
        const bool lit = std::size_t(tile) >= screen.power.size() || screen.power[std::size_t(tile)];
        on += lit ? 1 : 0;
        marks += lit ? "&#9679;" : "&#9675;";
    }
    if (on == tiles)
        return "power on";
    return "power " + std::to_string(on) + " of " + std::to_string(tiles) + " on <span class=\"tiles\">" + marks
        + "</span>";
}

// The sources a window cycles, in order, each with its stay.
std::string TourList(const Devices::WallWindow &window)
{
    // One source is no cycle, so a list needs at least two. WindowList uses the same threshold for
    // its "touring" or "tour of" text; change both together, or a window would announce a tour
    // without listing it.
    if (window.tourSources.size() < 2)
        return std::string();
    std::string list = "<ol class=\"tour\">";
    for (const Devices::WallSource &source : window.tourSources)
        list += "<li>" + SourceText(source) + ", " + std::to_string(source.stay) + " s</li>";
    return list + "</ol>";
}

// Every window of a wall in words: where, what it shows, its tour, sound and playback.
std::string WindowList(const Devices::WallEntry &wall)
{
    std::string items;
    for (const Devices::WallScreen &screen : wall.screens) {
        for (const Devices::WallWindow &window : screen.windows) {
            items += "<li>" + XmlEscaped(screen.name) + " (" + XmlEscaped(screen.id) + "), window "
                + std::to_string(window.id) + ": " + (window.hasSource ? SourceText(window.source) : "no source");
            if (window.tourSources.size() > 1)
                items += std::string(window.tour ? ", touring " : ", tour of ")
                    + std::to_string(window.tourSources.size()) + " sources";
            if (window.audio)
                items += ", sound on";
            if (window.workMode == 2)
                items += ", playback";
            items += TourList(window) + "</li>";
        }
    }
    // The items are gathered before the list is opened, so that a wall without windows gets a
    // sentence instead of an empty list.
    std::string html = items.empty() ? "<p>No windows open.</p>" : "<ul class=\"windows\">" + items + "</ul>";
    if (!wall.schemes.empty()) {
        html += "<p>Schemes: ";
        for (std::size_t i = 0; i < wall.schemes.size(); ++i)
            html += std::string(i ? ", " : "") + XmlEscaped(wall.schemes[i].name);
        html += wall.currentScheme.empty() ? std::string() : " (shown: " + XmlEscaped(wall.currentScheme) + ")";
        html += "</p>";
    }
    return html;
}

// A wall as a grid of its cells, each screen a block over the cells it covers with its windows
// drawn in it.
std::string WallGrid(const Devices::WallEntry &wall, bool screenIds)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    // The first screen sets the bounds outright. Starting from the zeros would stretch a wall
    // whose cells begin at 2 back to cell 0 and draw empty columns.
    for (std::size_t i = 0; i < wall.screens.size(); ++i) {
        const Devices::WallScreen &screen = wall.screens[i];
        left = i ? std::min(left, screen.left) : screen.left;
        top = i ? std::min(top, screen.top) : screen.top;
        right = i ? std::max(right, screen.right) : screen.right;
        bottom = i ? std::max(bottom, screen.bottom) : screen.bottom;
    }
    // Walls are drawn at most this many cells each way; a larger one is drawn in part.
    const int most = 48;
    // Right and bottom are the last cells covered, not one past them, hence the 1 added: bounds 2
    // to 5 make 4 columns.
    const int columns = std::min(right - left + 1, most);
    const int rows = std::min(bottom - top + 1, most);
    std::string html = "<div class=\"wall\"><h3>" + XmlEscaped(wall.name) + " <small>(wall " + std::to_string(wall.id)
        + (wall.enabled ? ", in use" : ", not in use") + ")</small></h3>";
    // Returns before the grid is opened, so it closes the wall's own element here.
    if (wall.screens.empty())
        return html + "<p>No screens.</p></div>";
    html += "<div class=\"grid\" style=\"grid-template-columns: repeat(" + std::to_string(columns)
        + ", 11em); grid-template-rows: repeat(" + std::to_string(rows) + ", 8em)\">";
    for (const Devices::WallScreen &screen : wall.screens) {
        // A screen that starts beyond the drawn cells would make the browser add further tracks to
        // the grid. It is left out of the drawing only; WindowList below still names its windows.
        if (screen.left - left >= most || screen.top - top >= most)
            continue;
        std::string outputs;
        for (const Devices::WallOutput &output : screen.outputs)
            outputs += "<span class=\"output\">" + XmlEscaped(output.name) + " (" + std::to_string(output.number)
                + ")</span>";
        std::string windows;
        for (const Devices::WallWindow &window : screen.windows)
            windows += WindowBox(window);
        // A screen whose physical screens are all off is drawn dark.
        const bool dark = Devices::TileCount(screen) > 0
            && std::none_of(screen.power.begin(), screen.power.end(), [](bool on) { return on; })
            && screen.power.size() >= std::size_t(Devices::TileCount(screen));
        html += std::string("<div class=\"screen") + (dark ? " off" : "")
            + "\" style=\"grid-column: " + std::to_string(screen.left - left + 1) + " / "
            + std::to_string(std::min(screen.right - left, most - 1) + 2)
            + "; grid-row: " + std::to_string(screen.top - top + 1) + " / "
            + std::to_string(std::min(screen.bottom - top, most - 1) + 2) + "\"><b>" + XmlEscaped(screen.name) + "</b>"
            + (screenIds ? "<span class=\"screen-id\">" + XmlEscaped(screen.id) + "</span>" : std::string()) + outputs
            + "<span class=\"mode\">" + ModeText(screen.splitMode) + ", " + PowerText(screen) + "</span>"
            + "<div class=\"area\">" + windows + "</div></div>";
    }
    return html + "</div>" + WindowList(wall) + "</div>";
}

// The title and facts go in as markup, so the caller must have escaped them; the output names are
// escaped here. The memory may be null.
std::string DecoderSection(const std::string &title, const std::string &facts, const std::vector<std::string> &outputs,
    const Devices::DecoderMemory *memory, const std::vector<Devices::WallEntry> &mapWalls)
{
    std::string html = "<section class=\"decoder\"><h2>" + title + "</h2><p>" + facts + "</p>";
    if (!outputs.empty()) {
        html += "<p>Outputs: ";
        // The number after each output is its position in the list, counted from 0.
        for (std::size_t i = 0; i < outputs.size(); ++i)
            html += std::string(i ? ", " : "") + XmlEscaped(outputs[i]) + " (" + std::to_string(i) + ")";
        html += "</p>";
    }
    const bool screenIds = memory && memory->screenIds;
    html += std::string("<p>Screen ids on the screens: ") + (screenIds ? "shown" : "hidden") + "</p>";
    // Memory, where there is any, replaces the map's walls entirely: the two are not merged, and a
    // memory without walls shows "No walls." even if the map has some.
    const std::vector<Devices::WallEntry> &walls = memory ? memory->walls : mapWalls;
    if (walls.empty())
        html += "<p>No walls.</p>";
    for (const Devices::WallEntry &wall : walls)
        html += WallGrid(wall, screenIds);
    return html + "</section>";
}

// The class names must match those written by the functions above. The area's relative position is
// what the windows' percentages are measured against, and its hidden overflow cuts off a window
// that reaches outside its screen.
const char *const kStyle
    = "body{font-family:sans-serif;margin:1.5em;color:#222}"
      "section.decoder{border:1px solid #bbb;border-radius:6px;padding:0 1em 1em;margin-bottom:1em}"
      ".grid{display:grid;gap:4px;margin:.5em 0}"
      ".screen{background:#1d3557;color:#fff;border-radius:4px;padding:4px;font-size:.8em;"
      "display:flex;flex-direction:column;overflow:hidden}"
      ".screen-id{background:#e63946;border-radius:3px;padding:0 3px;align-self:flex-start}"
      ".output{opacity:.85}.fault{color:#b00020}small{color:#666;font-weight:normal}"
      ".mode{opacity:.85;font-size:.9em}.tiles{letter-spacing:1px}"
      ".area{position:relative;flex:1;margin-top:3px;background:#0b1d33;border-radius:3px;overflow:hidden}"
      ".window{position:absolute;box-sizing:border-box;border:1px solid #a8dadc;background:#457b9d;"
      "font-size:.8em;padding:1px 3px;overflow:hidden;white-space:nowrap}"
      "ul.windows{margin:.3em 0;padding-left:1.2em;font-size:.9em}ol.tour{margin:.1em 0;padding-left:1.5em}"
      ".screen.off{background:#3a3a3a}.screen.off .area{background:#000}.screen.off .window{opacity:.35}";

} // namespace

// Only stores the path; nothing is read until Render. An empty path is accepted and leads to a
// page that says so.
DecoderPage::DecoderPage(std::string mapPath)
    : m_mapPath(std::move(mapPath))
{
}

std::string DecoderPage::Render() const
{
    std::string body;
    if (m_mapPath.empty()) {
        body = "<p class=\"fault\">devplatform was started without a program folder: no device map to show.</p>";
    } else {
        Devices::DeviceMap map;
        Devices::DecoderState state;
        const std::string statePath = Devices::DeviceMap::StatePath(m_mapPath);
        // A failed load adds its message and the page goes on with whatever the object holds, so
        // trouble with one file does not hide what the other one provides.
        if (!map.Load(m_mapPath))
            body += "<p class=\"fault\">" + XmlEscaped(m_mapPath) + ": " + XmlEscaped(map.Error()) + "</p>";
        if (!state.Load(statePath))
            body += "<p class=\"fault\">" + XmlEscaped(statePath) + ": " + XmlEscaped(state.Error()) + "</p>";
        body += "<p>Device map: " + XmlEscaped(m_mapPath) + "<br>Decoders' memory: " + XmlEscaped(statePath)
            + (state.Decoders().empty() ? " (nothing remembered yet)" : "") + "</p>";
        // Address and port together identify a decoder, so two on the same address with different
        // ports stay apart. The set is filled from the map first and then keeps the memory loop
        // from drawing the same decoder twice.
        std::set<std::pair<std::string, int>> shown;
        for (const Devices::DeviceEntry &device : map.Devices()) {
            if (!device.decoder)
                continue;
            const Devices::DecoderEntry &decoder = *device.decoder;
            shown.insert({ device.address, device.port });
            const std::string facts = XmlEscaped(KindName(decoder.kind)) + ", model " + XmlEscaped(decoder.model) + ", "
                + (device.online ? "on line" : "off line") + ", " + Count(decoder.videoInputs, "video input") + ", "
                + Count(decoder.alarmInputs, "alarm input") + ", " + Count(decoder.alarmOutputs, "alarm output")
                + (decoder.freeWindows ? ", free windows" : ", split modes");
            body += DecoderSection(XmlEscaped(device.deviceId) + " <small>" + XmlEscaped(device.address) + ":"
                    + std::to_string(device.port) + "</small>",
                facts, decoder.outputs, state.Find(device.address, device.port), decoder.walls);
        }
        // What the memory keeps of decoders the map no longer names.
        for (const Devices::DecoderMemory &memory : state.Decoders()) {
            if (shown.count({ memory.address, memory.port }))
                continue;
            // The memory passed here is never null, so the empty list given for the map's walls is
            // not used.
            body += DecoderSection(XmlEscaped(memory.address) + ":" + std::to_string(memory.port),
                "Not in the device map.", {}, &memory, {});
        }
        // This concerns the map alone, so it can follow sections drawn from memory.
        if (shown.empty())
            body += "<p>The device map names no decoder.</p>";
    }
    // The refresh tag makes the browser ask again every 5 seconds, and as each call reloads both
    // files, an open page follows their changes without any script.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"5\">"
           "<title>Simulated decoders</title><style>"
        + std::string(kStyle) + "</style></head><body><h1>Simulated decoders</h1>" + body + "</body></html>\n";
}

} // namespace devplatform
