/*
 * Turns the decoders' stored walls into JSON text and back. Render() builds the tree from the
 * value helpers below, from wall to screen to window to source, and Save() hands the finished text
 * to a replacing file write. Load() checks the file's kind and size and passes its text to
 * Parse(), which relies on FieldReader for the fields and their faults. Decoders read from a text
 * become visible only when the whole text was accepted.
 */
#include "DeviceMap/DecoderState.h"
#include "FieldReader.h"

#include "vbl/DFile.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace Devices {

namespace {

// A list of two numbers: a unit 2 cells wide and 1 high becomes [2, 1].
Json::Value Pair(int first, int second)
{
    Json::Value pair(Json::arrayValue);
    pair.append(first);
    pair.append(second);
    return pair;
}

// Extends Pair(), so the order is fixed as left, top, right, bottom: a window over the upper left
// quarter of its screen is [0, 0, 4096, 4096].
Json::Value Rect(int left, int top, int right, int bottom)
{
    Json::Value rect = Pair(left, top);
    rect.append(right);
    rect.append(bottom);
    return rect;
}

Json::Value SourceValue(const WallSource &source)
{
    Json::Value value(Json::objectValue);
    value["host"] = source.host;
    value["channel"] = source.channel;
    value["index"] = source.index;
    value["stream"] = source.stream;
    value["stay"] = source.stay;
    value["name"] = source.name;
    value["deviceId"] = source.deviceId;
    return value;
}

// Serves both the live screens and the schemes, so a window has the same form in either place.
Json::Value WindowsValue(const std::vector<WallWindow> &windows)
{
    Json::Value list(Json::arrayValue);
    for (const WallWindow &window : windows) {
        Json::Value item(Json::objectValue);
        item["id"] = window.id;
        item["z"] = window.z;
        item["rect"] = Rect(window.left, window.top, window.right, window.bottom);
        item["workMode"] = window.workMode;
        item["audio"] = window.audio;
        item["tour"] = window.tour;
        // A window without a source gets no "source" key, while "tourSources" is written even when
        // empty.
        if (window.hasSource)
            item["source"] = SourceValue(window.source);
        Json::Value tour(Json::arrayValue);
        for (const WallSource &source : window.tourSources)
            tour.append(SourceValue(source));
        item["tourSources"] = tour;
        list.append(item);
    }
    return list;
}

Json::Value WallValue(const WallEntry &wall)
{
    Json::Value value(Json::objectValue);
    value["id"] = wall.id;
    value["name"] = wall.name;
    value["enabled"] = wall.enabled;
    Json::Value screens(Json::arrayValue);
    for (const WallScreen &screen : wall.screens) {
        Json::Value item(Json::objectValue);
        item["id"] = screen.id;
        item["name"] = screen.name;
        item["unit"] = Pair(screen.unitWidth, screen.unitHeight);
        item["cells"] = Rect(screen.left, screen.top, screen.right, screen.bottom);
        Json::Value outputs(Json::arrayValue);
        for (const WallOutput &output : screen.outputs) {
            Json::Value bound(Json::objectValue);
            bound["name"] = output.name;
            bound["number"] = output.number;
            outputs.append(bound);
        }
        item["outputs"] = outputs;
        item["splitMode"] = screen.splitMode;
        Json::Value power(Json::arrayValue);
        // The elements of vector<bool> are proxy objects; copying each into a bool gives JsonCpp a
        // plain true or false.
        for (bool on : screen.power)
            power.append(on);
        item["power"] = power;
        item["windows"] = WindowsValue(screen.windows);
        screens.append(item);
    }
    value["screens"] = screens;
    Json::Value schemes(Json::arrayValue);
    for (const WallScheme &scheme : wall.schemes) {
        Json::Value item(Json::objectValue);
        item["name"] = scheme.name;
        Json::Value layout(Json::arrayValue);
        // A scheme's screen carries its id, split mode and windows. Name, cells, outputs and power
        // are written with the wall's own screen.
        for (const SchemeScreen &screen : scheme.screens) {
            Json::Value entry(Json::objectValue);
            entry["id"] = screen.id;
            entry["splitMode"] = screen.splitMode;
            entry["windows"] = WindowsValue(screen.windows);
            layout.append(entry);
        }
        item["screens"] = layout;
        schemes.append(item);
    }
    value["schemes"] = schemes;
    value["currentScheme"] = wall.currentScheme;
    return value;
}

} // namespace

// Replaces the state entirely or leaves it empty: the old decoders go first, and the new ones
// gather in a local list until the end.
bool DecoderState::Parse(const std::string &text)
{
    m_decoders.clear();
    m_error.clear();
    FieldReader read;
    Json::Value root;
    std::vector<DecoderMemory> decoders;
    // Wrapping the steps in a lambda gives each fault an early return, while the error is copied
    // from the reader in one place.
    const bool ok = [&] {
        if (!read.ParseText(text, &root))
            return false;
        const Json::Value *list = nullptr;
        // isObject() comes first because JsonCpp does not allow looking up a name in a list or a
        // plain value. The list itself is required: {} is a fault, {"decoders": []} an empty
        // state.
        if (!root.isObject() || !root["decoders"].isArray())
            return read.Fail("\"decoders\" is not a list");
        if (!read.List(root, "decoders", kMaxDecoders, &list))
            return false;
        for (const Json::Value &item : *list) {
            if (!item.isObject())
                return read.Fail("a decoder is not an object");
            DecoderMemory decoder;
            if (!read.Text(item, "address", &decoder.address) || !read.Bounded(item, "port", 0, 65535, &decoder.port)
                || !read.Flag(item, "screenIds", &decoder.screenIds) || !read.Walls(item, &decoder.walls))
                return false;
            // Find() identifies a decoder by address and port, so an entry without an address is
            // refused.
            if (decoder.address.empty())
                return read.Fail("a decoder has no \"address\"");
            decoders.push_back(std::move(decoder));
        }
        return true;
    }();
    if (!ok) {
        m_error = read.Error();
        return false;
    }
    m_decoders.swap(decoders);
    return true;
}

bool DecoderState::Load(const std::string &path)
{
    m_decoders.clear();
    m_error.clear();
    struct stat info;
    // Only ENOENT means that no state was stored yet. A folder that may not be entered goes on and
    // ends as "cannot be read".
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    std::ifstream file(path, std::ios::binary);
    // Opening a folder for reading can succeed on Linux, so the file kind is checked as well.
    if (!file || !S_ISREG(info.st_mode)) {
        m_error = "cannot be read";
        return false;
    }
    // Checked before the text is read into memory; a file of exactly 16 MiB still passes.
    if (std::size_t(info.st_size) > kMaxBytes) {
        m_error = "larger than " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

// JsonCpp keeps an object's keys sorted, so the same state gives the same text whatever order the
// fields were set in.
std::string DecoderState::Render() const
{
    Json::Value decoders(Json::arrayValue);
    for (const DecoderMemory &decoder : m_decoders) {
        Json::Value item(Json::objectValue);
        item["address"] = decoder.address;
        item["port"] = decoder.port;
        item["screenIds"] = decoder.screenIds;
        Json::Value walls(Json::arrayValue);
        for (const WallEntry &wall : decoder.walls)
            walls.append(WallValue(wall));
        item["walls"] = walls;
        decoders.append(item);
    }
    Json::Value root(Json::objectValue);
    root["decoders"] = decoders;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

bool DecoderState::Save(const std::string &path, std::string *error) const
{
    return vbl::DFile::WriteReplacing(path, Render(), error);
}

// The first match wins and null means unknown. The pointer leads into m_decoders, so adding or
// removing decoders, or another Parse() or Load(), can invalidate it.
const DecoderMemory *DecoderState::Find(const std::string &address, int port) const
{
    for (const DecoderMemory &decoder : m_decoders) {
        if (decoder.address == address && decoder.port == port)
            return &decoder;
    }
    return nullptr;
}

// Reuses the const search. Casting const away is allowed here because this overload is called on a
// non-const object.
DecoderMemory *DecoderState::Find(const std::string &address, int port)
{
    return const_cast<DecoderMemory *>(static_cast<const DecoderState *>(this)->Find(address, port));
}

} // namespace Devices
