/*
 * Keeps a bounded list of messages in memory, oldest first, and mirrors it to a JSON file. The
 * constructor takes the list from that file or, failing that, seeds it and writes it out. Each
 * change locks the one mutex, edits the list through Add or Find, and calls Save before unlocking,
 * so file writes follow the order of the changes. Find and Save don't lock by themselves, as the
 * mutex isn't recursive and their callers already hold it. Readers copy or count under the lock,
 * then sort or format after releasing it.
 */
#include "DemoAlarms.h"

#include "JsonFile.h"

#include <algorithm>
#include <chrono>

namespace devplatform {

namespace {

std::int64_t SystemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

// Cuts a text to at most 'bytes' bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string &text, std::size_t bytes)
{
    // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // lies inside a character, so the end moves back to that character's lead byte, which is
    // dropped too. "a·" is the bytes 61 C2 B7: cut to 2, B7 moves the end to 1, C2 stops it, and
    // "a" remains.
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

const char *const kFileName = "alarms.json";

// Kinds come from a file, so they are checked here: KindText and the counts would take an unknown
// number for an alarm.
bool KnownKind(int kind)
{
    return kind == DemoAlarms::kEvent || kind == DemoAlarms::kAlarm || kind == DemoAlarms::kReform;
}

// The numbers have a gap: 5 is no state, and an entry that carries it is refused.
bool KnownState(int state)
{
    return state == DemoAlarms::kUnread || state == DemoAlarms::kRead || state == DemoAlarms::kHandled
        || state == DemoAlarms::kIgnored || state == DemoAlarms::kFalseAlarm || state == DemoAlarms::kRedeployed;
}

// A message as the file keeps it; false for an entry that is none.
bool FromJson(const Json::Value &value, DemoAlarms::Message &message)
{
    // The order matters: indexing a value that isn't an object by name, or asInt on a number out
    // of range, makes JsonCpp throw, so each type test comes before the access it guards.
    // 'message' stays untouched when an entry is refused.
    if (!value.isObject() || !value["id"].isString() || value["id"].asString().empty() || !value["msgType"].isInt()
        || !KnownKind(value["msgType"].asInt()) || !value["time"].isInt64() || !value["state"].isInt()
        || !KnownState(value["state"].asInt()))
        return false;
    // These texts may be missing, as asString turns null into an empty string. An array or object
    // would make it throw, so other types are refused here.
    for (const char *key : { "deviceId", "channelName", "where", "title", "note", "redeployedTo" }) {
        if (!value[key].isNull() && !value[key].isString())
            return false;
    }
    message.id = value["id"].asString();
    message.kind = value["msgType"].asInt();
    message.timeMs = value["time"].asInt64();
    message.deviceId = value["deviceId"].asString();
    message.channelId = value["channelId"].isInt() ? value["channelId"].asInt() : 0;
    message.channelName = value["channelName"].asString();
    message.where = value["where"].asString();
    message.title = value["title"].asString();
    message.state = value["state"].asInt();
    // Cut again on loading, so that an edited file can't bring in notes over the limit.
    message.note = CutUtf8(value["note"].asString(), DemoAlarms::kMaxNoteBytes);
    message.redeployedTo = CutUtf8(value["redeployedTo"].asString(), DemoAlarms::kMaxNoteBytes);
    return true;
}

} // namespace

DemoAlarms::DemoAlarms(Clock clock, const std::string &dataDir)
    : m_clock(clock ? std::move(clock) : Clock(SystemMs))
    , m_file(dataDir.empty() ? std::string() : dataDir + "/" + kFileName)
{
    // Load takes the lock itself, so it must run before the lock below. Seeding saves at once,
    // which gives the next start a file with the same ids and times.
    if (Load())
        return;
    Seed();
    std::lock_guard<std::mutex> lock(m_mutex);
    Save();
}

// Runs without the lock, as only the constructor calls it. The entries must stand in rising time
// order, because Add trims from the front. Times count back from now: M-3 and M-4, 56 and 29
// minutes old, fall within the last hour.
void DemoAlarms::Seed()
{
    const std::int64_t now = m_clock();
    m_messages = {
        { "M-1", kAlarm, now - 3 * kDayMs - 97 * kMinuteMs, "DEMO0001", 2, "Cash desk", "Cash desk · tamper",
            "Someone covered the cash desk camera", kHandled, "Camera wiped and checked", "" },
        { "M-2", kEvent, now - kDayMs - 40 * kMinuteMs, "", 0, "", "Inspection scored 92",
            "Inspection of Harbour Street scored 92", kUnread, "", "" },
        { "M-3", kAlarm, now - 56 * kMinuteMs, "DEMO0001", 1, "Entrance", "Entrance · after hours",
            "Someone at the entrance after hours", kUnread, "", "" },
        { "M-4", kAlarm, now - 29 * kMinuteMs, "DEMO0002", 1, "Stock room", "Stock room · motion",
            "Motion at the stock room door", kUnread, "", "" },
    };
    // One past M-4, so that the first message added gets number 5, such as "A-5".
    m_next = 5;
}

// Everything is parsed into locals and swapped in at the end, so a refused file leaves the members
// as they were. One bad entry, or more than kMaxMessages of them, refuses the whole file; nothing
// is loaded in part.
bool DemoAlarms::Load()
{
    Json::Value root;
    if (m_file.empty() || JsonFile::Load(m_file, root, kMaxFileBytes) != JsonFile::Read::Parsed)
        return false;
    std::vector<Message> messages;
    bool whole = root.isObject() && root["messages"].isArray() && root["next"].isUInt()
        && root["messages"].size() <= kMaxMessages;
    for (Json::ArrayIndex i = 0; whole && i < root["messages"].size(); ++i) {
        Message message;
        whole = FromJson(root["messages"][i], message);
        messages.push_back(message);
    }
    if (!whole) {
        // The shop starts again with its history beside it.
        JsonFile::MoveAside(m_file);
        return false;
    }
    // Restores the oldest-first order whatever the order in the file; messages of equal time keep
    // their places.
    std::stable_sort(
        messages.begin(), messages.end(), [](const Message &a, const Message &b) { return a.timeMs < b.timeMs; });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages = std::move(messages);
    m_next = root["next"].asUInt();
    return true;
}

// Rewrites the whole list each time. Without a file name the list lives in memory only.
void DemoAlarms::Save() const
{
    if (m_file.empty())
        return;
    Json::Value root(Json::objectValue);
    root["next"] = m_next;
    root["messages"] = Json::Value(Json::arrayValue);
    for (const Message &message : m_messages)
        root["messages"].append(ToJson(message));
    JsonFile::Save(m_file, root);
}

// Sets the id and time itself, whatever the caller put there. The number is shared by the three
// prefixes, so "A-5" is followed by "E-6" and no number is used twice. The clock is read under the
// lock so that threads append in time order; a clock that calls back into this object would
// deadlock.
DemoAlarms::Message DemoAlarms::Add(Message message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const char *prefix = message.kind == kEvent ? "E-" : message.kind == kReform ? "R-" : "A-";
    message.id = prefix + std::to_string(m_next++);
    message.timeMs = m_clock();
    m_messages.push_back(message);
    // Drops the oldest from the front: with 201 messages, the range up to end - 200 holds just
    // one.
    if (m_messages.size() > kMaxMessages)
        m_messages.erase(m_messages.begin(), m_messages.end() - kMaxMessages);
    Save();
    return message;
}

// The kind and state keep the struct's defaults, an unread alarm. The texts are built from the
// name already cut, so they are bounded too.
DemoAlarms::Message DemoAlarms::Raise(const std::string &deviceId, int channelId, const std::string &channelName)
{
    Message message;
    message.deviceId = CutUtf8(deviceId, kMaxNameBytes);
    message.channelId = channelId;
    message.channelName = CutUtf8(channelName, kMaxNameBytes);
    message.where = message.channelName + " · motion";
    message.title = "Motion detected at " + message.channelName;
    return Add(message);
}

DemoAlarms::Message DemoAlarms::Raise(Other other)
{
    struct Text
    {
        Other other;
        int kind;
        const char *where;
        const char *title;
    };
    static const Text kTexts[] = {
        { Other::InspectionEvent, kEvent, "Inspection · price labels",
            "An inspection of Harbour Street found price labels missing" },
        { Other::Rectification, kReform, "Stock room · fire exit", "Clear the fire exit in the stock room" },
        { Other::HelpRequest, kAlarm, "Fitting rooms · help request", "A customer asks for help at the fitting rooms" },
    };
    Message message;
    // A new value of Other needs a row in the table, or its message is added as an alarm without
    // texts.
    for (const Text &text : kTexts) {
        if (text.other == other) {
            message.kind = text.kind;
            message.where = text.where;
            message.title = text.title;
        }
    }
    return Add(message);
}

// The pointer leads into the vector: use it only under the same lock and before anything is added
// or erased.
DemoAlarms::Message *DemoAlarms::Find(const std::string &id)
{
    for (Message &message : m_messages) {
        if (message.id == id)
            return &message;
    }
    return nullptr;
}

bool DemoAlarms::MarkRead(const std::string &id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Message *message = Find(id);
    if (!message)
        return false;
    // Reading a message that was dealt with changes nothing.
    if (message->state == kUnread) {
        message->state = kRead;
        Save();
    }
    return true;
}

// A later answer replaces an earlier one, and an empty note erases the old one, unlike in
// Redeploy.
bool DemoAlarms::Handle(const std::string &id, int state, const std::string &note)
{
    if (state != kHandled && state != kIgnored && state != kFalseAlarm)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Message *message = Find(id);
    if (!message)
        return false;
    message->state = state;
    message->note = CutUtf8(note, kMaxNoteBytes);
    // Otherwise the user of an earlier redeployment would stay in the record of a message now
    // answered differently.
    message->redeployedTo.clear();
    Save();
    return true;
}

bool DemoAlarms::Redeploy(const std::string &id, const std::string &toUser, const std::string &note)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Message *message = Find(id);
    if (!message)
        return false;
    message->state = kRedeployed;
    message->redeployedTo = CutUtf8(toUser, kMaxNoteBytes);
    if (!note.empty())
        message->note = CutUtf8(note, kMaxNoteBytes);
    Save();
    return true;
}

std::vector<DemoAlarms::Message> DemoAlarms::Messages() const { return Select({}, INT64_MIN, INT64_MAX); }

// Both ends of the range count, and a range whose start lies after its end gives nothing. The
// copies are sorted after the lock is released, so sorting doesn't hold up other threads.
std::vector<DemoAlarms::Message> DemoAlarms::Select(
    const std::vector<int> &kinds, std::int64_t fromMs, std::int64_t toMs) const
{
    std::vector<Message> chosen;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Message &message : m_messages) {
            const bool kind = kinds.empty() || std::find(kinds.begin(), kinds.end(), message.kind) != kinds.end();
            if (kind && message.timeMs >= fromMs && message.timeMs <= toMs)
                chosen.push_back(message);
        }
    }
    std::stable_sort(
        chosen.begin(), chosen.end(), [](const Message &a, const Message &b) { return a.timeMs > b.timeMs; });
    return chosen;
}

Json::Value DemoAlarms::UnreadCounts() const
{
    int alarms = 0;
    int events = 0;
    int reforms = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Message &message : m_messages) {
            if (message.state != kUnread)
                continue;
            (message.kind == kEvent ? events : message.kind == kReform ? reforms : alarms) += 1;
        }
    }
    Json::Value counts(Json::objectValue);
    counts["alarmNum"] = std::to_string(alarms);
    counts["eventNum"] = std::to_string(events);
    counts["reformNum"] = std::to_string(reforms);
    return counts;
}

std::string DemoAlarms::StateText(int state)
{
    switch (state) {
    case kUnread:
        return "Unread";
    case kRead:
        return "Read";
    case kHandled:
        return "Handled";
    case kIgnored:
        return "Ignored";
    // The words of the states the alarm dialog's handling panel offers ("False", "Reassign"), so
    // that the list says what the user chose there.
    case kFalseAlarm:
        return "False";
    case kRedeployed:
        return "Reassigned";
    default:
        return "";
    }
}

// A redeployment to "manager" gives "Reassigned to manager"; without a user, the word alone.
std::string DemoAlarms::StateText(const Message &message)
{
    if (message.state == kRedeployed && !message.redeployedTo.empty())
        return StateText(message.state) + " to " + message.redeployedTo;
    return StateText(message.state);
}

std::string DemoAlarms::KindText(int kind)
{
    return kind == kEvent ? "Event" : kind == kReform ? "Rectification" : "Alarm";
}

// Serves the file as well as callers, so the keys FromJson reads must keep their names.
// "stateText" is derived from the state and ignored on loading.
Json::Value DemoAlarms::ToJson(const Message &message)
{
    Json::Value value(Json::objectValue);
    value["id"] = message.id;
    value["msgType"] = message.kind;
    value["time"] = Json::Int64(message.timeMs);
    value["deviceId"] = message.deviceId;
    value["channelId"] = message.channelId;
    value["channelName"] = message.channelName;
    value["where"] = message.where;
    value["title"] = message.title;
    value["state"] = message.state;
    value["stateText"] = StateText(message);
    value["note"] = message.note;
    value["redeployedTo"] = message.redeployedTo;
    return value;
}

} // namespace devplatform
