#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devplatform {

// The demo shop's alarm, event and rectification messages as the platform keeps them: one list
// that the Alarm Centre page and the message centre show, Home counts and the Excel export writes,
// and that the client's answers change (an alarm opened in the linkage dialog is read, one handled
// there is handled). With a data folder the list lives in its "alarms.json" and outlives a
// restart, what the user did and the times of the messages with it; a file that cannot be read, or
// one larger than the list ever grows, is moved aside, never written over. Safe on the server's
// worker threads.
class DemoAlarms
{
public:
    // Milliseconds since the epoch; the system clock when empty.
    using Clock = std::function<std::int64_t()>;

    // Message kinds, as the message ball numbers them.
    static constexpr int kEvent = 0;
    static constexpr int kAlarm = 1;
    static constexpr int kReform = 7;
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
    // So is a channel's name or a device's id an alarm is raised for.
    static constexpr std::size_t kMaxNameBytes = 200;
    // The kept file is read only up to this: the list at its longest, every text of every message
    // at its limit and escaped, comes to 2.8 MB, the demo's own to some tens of KB. A larger file is
    // no list this store wrote, and read whole it and its parsed tree would take many times its size.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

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
        std::string note; // the handling note the user wrote
        std::string redeployedTo; // the user it was handed to, for a redeployed one
    };

    // Starts with the list kept in the folder's "alarms.json"; without one (or without a folder)
    // with what the shop had before: two alarms of the last hour, an inspection event of yesterday
    // (all unread) and a handled alarm of three days ago.
    explicit DemoAlarms(Clock clock = Clock(), const std::string &dataDir = std::string());

    // A motion alarm of that channel, raised now and unread.
    Message Raise(const std::string &deviceId, int channelId, const std::string &channelName);
    // The demo's other messages, raised now and unread: an inspection event, a rectification
    // message or a customer's call for help (an alarm the alarm dialog shows as a page).
    enum class Other
    {
        InspectionEvent,
        Rectification,
        HelpRequest,
    };
    Message Raise(Other other);
    // The client's answers; false for a message that is not there, or a state that is no answer.
    bool MarkRead(const std::string &id);
    bool Handle(const std::string &id, int state, const std::string &note);
    // A redeployment keeps the note the user wrote with it; without one the note stays as it was.
    bool Redeploy(const std::string &id, const std::string &toUser, const std::string &note = std::string());

    // Newest first.
    std::vector<Message> Messages() const;
    // Those of the given kinds (all for an empty list) raised within [fromMs, toMs], newest first.
    std::vector<Message> Select(const std::vector<int> &kinds, std::int64_t fromMs, std::int64_t toMs) const;
    // {"alarmNum", "eventNum", "reformNum"} as texts, as the page hands them to the client: the
    // messages nobody has read or dealt with.
    Json::Value UnreadCounts() const;

    static std::string StateText(int state);
    // The state as the list and the export show it: "Redeployed to Ben Ortiz" for a redeployed one.
    static std::string StateText(const Message &message);
    static std::string KindText(int kind);
    // {"id", "msgType", "time", "deviceId", "channelId", "channelName", "where", "title", "state",
    // "stateText", "note", "redeployedTo"}.
    static Json::Value ToJson(const Message &message);

private:
    Message *Find(const std::string &id);
    Message Add(Message message);
    void Seed();
    bool Load();
    // Writes the list to the folder's file; called with the lock held.
    void Save() const;

    Clock m_clock;
    std::string m_file;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages; // oldest first
    unsigned m_next = 1;
};

} // namespace devplatform
