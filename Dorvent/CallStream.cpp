/*
 * Starts, answers, changes and ends calls through the SDK's call module and reports their outcome
 * to registered listeners. Operations call the SDK on the caller's thread; a successful start or
 * answer queues a session record, and VantelCallback queues copies of the SDK's messages. One
 * worker thread takes both from the queue, keeps the session map up to date and passes results on
 * through Notify. The session mutex guards the map, the listener mutex the registrations. Init
 * must bind the modules before operations can work, and DetachComponent undoes it.
 */
#include "CallStream.h"
#include "CallCallbackInfo.h"

#include <vbl/DMutexGuard.h>
#include <vbl/DPrintLog.h>
#include <vbl/DTime.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Calvoro {

namespace {

using namespace Vantel;

// The engine's own messages and the SDK's share one queue of at most this many.
constexpr int kQueueThreads = 1;
constexpr int kQueueMaximum = 1024;

// Registration state of a listener that hears everything; a listener with another state hears only
// results of sessions whose userValue equals it.
constexpr long kAllMessages = -1;

// Sent as the method of a talk request and compared again with the method of the reply in
// OnJsonCallResponse, so both uses must keep the same spelling.
constexpr const char *kMethodCeased = "CallManager.uTxCeased";
constexpr const char *kMethodDemand = "CallManager.uTxDemand";

// The SDK message of a queued callback as the handler of its type reads it; null for the
// engine's own records or a callback without a copy.
template <typename Message> const Message *SdkMessage(vbl::DMessage *message)
{
    // As casts without a check, so a handler must name the type that CallCallbackInfo made for its
    // command, such as StopCallMsg for VANTEL_CMD_STOP_CALL. The dynamic_cast only tells SDK
    // callbacks from the engine's own records.
    auto *info = dynamic_cast<CallCallbackInfo *>(message);
    return info ? info->As<Message>() : nullptr;
}

int ClampToInt(std::int64_t value)
{
    // The range is applied in 64 bits, before narrowing: with a 32-bit int, 5000000000 becomes
    // 2147483647 instead of wrapping.
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsEmpty(const char *text) { return !text || !*text; }

const char *Printable(const char *text) { return text ? text : "(null)"; }

} // namespace

// Maps message types to member functions, which then run one at a time on the single worker
// thread. VANTEL_CMD_CALL_RELEASED has no entry because CallCallbackInfo queues it as
// VANTEL_CMD_STOP_CALL. The trying messages and CALL_CMD_RESERVED are entered without a handler.
CCallStream::CCallStream()
    : vbl::DMessageQueueTpl<CCallStream>(kQueueThreads, kQueueMaximum)
{
    RegisterHandler(VANTEL_CMD_JSON_TRANSPORT, &CCallStream::OnJsonCallResponse);
    RegisterHandler(VANTEL_CMD_START_CALL, &CCallStream::OnStartCallResponse);
    RegisterHandler(VANTEL_CMD_STOP_CALL, &CCallStream::OnStopCallResponse);
    RegisterHandler(VANTEL_CMD_INVITE_CALL, &CCallStream::OnInviteCallResponse);
    RegisterHandler(VANTEL_CMD_CALL_TRYING, nullptr);
    RegisterHandler(VANTEL_CMD_CALL_INVITE_NOTIFY, &CCallStream::OnCallInviteNotify);
    RegisterHandler(VANTEL_CMD_SCS_MESSAGE_NOTIFY, &CCallStream::OnScsMessageNotify);
    RegisterHandler(VANTEL_CMD_START_VT_CALL, &CCallStream::OnStartVtCallResponse);
    RegisterHandler(VANTEL_CMD_STOP_VT_CALL, &CCallStream::OnStopVtCallResponse);
    RegisterHandler(VANTEL_CMD_VT_CALL_BUSY, &CCallStream::OnBusyCallResult);
    RegisterHandler(VANTEL_CMD_VT_CALL_CANCEL, &CCallStream::OnCancelNotifyVt);
    RegisterHandler(VANTEL_CMD_INVITE_VT_CALL, &CCallStream::OnInviteVtCallResponse);
    RegisterHandler(VANTEL_CMD_VT_CALL_TRYING, nullptr);
    RegisterHandler(VANTEL_CMD_VT_CALL_INVITE_NOTIFY, &CCallStream::OnCallInviteNotifyVt);
    RegisterHandler(VANTEL_CMD_VT_CALL_INFO, &CCallStream::OnVtCallInfo);
    RegisterHandler(VANTEL_CMD_VT_CALL_RING, &CCallStream::OnRingCallResult);
    RegisterHandler(CALL_CMD_CALL_CONNECTED, &CCallStream::OnCallConnected);
    RegisterHandler(CALL_CMD_VTCALL_CONNECTED, &CCallStream::OnVtCallConnected);
    RegisterHandler(CALL_CMD_RESERVED, nullptr);
}

CCallStream::~CCallStream() { DetachComponent(); }

void CCallStream::OnTimer(unsigned int) { }

// ---- binding ----

template <typename Module> void CCallStream::Bind(std::atomic<Module *> &slot, Module *module)
{
    // An engine bound to another entity before lets go of it, so that entity never calls back.
    Module *previous = slot.exchange(module);
    if (previous && previous != module)
        previous->UnRegisterCallback(&CCallStream::VantelCallback, this);
    // Also done for a module that is already bound, so a second Init with the same entity does not
    // leave the callback registered twice.
    module->UnRegisterCallback(&CCallStream::VantelCallback, this);
    module->RegisterCallback(&CCallStream::VantelCallback, this);
}

template <typename Module> void CCallStream::Unbind(std::atomic<Module *> &slot)
{
    if (Module *module = slot.exchange(nullptr))
        module->UnRegisterCallback(&CCallStream::VantelCallback, this);
}

// Binds both modules, creates or resets the audio parameter record and starts the worker,
// returning 0 on success. A missing call module and a missing general module give the same
// CALL_RESULT_NO_MODULE; callModuleMissing, which may be null, is set to true only for the call
// module and so tells them apart.
int CCallStream::Init(IVantelEntity *entity, bool *callModuleMissing)
{
    VBL_PROGRESS("CCallStream::Init");
    if (callModuleMissing)
        *callModuleMissing = false;
    if (!entity) {
        VBL_FAILURE("Init failed,reason: VantelInterface = NULL");
        return CALL_RESULT_INVALID;
    }
    // The module numbers stand for these interfaces.
    auto *call = static_cast<IVantelCallModule *>(entity->GetModule(VANTEL_MODULE_CALL));
    if (!call) {
        VBL_FAILURE("Init failed,reason: funcmdl = NULL");
        if (callModuleMissing)
            *callModuleMissing = true;
        return CALL_RESULT_NO_MODULE;
    }
    // One record for the engine's life: a host may still hold the pointer from an earlier Init.
    if (tagAudioUserParam *param = m_pAudioUserParam.load())
        *param = tagAudioUserParam();
    else
        m_pAudioUserParam = new tagAudioUserParam();
    Bind(m_pVantelCallInterface, call);
    void *audioCallback = nullptr;
    call->GetAudioCallback(&audioCallback, m_pAudioUserParam.load());
    m_pAudioCallback = audioCallback;

    auto *general = static_cast<IVantelGeneralModule *>(entity->GetModule(VANTEL_MODULE_GENERAL));
    if (!general) {
        VBL_FAILURE("Init failed,reason: funcmdl = NULL");
        return CALL_RESULT_NO_MODULE;
    }
    Bind(m_pVantelGeneralInterface, general);
    // On an engine that is already running, the worker is stopped and started anew rather than
    // started twice.
    if (IsRunning())
        Stop();
    Start();
    return 0;
}

// Undoes Init in the order worker, module callbacks, sessions, listeners, audio record. Empty
// slots and a null record are passed over, which lets the destructor call it whether or not Init
// ever succeeded.
int CCallStream::DetachComponent()
{
    VBL_PROGRESS("CCallStream::DetachComponent");
    Stop();
    Unbind(m_pVantelCallInterface);
    Unbind(m_pVantelGeneralInterface);
    std::map<int, Session> sessions;
    {
        vbl::DMutexGuard guard(m_sessionMutex);
        // Swapping empties the shared map under the lock; the map's references are dropped when
        // the local map ends, after the mutex is free.
        sessions.swap(m_mapSession);
    }
    {
        vbl::DMutexGuard guard(m_listenerMutex);
        m_mapListener.clear();
    }
    m_pAudioCallback = nullptr;
    delete m_pAudioUserParam.exchange(nullptr);
    return 0;
}

// Registers a listener with the state that Notify compares: -1 for everything, otherwise the
// userValue of the sessions it wants. A listener has one registration; adding it again fails and
// leaves the first state in force.
int CCallStream::AddListen(ICallStreamListener *listener, long callbackState)
{
    if (!listener) {
        VBL_FAILURE("AddListen failed,reason: listener = NULL ");
        return CALL_RESULT_INVALID;
    }
    vbl::DMutexGuard guard(m_listenerMutex);
    if (!m_mapListener.emplace(listener, callbackState).second) {
        VBL_FAILURE("AddListen failed,reason: listener already added ");
        return CALL_RESULT_INVALID;
    }
    return 0;
}

// callbackState serves the log line only; the listener pointer alone selects the registration to
// remove.
int CCallStream::DeleteListen(ICallStreamListener *listener, long callbackState)
{
    if (!listener) {
        VBL_FAILURE("DeleteListen failed,reason: listener = NULL ");
        return CALL_RESULT_INVALID;
    }
    // Waits for a delivery running on the worker thread: once this returns, the listener is
    // not called again.
    vbl::DMutexGuard guard(m_listenerMutex);
    if (m_mapListener.erase(listener) == 0) {
        VBL_FAILURE("DeleteListen failed,reason: listener not found, state = %ld ", callbackState);
        return CALL_RESULT_INVALID;
    }
    return 0;
}

// Copies and queues without taking the session or listener mutex, so the SDK may call it while an
// operation holds m_sessionMutex. A command without a copy, such as VANTEL_CMD_CALL_REJECTED, is
// logged from the SDK's own message and queued with a null copy. Without a message, or without an
// engine in user, nothing is queued.
int CCallStream::VantelCallback(int moduleId, VantelCBMessage *cbMsg, void *user)
{
    if (!cbMsg)
        return 0;
    vbl::DRef<CallCallbackInfo> info(new CallCallbackInfo(*cbMsg, moduleId, user));
    const VantelCBMessage *copy = info->Message();
    VBL_PROGRESS("Enter VantelCallback,cbMsg->m_cmd =%d,m_retVal = %d,m_sequence = %d", info->GetType(),
        copy ? copy->m_retVal : cbMsg->m_retVal, copy ? copy->m_sequence : cbMsg->m_sequence);
    if (auto *engine = static_cast<CCallStream *>(user))
        engine->PushMsg(info);
    return 0;
}

// ---- operations ----

void CCallStream::QueueSession(CALL_CMD_TYPE type, int sessionId, int audioSessionId, int videoSessionId,
    const std::string &peerId, long userValue, VantelMediaCallback mediaCallback, void *userData)
{
    // The map is not touched here: the worker enters the record when it reaches it in the queue,
    // so operations that look up an id find the session only from then on.
    vbl::DRef<CallConnectInfo> session(new CallConnectInfo(type));
    session->sessionId = sessionId;
    session->audioSessionId = audioSessionId;
    session->videoSessionId = videoSessionId;
    session->peerId = peerId;
    session->userValue = userValue;
    session->mediaCallback = mediaCallback;
    session->userData = userData;
    session->startTime = vbl::DTime::GetTime();
    PushMsg(session);
}

// Returns the call module only if it is bound and the caller's argument check passed, and logs the
// reason otherwise. With both wrong, the log names the missing module.
IVantelCallModule *CCallStream::CallModuleFor(const char *name, bool argumentsValid)
{
    IVantelCallModule *call = m_pVantelCallInterface;
    if (call && argumentsValid)
        return call;
    VBL_FAILURE("%s failed,reason: %s", name, call ? "bad argument" : "funcmdl = NULL");
    return nullptr;
}

// Common path of operations on an existing session: checks id and module, finds the record and
// hands both to the operation. Returns id once the operation ran, without looking at what the SDK
// answered, and CALL_RESULT_INVALID for a missing module or a negative or unknown id. For example,
// StopCall(5) takes record 5 out of the map, calls the SDK with its peerId and returns 5.
template <typename Operation> int CCallStream::OnSession(const char *name, int id, bool stop, Operation operation)
{
    VBL_PROGRESS("Enter %s, id = %d", name, id);
    IVantelCallModule *call = CallModuleFor(name, id >= 0);
    if (!call)
        return CALL_RESULT_INVALID;
    // Held until the SDK call has returned, so the worker cannot change or remove the record
    // meanwhile.
    vbl::DMutexGuard guard(m_sessionMutex);
    auto found = m_mapSession.find(id);
    if (found == m_mapSession.end()) {
        VBL_FAILURE("%s failed,reason: session %d not found", name, id);
        return CALL_RESULT_INVALID;
    }
    // A reference of its own keeps the record usable after the erase below.
    const Session session = found->second;
    if (stop)
        m_mapSession.erase(found);
    operation(*call, *session);
    VBL_PROGRESS("Leave %s,return : %d ", name, id);
    return id;
}

// Needs a group id and a media callback. An SDK result of 0 or more is the session id, and only
// then is a record queued; a negative result goes back to the caller unchanged.
int CCallStream::StartCall(const char *szGroupID, vantel_call_type_e callType, VantelMediaCallback mediaCallback,
    void *userData, long userValue)
{
    VBL_PROGRESS("Enter StartCall, szGroupID = %s", Printable(szGroupID));
    IVantelCallModule *call = CallModuleFor("StartCall", !IsEmpty(szGroupID) && mediaCallback);
    if (!call)
        return CALL_RESULT_INVALID;
    const int result = call->StartCall(callType, szGroupID, mediaCallback, userData);
    if (result >= 0)
        QueueSession(CALL_CMD_CALL_CONNECTED, result, 0, 0, szGroupID, userValue, mediaCallback, userData);
    VBL_PROGRESS("Leave StartCall,return : sessionid = %d ", result);
    return result;
}

int CCallStream::StopCall(int nSessionID)
{
    return OnSession("StopCall", nSessionID, true, [&](IVantelCallModule &call, const CallConnectInfo &session) {
        call.StopCall(session.peerId.c_str(), nSessionID);
    });
}

// Sends a talk request as JSON through the general module. The session comes from OnSession, which
// also demands a bound call module although the request itself does not use it. CeaseCall(7) for
// peer "g1", for example, sends method CallManager.uTxCeased with CalledUserID "g1" and SessionID
// 7.
int CCallStream::SendTalkRequest(const char *name, int id, const char *method, TalkKeys keys, int *videoSessionOut)
{
    IVantelGeneralModule *general = m_pVantelGeneralInterface;
    if (!general) {
        VBL_FAILURE("%s failed,reason: funcmdl = NULL", name);
        return CALL_RESULT_INVALID;
    }
    return OnSession(name, id, false, [&](IVantelCallModule &, const CallConnectInfo &session) {
        vbl::Json::Value params(vbl::Json::objectValue);
        params["CalledUserID"] = session.peerId;
        switch (keys) {
        case TalkKeys::GroupCall:
            params["SessionID"] = id;
            break;
        // The release and demand forms spell their keys differently, audioSessionId against
        // audioSessionID, so they cannot share a case.
        case TalkKeys::VideoTalkRelease:
            params["audioSessionId"] = id;
            params["videoSessionId"] = session.videoSessionId;
            break;
        case TalkKeys::VideoTalkDemand:
            params["audioSessionID"] = id;
            params["videoSessionID"] = session.videoSessionId;
            break;
        }
        vbl::Json::Value request(vbl::Json::objectValue);
        request["method"] = method;
        request["params"] = params;
        general->SendJsonRequest(request, VANTEL_JSON_CALL_SIGNALLING, nullptr);
        // Written only when the session was found; on failure the caller's variable stays as it
        // was.
        if (videoSessionOut)
            *videoSessionOut = session.videoSessionId;
    });
}

int CCallStream::CeaseCall(int nSessionID)
{
    return SendTalkRequest("CeaseCall", nSessionID, kMethodCeased, TalkKeys::GroupCall, nullptr);
}

int CCallStream::DemandCall(int nSessionID)
{
    return SendTalkRequest("DemandCall", nSessionID, kMethodDemand, TalkKeys::GroupCall, nullptr);
}

int CCallStream::ReleaseVtCall(int audioSessionID)
{
    return SendTalkRequest("ReleaseVtCall", audioSessionID, kMethodCeased, TalkKeys::VideoTalkRelease, nullptr);
}

int CCallStream::DemandVtCall(int audioSessionID, int &nVideoSessionID)
{
    return SendTalkRequest("DemandVtCall", audioSessionID, kMethodDemand, TalkKeys::VideoTalkDemand, &nVideoSessionID);
}

// Answers a group invitation. A result of 0 or more is the new session's id, recorded with text1
// as the peer, and from there the session is handled like one from StartCall.
int CCallStream::InviteCall(
    const vbl::DRef<InviteCallInfo> &info, VantelMediaCallback mediaCallback, void *userData, long userValue)
{
    VBL_PROGRESS("Enter InviteCall");
    IVantelCallModule *call = CallModuleFor("InviteCall", bool(info));
    if (!call)
        return CALL_RESULT_INVALID;
    const int result = call->InviteCall(info->callType, info->text4.c_str(), info->text5.c_str(), info->text3.c_str(),
        info->value1, info->value5, info->value6, info->value7, mediaCallback, userData);
    if (result >= 0)
        QueueSession(CALL_CMD_CALL_CONNECTED, result, 0, 0, info->text1, userValue, mediaCallback, userData);
    VBL_PROGRESS("Leave InviteCall,return : sessionid = %d ", result);
    return result;
}

// Leaves the session in the map. The transaction passed on is the one OnScsMessageNotify stored
// from a Scs.NotifyBye for this peer, or 0 if none was stored.
int CCallStream::ByeCall(int nSessionID)
{
    return OnSession("ByeCall", nSessionID, false, [&](IVantelCallModule &call, const CallConnectInfo &session) {
        call.ByeCall(session.peerId.c_str(), nSessionID, session.transId);
    });
}

// Needs no session: the message goes out as given, and 0 means only that it was handed to the
// module.
int CCallStream::SendVtCallMsg(const vbl::Json::Value &message)
{
    IVantelCallModule *call = CallModuleFor("SendVtCallMsg", !message.isNull());
    if (!call)
        return CALL_RESULT_INVALID;
    call->SendVtCallMsg(message);
    return 0;
}

// Starts a video talk, which has two session ids; the audio one is the map key and, unless result
// is negative, the return value. Whether a record is queued depends on the ids: the audio id must
// not be 0 and the video id must be above 0. Ids 12 and 13, for example, queue a record under key
// 12.
int CCallStream::StartVtCall(const char *szUserId, int &nVideoSessionID, vantel_call_type_e callType,
    VantelMediaCallback mediaCallback, void *userData, long userValue)
{
    VBL_PROGRESS("Enter StartVtCall, szUserID = %s", Printable(szUserId));
    IVantelCallModule *call = CallModuleFor("StartVtCall", !IsEmpty(szUserId) && mediaCallback);
    if (!call)
        return CALL_RESULT_INVALID;
    int audioSessionId = 0;
    int videoSessionId = 0;
    const int result = call->StartVtCall(callType, &audioSessionId, &videoSessionId, szUserId, mediaCallback, userData);
    nVideoSessionID = videoSessionId;
    if (audioSessionId != 0 && videoSessionId > 0)
        QueueSession(
            CALL_CMD_VTCALL_CONNECTED, 0, audioSessionId, videoSessionId, szUserId, userValue, mediaCallback, userData);
    if (result < 0) {
        VBL_FAILURE("Leave StartVtCall,return :failed nRes = %d ", result);
        return result;
    }
    VBL_PROGRESS("Leave StartVtCall,return : audioSessionid = %d videoSessionid = %d ", audioSessionId, videoSessionId);
    return audioSessionId;
}

int CCallStream::ModifyCallStatus(int nSessionID, vantel_call_status_e status)
{
    return OnSession(
        "ModifyCallStatus", nSessionID, false, [&](IVantelCallModule &call, const CallConnectInfo &session) {
            call.ModifyCallStatus(session.peerId.c_str(), status, nSessionID);
        });
}

// Audio and video id both 0 stand for a talk that never connected, and there reason and code are
// passed to the platform; a known session is stopped with zeros in their place. The video id sent
// is the caller's, not the record's.
int CCallStream::StopVtCall(int audioSessionID, int videoSessionId, int reason, int code)
{
    if (videoSessionId < 0) {
        VBL_FAILURE("StopVtCall failed,reason: videoSessionId = %d", videoSessionId);
        return CALL_RESULT_INVALID;
    }
    IVantelCallModule *call = m_pVantelCallInterface;
    if (call && audioSessionID == 0 && videoSessionId == 0) {
        // A talk that never connected: the platform still hears that the caller gave up.
        VBL_PROGRESS("StopVtCall: call is unconnected!");
        call->StopVtCall("invalid user", 0, 0, reason, code);
    }
    return OnSession(
        "StopVtCall", audioSessionID, true, [&](IVantelCallModule &module, const CallConnectInfo &session) {
            module.StopVtCall(session.peerId.c_str(), audioSessionID, videoSessionId, 0, 0);
        });
}

// Answers a video invitation. A negative SDK result comes back as 0, where StartVtCall passes it
// on. Otherwise the audio session id is returned, and it doubles as sessionId in the record.
int CCallStream::InviteVtCall(const vbl::DRef<InviteVtCallInfo> &info, int &nVideoSessionID,
    VantelMediaCallback mediaCallback, void *userData, long userValue)
{
    VBL_PROGRESS("Enter InviteVtCall");
    IVantelCallModule *call = CallModuleFor("InviteVtCall", bool(info));
    if (!call)
        return CALL_RESULT_INVALID;
    InviteVtCallRequest request;
    request.m_eCallType = info->callType;
    // Leaves room for the terminator: a field of 32 bytes would take at most 31 characters, and a
    // longer text1 is cut. The session record below keeps the full text.
    const std::size_t length = std::min(info->text1.size(), sizeof request.m_szPeerNumber - 1);
    std::memcpy(request.m_szPeerNumber, info->text1.data(), length);
    request.m_szPeerNumber[length] = '\0';
    request.m_szPeerID = info->text2.c_str();
    const int values[8] = { info->value1, info->value2, info->value3, info->value4, info->value5, info->value6,
        info->value7, info->value8 };
    std::copy(std::begin(values), std::end(values), request.m_nValue);
    request.m_pfnMedia = mediaCallback;
    request.m_pUser = userData;
    const int result = call->InviteVtCall(&request);
    nVideoSessionID = request.m_nVideoSessionID;
    if (result < 0) {
        VBL_FAILURE("Leave InviteVtCall,return :failed nRes = %d ", result);
        return 0;
    }
    QueueSession(CALL_CMD_VTCALL_CONNECTED, request.m_nAudioSessionID, request.m_nAudioSessionID,
        request.m_nVideoSessionID, info->text1, userValue, mediaCallback, userData);
    VBL_PROGRESS("Leave InviteVtCall,return : audioSessionid = %d videoSessionid = %d ", request.m_nAudioSessionID,
        request.m_nVideoSessionID);
    return request.m_nAudioSessionID;
}

int CCallStream::ByeVtCall(int audioSessionID)
{
    return OnSession("ByeVtCall", audioSessionID, false, [&](IVantelCallModule &call, const CallConnectInfo &session) {
        call.ByeVtCall(session.peerId.c_str(), audioSessionID, session.videoSessionId, session.transId);
    });
}

int CCallStream::ModifyVtCallStatus(int audioSessionID, vantel_call_status_e status)
{
    return OnSession(
        "ModifyVtCallStatus", audioSessionID, false, [&](IVantelCallModule &call, const CallConnectInfo &session) {
            call.ModifyVtCallStatus(session.peerId.c_str(), status, audioSessionID, session.videoSessionId);
        });
}

// Addresses the call by nCallId instead of a session, so neither the map nor its mutex is
// involved, and the SDK's own result is returned.
int CCallStream::RejectVtCall(const char *text, int nCallId, int reason, int code)
{
    VBL_PROGRESS("Enter RejectVtCall, nCallId = %d", nCallId);
    IVantelCallModule *call = CallModuleFor("RejectVtCall", !IsEmpty(text) && nCallId >= 0);
    return call ? call->RejectVtCall(text, nCallId, reason, code) : CALL_RESULT_INVALID;
}

int CCallStream::CancelVtCall(const char *text, unsigned int reason, unsigned int code, int nCallId, int flag)
{
    VBL_PROGRESS("Enter CancelVtCall, nCallId = %d", nCallId);
    IVantelCallModule *call = CallModuleFor("CancelVtCall", !IsEmpty(text) && nCallId >= 0);
    return call ? call->CancelVtCall(text, reason, code, nCallId, flag) : CALL_RESULT_INVALID;
}

// ---- worker thread ----

template <typename Call> void CCallStream::Notify(long userValue, bool sessionResult, Call call)
{
    // Held while listeners run, which is what makes DeleteListen on another thread wait. A
    // listener may itself remove or change registrations from within its call, so the thread
    // holding this mutex has to be able to lock it again.
    vbl::DMutexGuard guard(m_listenerMutex);
    // The loop walks a copy, since a listener that removes entries from m_mapListener could
    // invalidate an iterator into it. A listener added during the round is not called before the
    // next message.
    const std::map<ICallStreamListener *, long> listeners = m_mapListener;
    for (const auto &registration : listeners) {
        // A listener called before may have removed this one, or changed its registration.
        const auto current = m_mapListener.find(registration.first);
        if (current == m_mapListener.end())
            continue;
        const long state = current->second;
        // With registrations -1 and 5, a session result for userValue 5 reaches both and one for
        // userValue 7 only the first. Messages not marked as session results go to the -1
        // registrations alone, whatever userValue was passed.
        if (state == kAllMessages || (sessionResult && state == userValue))
            call(current->first, state);
    }
}

// The caller must hold m_sessionMutex, as no lock is taken here. A nonzero retVal takes the
// session out of the map; 0 marks it connected and keeps it. The returned reference stays usable
// in both cases and is empty if the sequence is unknown.
CCallStream::Session CCallStream::TakeResultSession(int sequence, int retVal)
{
    auto found = m_mapSession.find(sequence);
    if (found == m_mapSession.end())
        return Session();
    Session session = found->second;
    if (retVal != 0)
        m_mapSession.erase(found);
    else
        session->connected = 1;
    return session;
}

// Takes the mutex itself and lets go before returning, so the stop handlers can notify listeners
// without holding it.
CCallStream::Session CCallStream::RemoveSession(int key)
{
    vbl::DMutexGuard guard(m_sessionMutex);
    auto found = m_mapSession.find(key);
    if (found == m_mapSession.end())
        return Session();
    Session session = found->second;
    m_mapSession.erase(found);
    return session;
}

// Files the queued record under its session id, the key that result handlers look up with
// m_sequence. A record already there under the same id is replaced.
void CCallStream::OnCallConnected(vbl::DMessage *message)
{
    auto *info = dynamic_cast<CallConnectInfo *>(message);
    if (!info)
        return;
    vbl::DMutexGuard guard(m_sessionMutex);
    m_mapSession[info->sessionId] = Session(info);
}

void CCallStream::OnVtCallConnected(vbl::DMessage *message)
{
    auto *info = dynamic_cast<CallConnectInfo *>(message);
    if (!info)
        return;
    vbl::DMutexGuard guard(m_sessionMutex);
    // Video talks share the map with group calls and are keyed by their audio session id.
    m_mapSession[info->audioSessionId] = Session(info);
}

// Shared path of the four start and invite results: finds the session by m_sequence, updates or
// drops it by m_retVal and notifies listeners registered for everything or for its userValue. A
// result without a session is dropped, as there is no peer or user value to report.
template <typename Message, typename Call> void CCallStream::OnResult(vbl::DMessage *message, Call call)
{
    const auto *sdk = SdkMessage<Message>(message);
    if (!sdk)
        return;
    // Stays locked through Notify, which adds the listener mutex. After a failed result the
    // session has already left the map when a listener hears of it.
    vbl::DMutexGuard guard(m_sessionMutex);
    const Session session = TakeResultSession(sdk->m_sequence, sdk->m_retVal);
    if (!session)
        return;
    Notify(session->userValue, true, [&](ICallStreamListener *listener, long) { call(listener, *sdk, *session); });
}

void CCallStream::OnStartCallResponse(vbl::DMessage *message)
{
    OnResult<StartCallMsg>(
        message, [](ICallStreamListener *listener, const StartCallMsg &sdk, const CallConnectInfo &s) {
            listener->OnStartCallResult(sdk.m_retVal, s.peerId.c_str(), s.sessionId, sdk.m_nMediaType, sdk.m_nAudioPort,
                sdk.m_nVideoPort, s.userValue);
        });
}

void CCallStream::OnInviteCallResponse(vbl::DMessage *message)
{
    OnResult<InviteCallMsg>(
        message, [](ICallStreamListener *listener, const InviteCallMsg &sdk, const CallConnectInfo &s) {
            listener->OnInviteCallResult(sdk.m_retVal, s.peerId.c_str(), s.sessionId, s.userValue);
        });
}

void CCallStream::OnStartVtCallResponse(vbl::DMessage *message)
{
    OnResult<StartVtCallMsg>(
        message, [](ICallStreamListener *listener, const StartVtCallMsg &sdk, const CallConnectInfo &s) {
            listener->OnStartVtCallResult(sdk.m_retVal, s.peerId.c_str(), s.audioSessionId, s.videoSessionId,
                sdk.m_nMediaType, sdk.m_nAudioPort, sdk.m_nVideoPort, s.userValue);
        });
}

void CCallStream::OnInviteVtCallResponse(vbl::DMessage *message)
{
    OnResult<InviteVtCallMsg>(
        message, [](ICallStreamListener *listener, const InviteVtCallMsg &sdk, const CallConnectInfo &s) {
            listener->OnInviteVtCallResult(
                sdk.m_retVal, s.peerId.c_str(), s.audioSessionId, s.videoSessionId, s.userValue);
        });
}

// Also receives VANTEL_CMD_CALL_RELEASED, which is queued as a stop message. The last argument
// given to a listener is its own registration state, so one registered with -1 gets -1 rather than
// the session's userValue.
void CCallStream::OnStopCallResponse(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<StopCallMsg>(message);
    if (!sdk)
        return;
    const Session session = RemoveSession(sdk->m_sequence);
    if (!session)
        return;
    Notify(session->userValue, true, [&](ICallStreamListener *listener, long state) {
        listener->OnStopCallResult(sdk->m_retVal, session->peerId.c_str(), state);
    });
}

void CCallStream::OnStopVtCallResponse(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<StopVtCallMsg>(message);
    if (!sdk)
        return;
    const Session session = RemoveSession(sdk->m_sequence);
    // The record is already out of the map at this point; one without a usable pair of ids, such
    // as a group call with video id 0, is dropped without a report.
    if (!session || session->audioSessionId < 0 || session->videoSessionId <= 0)
        return;
    Notify(session->userValue, true, [&](ICallStreamListener *listener, long state) {
        listener->OnStopVtCallResult(sdk->m_retVal, session->peerId.c_str(), state);
    });
}

// Handles the replies to SendTalkRequest. The reply's method decides between the ceased and the
// demand result, and other methods are ignored. Since Notify is told this is no session result,
// only listeners registered with -1 hear it.
void CCallStream::OnJsonCallResponse(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<GeneralJsonTransportMsg>(message);
    if (!sdk)
        return;
    vbl::DMutexGuard guard(m_sessionMutex);
    const auto found = m_mapSession.find(sdk->m_sequence);
    if (found == m_mapSession.end())
        return;
    const Session session = found->second;
    vbl::Json::Value reply;
    vbl::Json::Parse(sdk->m_strJson, reply);
    const std::string method = vbl::Json::TextMember(reply, "method");
    const bool ceased = method == kMethodCeased;
    if (!ceased && method != kMethodDemand)
        return;
    Notify(session->userValue, false, [&](ICallStreamListener *listener, long) {
        if (ceased)
            listener->OnCeaseCallResult(sdk->m_retVal, session->peerId.c_str(), session->sessionId, session->userValue);
        else
            listener->OnDemandCallResult(
                sdk->m_retVal, session->peerId.c_str(), session->sessionId, session->userValue);
    });
}

// The text fields can be read as C strings because CallCallbackInfo terminated them in its copy.
void CCallStream::OnCallInviteNotify(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<CallInviteNotifyMsg>(message);
    if (!sdk)
        return;
    Notify(kAllMessages, false, [&](ICallStreamListener *listener, long) {
        // Each listener gets a record of its own to keep or change.
        vbl::DRef<InviteCallInfo> info(new InviteCallInfo(sdk->m_eCallType, sdk->m_szGroupID, sdk->m_szGroupName,
            sdk->m_szCallerID, sdk->m_szCallerName, sdk->m_szMediaAddress, sdk->m_nCallId, sdk->m_nPriority,
            sdk->m_nAudioPort, sdk->m_nVideoPort, sdk->m_nCodec, sdk->m_nSampleRate, sdk->m_nTimeout));
        listener->OnCallInvite(info);
    });
}

void CCallStream::OnCallInviteNotifyVt(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<VtCallInviteNotifyMsg>(message);
    if (!sdk)
        return;
    Notify(kAllMessages, false, [&](ICallStreamListener *listener, long) {
        vbl::DRef<InviteVtCallInfo> info(
            new InviteVtCallInfo(sdk->m_eCallType, sdk->m_szCallerNumber, sdk->m_szCallerID, sdk->m_szDeviceInfo,
                sdk->m_nCallId, sdk->m_nChannel, sdk->m_nPriority, sdk->m_nAudioPort, sdk->m_nVideoPort, sdk->m_nCodec,
                sdk->m_nWidth, sdk->m_nHeight, sdk->m_szCallerName, sdk->m_nTimeout));
        VBL_PROGRESS(
            "in CCallStream::OnCallInviteNotifyVt is %s pInfo is %s", info->text3.c_str(), info->text1.c_str());
        listener->OnVtCallInvite(info);
    });
}

// Sorts JSON notices by method into talk state, bye and publish progress; other methods end
// without a report. Listeners need the registration state -1 to hear them.
void CCallStream::OnScsMessageNotify(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<SCSMessageNotifyMsg>(message);
    if (!sdk)
        return;
    vbl::Json::Value notice;
    vbl::Json::Parse(sdk->m_strJson, notice);
    const std::string method = vbl::Json::TextMember(notice, "method");
    const vbl::Json::Value &params = vbl::Json::Member(notice, "params");

    using TalkSlot = void (ICallStreamListener::*)(const char *, const char *);
    // The three talk notices are read for the same two members, so the method only picks the
    // listener function. dTxGranted with CalledUserID "100" and TransmitParty "200" becomes
    // OnTalkGranted("100", "200").
    TalkSlot talkSlot = nullptr;
    if (method == "CallManager.dTxGranted")
        talkSlot = &ICallStreamListener::OnTalkGranted;
    else if (method == "CallManager.dTxCeased")
        talkSlot = &ICallStreamListener::OnTalkCeased;
    else if (method == "CallManager.dTxInterrupt")
        talkSlot = &ICallStreamListener::OnTalkInterrupted;
    if (talkSlot) {
        const std::string called = vbl::Json::TextMember(params, "CalledUserID");
        const std::string party = vbl::Json::TextMember(params, "TransmitParty");
        Notify(kAllMessages, false,
            [&](ICallStreamListener *listener, long) { (listener->*talkSlot)(called.c_str(), party.c_str()); });
        return;
    }

    if (method == "Scs.NotifyBye") {
        const std::string groupId = vbl::Json::TextMember(params, "GroupID");
        const std::string callerId = vbl::Json::TextMember(params, "CallerID");
        const unsigned int transId = vbl::Json::UIntMember(params, "TransID");
        {
            // The later ByeCall or ByeVtCall of this peer passes the notice's transaction on,
            // whoever listens.
            vbl::DMutexGuard guard(m_sessionMutex);
            for (auto &entry : m_mapSession) {
                // Only the first session with this peer, in the order of the map's keys, receives
                // the transaction. If none matches, nothing is stored and listeners are still
                // told.
                if (entry.second->peerId == groupId) {
                    entry.second->transId = transId;
                    break;
                }
            }
        }
        Notify(kAllMessages, false,
            [&](ICallStreamListener *listener, long) { listener->OnCallBye(groupId.c_str(), callerId.c_str()); });
        return;
    }

    if (method == "InstantMessage.publishInProgress") {
        const std::string messageId = std::to_string(vbl::Json::IntMember(params, "msgID"));
        const vbl::Json::Value &state = vbl::Json::Member(params, "publishState");
        const int rate = ClampToInt(vbl::Json::IntMember(state, "progressRate"));
        const vbl::Json::Value &receiver = vbl::Json::Member(state, "receiver");
        // Listeners can rely on getting an array: a receiver of another type becomes an empty one.
        const vbl::Json::Value receivers = receiver.isArray() ? receiver : vbl::Json::Value(vbl::Json::arrayValue);
        Notify(kAllMessages, false, [&](ICallStreamListener *listener, long) {
            listener->OnPublishProgress(messageId.c_str(), rate, receivers);
        });
    }
}

void CCallStream::OnVtCallInfo(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<VtCallInfoMsg>(message);
    if (!sdk)
        return;
    vbl::Json::Value info;
    vbl::Json::Parse(sdk->m_strJson, info);
    const std::string method = vbl::Json::TextMember(info, "method");
    std::string id = vbl::Json::TextMember(info, "id");
    // msgId is read only when id yields no text, so id wins if both are present.
    if (id.empty())
        id = vbl::Json::TextMember(info, "msgId");

    using PublishSlot = void (ICallStreamListener::*)(int, const char *);
    PublishSlot slot = nullptr;
    if (method == "InstantMessage.startPublish")
        slot = &ICallStreamListener::OnPublishStarted;
    else if (method == "InstantMessage.expressNotice")
        slot = &ICallStreamListener::OnExpressNotice;
    else if (method == "InstantMessage.stopPublish")
        slot = &ICallStreamListener::OnPublishStopped;
    // A notice with another method ends here and reaches no listener.
    if (!slot)
        return;
    Notify(kAllMessages, false,
        [&](ICallStreamListener *listener, long) { (listener->*slot)(sdk->m_retVal, id.c_str()); });
}

void CCallStream::OnCancelNotifyVt(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<CancelVtCallMsg>(message);
    if (!sdk)
        return;
    Notify(kAllMessages, false, [&](ICallStreamListener *listener, long) {
        listener->OnVtCallCancelled(sdk->m_nCallId, sdk->m_nReason, sdk->m_szCallerID);
    });
}

void CCallStream::OnRingCallResult(vbl::DMessage *message)
{
    const auto *sdk = SdkMessage<RingResponseMsg>(message);
    if (!sdk)
        return;
    Notify(kAllMessages, false, [&](ICallStreamListener *listener, long) {
        listener->OnVtCallRing(sdk->m_nCallId, sdk->m_nRingState, sdk->m_nTimeout);
    });
}

void CCallStream::OnBusyCallResult(vbl::DMessage *message)
{
    // Nothing is read from the message; the check only makes sure that the record holds an SDK
    // copy.
    if (!SdkMessage<BusyVtCallMsg>(message))
        return;
    Notify(kAllMessages, false, [](ICallStreamListener *listener, long) { listener->OnVtCallBusy(); });
}

} // namespace Calvoro
