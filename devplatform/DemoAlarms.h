#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devplatform {

// The demo shop's alarm and event messages as the platform keeps them: one list that the Alarm
// Centre page shows, Home counts and the Excel export writes, and that the client's answers
// change (an alarm opened in the linkage dialog is read, one handled there is handled). Safe on
// the server's worker threads.
class DemoAlarms
{
public:
    // Milliseconds since the epoch; the system clock when empty.
    using Clock = std::function<std::int64_t()>;

    // Message kinds, as the message ball numbers them.
    static constexpr int kEvent = 0;
    static constexpr int kAlarm = 1;
    // How handled a message is: 0 and 1 before anyone dealt with it, the others the answers of
    // the linkage dialog's panel.
    static constexpr int kUnread = 0;
    static constexpr int kRead = 1;
    static constexpr int kHandled = 2;
    static constexpr int kIgnored = 3;
    static constexpr int kFalseAlarm = 4;
    static constexpr int kRedeployed = 6;

    // The newest this many are kept: a page that pushes test alarms for hours stays small.
    static constexpr std::size_t kMaxMessages = 200;
    // A handling note longer than this is cut.
    static constexpr std::size_t kMaxNoteBytes = 500;

    struct Message
    {
        std::string id;
        int kind = kAlarm;
        std::int64_t timeMs = 0;
        std::string deviceId;
        int channelId = 0;
        std::string channelName;
        std::string where; // "Entrance · motion"
        std::string title; // "Motion detected at Entrance"
        int state = kUnread;
        std::string note; // the handling note, or to whom it was redeployed
    };

    // Starts with what the shop had before: two alarms of the last hour, an inspection event of
    // yesterday (all unread) and a handled alarm of three days ago.
    explicit DemoAlarms(Clock clock = Clock());

    // A motion alarm of that channel, raised now and unread.
    Message Raise(const std::string &deviceId, int channelId, const std::string &channelName);
    // The client's answers; false for a message that is not there, or a state that is no answer.
    bool MarkRead(const std::string &id);
    bool Handle(const std::string &id, int state, const std::string &note);
    bool Redeploy(const std::string &id, const std::string &toUser);

    // Newest first.
    std::vector<Message> Messages() const;
    // Those of the given kinds (all for an empty list) raised within [fromMs, toMs], newest first.
    std::vector<Message> Select(const std::vector<int> &kinds, std::int64_t fromMs, std::int64_t toMs) const;
    // {"alarmNum", "eventNum", "reformNum"} as texts, as the page hands them to the client: the
    // messages nobody has read or dealt with.
    Json::Value UnreadCounts() const;

    static std::string StateText(int state);
    static std::string KindText(int kind);
    // {"id", "msgType", "time", "deviceId", "channelId", "channelName", "where", "title", "state",
    // "stateText", "note"}.
    static Json::Value ToJson(const Message &message);

private:
    Message *Find(const std::string &id);

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages; // oldest first
    unsigned m_next = 1;
};

} // namespace devplatform
