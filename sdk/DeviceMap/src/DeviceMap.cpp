/*
 * Reads the device map's JSON text into device entries and answers lookups on them. Load() reads
 * the file, takes its folder as the base for relative paths and calls Parse(), which hands
 * channels, decoders and access controllers to the Read helpers below. These share one
 * FieldReader: the first fault ends the reading, and its text becomes the map's error. Results are
 * gathered in locals and taken over at the end, so a fault in one device leaves the map without
 * devices. Lookups return pointers into the map's own lists.
 */
#include "DeviceMap/DeviceMap.h"
#include "FieldReader.h"

#include "vbl/DPrintLog.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace Devices {

namespace {

constexpr unsigned kMaxRejectTokens = 1024;

bool IsRemote(const std::string &source)
{
    // rfind() with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the text.
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0 || source.rfind("rtsp://", 0) == 0;
}

// Puts a relative path under baseDir: "cam/1.mp4" with "/data" gives "/data/cam/1.mp4". Remote
// addresses and absolute paths stay as they are, and so does an empty text, which keeps a source
// that is not set recognisable as such.
std::string Resolve(const std::string &source, const std::string &baseDir)
{
    if (source.empty() || IsRemote(source) || source.front() == '/' || baseDir.empty())
        return source;
    return baseDir + "/" + source;
}

// PTZ presets: [{"number": 1..255, "name": text, "x", "y", "scale": numbers}], all optional but
// the number.
bool ReadPresets(FieldReader &read, const Json::Value &channel, std::vector<PresetEntry> *out)
{
    const Json::Value *list = nullptr;
    if (!read.List(channel, "presets", 255, &list))
        return false;
    for (const Json::Value &item : *list) {
        PresetEntry preset;
        // The isNull() test is what makes "number" required. isObject() stands first because the
        // lookup by name after it needs an object.
        if (!item.isObject() || item["number"].isNull() || !read.Number(item, "number", &preset.number)
            || !read.Text(item, "name", &preset.name) || !read.Share(item, "x", &preset.x)
            || !read.Share(item, "y", &preset.y) || !read.Share(item, "scale", &preset.scale))
            return read.Fail("a preset is not an object with a number, a name and a position");
        if (preset.number < 1 || preset.number > 255)
            return read.Fail("a preset number lies outside 1..255");
        // A view's share of the source must be above 0, since a share of 0 would show no area at
        // all.
        if (preset.scale <= 0)
            return read.Fail("a preset's \"scale\" is not above 0");
        out->push_back(preset);
    }
    return true;
}

// Fills one channel. The paths are resolved after all fields were read, so the three sources
// follow the same rule.
bool ReadChannel(FieldReader &read, const Json::Value &channel, const std::string &baseDir, ChannelEntry *c)
{
    if (!channel.isObject())
        return read.Fail("a channel is not an object");
    if (!read.Number(channel, "channel", &c->channel) || !read.Text(channel, "live", &c->live)
        || !read.Text(channel, "liveSub", &c->liveSub) || !read.Text(channel, "records", &c->records)
        || !read.Flag(channel, "ptz", &c->ptz) || !read.Flag(channel, "fisheye", &c->fisheye)
        || !read.Flag(channel, "talk", &c->talk) || !ReadPresets(read, channel, &c->presets))
        return false;
    c->live = Resolve(c->live, baseDir);
    c->liveSub = Resolve(c->liveSub, baseDir);
    c->records = Resolve(c->records, baseDir);
    return true;
}

// Reads the plain fields in one chain that stops at the first fault, then checks the two lists
// whose items need their own test. The caller passes a fresh entry, as the items are appended.
bool ReadDecoder(FieldReader &read, const Json::Value &object, DecoderEntry *decoder)
{
    if (!object.isObject())
        return read.Fail("\"decoder\" is not an object");
    const int most = DecoderEntry::kMaxChannels;
    const Json::Value *present = nullptr;
    const Json::Value *outputs = nullptr;
    // The upper bounds keep a map from asking for absurd values: a login answer may take up to
    // 600000 ms, which is 10 minutes, and the device information may repeat at most 86400000 ms
    // apart, which is one day.
    if (!read.Bounded(object, "kind", 0, 255, &decoder->kind) || !read.Text(object, "model", &decoder->model)
        || !read.Bounded(object, "videoInputs", 0, most, &decoder->videoInputs)
        || !read.List(object, "present", most, &present) || !read.List(object, "outputs", most, &outputs)
        || !read.Bounded(object, "alarmInputs", 0, most, &decoder->alarmInputs)
        || !read.Bounded(object, "alarmOutputs", 0, most, &decoder->alarmOutputs)
        || !read.Flag(object, "freeWindows", &decoder->freeWindows)
        || !read.Numbers(object, "splitCaps", 16, 1, WallEntry::kMaxSplit, &decoder->splitCaps)
        || !read.Bounded(object, "maxWindows", 1, WallEntry::kMaxWindows, &decoder->maxWindows)
        || !read.Flag(object, "credential", &decoder->credential)
        || !read.Bounded(object, "answerDelayMs", 0, 600000, &decoder->answerDelayMs)
        || !read.Bounded(object, "infoEveryMs", 0, 86400000, &decoder->infoEveryMs)
        || !read.Walls(object, &decoder->walls))
        return false;
    for (const Json::Value &number : *present) {
        // isInt() comes before asInt(), which throws on a text. With most at 256, the numbers 0 to
        // 255 pass and 256 is refused.
        if (!number.isInt() || number.asInt() < 0 || number.asInt() >= most)
            return read.Fail("\"present\" lists something other than channel numbers 0.." + std::to_string(most - 1));
        decoder->present.push_back(number.asInt());
    }
    for (const Json::Value &name : *outputs) {
        if (!name.isString())
            return read.Fail("\"outputs\" lists something other than names");
        // An output's number is its place in this list, so the names must be kept in the order of
        // the map.
        decoder->outputs.push_back(name.asString());
    }
    return true;
}

// Works through three levels: sub-controllers, their doors and the doors' readers. Each list has
// its own limit, so one controller holds at most 64 × 64 × 16 = 65536 readers.
bool ReadAccessControl(FieldReader &read, const Json::Value &object, AccessControlEntry *entry)
{
    if (!object.isObject())
        return read.Fail("\"accessControl\" is not an object");
    const Json::Value *list = nullptr;
    if (!read.Text(object, "model", &entry->model)
        || !read.Bounded(object, "answerDelayMs", 0, 600000, &entry->answerDelayMs)
        || !read.List(object, "subControllers", AccessControlEntry::kMaxSubControllers, &list))
        return false;
    for (const Json::Value &item : *list) {
        SubControllerEntry sub;
        const Json::Value *doors = nullptr;
        if (!item.isObject() || !read.Number(item, "index", &sub.index) || !read.Text(item, "name", &sub.name)
            || !read.Flag(item, "online", &sub.online) || !read.Number(item, "flag", &sub.flag)
            || !read.List(item, "doors", AccessControlEntry::kMaxDoors, &doors))
            return read.Fail("a sub-controller is not an object with an index, a name and its doors");
        for (const Json::Value &door : *doors) {
            AccessDoorEntry entryDoor;
            const Json::Value *readers = nullptr;
            if (!door.isObject() || !read.Number(door, "door", &entryDoor.door)
                || !read.List(door, "readers", 16, &readers))
                return read.Fail("a door is not an object with a door number");
            for (const Json::Value &reader : *readers) {
                if (!reader.isString())
                    return read.Fail("\"readers\" lists something other than number texts");
                entryDoor.readers.push_back(reader.asString());
            }
            // A door joins its sub-controller once its readers are complete, and the
            // sub-controller joins the entry in the same way after its doors.
            sub.doors.push_back(entryDoor);
        }
        entry->subControllers.push_back(sub);
    }
    return true;
}

// The broken files already logged, with their faults: the media library and the logic library
// both read the map, and one line per broken file is enough.
bool FirstReport(const std::string &path, const std::string &fault)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    // insert() reports true just for a new pair. The fault is part of the key, so a file that
    // breaks in a different way later is logged again.
    return reported.insert(path + '\n' + fault).second;
}

} // namespace

// Returns the first entry with that number, or null. The pointer is good as long as the device's
// channel list is unchanged.
const ChannelEntry *DeviceEntry::Channel(int channel) const
{
    for (const ChannelEntry &entry : channels) {
        if (entry.channel == channel)
            return &entry;
    }
    return nullptr;
}

// Empties the map first and fills locals, so that neither old devices nor half of a broken text
// remain after a fault.
bool DeviceMap::Parse(const std::string &text, const std::string &baseDir)
{
    m_devices.clear();
    m_ptzMemory.clear();
    m_rejectTokens.clear();
    m_error.clear();

    FieldReader read;
    Json::Value root;
    std::vector<DeviceEntry> devices;
    std::string ptzMemory;
    std::vector<std::string> rejectTokens;
    const bool ok = [&] {
        if (!read.ParseText(text, &root))
            return false;
        // The object test must precede the lookup by name. "devices" is required, though the list
        // may be empty.
        if (!root.isObject() || !root["devices"].isArray())
            return read.Fail("\"devices\" is not a list");
        for (const Json::Value &device : root["devices"]) {
            if (!device.isObject())
                return read.Fail("a device is not an object");
            DeviceEntry entry;
            if (!read.Text(device, "deviceId", &entry.deviceId) || !read.Flag(device, "online", &entry.online)
                || !read.Text(device, "user", &entry.user) || !read.Text(device, "password", &entry.password)
                || !read.Number(device, "port", &entry.port) || !read.Text(device, "address", &entry.address))
                return false;
            if (entry.deviceId.empty())
                return read.Fail("a device has no \"deviceId\"");
            // device is const here, so a missing key yields a null value instead of adding one.
            // Null is accepted and the loop below then runs zero times.
            const Json::Value &channels = device["channels"];
            if (!channels.isNull() && !channels.isArray())
                return read.Fail("\"channels\" is not a list");
            for (const Json::Value &channel : channels) {
                // The channel is built in place and filled through the pointer. If that fails, the
                // whole entry is dropped with it.
                entry.channels.emplace_back();
                if (!ReadChannel(read, channel, baseDir, &entry.channels.back()))
                    return false;
            }
            // The optional stays empty without the key, which is how a plain device differs from a
            // decoder. emplace() sets the defaults before the fields are read.
            if (!device["decoder"].isNull()) {
                entry.decoder.emplace();
                if (!ReadDecoder(read, device["decoder"], &*entry.decoder))
                    return false;
            }
            if (!device["accessControl"].isNull()) {
                entry.accessControl.emplace();
                if (!ReadAccessControl(read, device["accessControl"], &*entry.accessControl))
                    return false;
            }
            devices.push_back(std::move(entry));
        }
        const Json::Value *tokens = nullptr;
        if (!read.List(root, "rejectTokens", kMaxRejectTokens, &tokens))
            return false;
        for (const Json::Value &token : *tokens) {
            if (!token.isString())
                return read.Fail("\"rejectTokens\" lists something other than texts");
            rejectTokens.push_back(token.asString());
        }
        // The last read decides the result: a fault here refuses the whole map, although the
        // devices were already read.
        return read.Text(root, "ptzMemory", &ptzMemory);
    }();
    if (!ok) {
        m_error = read.Error();
        return false;
    }
    m_devices.swap(devices);
    m_rejectTokens.swap(rejectTokens);
    // A relative path starts at the map's folder, like the channel sources. An empty one stays
    // empty, meaning that the cameras forget.
    m_ptzMemory = Resolve(ptzMemory, baseDir);
    return true;
}

// Compares whole texts exactly. The list is short enough to scan, as Parse() passes a limit of
// 1024 tokens for it.
bool DeviceMap::RejectsToken(const std::string &token) const
{
    return std::find(m_rejectTokens.begin(), m_rejectTokens.end(), token) != m_rejectTokens.end();
}

// Clears the map here as well as in Parse(), because an empty path and an unreadable file return
// without parsing.
bool DeviceMap::Load(const std::string &path)
{
    m_devices.clear();
    m_ptzMemory.clear();
    m_rejectTokens.clear();
    m_error.clear();
    if (path.empty())
        return true;
    std::ifstream file(path, std::ios::binary);
    bool loaded = false;
    if (!file) {
        m_error = "cannot be read";
    } else {
        std::ostringstream text;
        text << file.rdbuf();
        const std::size_t slash = path.find_last_of('/');
        // "/data/Devices.json" gives the base "/data"; a bare "Devices.json" gives ".", the
        // working folder.
        loaded = Parse(text.str(), slash == std::string::npos ? std::string(".") : path.substr(0, slash));
    }
    // One line names the file and the fault; the reader then knows no device.
    if (!loaded && FirstReport(path, m_error))
        VBL_WARNING("device map %s: %s", path.c_str(), m_error.c_str());
    return loaded;
}

// With a repeated serial number the first device wins; null means unknown. The pointer ends with
// the next Parse() or Load().
const DeviceEntry *DeviceMap::Device(const std::string &deviceId) const
{
    for (const DeviceEntry &device : m_devices) {
        if (device.deviceId == deviceId)
            return &device;
    }
    return nullptr;
}

const DeviceEntry *DeviceMap::DeviceAt(const std::string &address, int port) const
{
    for (const DeviceEntry &device : m_devices) {
        // Devices without an address are passed over. Otherwise an empty address with port 0 would
        // match the first device that sets neither.
        if (!device.address.empty() && device.address == address && device.port == port)
            return &device;
    }
    return nullptr;
}

// Works on the path text alone, without touching the disk: "/data/Devices.json" gives
// "/data/DecoderState.json", and a bare "Devices.json" gives "./DecoderState.json".
std::string DeviceMap::StatePath(const std::string &mapPath)
{
    const std::size_t slash = mapPath.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : mapPath.substr(0, slash)) + "/DecoderState.json";
}

} // namespace Devices
