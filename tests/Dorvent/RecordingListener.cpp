/*
 * Turns listener callbacks into records that another thread can read or wait for. Apart from ring
 * markers and busy notices, which only raise counters, each slot packs its arguments into a Note
 * and passes it to Add. One mutex guards the notes and both counters, and one condition variable
 * announces changes to any of them, so each wait checks its own count again on waking.
 */
#include "RecordingListener.h"

#include <chrono>

namespace {

// A safety net only: every wait ends as soon as its event arrives.
constexpr std::chrono::seconds kWaitLimit { 20 };

// Integers and texts go into separate lists, each in the order the slot passes them. A test
// therefore finds an argument by its position among those of its own kind.
Note Make(const char *slot, std::vector<long long> ints, std::vector<std::string> texts)
{
    Note note;
    note.slot = slot;
    note.ints = std::move(ints);
    note.texts = std::move(texts);
    return note;
}

// Building a std::string from a null pointer is undefined, so null is recorded as a visible word
// that differs from an empty text.
std::string Text(const char *text) { return text ? text : "(null)"; }

} // namespace

std::vector<Note> RecordingListener::Notes() const
{
    // The copy is made under the lock, so the caller can walk it while new notes arrive.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notes;
}

std::vector<std::string> RecordingListener::Slots() const
{
    std::vector<std::string> slots;
    // Notes takes the lock itself. Holding m_mutex here as well would deadlock, as std::mutex is
    // not recursive.
    for (const Note &note : Notes())
        slots.push_back(note.slot);
    return slots;
}

std::size_t RecordingListener::BusyCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

std::size_t RecordingListener::MarkerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_markers;
}

bool RecordingListener::WaitMarkers(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before sleeping, so a count already reached returns at once. False
    // means the limit ran out first. The count is a total since construction, not a number of
    // further markers.
    return m_changed.wait_for(lock, kWaitLimit, [&] { return m_markers >= count; });
}

bool RecordingListener::WaitNotes(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The total here is the current size of the list, so a target worked out before Clear may no
    // longer be reachable.
    return m_changed.wait_for(lock, kWaitLimit, [&] { return m_notes.size() >= count; });
}

bool RecordingListener::WaitBusy(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kWaitLimit, [&] { return m_busy >= count; });
}

void RecordingListener::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the notes go. The busy and marker counters keep rising, so a target taken from them
    // earlier stays valid.
    m_notes.clear();
}

void RecordingListener::Add(Note note)
{
    // Stamped here because Add runs on the thread that made the callback; a reader could not
    // recover that later.
    note.thread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notes.push_back(std::move(note));
    }
    // Notified after the lock is released, so a woken waiter need not block on it again.
    m_changed.notify_all();
}

void RecordingListener::OnStartCallResult(
    int result, const char *peerId, int sessionId, int mediaType, int audioPort, int videoPort, long userValue)
{
    // A call with result 0, peer "g1", session 5, media 1, ports 4000 and 0 and user value 9 is
    // kept as ints {0, 5, 1, 4000, 0, 9} and texts {"g1"}.
    Add(Make("OnStartCallResult", { result, sessionId, mediaType, audioPort, videoPort, userValue }, { Text(peerId) }));
}

void RecordingListener::OnStopCallResult(int result, const char *peerId, long callbackState)
{
    Add(Make("OnStopCallResult", { result, callbackState }, { Text(peerId) }));
}

void RecordingListener::OnInviteCallResult(int result, const char *peerId, int sessionId, long userValue)
{
    Add(Make("OnInviteCallResult", { result, sessionId, userValue }, { Text(peerId) }));
}

void RecordingListener::OnCeaseCallResult(int result, const char *peerId, int sessionId, long userValue)
{
    Add(Make("OnCeaseCallResult", { result, sessionId, userValue }, { Text(peerId) }));
}

void RecordingListener::OnDemandCallResult(int result, const char *peerId, int sessionId, long userValue)
{
    Add(Make("OnDemandCallResult", { result, sessionId, userValue }, { Text(peerId) }));
}

void RecordingListener::OnCallInvite(vbl::DRef<Calvoro::InviteCallInfo> info)
{
    Note note = Make("OnCallInvite", {}, {});
    // The info object is kept whole in its own field, so ints and texts stay empty for this slot.
    note.invite = info;
    Add(std::move(note));
}

void RecordingListener::OnTalkGranted(const char *calledUserId, const char *transmitParty)
{
    Add(Make("OnTalkGranted", {}, { Text(calledUserId), Text(transmitParty) }));
}

void RecordingListener::OnTalkCeased(const char *calledUserId, const char *transmitParty)
{
    Add(Make("OnTalkCeased", {}, { Text(calledUserId), Text(transmitParty) }));
}

void RecordingListener::OnTalkInterrupted(const char *calledUserId, const char *transmitParty)
{
    Add(Make("OnTalkInterrupted", {}, { Text(calledUserId), Text(transmitParty) }));
}

void RecordingListener::OnCallBye(const char *groupId, const char *callerId)
{
    Add(Make("OnCallBye", {}, { Text(groupId), Text(callerId) }));
}

void RecordingListener::OnStartVtCallResult(int result, const char *peerId, int audioSessionId, int videoSessionId,
    int mediaType, int audioPort, int videoPort, long userValue)
{
    // Two session ids sit at indexes 1 and 2, audio first, so the media type is at index 3 here
    // but at index 2 in OnStartCallResult.
    Add(Make("OnStartVtCallResult",
        { result, audioSessionId, videoSessionId, mediaType, audioPort, videoPort, userValue }, { Text(peerId) }));
}

void RecordingListener::OnStopVtCallResult(int result, const char *peerId, long callbackState)
{
    Add(Make("OnStopVtCallResult", { result, callbackState }, { Text(peerId) }));
}

void RecordingListener::OnInviteVtCallResult(
    int result, const char *peerId, int audioSessionId, int videoSessionId, long userValue)
{
    Add(Make("OnInviteVtCallResult", { result, audioSessionId, videoSessionId, userValue }, { Text(peerId) }));
}

void RecordingListener::OnVtCallInvite(vbl::DRef<Calvoro::InviteVtCallInfo> info)
{
    Note note = Make("OnVtCallInvite", {}, {});
    note.vtInvite = info;
    Add(std::move(note));
}

void RecordingListener::OnVtCallRing(int callId, int ringState, int timeout)
{
    // A marker is counted but never noted, so settling the queue does not disturb the notes a test
    // compares. Real ring notices must not use this id, or they would vanish from the record.
    if (callId == kMarkerCallId) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_markers;
        }
        m_changed.notify_all();
        return;
    }
    Add(Make("OnVtCallRing", { callId, ringState, timeout }, {}));
}

void RecordingListener::OnVtCallBusy()
{
    // The hook runs without the lock, so it may call this listener's readers or block while others
    // use them. As the count rises only afterwards, WaitBusy(1) returning true means the first
    // hook has finished.
    if (onBusy)
        onBusy();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_busy;
    }
    m_changed.notify_all();
}

void RecordingListener::OnPublishStarted(int result, const char *messageId)
{
    Add(Make("OnPublishStarted", { result }, { Text(messageId) }));
}

void RecordingListener::OnExpressNotice(int result, const char *messageId)
{
    Add(Make("OnExpressNotice", { result }, { Text(messageId) }));
}

void RecordingListener::OnVtCallCancelled(int callId, int reason, const char *callerId)
{
    Add(Make("OnVtCallCancelled", { callId, reason }, { Text(callerId) }));
}

void RecordingListener::OnPublishStopped(int result, const char *messageId)
{
    Add(Make("OnPublishStopped", { result }, { Text(messageId) }));
}

void RecordingListener::OnPublishProgress(const char *messageId, int progressRate, vbl::Json::Value receivers)
{
    Note note = Make("OnPublishProgress", { progressRate }, { Text(messageId) });
    // The receivers are stored as JSON beside the rate and message id, leaving tests to inspect
    // their structure directly.
    note.json = receivers;
    Add(std::move(note));
}
