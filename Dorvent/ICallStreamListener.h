#pragma once

#include "DorventExport.h"
#include "InviteCallInfo.h"
#include "InviteVtCallInfo.h"

#include <vbl/DRef.h>
#include <vbl/Json.h>

namespace Calvoro {

// What a host hears from the engine: results of its calls and the platform's notices. Every
// operation is called on the engine's own worker thread, one at a time; text pointers are valid
// during the call only. A listener may call the delegate from here (also AddListen, DeleteListen
// and DetachComponent). Every operation does nothing unless the host overrides it.
//
// "callback state" is the value the listener was registered with: -1 hears everything; any other
// value hears only the start, answer and stop results of calls started with that user value.
class CALVORO_EXPORT ICallStreamListener
{
public:
    virtual ~ICallStreamListener();

    // Group call results. result is the platform's code (0 success).
    virtual void OnStartCallResult(
        int result, const char *peerId, int sessionId, int mediaType, int audioPort, int videoPort, long userValue);
    virtual void OnStopCallResult(int result, const char *peerId, long callbackState);
    virtual void OnInviteCallResult(int result, const char *peerId, int sessionId, long userValue);
    // Answers to the talk-right requests (CeaseCall/ReleaseVtCall, DemandCall/DemandVtCall).
    virtual void OnCeaseCallResult(int result, const char *peerId, int sessionId, long userValue);
    virtual void OnDemandCallResult(int result, const char *peerId, int sessionId, long userValue);
    virtual void Reserved6();
    virtual void OnCallInvite(vbl::DRef<InviteCallInfo> info);
    virtual void OnTalkGranted(const char *calledUserId, const char *transmitParty);
    virtual void OnTalkCeased(const char *calledUserId, const char *transmitParty);
    virtual void OnTalkInterrupted(const char *calledUserId, const char *transmitParty);
    virtual void OnCallBye(const char *groupId, const char *callerId);
    // Video talk results.
    virtual void OnStartVtCallResult(int result, const char *peerId, int audioSessionId, int videoSessionId,
        int mediaType, int audioPort, int videoPort, long userValue);
    virtual void OnStopVtCallResult(int result, const char *peerId, long callbackState);
    virtual void OnInviteVtCallResult(
        int result, const char *peerId, int audioSessionId, int videoSessionId, long userValue);
    virtual void Reserved15();
    virtual void Reserved16();
    virtual void Reserved17();
    virtual void OnVtCallInvite(vbl::DRef<InviteVtCallInfo> info);
    virtual void Reserved19();
    virtual void Reserved20();
    virtual void Reserved21();
    virtual void Reserved22();
    virtual void OnVtCallRing(int callId, int ringState, int timeout);
    virtual void OnVtCallBusy();
    virtual void OnPublishStarted(int result, const char *messageId);
    virtual void OnExpressNotice(int result, const char *messageId);
    virtual void OnVtCallCancelled(int callId, int reason, const char *callerId);
    virtual void OnPublishStopped(int result, const char *messageId);
    virtual void OnPublishProgress(const char *messageId, int progressRate, vbl::Json::Value receivers);
};

} // namespace Calvoro
