#include "DecoderPage.h"
#include "XmlText.h"

#include "DeviceMap/DecoderState.h"
#include "DeviceMap/DeviceMap.h"

#include <algorithm>
#include <set>
#include <utility>

namespace devplatform {

namespace {

// "1 alarm output", "2 alarm outputs".
std::string Count(int count, const char *what) { return std::to_string(count) + " " + what + (count == 1 ? "" : "s"); }

std::string KindName(int kind)
{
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

// A wall as a grid of its cells, each screen a block over the cells it covers.
std::string WallGrid(const Devices::WallEntry &wall, bool screenIds)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < wall.screens.size(); ++i) {
        const Devices::WallScreen &screen = wall.screens[i];
        left = i ? std::min(left, screen.left) : screen.left;
        top = i ? std::min(top, screen.top) : screen.top;
        right = i ? std::max(right, screen.right) : screen.right;
        bottom = i ? std::max(bottom, screen.bottom) : screen.bottom;
    }
    // Walls are drawn at most this many cells each way; a larger one is drawn in part.
    const int most = 48;
    const int columns = std::min(right - left + 1, most);
    const int rows = std::min(bottom - top + 1, most);
    std::string html = "<div class=\"wall\"><h3>" + XmlEscaped(wall.name) + " <small>(wall " + std::to_string(wall.id)
        + (wall.enabled ? ", in use" : ", not in use") + ")</small></h3>";
    if (wall.screens.empty())
        return html + "<p>No screens.</p></div>";
    html += "<div class=\"grid\" style=\"grid-template-columns: repeat(" + std::to_string(columns)
        + ", 7em); grid-template-rows: repeat(" + std::to_string(rows) + ", 4.5em)\">";
    for (const Devices::WallScreen &screen : wall.screens) {
        if (screen.left - left >= most || screen.top - top >= most)
            continue;
        std::string outputs;
        for (const Devices::WallOutput &output : screen.outputs)
            outputs += "<span class=\"output\">" + XmlEscaped(output.name) + " (" + std::to_string(output.number)
                + ")</span>";
        html += "<div class=\"screen\" style=\"grid-column: " + std::to_string(screen.left - left + 1) + " / "
            + std::to_string(std::min(screen.right - left, most - 1) + 2)
            + "; grid-row: " + std::to_string(screen.top - top + 1) + " / "
            + std::to_string(std::min(screen.bottom - top, most - 1) + 2) + "\"><b>" + XmlEscaped(screen.name) + "</b>"
            + (screenIds ? "<span class=\"screen-id\">" + XmlEscaped(screen.id) + "</span>" : std::string()) + outputs
            + "</div>";
    }
    return html + "</div></div>";
}

std::string DecoderSection(const std::string &title, const std::string &facts, const std::vector<std::string> &outputs,
    const Devices::DecoderMemory *memory, const std::vector<Devices::WallEntry> &mapWalls)
{
    std::string html = "<section class=\"decoder\"><h2>" + title + "</h2><p>" + facts + "</p>";
    if (!outputs.empty()) {
        html += "<p>Outputs: ";
        for (std::size_t i = 0; i < outputs.size(); ++i)
            html += std::string(i ? ", " : "") + XmlEscaped(outputs[i]) + " (" + std::to_string(i) + ")";
        html += "</p>";
    }
    const bool screenIds = memory && memory->screenIds;
    html += std::string("<p>Screen ids on the screens: ") + (screenIds ? "shown" : "hidden") + "</p>";
    const std::vector<Devices::WallEntry> &walls = memory ? memory->walls : mapWalls;
    if (walls.empty())
        html += "<p>No walls.</p>";
    for (const Devices::WallEntry &wall : walls)
        html += WallGrid(wall, screenIds);
    return html + "</section>";
}

const char *const kStyle
    = "body{font-family:sans-serif;margin:1.5em;color:#222}"
      "section.decoder{border:1px solid #bbb;border-radius:6px;padding:0 1em 1em;margin-bottom:1em}"
      ".grid{display:grid;gap:4px;margin:.5em 0}"
      ".screen{background:#1d3557;color:#fff;border-radius:4px;padding:4px;font-size:.8em;"
      "display:flex;flex-direction:column;overflow:hidden}"
      ".screen-id{background:#e63946;border-radius:3px;padding:0 3px;align-self:flex-start}"
      ".output{opacity:.85}.fault{color:#b00020}small{color:#666;font-weight:normal}";

} // namespace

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
        if (!map.Load(m_mapPath))
            body += "<p class=\"fault\">" + XmlEscaped(m_mapPath) + ": " + XmlEscaped(map.Error()) + "</p>";
        if (!state.Load(statePath))
            body += "<p class=\"fault\">" + XmlEscaped(statePath) + ": " + XmlEscaped(state.Error()) + "</p>";
        body += "<p>Device map: " + XmlEscaped(m_mapPath) + "<br>Decoders' memory: " + XmlEscaped(statePath)
            + (state.Decoders().empty() ? " (nothing remembered yet)" : "") + "</p>";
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
            body += DecoderSection(XmlEscaped(memory.address) + ":" + std::to_string(memory.port),
                "Not in the device map.", {}, &memory, {});
        }
        if (shown.empty())
            body += "<p>The device map names no decoder.</p>";
    }
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"5\">"
           "<title>Simulated decoders</title><style>"
        + std::string(kStyle) + "</style></head><body><h1>Simulated decoders</h1>" + body + "</body></html>\n";
}

} // namespace devplatform
