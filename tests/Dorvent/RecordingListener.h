#pragma once

#include <ICallStreamListener.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One listener call as the host saw it.
struct Note
{
    std::string slot;
    std::vector<long long> ints;
    std::vector<std::string> texts;
    std::thread::id thread;
    vbl::DRef<Calvoro::InviteCallInfo> invite;
    vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite;
    vbl::Json::Value json;
};

// Records every slot the engine calls. The busy notice (OnVtCallBusy) is only counted, and so is
// a ring notice with the marker call id: tests post one to learn that the worker has handled
// everything queued before it.
class RecordingListener : public Calvoro::ICallStreamListener
{
public:
    static constexpr int kMarkerCallId = -777;

    std::vector<Note> Notes() const;
    std::vector<std::string> Slots() const;
    std::size_t BusyCount() const;
    std::size_t MarkerCount() const;
    // Waits (up to a generous limit) until the listener holds that many notes / busy notices.
    bool WaitNotes(std::size_t count) const;
    bool WaitBusy(std::size_t count) const;
    bool WaitMarkers(std::size_t count) const;
    void Clear();

    // Runs inside OnVtCallBusy, on the worker thread, before the notice is counted.
    std::function<void()> onBusy;

    void OnStartCallResult(int result, const char *peerId, int sessionId, int mediaType, int audioPort, int videoPort,
        long userValue) override;
    void OnStopCallResult(int result, const char *peerId, long callbackState) override;
    void OnInviteCallResult(int result, const char *peerId, int sessionId, long userValue) override;
    void OnCeaseCallResult(int result, const char *peerId, int sessionId, long userValue) override;
    void OnDemandCallResult(int result, const char *peerId, int sessionId, long userValue) override;
    void OnCallInvite(vbl::DRef<Calvoro::InviteCallInfo> info) override;
    void OnTalkGranted(const char *calledUserId, const char *transmitParty) override;
    void OnTalkCeased(const char *calledUserId, const char *transmitParty) override;
    void OnTalkInterrupted(const char *calledUserId, const char *transmitParty) override;
    void OnCallBye(const char *groupId, const char *callerId) override;
    void OnStartVtCallResult(int result, const char *peerId, int audioSessionId, int videoSessionId, int mediaType,
        int audioPort, int videoPort, long userValue) override;
    void OnStopVtCallResult(int result, const char *peerId, long callbackState) override;
    void OnInviteVtCallResult(
        int result, const char *peerId, int audioSessionId, int videoSessionId, long userValue) override;
    void OnVtCallInvite(vbl::DRef<Calvoro::InviteVtCallInfo> info) override;
    void OnVtCallRing(int callId, int ringState, int timeout) override;
    void OnVtCallBusy() override;
    void OnPublishStarted(int result, const char *messageId) override;
    void OnExpressNotice(int result, const char *messageId) override;
    void OnVtCallCancelled(int callId, int reason, const char *callerId) override;
    void OnPublishStopped(int result, const char *messageId) override;
    void OnPublishProgress(const char *messageId, int progressRate, vbl::Json::Value receivers) override;

private:
    void Add(Note note);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Note> m_notes;
    std::size_t m_busy = 0;
    std::size_t m_markers = 0;
};
