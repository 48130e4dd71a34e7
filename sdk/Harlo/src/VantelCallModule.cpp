/*
 * Simulates call signalling by journaling calls and, for those that start or answer a call, giving
 * out session ids and scheduling a result message. Apart from the reserved slots, operations first
 * go through Record, which journals them and takes a scripted failure; a nonzero code ends the
 * call before ids or answers are used up. Starts and answers then draw ids from the entity's
 * script, and AnswerLater fills the message and hands it to the entity for its service thread.
 * Stops, rejects, byes and status changes end with Record's code.
 */
#include "VantelCallModule.h"
#include "VantelEntity.h"

#include <cstring>

namespace Vantel {

namespace {

using vbl::sim::PointerArg;
using vbl::sim::QuoteArg;

// Joins the values for the journal, so Ints({ 7, 0, 3 }) gives "7, 0, 3". Taking long long lets
// enums, int and unsigned int share one list, and a large unsigned transaction id keeps its
// positive value.
std::string Ints(std::initializer_list<long long> values)
{
    std::string text;
    for (long long value : values)
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    return text;
}

// Does nothing when called; its address is what sim::AudioCallback hands out.
int SimAudioCallback(int, int, const char *, int, char *, int, void *) { return 0; }

// Fallback for messages without extra fields. The plain overloads below win for their own message
// types, because a non-template function is preferred on an equal match.
template <typename Message> void SetExtras(Message &, const CVantelScript::Answer &) { }

// The order matches ScriptNextAnswer's trailing arguments: extras 1, 5000, 5002 become media type
// 1, audio port 5000 and video port 5002. Without a script all three are 0.
void SetExtras(StartCallMsg &message, const CVantelScript::Answer &answer)
{
    message.m_nMediaType = answer.extra[0];
    message.m_nAudioPort = answer.extra[1];
    message.m_nVideoPort = answer.extra[2];
}

void SetExtras(StartVtCallMsg &message, const CVantelScript::Answer &answer)
{
    message.m_nMediaType = answer.extra[0];
    message.m_nAudioPort = answer.extra[1];
    message.m_nVideoPort = answer.extra[2];
}

} // namespace

CVantelCallModule::CVantelCallModule(CVantelEntity &entity)
    : CVantelModule<IVantelCallModule>(VANTEL_MODULE_CALL)
    , m_entity(entity)
{
}

// The name is both the journal suffix and the key for FailNextCall, so it must match what tests
// pass. Journaling comes first, which keeps failing calls visible too. A scripted code of 0 is
// used up but reads as success.
int CVantelCallModule::Record(const char *operation, const std::string &args)
{
    vbl::sim::RecordCall(std::string("Vantel::IVantelCallModule::") + operation, args);
    int code = 0;
    return m_entity.Script().TakeFailure(operation, &code) ? code : 0;
}

// The scripted answer is taken during the call, so a script set afterwards applies to a later one.
// The lambda owns a finished message and makes a fresh copy on each run, as callbacks must not
// share one.
template <typename Message> void CVantelCallModule::AnswerLater(int cmd, int sessionId)
{
    const CVantelScript::Answer answer = m_entity.Script().TakeAnswer(cmd);
    Message message;
    message.m_cmd = cmd;
    message.m_sequence = sessionId;
    message.m_retVal = answer.retVal;
    SetExtras(message, answer);
    m_entity.Answer(VANTEL_MODULE_CALL, [message] { return std::make_shared<Message>(message); });
}

int CVantelCallModule::ReservedCallSlot3() { return -1; }
int CVantelCallModule::ReservedCallSlot9() { return -1; }

// Success and failure share the return value: the new session id or the scripted code. A scripted
// positive code would therefore look like an id to the caller.
int CVantelCallModule::StartCall(
    vantel_call_type_e eType, const char *szGroupID, VantelMediaCallback pfnMedia, void *pUser)
{
    if (const int failure = Record("StartCall",
            Ints({ eType }) + ", " + QuoteArg(szGroupID) + ", " + PointerArg(reinterpret_cast<void *>(pfnMedia)) + ", "
                + PointerArg(pUser)))
        return failure;
    const int sessionId = m_entity.Script().NewSessionId();
    AnswerLater<StartCallMsg>(VANTEL_CMD_START_CALL, sessionId);
    return sessionId;
}

int CVantelCallModule::StartVtCall(vantel_call_type_e eType, int *pAudioSessionID, int *pVideoSessionID,
    const char *szUserID, VantelMediaCallback pfnMedia, void *pUser)
{
    if (const int failure = Record("StartVtCall",
            Ints({ eType }) + ", " + PointerArg(pAudioSessionID) + ", " + PointerArg(pVideoSessionID) + ", "
                + QuoteArg(szUserID) + ", " + PointerArg(reinterpret_cast<void *>(pfnMedia)) + ", "
                + PointerArg(pUser)))
        return failure;
    // Checked after Record, so a call with a null output is still journaled, but it uses no ids
    // and posts no result.
    if (!pAudioSessionID || !pVideoSessionID)
        return -1;
    m_entity.Script().NewVtSessionIds(pAudioSessionID, pVideoSessionID);
    // The result carries the audio id as its sequence; the video id reaches the caller through the
    // output pointer alone.
    AnswerLater<StartVtCallMsg>(VANTEL_CMD_START_VT_CALL, *pAudioSessionID);
    return 0;
}

// Neither starts nor answers a call, so no result message follows; the return value is 0 or the
// scripted failure code.
int CVantelCallModule::RejectVtCall(const char *szCallerID, int nCallId, int nReason, int nCode)
{
    return Record("RejectVtCall", QuoteArg(szCallerID) + ", " + Ints({ nCallId, nReason, nCode }));
}

int CVantelCallModule::StopCall(const char *szPeerID, int nSessionID)
{
    return Record("StopCall", QuoteArg(szPeerID) + ", " + Ints({ nSessionID }));
}

int CVantelCallModule::StopVtCall(
    const char *szPeerID, int nAudioSessionID, int nVideoSessionID, int nReason, int nCode)
{
    return Record("StopVtCall", QuoteArg(szPeerID) + ", " + Ints({ nAudioSessionID, nVideoSessionID, nReason, nCode }));
}

int CVantelCallModule::InviteCall(vantel_call_type_e eType, const char *szCallerName, const char *szMediaAddress,
    const char *szCallerID, int nCallId, int nCodec, int nSampleRate, int nTimeout, VantelMediaCallback pfnMedia,
    void *pUser)
{
    if (const int failure = Record("InviteCall",
            Ints({ eType }) + ", " + QuoteArg(szCallerName) + ", " + QuoteArg(szMediaAddress) + ", "
                + QuoteArg(szCallerID) + ", " + Ints({ nCallId, nCodec, nSampleRate, nTimeout }) + ", "
                + PointerArg(reinterpret_cast<void *>(pfnMedia)) + ", " + PointerArg(pUser)))
        return failure;
    const int sessionId = m_entity.Script().NewSessionId();
    AnswerLater<InviteCallMsg>(VANTEL_CMD_INVITE_CALL, sessionId);
    return sessionId;
}

// A null request is journaled as "null" and gives -1, unless a scripted failure code takes
// precedence.
int CVantelCallModule::InviteVtCall(InviteVtCallRequest *pRequest)
{
    std::string args = "null";
    if (pRequest) {
        // The peer number is read up to VANTEL_TEXT_SIZE characters, so it need not end in a
        // terminator when it fills the field.
        args = Ints({ pRequest->m_eCallType }) + ", "
            + QuoteArg(
                std::string(pRequest->m_szPeerNumber, strnlen(pRequest->m_szPeerNumber, VANTEL_TEXT_SIZE)).c_str())
            + ", " + QuoteArg(pRequest->m_szPeerID);
        for (int value : pRequest->m_nValue)
            args += ", " + std::to_string(value);
        args
            += ", " + PointerArg(reinterpret_cast<void *>(pRequest->m_pfnMedia)) + ", " + PointerArg(pRequest->m_pUser);
    }
    if (const int failure = Record("InviteVtCall", args))
        return failure;
    if (!pRequest)
        return -1;
    // The ids are written into the caller's request, and the audio id is read back from there for
    // the result message.
    m_entity.Script().NewVtSessionIds(&pRequest->m_nAudioSessionID, &pRequest->m_nVideoSessionID);
    AnswerLater<InviteVtCallMsg>(VANTEL_CMD_INVITE_VT_CALL, pRequest->m_nAudioSessionID);
    return 0;
}

int CVantelCallModule::ByeCall(const char *szPeerID, int nSessionID, unsigned int nTransID)
{
    return Record("ByeCall", QuoteArg(szPeerID) + ", " + Ints({ nSessionID, nTransID }));
}

int CVantelCallModule::ByeVtCall(const char *szPeerID, int nAudioSessionID, int nVideoSessionID, unsigned int nTransID)
{
    return Record("ByeVtCall", QuoteArg(szPeerID) + ", " + Ints({ nAudioSessionID, nVideoSessionID, nTransID }));
}

int CVantelCallModule::SendVtCallMsg(const vbl::Json::Value &message)
{
    return Record("SendVtCallMsg", vbl::Json::Write(message));
}

int CVantelCallModule::ModifyCallStatus(const char *szPeerID, vantel_call_status_e eStatus, int nSessionID)
{
    return Record("ModifyCallStatus", QuoteArg(szPeerID) + ", " + Ints({ eStatus, nSessionID }));
}

int CVantelCallModule::ModifyVtCallStatus(
    const char *szPeerID, vantel_call_status_e eStatus, int nAudioSessionID, int nVideoSessionID)
{
    return Record(
        "ModifyVtCallStatus", QuoteArg(szPeerID) + ", " + Ints({ eStatus, nAudioSessionID, nVideoSessionID }));
}

int CVantelCallModule::CancelVtCall(
    const char *szCallerID, unsigned int nReason, unsigned int nCode, int nCallId, int nFlag)
{
    return Record("CancelVtCall", QuoteArg(szCallerID) + ", " + Ints({ nReason, nCode, nCallId, nFlag }));
}

// Both outputs are optional, and a scripted failure leaves them untouched.
int CVantelCallModule::GetAudioCallback(void **ppCallback, tagAudioUserParam *pParam)
{
    if (const int failure = Record("GetAudioCallback", PointerArg(ppCallback) + ", " + PointerArg(pParam)))
        return failure;
    if (ppCallback)
        *ppCallback = sim::AudioCallback();
    if (pParam) {
        pParam->m_nAudioChannel = sim::kAudioChannel;
        pParam->m_nAudioHandle = sim::kAudioHandle;
    }
    return 0;
}

namespace sim {

// The address is the same on each call, so tests can compare it. It must be cast back to the real
// signature before being called.
void *AudioCallback() { return reinterpret_cast<void *>(&SimAudioCallback); }

} // namespace sim

} // namespace Vantel
