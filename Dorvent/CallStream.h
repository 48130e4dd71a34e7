#pragma once

#include "CallConnectInfo.h"
#include "ICallStreamListener.h"
#include "InviteCallInfo.h"
#include "InviteVtCallInfo.h"

#include <Harlo/IVantelCallModule.h>
#include <Harlo/IVantelEntity.h>
#include <Harlo/IVantelGeneralModule.h>
#include <vbl/DMessageQueueTpl.h>
#include <vbl/DMutex.h>
#include <vbl/DRef.h>
#include <vbl/DTimerHandler.h>
#include <vbl/Json.h>

#include <atomic>
#include <map>
#include <string>

namespace Calvoro {

class CallCallbackInfo;

enum CallStreamResult
{
    CALL_RESULT_INVALID = -107001, // bad argument, missing module, unknown session or listener
    CALL_RESULT_NO_MODULE = -107003, // the entity lacks the call or the general module
};

// The call engine behind CCalvoroDelegate. The host's threads call the operations; the SDK's
// threads call VantelCallback, which only copies the message and queues it; the one worker
// thread of the queue runs every handler and calls every listener.
//
// Locks: m_sessionMutex guards the session map, m_listenerMutex the listener map. The worker
// takes them in that order when it needs both; host threads take one at a time. Both are
// re-entrant, so a listener may call back into the engine.
class CCallStream : public vbl::DMessageQueueTpl<CCallStream>, public vbl::DTimerHandler
{
public:
    CCallStream();
    // Detaches, so the SDK never calls into a freed engine.
    ~CCallStream() override;

    // 0; CALL_RESULT_INVALID for a null entity; CALL_RESULT_NO_MODULE when the entity lacks a
    // module (callModuleMissing tells whether it was the call module).
    int Init(Vantel::IVantelEntity *entity, bool *callModuleMissing = nullptr);
    int DetachComponent();
    int AddListen(ICallStreamListener *listener, long callbackState);
    int DeleteListen(ICallStreamListener *listener, long callbackState);
    void *AudioCallback() const { return m_pAudioCallback.load(); }
    Vantel::tagAudioUserParam *AudioUserParam() const { return m_pAudioUserParam.load(); }

    int StartCall(const char *szGroupID, Vantel::vantel_call_type_e callType, Vantel::VantelMediaCallback mediaCallback,
        void *userData, long userValue);
    int StopCall(int nSessionID);
    int CeaseCall(int nSessionID);
    int DemandCall(int nSessionID);
    int InviteCall(const vbl::DRef<InviteCallInfo> &info, Vantel::VantelMediaCallback mediaCallback, void *userData,
        long userValue);
    int ByeCall(int nSessionID);
    int SendVtCallMsg(const vbl::Json::Value &message);
    int StartVtCall(const char *szUserId, int &nVideoSessionID, Vantel::vantel_call_type_e callType,
        Vantel::VantelMediaCallback mediaCallback, void *userData, long userValue);
    int ModifyCallStatus(int nSessionID, Vantel::vantel_call_status_e status);
    int StopVtCall(int audioSessionID, int videoSessionId, int reason, int code);
    int ReleaseVtCall(int audioSessionID);
    int DemandVtCall(int audioSessionID, int &nVideoSessionID);
    int InviteVtCall(const vbl::DRef<InviteVtCallInfo> &info, int &nVideoSessionID,
        Vantel::VantelMediaCallback mediaCallback, void *userData, long userValue);
    int ByeVtCall(int audioSessionID);
    int ModifyVtCallStatus(int audioSessionID, Vantel::vantel_call_status_e status);
    int RejectVtCall(const char *text, int nCallId, int reason, int code);
    int CancelVtCall(const char *text, unsigned int reason, unsigned int code, int nCallId, int flag);

    // Registered with both SDK modules, this engine as user pointer; runs on the SDK's threads.
    static int VantelCallback(int moduleId, Vantel::VantelCBMessage *cbMsg, void *user);

    void OnTimer(unsigned int timerId) override;

private:
    using Session = vbl::DRef<CallConnectInfo>;

    template <typename Module> void Bind(std::atomic<Module *> &slot, Module *module);
    template <typename Module> void Unbind(std::atomic<Module *> &slot);
    void QueueSession(CALL_CMD_TYPE type, int sessionId, int audioSessionId, int videoSessionId,
        const std::string &peerId, long userValue, Vantel::VantelMediaCallback mediaCallback, void *userData);
    // Spellings of the ids in a talk-right request.
    enum class TalkKeys
    {
        GroupCall,
        VideoTalkRelease,
        VideoTalkDemand
    };

    // The call module for an operation whose arguments passed their checks; null (logged) when
    // either is missing.
    Vantel::IVantelCallModule *CallModuleFor(const char *name, bool argumentsValid);
    // Runs the operation with the call module on the recorded session, under the session mutex;
    // the id, or CALL_RESULT_INVALID for a missing module, a negative id or an id not recorded.
    // Stop removes the session.
    template <typename Operation> int OnSession(const char *name, int id, bool stop, Operation operation);
    int SendTalkRequest(const char *name, int id, const char *method, TalkKeys keys, int *videoSessionOut);

    // Calls each listener whose callback state admits the message, walking a copy of the
    // registrations under the listener mutex and skipping any removed meanwhile.
    template <typename Call> void Notify(long userValue, bool sessionResult, Call call);
    // The recorded session a start or answer result belongs to; a failure removes it.
    Session TakeResultSession(int sequence, int retVal);
    // A start or answer result: the session's listeners hear it through call.
    template <typename Message, typename Call> void OnResult(vbl::DMessage *message, Call call);
    Session RemoveSession(int key);

    void OnCallConnected(vbl::DMessage *message);
    void OnVtCallConnected(vbl::DMessage *message);
    void OnJsonCallResponse(vbl::DMessage *message);
    void OnStartCallResponse(vbl::DMessage *message);
    void OnStopCallResponse(vbl::DMessage *message);
    void OnInviteCallResponse(vbl::DMessage *message);
    void OnCallInviteNotify(vbl::DMessage *message);
    void OnScsMessageNotify(vbl::DMessage *message);
    void OnStartVtCallResponse(vbl::DMessage *message);
    void OnStopVtCallResponse(vbl::DMessage *message);
    void OnBusyCallResult(vbl::DMessage *message);
    void OnCancelNotifyVt(vbl::DMessage *message);
    void OnInviteVtCallResponse(vbl::DMessage *message);
    void OnCallInviteNotifyVt(vbl::DMessage *message);
    void OnVtCallInfo(vbl::DMessage *message);
    void OnRingCallResult(vbl::DMessage *message);

    std::atomic<Vantel::IVantelCallModule *> m_pVantelCallInterface { nullptr };
    std::atomic<Vantel::IVantelGeneralModule *> m_pVantelGeneralInterface { nullptr };
    std::atomic<void *> m_pAudioCallback { nullptr };
    std::atomic<Vantel::tagAudioUserParam *> m_pAudioUserParam { nullptr };

    vbl::DMutex m_listenerMutex;
    std::map<ICallStreamListener *, long> m_mapListener;
    vbl::DMutex m_sessionMutex;
    std::map<int, Session> m_mapSession;
};

} // namespace Calvoro
