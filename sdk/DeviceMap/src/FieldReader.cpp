/*
 * Turns JSON text into typed values and, through Walls, into checked wall entries. Small readers
 * each take one named member, and the larger ones combine them: Walls fills a local entry with its
 * screens, windows and sources, then with its schemes, hands it to CheckWall and only then appends
 * it. Kinds are settled here, while the ranges of cells, windows and sources wait for CheckWall.
 * For single values and pairs, a missing member leaves the caller's value alone, so defaults come
 * from the target structures. Failures travel up as false, with the text held in m_error.
 */
#include "FieldReader.h"

#include <memory>
#include <set>

namespace Devices {

namespace {

// Grid cells and unit sizes of a wall: far beyond any wall, small enough to add up safely.
const int kMaxCell = WallEntry::kMaxCell;

std::string Quoted(const char *name) { return std::string("\"") + name + "\""; }

} // namespace

// Strict mode allows only an object or an array as the root, so a bare number or text already
// fails here.
bool FieldReader::ParseText(const std::string &text, Json::Value *root)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Has to follow strictMode, which writes a stack limit of its own and would overwrite this
    // one.
    builder.settings_["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string parseError;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), root, &parseError);
    } catch (const Json::Exception &e) {
        // Nesting beyond the stack limit is reported by an exception, not by the result.
        parseError = e.what();
    }
    // Syntax errors and exceptions both end here, because parsed is still false after a throw. The
    // parser's message can span several lines and only the first is kept; without a line break
    // find returns npos and substr keeps the whole text.
    if (!parsed)
        return Fail("not JSON: " + parseError.substr(0, parseError.find('\n')));
    return true;
}

// The const lookup yields a null value for an absent name, so a missing member and an explicit
// null are treated alike. It throws when object is neither an object nor null, which is why list
// items are tested with isObject before any member is looked up.
bool FieldReader::Text(const Json::Value &object, const char *name, std::string *out)
{
    const Json::Value &value = object[name];
    if (value.isNull())
        return true;
    if (!value.isString())
        return Fail(Quoted(name) + " is not a text");
    *out = value.asString();
    return true;
}

bool FieldReader::Flag(const Json::Value &object, const char *name, bool *out)
{
    const Json::Value &value = object[name];
    if (value.isNull())
        return true;
    if (!value.isBool())
        return Fail(Quoted(name) + " is not true or false");
    *out = value.asBool();
    return true;
}

// isInt goes by value, not by spelling: 3.0 is accepted as 3, while 3.5 and 3000000000, which does
// not fit an int, are refused.
bool FieldReader::Number(const Json::Value &object, const char *name, int *out)
{
    const Json::Value &value = object[name];
    if (value.isNull())
        return true;
    if (!value.isInt())
        return Fail(Quoted(name) + " is not a whole number");
    *out = value.asInt();
    return true;
}

bool FieldReader::Bounded(const Json::Value &object, const char *name, int low, int high, int *out)
{
    // Starts from the caller's value, so when the member is missing that default is held to the
    // range too. *out is written only after the check and keeps its old value on failure.
    int value = *out;
    if (!Number(object, name, &value))
        return false;
    if (value < low || value > high)
        return Fail(Quoted(name) + " lies outside " + std::to_string(low) + ".." + std::to_string(high));
    *out = value;
    return true;
}

bool FieldReader::Share(const Json::Value &object, const char *name, double *out)
{
    const Json::Value &value = object[name];
    if (value.isNull())
        return true;
    // The kind is tested first because asDouble throws on a text or a list. Both ends, 0 and 1,
    // are accepted.
    if (!value.isNumeric() || value.asDouble() < 0 || value.asDouble() > 1)
        return Fail(Quoted(name) + " is not a number from 0 to 1");
    *out = value.asDouble();
    return true;
}

bool FieldReader::List(const Json::Value &object, const char *name, unsigned most, const Json::Value **list)
{
    // Static, so the pointer handed out for a missing list stays valid after the return. It is
    // assigned before the checks, which lets callers loop over *list without a null test.
    // Otherwise *list points into object's own tree and must not outlive it.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value &value = object[name];
    *list = &empty;
    if (value.isNull())
        return true;
    if (!value.isArray())
        return Fail(Quoted(name) + " is not a list");
    if (value.size() > most)
        return Fail(Quoted(name) + " lists more than " + std::to_string(most) + " items");
    *list = &value;
    return true;
}

bool FieldReader::Pair(const Json::Value &object, const char *name, int low, int *first, int *second)
{
    const Json::Value &value = object[name];
    if (value.isNull())
        return true;
    // The order matters: the size is known before an element is read, and each element is known to
    // be an int before asInt, which throws on other kinds. The upper limit is kMaxCell for both
    // numbers, and neither output is touched unless both pass.
    if (!value.isArray() || value.size() != 2 || !value[0].isInt() || !value[1].isInt() || value[0].asInt() < low
        || value[1].asInt() < low || value[0].asInt() > kMaxCell || value[1].asInt() > kMaxCell)
        return Fail(Quoted(name) + " is not two whole numbers from " + std::to_string(low));
    *first = value[0].asInt();
    *second = value[1].asInt();
    return true;
}

// Appends to *out without clearing it. Numbers ahead of a bad one stay there on failure: with a
// range of 0..9, the list [3, 12] adds 3 and then fails on 12.
bool FieldReader::Numbers(
    const Json::Value &object, const char *name, unsigned most, int low, int high, std::vector<int> *out)
{
    const Json::Value *list = nullptr;
    if (!List(object, name, most, &list))
        return false;
    for (const Json::Value &number : *list) {
        if (!number.isInt() || number.asInt() < low || number.asInt() > high)
            return Fail(Quoted(name) + " lists something other than numbers " + std::to_string(low) + ".."
                + std::to_string(high));
        out->push_back(number.asInt());
    }
    return true;
}

bool FieldReader::Screen(const Json::Value &item, WallScreen *screen)
{
    if (!item.isObject())
        return Fail("a screen is not an object");
    if (!Text(item, "id", &screen->id) || !Text(item, "name", &screen->name)
        || !Pair(item, "unit", 1, &screen->unitWidth, &screen->unitHeight))
        return false;
    // Only the count and the kind are tested here. Without "cells" the screen keeps its default
    // cells, and those pass through CheckWall just the same.
    const Json::Value &cells = item["cells"];
    if (!cells.isNull()) {
        // Their order and range are the wall check's.
        if (!cells.isArray() || cells.size() != 4 || !cells[0].isInt() || !cells[1].isInt() || !cells[2].isInt()
            || !cells[3].isInt())
            return Fail("a screen's \"cells\" are not left, top, right and bottom cells from 0");
        screen->left = cells[0].asInt();
        screen->top = cells[1].asInt();
        screen->right = cells[2].asInt();
        screen->bottom = cells[3].asInt();
    }
    const Json::Value *outputs = nullptr;
    if (!List(item, "outputs", WallEntry::kMaxOutputs, &outputs))
        return false;
    for (const Json::Value &output : *outputs) {
        WallOutput bound;
        // When Text or Bounded fails, its more precise message is already stored and Fail keeps
        // it; the general text is recorded only for an item that is not an object.
        if (!output.isObject() || !Text(output, "name", &bound.name)
            || !Bounded(output, "number", 0, WallEntry::kMaxOutputs - 1, &bound.number))
            return Fail("an output is not an object with a name and a number");
        screen->outputs.push_back(bound);
    }
    const Json::Value *power = nullptr;
    if (!Number(item, "splitMode", &screen->splitMode) || !List(item, "power", WallEntry::kMaxTiles, &power))
        return false;
    for (const Json::Value &on : *power) {
        if (!on.isBool())
            return Fail("\"power\" lists something other than true or false");
        screen->power.push_back(on.asBool());
    }
    return Windows(item, &screen->windows);
}

bool FieldReader::Source(const Json::Value &item, WallSource *source)
{
    if (!item.isObject())
        return Fail("a source is not an object");
    // The chain stops at the first member of the wrong kind. Limits on index, stream, stay and
    // text lengths are applied later by CheckSource, reached through CheckWall.
    return Text(item, "host", &source->host) && Number(item, "channel", &source->channel)
        && Number(item, "index", &source->index) && Number(item, "stream", &source->stream)
        && Number(item, "stay", &source->stay) && Text(item, "name", &source->name)
        && Text(item, "deviceId", &source->deviceId);
}

// Shared by live screens and scheme screens, so a change to the window form affects both.
bool FieldReader::Windows(const Json::Value &object, std::vector<WallWindow> *windows)
{
    const Json::Value *list = nullptr;
    if (!List(object, "windows", WallEntry::kMaxWindows, &list))
        return false;
    for (const Json::Value &item : *list) {
        if (!item.isObject())
            return Fail("a window is not an object");
        WallWindow window;
        const Json::Value &rect = item["rect"];
        // Unlike the other members, "rect" is required: a missing one is null, not an array, and
        // fails. Whether the numbers form a rectangle within the limits is decided in
        // CheckWindows.
        if (!rect.isArray() || rect.size() != 4 || !rect[0].isInt() || !rect[1].isInt() || !rect[2].isInt()
            || !rect[3].isInt())
            return Fail("a window's \"rect\" is not a rectangle within 0..8192");
        window.left = rect[0].asInt();
        window.top = rect[1].asInt();
        window.right = rect[2].asInt();
        window.bottom = rect[3].asInt();
        const Json::Value *tour = nullptr;
        if (!Number(item, "id", &window.id) || !Number(item, "z", &window.z)
            || !Number(item, "workMode", &window.workMode) || !Flag(item, "audio", &window.audio)
            || !Flag(item, "tour", &window.tour) || !List(item, "tourSources", WallEntry::kMaxSources, &tour))
            return false;
        const Json::Value &source = item["source"];
        if (!source.isNull()) {
            // Tells CheckWindows to examine source; without the flag its fields are ignored.
            window.hasSource = true;
            if (!Source(source, &window.source))
                return false;
        }
        for (const Json::Value &entry : *tour) {
            // The entry is created first and filled in place. A failure may leave it half read,
            // but window is local and is then dropped.
            window.tourSources.emplace_back();
            if (!Source(entry, &window.tourSources.back()))
                return false;
        }
        windows->push_back(std::move(window));
    }
    return true;
}

bool FieldReader::Schemes(const Json::Value &object, std::vector<WallScheme> *schemes)
{
    const Json::Value *list = nullptr;
    if (!List(object, "schemes", WallEntry::kMaxSchemes, &list))
        return false;
    for (const Json::Value &item : *list) {
        const Json::Value *screens = nullptr;
        WallScheme scheme;
        if (!item.isObject())
            return Fail("a scheme is not an object");
        if (!Text(item, "name", &scheme.name) || !List(item, "screens", WallEntry::kMaxScreens, &screens))
            return false;
        for (const Json::Value &entry : *screens) {
            SchemeScreen screen;
            if (!entry.isObject())
                return Fail("a screen is not an object");
            if (!Text(entry, "id", &screen.id) || !Number(entry, "splitMode", &screen.splitMode)
                || !Windows(entry, &screen.windows))
                return false;
            scheme.screens.push_back(std::move(screen));
        }
        schemes->push_back(std::move(scheme));
    }
    return true;
}

// Each wall is appended once it has passed completely, so on failure *out still holds the walls
// before the faulty one. A caller wanting all or nothing should read into a vector of its own.
bool FieldReader::Walls(const Json::Value &object, std::vector<WallEntry> *out)
{
    const Json::Value *walls = nullptr;
    if (!List(object, "walls", WallEntry::kMaxWalls, &walls))
        return false;
    std::set<int> ids;
    for (const Json::Value &item : *walls) {
        WallEntry wall;
        if (!item.isObject())
            return Fail("a wall is not an object");
        // Tested separately because Bounded treats a missing member as no fault of its own and
        // would judge the default instead.
        if (item["id"].isNull())
            return Fail("a wall has no \"id\"");
        const Json::Value *screens = nullptr;
        if (!Bounded(item, "id", 1, 1000000, &wall.id) || !Text(item, "name", &wall.name)
            || !Flag(item, "enabled", &wall.enabled) || !List(item, "screens", WallEntry::kMaxScreens, &screens)
            || !Text(item, "currentScheme", &wall.currentScheme))
            return false;
        // insert reports false in second when the id is already present, so a second wall with id
        // 7 fails. The set covers this call only, not entries that were in *out before.
        if (!ids.insert(wall.id).second)
            return Fail("two walls have the id " + std::to_string(wall.id));
        for (const Json::Value &screen : *screens) {
            wall.screens.emplace_back();
            if (!Screen(screen, &wall.screens.back()))
                return false;
        }
        std::string fault;
        if (!Schemes(item, &wall.schemes))
            return false;
        // Runs last, since it needs the screens and the schemes in place, and before the move,
        // which empties wall.
        if (!CheckWall(wall, &fault))
            return Fail(fault);
        out->push_back(std::move(wall));
    }
    return true;
}

bool FieldReader::Fail(const std::string &text)
{
    // Nothing here resets m_error, so a reader that has failed once keeps that text even if later
    // calls succeed. Returning false lets callers record the fault and leave in one statement.
    if (m_error.empty())
        m_error = text;
    return false;
}

} // namespace Devices
