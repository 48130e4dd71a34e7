/*
 * Turns the JSON device map into device and channel entries and finds them again by id and number.
 * Load reads a file and hands its text to Parse with the file's folder as the base for relative
 * sources. Parse fills local entries through Reader, whose methods return false on a fault and
 * keep its text, and installs them only when the whole map is good. A fault anywhere therefore
 * leaves no devices, just the error text.
 */
#include "DeviceMap.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace Fluxar {

namespace {

// Looks for the scheme at position 0 only, and in lower case.
bool IsRemote(const std::string &source)
{
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0 || source.rfind("rtsp://", 0) == 0;
}

std::string Resolve(const std::string &source, const std::string &baseDir)
{
    if (source.empty() || IsRemote(source) || source.front() == '/' || baseDir.empty())
        return source;
    return baseDir + "/" + source;
}

// Reads an optional member of the given kind; a member of another kind is a fault.
struct Reader
{
    std::string error;

    bool Text(const Json::Value &object, const char *name, std::string *out)
    {
        const Json::Value &value = object[name];
        // A missing member and an explicit null look the same here: out keeps the default its
        // owner gave it.
        if (value.isNull())
            return true;
        if (!value.isString())
            return Fail(std::string("\"") + name + "\" is not a text");
        *out = value.asString();
        return true;
    }
    bool Flag(const Json::Value &object, const char *name, bool *out)
    {
        const Json::Value &value = object[name];
        if (value.isNull())
            return true;
        if (!value.isBool())
            return Fail(std::string("\"") + name + "\" is not true or false");
        *out = value.asBool();
        return true;
    }
    bool Number(const Json::Value &object, const char *name, int *out)
    {
        const Json::Value &value = object[name];
        if (value.isNull())
            return true;
        // isInt also refuses whole numbers that do not fit an int, so asInt cannot fail below.
        if (!value.isInt())
            return Fail(std::string("\"") + name + "\" is not a whole number");
        *out = value.asInt();
        return true;
    }
    // PTZ presets: [{"number": 1..255, "name": text, "x", "y", "scale": numbers}], all optional
    // but the number.
    bool Presets(const Json::Value &channel, std::vector<PresetEntry> *out)
    {
        const Json::Value &list = channel["presets"];
        if (list.isNull())
            return true;
        if (!list.isArray())
            return Fail("\"presets\" is not a list");
        for (const Json::Value &item : list) {
            PresetEntry preset;
            // The object check comes first because looking up a name in another kind of value
            // throws. The number is tested for null separately, since Number accepts a missing
            // member.
            if (!item.isObject() || item["number"].isNull() || !Number(item, "number", &preset.number)
                || !Text(item, "name", &preset.name) || !Share(item, "x", &preset.x) || !Share(item, "y", &preset.y)
                || !Share(item, "scale", &preset.scale))
                return Fail("a preset is not an object with a number, a name and a position");
            if (preset.number < 1 || preset.number > 255)
                return Fail("a preset number lies outside 1..255");
            // Share lets 0 through, which is fine for x and y but not for a scale.
            if (preset.scale <= 0)
                return Fail("a preset's \"scale\" is not above 0");
            out->push_back(preset);
        }
        return true;
    }
    bool Share(const Json::Value &object, const char *name, double *out)
    {
        const Json::Value &value = object[name];
        if (value.isNull())
            return true;
        if (!value.isNumeric() || value.asDouble() < 0 || value.asDouble() > 1)
            return Fail(std::string("\"") + name + "\" is not a number from 0 to 1");
        *out = value.asDouble();
        return true;
    }
    bool Fail(const std::string &text)
    {
        // The first fault wins: when Share has already named "x", the more general text that
        // Presets adds does not replace it.
        if (error.empty())
            error = text;
        return false;
    }
};

} // namespace

// The pointer leads into the channels vector and lasts only as long as that stays unchanged. Parse
// does not refuse repeated numbers; the first entry is the one found.
const ChannelEntry *DeviceEntry::Channel(int channel) const
{
    for (const ChannelEntry &entry : channels) {
        if (entry.channel == channel)
            return &entry;
    }
    return nullptr;
}

bool DeviceMap::Parse(const std::string &text, const std::string &baseDir)
{
    m_devices.clear();
    m_ptzMemory.clear();
    m_error.clear();

    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Set after strictMode, which writes a stack limit of its own into the settings.
    builder.settings_["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseError;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &parseError);
    } catch (const Json::Exception &e) {
        // Nesting beyond the stack limit is reported by an exception, not by the result.
        parseError = e.what();
    }
    if (!parsed) {
        // The parser's message may run over several lines; the first is kept, or the whole text
        // when there is no line break.
        m_error = "not JSON: " + parseError.substr(0, parseError.find('\n'));
        return false;
    }
    Reader read;
    std::vector<DeviceEntry> devices;
    // A lambda, so that a fault inside the nested loops ends the whole reading with one return.
    const bool ok = [&] {
        if (!root.isObject() || !root["devices"].isArray())
            return read.Fail("\"devices\" is not a list");
        for (const Json::Value &device : root["devices"]) {
            if (!device.isObject())
                return read.Fail("a device is not an object");
            DeviceEntry entry;
            if (!read.Text(device, "deviceId", &entry.deviceId) || !read.Flag(device, "online", &entry.online)
                || !read.Text(device, "user", &entry.user) || !read.Text(device, "password", &entry.password)
                || !read.Number(device, "port", &entry.port))
                return false;
            if (entry.deviceId.empty())
                return read.Fail("a device has no \"deviceId\"");
            const Json::Value &channels = device["channels"];
            // A device without "channels" is accepted: the loop over a null value makes no rounds.
            if (!channels.isNull() && !channels.isArray())
                return read.Fail("\"channels\" is not a list");
            for (const Json::Value &channel : channels) {
                if (!channel.isObject())
                    return read.Fail("a channel is not an object");
                ChannelEntry c;
                if (!read.Number(channel, "channel", &c.channel) || !read.Text(channel, "live", &c.live)
                    || !read.Text(channel, "liveSub", &c.liveSub) || !read.Text(channel, "records", &c.records)
                    || !read.Flag(channel, "ptz", &c.ptz) || !read.Flag(channel, "fisheye", &c.fisheye)
                    || !read.Flag(channel, "talk", &c.talk) || !read.Presets(channel, &c.presets))
                    return false;
                // Resolved once here, so users of an entry need not know where the map file lies.
                c.live = Resolve(c.live, baseDir);
                c.liveSub = Resolve(c.liveSub, baseDir);
                c.records = Resolve(c.records, baseDir);
                entry.channels.push_back(c);
            }
            devices.push_back(entry);
        }
        return true;
    }();
    std::string ptzMemory;
    // Looked up only when ok is true, since that proves the root to be an object.
    if (ok && !read.Text(root, "ptzMemory", &ptzMemory)) {
        m_error = read.error;
        return false;
    }
    if (!ok) {
        m_error = read.error;
        return false;
    }
    // Reached only without a fault; until here the members are still empty from the clearing at
    // the top.
    m_devices.swap(devices);
    m_ptzMemory = Resolve(ptzMemory, baseDir);
    return true;
}

bool DeviceMap::Load(const std::string &path)
{
    m_devices.clear();
    m_ptzMemory.clear();
    m_error.clear();
    // Only an empty path counts as no map; a named file that cannot be opened is a fault.
    if (path.empty())
        return true;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_error = "cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // "/etc/cams/Devices.json" gives the base "/etc/cams", a bare "Devices.json" gives ".".
    const std::size_t slash = path.find_last_of('/');
    return Parse(text.str(), slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

// The result points into m_devices, so the next Parse or Load makes it invalid. With repeated ids
// the first device is found.
const DeviceEntry *DeviceMap::Device(const std::string &deviceId) const
{
    for (const DeviceEntry &device : m_devices) {
        if (device.deviceId == deviceId)
            return &device;
    }
    return nullptr;
}

} // namespace Fluxar
