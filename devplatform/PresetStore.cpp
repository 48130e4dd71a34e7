/*
 * Answers requests for three kinds of records, presets, collection points and cruise plans, held
 * in one JSON array and told apart by their "store" field. Serve picks the kind and the operation
 * from path and method and hands plan requests on to ServePlan. The operations that alter records
 * check the request first, then hold the mutex across lookup, edit and save, and restore the
 * earlier records when the save fails, so memory does not run ahead of the file. The kinds share
 * one id counter, which is saved with the records.
 */
#include "PresetStore.h"

#include "JsonFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace devplatform {

namespace {

const char *const kFileName = "presets.json";

// The digit limit is what lets callers convert without overflow: 9 digits fit an int for std::stoi
// and 18 fit 64 bits for std::stoll. Signs and spaces are rejected.
bool Digits(const std::string &text, std::size_t maxDigits)
{
    return !text.empty() && text.size() <= maxDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

// A channel id as decimal text without leading zeros, or "" when it is none.
std::string ChannelKey(const std::string &text) { return Digits(text, 9) ? std::to_string(std::stoi(text)) : ""; }

// The number must come as a JSON string. "7" and "007" pass; "0", "256" and the bare number 7 do
// not.
bool PresetNumber(const Json::Value &value)
{
    if (!value.isString() || !Digits(value.asString(), 3))
        return false;
    const int number = std::stoi(value.asString());
    return number >= 1 && number <= 255;
}

std::string Text(const Json::Value &value) { return value.isString() ? value.asString() : std::string(); }

// "code" is part of the body and separate from the HTTP status: a refusal carries 500 here while
// Answer.status stays 200 unless the caller changes it.
Json::Value Envelope(bool success, const std::string &message)
{
    Json::Value body(Json::objectValue);
    body["code"] = success ? 200 : 500;
    body["success"] = success;
    body["msg"] = message;
    return body;
}

PresetStore::Answer Refusal(const char *failType, const std::string &message)
{
    PresetStore::Answer answer;
    answer.body = Envelope(false, message);
    answer.body["data"]["failType"] = failType;
    return answer;
}

PresetStore::Answer Success(const Json::Value &data)
{
    PresetStore::Answer answer;
    answer.body = Envelope(true, "success");
    // Null data leaves the member out altogether, as for a finished delete.
    if (!data.isNull())
        answer.body["data"] = data;
    return answer;
}

// A record as the client reads it: the store's bookkeeping left out.
Json::Value Shown(const Json::Value &record)
{
    // Works on a copy; the stored record must keep "store", or later lookups would no longer find
    // it.
    Json::Value shown(record);
    shown.removeMember("store");
    return shown;
}

} // namespace

const char *const PresetStore::kPresetPath = "/gateway/device/cruise/preset";
const char *const PresetStore::kCollectionPointPath = "/gateway/device/cruise/collectionPoint";
const char *const PresetStore::kPlanPath = "/gateway/device/cruise/presetPlan";

// Without a data folder m_file stays empty, which Load and Save take as "memory only".
PresetStore::PresetStore(std::string dataDir)
    : m_file(dataDir.empty() ? std::string() : dataDir + "/" + kFileName)
    , m_records(Json::arrayValue)
{
    Load();
}

bool PresetStore::Serves(const std::string &path)
{
    for (const std::string base : { kPresetPath, kCollectionPointPath, kPlanPath }) {
        // The slash keeps a longer name from matching a shorter path:
        // "/gateway/device/cruise/presets" is not served, "/gateway/device/cruise/preset/5" is.
        if (path == base || path.compare(0, base.size() + 1, base + "/") == 0)
            return true;
    }
    return false;
}

PresetStore::Answer PresetStore::Serve(const std::string &method, const std::string &path, const std::string &deviceId,
    const std::string &channelId, const Json::Value &body)
{
    const std::string plans(kPlanPath);
    // Plans must be tested first, because the preset path is a prefix of the plan path. Taken as a
    // preset request, ".../presetPlan" would give the id "lan". A path that matches neither plans
    // nor collection points is handled as a preset, so callers ask Serves beforehand.
    if (path.compare(0, plans.size(), plans) == 0)
        return ServePlan(method, path.size() > plans.size() ? path.substr(plans.size() + 1) : std::string(), deviceId,
            channelId, body);
    const bool collection = path.compare(0, std::string(kCollectionPointPath).size(), kCollectionPointPath) == 0;
    const std::string store = collection ? "collectionPoint" : "preset";
    const std::string base = collection ? kCollectionPointPath : kPresetPath;
    const std::string id = path.size() > base.size() ? path.substr(base.size() + 1) : std::string();
    // A DELETE without an id falls through to the 405 at the end.
    if (method == "DELETE" && !id.empty())
        return Delete(store, id);
    // Only DELETE takes its id from the path; a change carries it in the body, so an id with
    // another method is answered with 404.
    if (!id.empty()) {
        Answer answer = Refusal("3", "No such service.");
        answer.status = 404;
        return answer;
    }
    if (method == "GET")
        return List(store, deviceId, channelId);
    if (method == "POST")
        return Add(store, body);
    if (method == "PUT" && !collection)
        return Change(store, body);
    Answer answer;
    answer.status = 405;
    answer.body = Envelope(false, "Method not allowed.");
    answer.body["code"] = 405;
    return answer;
}

PresetStore::Answer PresetStore::List(
    const std::string &store, const std::string &deviceId, const std::string &channelId)
{
    // Both sides are compared in normalised form: a query for channel "007" finds records stored
    // under "7".
    const std::string channel = ChannelKey(channelId);
    if (deviceId.empty() || channel.empty())
        return Refusal("3", "deviceId and channelId are required.");
    std::lock_guard<std::mutex> lock(m_mutex);
    Json::Value list(Json::arrayValue);
    for (const Json::Value &record : m_records) {
        if (record["store"].asString() == store && record["deviceId"].asString() == deviceId
            && record["channelId"].asString() == channel)
            list.append(Shown(record));
    }
    return Success(list);
}

PresetStore::Answer PresetStore::Add(const std::string &store, const Json::Value &body)
{
    // isObject has to come first, since looking up a member by name is not valid on a JSON array
    // or string.
    if (!body.isObject() || !PresetNumber(body["pointCode"]) || Text(body["pointName"]).empty()
        || Text(body["deviceId"]).empty() || ChannelKey(Text(body["channelId"])).empty() || body.isMember("id"))
        return Refusal("2", "A preset needs pointCode 1..255, pointName, deviceId and channelId, and no id.");
    Json::Value record(Json::objectValue);
    record["store"] = store;
    record["deviceId"] = Text(body["deviceId"]);
    record["channelId"] = ChannelKey(Text(body["channelId"]));
    // Leading zeros go, "007" becoming "7", so that the duplicate test below can compare the codes
    // as text.
    record["pointCode"] = std::to_string(std::stoi(Text(body["pointCode"])));
    record["pointName"] = Text(body["pointName"]);
    if (body["deviceAccessSource"].isInt())
        record["deviceAccessSource"] = body["deviceAccessSource"].asInt();
    // Duplicate test, id assignment and save share one lock; otherwise two simultaneous adds of
    // the same number could both pass the test.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Json::Value &stored : m_records) {
        if (stored["store"] == record["store"] && stored["deviceId"] == record["deviceId"]
            && stored["channelId"] == record["channelId"] && stored["pointCode"] == record["pointCode"])
            return Refusal("2", "The channel has a preset of this number.");
    }
    // The counter is not wound back when the save fails. That leaves a gap in the ids but gives no
    // number out twice.
    record["id"] = m_nextId++;
    m_records.append(record);
    if (!Save()) {
        // The new record was appended last, so cutting one entry off the end removes exactly that
        // one.
        m_records.resize(m_records.size() - 1);
        return Refusal("2", "The preset could not be stored.");
    }
    return Success(Shown(record));
}

PresetStore::Answer PresetStore::Change(const std::string &store, const Json::Value &body)
{
    if (!body.isObject() || !body["id"].isIntegral() || !PresetNumber(body["pointCode"])
        || Text(body["pointName"]).empty())
        return Refusal("4", "A change needs id, pointCode 1..255 and pointName.");
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pointer refers into m_records. It stays valid because the lock is held and nothing is
    // added or removed before the last use.
    Json::Value *target = nullptr;
    for (Json::Value &stored : m_records) {
        if (stored["store"].asString() == store && stored["id"].asInt64() == body["id"].asInt64())
            target = &stored;
    }
    if (!target)
        return Refusal("4", "No preset has this id.");
    const std::string code = std::to_string(std::stoi(Text(body["pointCode"])));
    for (const Json::Value &stored : m_records) {
        // The record itself is passed over, so a change of name that keeps the number is not
        // refused as a duplicate.
        if (&stored != target && stored["store"] == (*target)["store"] && stored["deviceId"] == (*target)["deviceId"]
            && stored["channelId"] == (*target)["channelId"] && stored["pointCode"].asString() == code)
            return Refusal("4", "The channel has another preset of this number.");
    }
    // A full copy, because both fields are overwritten before it is known whether the save works.
    const Json::Value before = *target;
    (*target)["pointCode"] = code;
    (*target)["pointName"] = Text(body["pointName"]);
    if (!Save()) {
        *target = before;
        return Refusal("4", "The preset could not be stored.");
    }
    return Success(Shown(*target));
}

PresetStore::Answer PresetStore::Delete(const std::string &store, const std::string &id)
{
    // The id is path text here, so it is checked before the conversion, which would throw on
    // letters or on a number too large.
    if (!Digits(id, 18))
        return Refusal("5", "No preset has this id.");
    const Json::Int64 wanted = std::stoll(id);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Json::ArrayIndex i = 0; i < m_records.size(); ++i) {
        // The store has to match as well: an id that belongs to a plan is not deleted through the
        // preset path.
        if (m_records[i]["store"].asString() != store || m_records[i]["id"].asInt64() != wanted)
            continue;
        // The whole array is kept because removal shifts the later entries down; putting it back
        // restores the order too.
        const Json::Value before = m_records;
        Json::Value removed;
        m_records.removeIndex(i, &removed);
        if (!Save()) {
            m_records = before;
            return Refusal("5", "The preset could not be removed.");
        }
        return Success(Json::Value());
    }
    return Refusal("5", "No preset has this id.");
}

// ---- PTZ cruise plans ----

namespace {

const char *const kPlanStore = "presetPlan";

bool CruiseNumber(const Json::Value &value)
{
    // With exactly one digit allowed, comparing as text gives the numeric order; "8", "9" and "07"
    // are refused.
    return value.isString() && Digits(value.asString(), 1) && value.asString() <= "7";
}

// The presets of a plan as stored: {"pointId", "sort"} numbers; false for anything else.
bool PlanPoints(const Json::Value &value, Json::Value *points)
{
    // An empty array is accepted, so a plan can be stored without presets.
    if (!value.isArray() || value.size() > 255)
        return false;
    *points = Json::Value(Json::arrayValue);
    for (const Json::Value &entry : value) {
        // One bad entry fails the whole list. The callers fill a local value and return on false,
        // so a half-built list is never stored.
        if (!entry.isObject() || !entry["pointId"].isIntegral() || !entry["sort"].isIntegral())
            return false;
        Json::Value point(Json::objectValue);
        point["pointId"] = entry["pointId"].asInt64();
        point["sort"] = entry["sort"].asInt();
        points->append(point);
    }
    return true;
}

// Compares the values as stored, which works because channel ids went through ChannelKey when the
// records were created.
bool SameChannel(const Json::Value &a, const Json::Value &b)
{
    return a["deviceId"] == b["deviceId"] && a["channelId"] == b["channelId"];
}

} // namespace

PresetStore::Answer PresetStore::ServePlan(const std::string &method, const std::string &id,
    const std::string &deviceId, const std::string &channelId, const Json::Value &body)
{
    if (method == "DELETE" && !id.empty()) {
        Answer answer = Delete(kPlanStore, id);
        // Delete is shared with the presets and reports their failType "5"; for plans it becomes
        // "12". A success has no object under "data", so it gets no failType.
        if (answer.body["data"].isObject())
            answer.body["data"]["failType"] = "12";
        return answer;
    }
    if (!id.empty()) {
        Answer answer = Refusal("10", "No such service.");
        answer.status = 404;
        return answer;
    }
    if (method == "GET")
        return ListPlans(deviceId, channelId);
    if (method == "POST")
        return CreatePlan(body);
    // The presence of "isEnableCruise" alone makes it a switch; a name or preset list sent along
    // is then ignored. A body that is not an object goes to ChangePlan, which refuses it.
    if (method == "PUT")
        return body.isObject() && body.isMember("isEnableCruise") ? SwitchPlan(body) : ChangePlan(body);
    Answer answer;
    answer.status = 405;
    answer.body = Envelope(false, "Method not allowed.");
    answer.body["code"] = 405;
    return answer;
}

PresetStore::Answer PresetStore::ListPlans(const std::string &deviceId, const std::string &channelId)
{
    Answer answer = List(kPlanStore, deviceId, channelId);
    // List refuses with failType "3", which becomes "10" for plans. A successful list has an array
    // here and is passed on unchanged.
    if (answer.body["data"].isObject())
        answer.body["data"]["failType"] = "10";
    return answer;
}

PresetStore::Answer PresetStore::CreatePlan(const Json::Value &body)
{
    Json::Value points;
    if (!body.isObject() || Text(body["name"]).empty() || !CruiseNumber(body["number"])
        || Text(body["deviceId"]).empty() || ChannelKey(Text(body["channelId"])).empty() || body.isMember("id")
        || !PlanPoints(body["pointPlanPrePointRels"], &points))
        return Refusal("9", "A plan needs name, number 0..7, deviceId, channelId and its presets, and no id.");
    Json::Value record(Json::objectValue);
    record["store"] = kPlanStore;
    record["deviceId"] = Text(body["deviceId"]);
    record["channelId"] = ChannelKey(Text(body["channelId"]));
    record["name"] = Text(body["name"]);
    record["number"] = Text(body["number"]);
    // A new plan starts switched off whatever the request says; only SwitchPlan turns it on.
    record["isEnableCruise"] = 0;
    record["pointPlanPrePointRels"] = points;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Json::Value &stored : m_records) {
        // A number is taken per channel: two cameras can each have a plan 0, one camera cannot
        // have two.
        if (stored["store"].asString() == kPlanStore && SameChannel(stored, record)
            && stored["number"] == record["number"])
            return Refusal("9", "The channel has a plan of this number.");
    }
    record["id"] = m_nextId++;
    m_records.append(record);
    if (!Save()) {
        m_records.resize(m_records.size() - 1);
        return Refusal("9", "The plan could not be stored.");
    }
    return Success(Shown(record));
}

PresetStore::Answer PresetStore::ChangePlan(const Json::Value &body)
{
    Json::Value points;
    if (!body.isObject() || !body["id"].isIntegral() || Text(body["name"]).empty()
        || !PlanPoints(body["pointPlanPrePointRels"], &points))
        return Refusal("11", "A change needs id, name and the presets.");
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Json::Value &stored : m_records) {
        if (stored["store"].asString() != kPlanStore || stored["id"].asInt64() != body["id"].asInt64())
            continue;
        const Json::Value before = stored;
        // Number, device and channel are not changed here, so no duplicate test is needed.
        stored["name"] = Text(body["name"]);
        stored["pointPlanPrePointRels"] = points;
        if (!Save()) {
            stored = before;
            return Refusal("11", "The plan could not be stored.");
        }
        return Success(Shown(stored));
    }
    return Refusal("11", "No plan has this id.");
}

PresetStore::Answer PresetStore::SwitchPlan(const Json::Value &body)
{
    // Relies on ServePlan having checked that the body is an object.
    if (!body["id"].isIntegral() || !body["isEnableCruise"].isIntegral())
        return Refusal("11", "A switch needs id and isEnableCruise.");
    const bool enable = body["isEnableCruise"].asInt() != 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    Json::Value *target = nullptr;
    for (Json::Value &stored : m_records) {
        if (stored["store"].asString() == kPlanStore && stored["id"].asInt64() == body["id"].asInt64())
            target = &stored;
    }
    if (!target)
        return Refusal("11", "No plan has this id.");
    // Switching one plan on can change several records, so the undo copy covers the whole array.
    const Json::Value before = m_records;
    // A camera runs one cruise at a time.
    for (Json::Value &stored : m_records) {
        // This also clears the target, which is why its own flag is set after the loop. Switching
        // off leaves the other plans alone. With plans 0 and 1 on one channel and 0 running,
        // enabling 1 ends with 0 off and 1 on.
        if (enable && stored["store"].asString() == kPlanStore && SameChannel(stored, *target))
            stored["isEnableCruise"] = 0;
    }
    (*target)["isEnableCruise"] = enable ? 1 : 0;
    if (!Save()) {
        // Replacing the array leaves target dangling; it must not be used after this.
        m_records = before;
        return Refusal("11", "The plan could not be stored.");
    }
    return Success(Shown(*target));
}

// Runs from the constructor only, before another thread can reach the object, and therefore takes
// no lock.
void PresetStore::Load()
{
    if (m_file.empty())
        return;
    Json::Value root;
    if (JsonFile::Load(m_file, root) != JsonFile::Read::Parsed)
        return; // nothing stored yet, or moved aside: the store starts empty
    if (root.isObject() && root["records"].isArray() && root["nextId"].isIntegral()) {
        m_records = root["records"];
        m_nextId = root["nextId"].asInt64();
        return;
    }
    // The file is JSON but not of this shape. Left in place, it would be replaced by the next
    // save.
    JsonFile::MoveAside(m_file);
}

// The caller must hold m_mutex. Memory-only mode reports success, since false would make the
// callers undo their change.
bool PresetStore::Save()
{
    if (m_file.empty())
        return true;
    Json::Value root(Json::objectValue);
    // Saved so that ids of deleted records are not given out again after a restart: with 1 to 3
    // stored and 3 deleted, the next is still 4.
    root["nextId"] = m_nextId;
    root["records"] = m_records;
    return JsonFile::Save(m_file, root);
}

} // namespace devplatform
