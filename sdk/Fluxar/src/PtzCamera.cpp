/*
 * Simulates pan, tilt and zoom by moving a viewport over the full frame, with a separate camera
 * for each device and channel. No thread moves it: commands store a rate and an end time, and
 * Advanced works out the position from the elapsed time when a method needs it. Presets and
 * cruises start from the memory file or the device map, and changes to them are written back by
 * Memorise. The shared maps are guarded by m_mutex, which the command and query methods take and
 * the helpers Advanced, Recall, Memorise, PresetsOf and Refused expect to be held.
 */
#include "PtzCamera.h"

#include "MediaContext.h"
#include "MediaDevices.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace Fluxar {

namespace {
// Share of the free travel covered per second for each unit of speed: speed 5 moves 0.5 a second,
// so end to end takes two seconds.
constexpr double kPanPerSpeedSecond = 0.1;
// One octave halves or doubles the scale, so going from the whole frame (1.0) to the closest view
// (0.125) takes three seconds.
constexpr double kZoomOctavesPerSecond = 1.0;
constexpr double kMinScale = 0.125;
constexpr double kMaxScale = 1.0;
} // namespace

PtzCamera &PtzCamera::Instance()
{
    // Never destroyed: players and device threads may end after static objects went away.
    static PtzCamera *camera = new PtzCamera;
    return *camera;
}

// Brings the camera up to the present and returns it, creating it on first use. Commands call this
// before they change a rate or an end time, so that the motion so far is counted at the old rate.
PtzCamera::Camera &PtzCamera::Advanced(const Key &key)
{
    Camera &c = m_cameras[key];
    const Clock::time_point now = Clock::now();
    // Time past the planned end does not count, however late the next call comes.
    const Clock::time_point moveTo = std::min(now, c.moveUntil);
    if (moveTo > c.moveFrom) {
        const double seconds = std::chrono::duration<double>(moveTo - c.moveFrom).count();
        // Travel stops at the edge: x 0.8 at 0.5 a second for one second would be 1.3 and becomes
        // 1.0.
        c.x = std::clamp(c.x + c.vx * seconds, 0.0, 1.0);
        c.y = std::clamp(c.y + c.vy * seconds, 0.0, 1.0);
        // The counted time is marked as used, otherwise the next call would add it again.
        c.moveFrom = moveTo;
    }
    const Clock::time_point zoomTo = std::min(now, c.zoomUntil);
    if (zoomTo > c.zoomFrom) {
        const double seconds = std::chrono::duration<double>(zoomTo - c.zoomFrom).count();
        // Zooming is exponential, so it looks equally fast at each scale: at rate 1, two seconds
        // take 1.0 to 0.25.
        c.scale = std::clamp(c.scale * std::exp2(-c.zoomRate * seconds), kMinScale, kMaxScale);
        c.zoomFrom = zoomTo;
    }
    // PTZ cruises: a touring camera stands at the preset of the current dwell.
    const auto tour = m_tours.find(key);
    const auto cruises = m_cruises.find(key);
    const auto presets = m_presets.find(key);
    // This comes after move and zoom and overwrites their result, so the tour wins while its
    // current preset exists. A number with no preset leaves the camera where it stands for that
    // dwell.
    if (tour != m_tours.end() && cruises != m_cruises.end() && presets != m_presets.end()) {
        const std::vector<int> &order = cruises->second[tour->second.cruise];
        if (!order.empty()) {
            const auto dwell = std::chrono::duration_cast<std::chrono::milliseconds>(now - tour->second.since).count()
                / sim::kCruiseDwellMs;
            // The count of full dwells since the start wraps around the list: with three presets,
            // dwell 4 gives index 1, the second preset.
            const auto found = presets->second.find(order[size_t(dwell) % order.size()]);
            if (found != presets->second.end()) {
                c.x = found->second.x;
                c.y = found->second.y;
                // Presets copied from the device map are stored as listed, so the scale is brought
                // into range here.
                c.scale = std::clamp(found->second.scale, kMinScale, kMaxScale);
            }
        }
    }
    return c;
}

void PtzCamera::StartMove(const std::string &deviceId, int channel, double x, double y, int durationMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera &c = Advanced({ deviceId, channel });
    c.vx = x * kPanPerSpeedSecond;
    c.vy = -y * kPanPerSpeedSecond; // turning up shows smaller rows
    // Advanced leaves moveFrom at the end of the last move; without this restart the idle time
    // since then would count as movement.
    c.moveFrom = Clock::now();
    c.moveUntil = c.moveFrom + std::chrono::milliseconds(std::max(0, durationMs));
}

void PtzCamera::StopMove(const std::string &deviceId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera &c = Advanced({ deviceId, channel });
    // Advanced has just counted the motion up to now, so closing the interval drops what was left
    // of it and keeps the position.
    c.moveUntil = c.moveFrom;
}

void PtzCamera::StartZoom(const std::string &deviceId, int channel, int direction, int durationMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera &c = Advanced({ deviceId, channel });
    // A positive rate shrinks the scale in Advanced and so zooms in; a negative one widens the
    // view, and direction 0 holds it.
    c.zoomRate = direction > 0 ? kZoomOctavesPerSecond : direction < 0 ? -kZoomOctavesPerSecond : 0;
    c.zoomFrom = Clock::now();
    c.zoomUntil = c.zoomFrom + std::chrono::milliseconds(std::max(0, durationMs));
}

void PtzCamera::StopZoom(const std::string &deviceId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera &c = Advanced({ deviceId, channel });
    c.zoomUntil = c.zoomFrom;
}

void PtzCamera::StepFocus(const std::string &deviceId, int channel, int step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Focus and iris are plain running sums without limits; they show up in State and do not
    // affect the viewport.
    Advanced({ deviceId, channel }).focus += step;
}

void PtzCamera::StepIris(const std::string &deviceId, int channel, int step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Advanced({ deviceId, channel }).iris += step;
}

// Centres the view on a point given relative to the middle of the current view (-0.5 to 0.5 on
// each axis) and zooms by an area ratio. From x 0.5 and scale 0.5, centreX 0.25 with ratio 4 aims
// at 0.625 of the frame, gives scale 0.25 and x = (0.625 - 0.125) / 0.75, about 0.67.
void PtzCamera::Locate(const std::string &deviceId, int channel, double centreX, double centreY, double ratio)
{
    // A NaN would pass through the clamps and stay in the camera, and a zero ratio has no usable
    // factor.
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(ratio) || ratio == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera &c = Advanced({ deviceId, channel });
    // The target centre as a share of the whole frame.
    const double left = c.x * (1.0 - c.scale), top = c.y * (1.0 - c.scale);
    const double cx = left + c.scale * (0.5 + std::clamp(centreX, -0.5, 0.5));
    const double cy = top + c.scale * (0.5 + std::clamp(centreY, -0.5, 0.5));
    // The root turns an area ratio into a side ratio: 4 halves the sides of the view, -4 doubles
    // them.
    const double factor = ratio > 0 ? 1.0 / std::sqrt(ratio) : std::sqrt(-ratio);
    c.scale = std::clamp(c.scale * factor, kMinScale, kMaxScale);
    const double room = 1.0 - c.scale;
    // The position is a share of the room left beside the view. At full scale there is no room to
    // divide by, and 0.5 stands in.
    c.x = room > 0 ? std::clamp((cx - c.scale / 2) / room, 0.0, 1.0) : 0.5;
    c.y = room > 0 ? std::clamp((cy - c.scale / 2) / room, 0.0, 1.0) : 0.5;
    // Ends a running move and zoom, which would otherwise carry the view away from the target at
    // the next call.
    c.moveUntil = c.moveFrom;
    c.zoomUntil = c.zoomFrom;
}

// Gives x and y as shares of the free room, not of the frame: the left edge is x * (1 - scale), so
// x 1.0 at scale 0.25 starts at 0.75.
void PtzCamera::Viewport(const std::string &deviceId, int channel, double *x, double *y, double *scale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Camera &c = Advanced({ deviceId, channel });
    *x = c.x;
    *y = c.y;
    *scale = c.scale;
}

sim::CameraState PtzCamera::State(const std::string &deviceId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point now = Clock::now();
    const Camera &c = Advanced({ deviceId, channel });
    sim::CameraState state;
    state.x = c.x;
    state.y = c.y;
    state.scale = c.scale;
    state.focus = c.focus;
    state.iris = c.iris;
    // Tells whether a timed move or zoom still has time left, even if the camera already stands at
    // its limit; a cruise alone does not count as moving.
    state.moving = now < c.moveUntil || now < c.zoomUntil;
    return state;
}

void PtzCamera::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameras.clear();
    m_presets.clear();
    m_refusals.clear();
    m_cruises.clear();
    m_tours.clear();
    // Forgetting the path makes the next Recall read the memory file again; the file itself is not
    // touched here.
    m_memoryPath.clear();
}

// Camera memory: {"cameras": [{"deviceId", "channel", "presets": [{"number", "name", "x", "y",
// "scale"}], "cruises": [{"number", "presets": [numbers]}]}]}. A file that cannot be read or is
// not of this shape is left alone, and the cameras start from the device map.

void PtzCamera::Recall(const DeviceMap *map)
{
    // A path is read once; after that the maps in memory are the newer state, and reading again
    // would undo nothing but lose changes that failed to be written.
    if (!map || map->PtzMemory() == m_memoryPath)
        return;
    // Noted before the file is opened, so a missing file is not tried again and Memorise can
    // create it at the next change.
    m_memoryPath = map->PtzMemory();
    std::ifstream file(m_memoryPath, std::ios::binary);
    if (!file)
        return;
    std::ostringstream text;
    text << file.rdbuf();
    Json::CharReaderBuilder builder;
    // Limits the nesting depth; the parser throws when it is exceeded, which the catch below turns
    // into an ignored file.
    builder.settings_["stackLimit"] = 16;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    const std::string content = text.str();
    try {
        if (!reader->parse(content.data(), content.data() + content.size(), &root, nullptr) || !root.isObject())
            return;
    } catch (const Json::Exception &) {
        return;
    }
    // Checks the types first, because the JSON library throws on a lookup in a non-object or on a
    // text read as a number.
    const auto number = [](const Json::Value &value, const char *name, double fallback) {
        return value.isObject() && value[name].isNumeric() ? value[name].asDouble() : fallback;
    };
    for (const Json::Value &camera : root["cameras"]) {
        if (!camera.isObject() || !camera["deviceId"].isString() || !camera["channel"].isInt())
            continue;
        const Key key { camera["deviceId"].asString(), camera["channel"].asInt() };
        // Creates the entry even when the camera has no presets stored, so PresetsOf finds it and
        // does not fill it from the device map again.
        std::map<int, Preset> &presets = m_presets[key];
        presets.clear();
        for (const Json::Value &stored : camera["presets"]) {
            const int at = int(number(stored, "number", 0));
            // An element that is not an object yields number 0 and is dropped here, before its
            // name is looked up.
            if (at < 1 || at > 255)
                continue;
            Preset &preset = presets[at];
            preset.name = stored["name"].isString() ? stored["name"].asString() : "Preset" + std::to_string(at);
            preset.x = std::clamp(number(stored, "x", 0.5), 0.0, 1.0);
            preset.y = std::clamp(number(stored, "y", 0.5), 0.0, 1.0);
            preset.scale = std::clamp(number(stored, "scale", 0.5), kMinScale, kMaxScale);
        }
        for (const Json::Value &cruise : camera["cruises"]) {
            const int at = int(number(cruise, "number", -1));
            if (at < 0 || at > 7)
                continue;
            std::vector<int> &tour = m_cruises[key][at];
            tour.clear();
            for (const Json::Value &preset : cruise["presets"]) {
                // Needs the presets loaded above: numbers without a preset on this camera are left
                // out of the cruise.
                if (preset.isInt() && presets.count(preset.asInt()))
                    tour.push_back(preset.asInt());
            }
        }
    }
}

void PtzCamera::Memorise()
{
    if (m_memoryPath.empty())
        return;
    Json::Value cameras(Json::arrayValue);
    // Presets and cruises live in separate maps; this joins them into one object per camera, also
    // for a camera found in just one of them.
    std::map<Key, Json::Value> byKey;
    const auto entry = [&byKey](const Key &key) -> Json::Value & {
        Json::Value &camera = byKey[key];
        camera["deviceId"] = key.first;
        camera["channel"] = key.second;
        return camera;
    };
    for (const auto &channel : m_presets) {
        Json::Value &camera = entry(channel.first);
        camera["presets"] = Json::Value(Json::arrayValue);
        for (const auto &stored : channel.second) {
            Json::Value preset;
            preset["number"] = stored.first;
            preset["name"] = stored.second.name;
            preset["x"] = stored.second.x;
            preset["y"] = stored.second.y;
            preset["scale"] = stored.second.scale;
            camera["presets"].append(preset);
        }
    }
    for (const auto &channel : m_cruises) {
        Json::Value &camera = entry(channel.first);
        camera["cruises"] = Json::Value(Json::arrayValue);
        for (const auto &cruise : channel.second) {
            Json::Value stored;
            stored["number"] = cruise.first;
            stored["presets"] = Json::Value(Json::arrayValue);
            for (int preset : cruise.second)
                stored["presets"].append(preset);
            camera["cruises"].append(stored);
        }
    }
    for (auto &camera : byKey)
        cameras.append(camera.second);
    Json::Value root;
    root["cameras"] = cameras;
    // Written whole beside the file, then put in its place: a cut write leaves the old memory.
    const std::string part = m_memoryPath + ".part";
    {
        // The inner block closes the stream, and so writes out its buffer, before the rename.
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << Json::writeString(Json::StreamWriterBuilder(), root);
        if (!file)
            return;
    }
    std::rename(part.c_str(), m_memoryPath.c_str());
}

// PTZ presets.

std::map<int, PtzCamera::Preset> &PtzCamera::PresetsOf(const Key &key, const DeviceMap *map)
{
    // Recall goes first so that remembered presets win over the device map. The map is used just
    // once, when a camera has no entry yet; later a cleared preset therefore stays cleared.
    Recall(map);
    auto found = m_presets.find(key);
    if (found != m_presets.end())
        return found->second;
    std::map<int, Preset> &presets = m_presets[key];
    const DeviceEntry *device = map ? map->Device(key.first) : nullptr;
    const ChannelEntry *entry = device ? device->Channel(key.second) : nullptr;
    if (entry) {
        for (const PresetEntry &listed : entry->presets)
            presets[listed.number] = Preset { listed.name, listed.x, listed.y, listed.scale };
    }
    return presets;
}

bool PtzCamera::Refused(const std::string &deviceId, int command)
{
    auto found = m_refusals.find({ deviceId, command });
    if (found == m_refusals.end())
        return false;
    // Counts down on each refused command: set to 2, the first two calls are refused and the third
    // goes through.
    if (--found->second <= 0)
        m_refusals.erase(found);
    return true;
}

bool PtzCamera::SetPreset(const std::string &deviceId, int channel, int number)
{
    // The map is read before the lock: resetting the library takes its lock, then this one.
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The range is checked first, so a number out of range does not use up a refusal.
    if (number < 1 || number > 255 || Refused(deviceId, 11))
        return false;
    // Stores where the camera is at this moment, even in the middle of a move or a tour.
    const Camera &c = Advanced({ deviceId, channel });
    std::map<int, Preset> &presets = PresetsOf({ deviceId, channel }, map.get());
    Preset &preset = presets[number];
    // Overwriting an existing preset keeps its name; a new or unnamed one gets a default such as
    // "Preset7".
    if (preset.name.empty())
        preset.name = "Preset" + std::to_string(number);
    preset.x = c.x;
    preset.y = c.y;
    preset.scale = c.scale;
    Memorise();
    return true;
}

bool PtzCamera::GoToPreset(const std::string &deviceId, int channel, int number)
{
    // The map is read before the lock: resetting the library takes its lock, then this one.
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before the lookup, so a refusal is used up even when the preset does not exist.
    if (Refused(deviceId, 10))
        return false;
    const std::map<int, Preset> &presets = PresetsOf({ deviceId, channel }, map.get());
    const auto found = presets.find(number);
    if (found == presets.end())
        return false;
    // The camera jumps to the preset at once; no travel time is simulated.
    Camera &c = Advanced({ deviceId, channel });
    c.x = found->second.x;
    c.y = found->second.y;
    c.scale = std::clamp(found->second.scale, kMinScale, kMaxScale);
    c.moveUntil = c.moveFrom;
    c.zoomUntil = c.zoomFrom;
    return true;
}

bool PtzCamera::ClearPreset(const std::string &deviceId, int channel, int number)
{
    // The map is read before the lock: resetting the library takes its lock, then this one.
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Refused(deviceId, 12))
        return false;
    if (number < 1 || number > 255)
        return false;
    // Erasing a number that is not stored still succeeds. Cruises keep the number in their lists,
    // and Advanced holds the camera still for its dwell.
    PresetsOf({ deviceId, channel }, map.get()).erase(number);
    Memorise();
    return true;
}

std::vector<sim::CameraPreset> PtzCamera::Presets(const std::string &deviceId, int channel)
{
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<sim::CameraPreset> list;
    for (const auto &stored : PresetsOf({ deviceId, channel }, map.get())) {
        sim::CameraPreset preset;
        preset.number = stored.first;
        preset.name = stored.second.name;
        preset.x = stored.second.x;
        preset.y = stored.second.y;
        preset.scale = stored.second.scale;
        list.push_back(preset);
    }
    return list;
}

void PtzCamera::RefuseCommand(const std::string &deviceId, int command, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count replaces an earlier one instead of adding to it, and zero or less lifts the
    // refusal.
    if (times > 0)
        m_refusals[{ deviceId, command }] = times;
    else
        m_refusals.erase({ deviceId, command });
}

// PTZ cruises.

bool PtzCamera::AppendCruisePreset(const std::string &deviceId, int channel, int cruise, int preset)
{
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cruise < 0 || cruise > 7)
        return false;
    const std::map<int, Preset> &presets = PresetsOf({ deviceId, channel }, map.get());
    if (presets.find(preset) == presets.end())
        return false;
    // The same preset may be added again, so a tour such as 1, 2, 1 is possible.
    m_cruises[{ deviceId, channel }][cruise].push_back(preset);
    Memorise();
    return true;
}

bool PtzCamera::ClearCruise(const std::string &deviceId, int channel, int cruise)
{
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cruise < 0 || cruise > 7)
        return false;
    // The memory has to be loaded before the change; read later, it would bring the cleared list
    // back.
    Recall(map.get());
    const Key key { deviceId, channel };
    m_cruises[key][cruise].clear();
    Memorise();
    const auto tour = m_tours.find(key);
    // A tour of another cruise on this camera runs on.
    if (tour != m_tours.end() && tour->second.cruise == cruise) {
        Advanced(key);
        m_tours.erase(tour);
    }
    return true;
}

bool PtzCamera::RunCruise(const std::string &deviceId, int channel, int cruise, bool start)
{
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cruise < 0 || cruise > 7)
        return false;
    Recall(map.get());
    const Key key { deviceId, channel };
    Advanced(key); // the camera stays where the tour left it
    if (!start) {
        const auto tour = m_tours.find(key);
        // Stopping a cruise that is not running changes nothing and still succeeds.
        if (tour != m_tours.end() && tour->second.cruise == cruise)
            m_tours.erase(tour);
        return true;
    }
    // An empty cruise is refused before the tour is replaced, so one already running goes on.
    if (m_cruises[key][cruise].empty())
        return false;
    // Replaces a running tour; the fresh start time puts the camera at the first preset of the
    // list again.
    m_tours[key] = Tour { cruise, Clock::now() };
    return true;
}

std::vector<int> PtzCamera::CruisePresets(const std::string &deviceId, int channel, int cruise)
{
    const auto map = MediaContext::Instance().Devices();
    std::lock_guard<std::mutex> lock(m_mutex);
    Recall(map.get());
    const auto found = m_cruises.find({ deviceId, channel });
    // Looks up without the index operator, so that asking about an unknown cruise adds no empty
    // entry, which Memorise would write out.
    if (found == m_cruises.end() || found->second.find(cruise) == found->second.end())
        return {};
    return found->second.at(cruise);
}

int PtzCamera::RunningCruise(const std::string &deviceId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tours.find({ deviceId, channel });
    // Returns -1 when no tour runs, since 0 is a valid cruise number. Tours are not kept in the
    // memory file, so no Recall is needed.
    return found == m_tours.end() ? -1 : found->second.cruise;
}

} // namespace Fluxar
