#include "DemoAlarms.h"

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
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

DemoAlarms::DemoAlarms(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(SystemMs))
{
    const std::int64_t now = m_clock();
    m_messages = {
        { "M-1", kAlarm, now - 3 * kDayMs - 97 * kMinuteMs, "DEMO0001", 2, "Cash desk", "Cash desk · tamper",
            "Someone covered the cash desk camera", kHandled, "Camera wiped and checked" },
        { "M-2", kEvent, now - kDayMs - 40 * kMinuteMs, "", 0, "", "Inspection scored 92",
            "Inspection of Harbour Street scored 92", kUnread, "" },
        { "M-3", kAlarm, now - 56 * kMinuteMs, "DEMO0001", 1, "Entrance", "Entrance · after hours",
            "Someone at the entrance after hours", kUnread, "" },
        { "M-4", kAlarm, now - 29 * kMinuteMs, "DEMO0002", 1, "Stock room", "Stock room · motion",
            "Motion at the stock room door", kUnread, "" },
    };
    m_next = 5;
}

DemoAlarms::Message DemoAlarms::Raise(const std::string &deviceId, int channelId, const std::string &channelName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Message message;
    message.id = "A-" + std::to_string(m_next++);
    message.timeMs = m_clock();
    message.deviceId = deviceId;
    message.channelId = channelId;
    message.channelName = channelName;
    message.where = channelName + " · motion";
    message.title = "Motion detected at " + channelName;
    m_messages.push_back(message);
    if (m_messages.size() > kMaxMessages)
        m_messages.erase(m_messages.begin(), m_messages.end() - kMaxMessages);
    return message;
}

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
    if (message->state == kUnread)
        message->state = kRead;
    return true;
}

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
    return true;
}

bool DemoAlarms::Redeploy(const std::string &id, const std::string &toUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Message *message = Find(id);
    if (!message)
        return false;
    message->state = kRedeployed;
    message->note = "To " + CutUtf8(toUser, kMaxNoteBytes);
    return true;
}

std::vector<DemoAlarms::Message> DemoAlarms::Messages() const { return Select({}, INT64_MIN, INT64_MAX); }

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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Message &message : m_messages) {
            if (message.state != kUnread)
                continue;
            (message.kind == kEvent ? events : alarms) += 1;
        }
    }
    Json::Value counts(Json::objectValue);
    counts["alarmNum"] = std::to_string(alarms);
    counts["eventNum"] = std::to_string(events);
    counts["reformNum"] = "0";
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
    case kFalseAlarm:
        return "False alarm";
    case kRedeployed:
        return "Redeployed";
    default:
        return "";
    }
}

std::string DemoAlarms::KindText(int kind) { return kind == kEvent ? "Event" : "Alarm"; }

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
    value["stateText"] = StateText(message.state);
    value["note"] = message.note;
    return value;
}

} // namespace devplatform
