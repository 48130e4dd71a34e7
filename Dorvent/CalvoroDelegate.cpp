/*
 * Passes a host's calls on to the CCallStream engine that a delegate and its copies share. Most
 * operations go through CALVORO_FORWARD, which hands back the engine's own result or kNoEngine
 * when the reference is empty; Init and the two audio getters make that check themselves. Init
 * comes first, since it gives the engine the SDK modules that call operations need. No state is
 * kept here besides the engine reference, so locking and session bookkeeping stay in the engine.
 */
#include "CalvoroDelegate.h"
#include "CallStream.h"

#include <vbl/DPrintLog.h>

#include <utility>

namespace Calvoro {

namespace {

// The result of an int operation of a delegate without an engine.
constexpr int kNoEngine = -1;

} // namespace

// Each delegate built this way gets an engine of its own; only copying or assigning makes two
// delegates share one.
CCalvoroDelegate::CCalvoroDelegate()
    : m_pCallStream(new CCallStream)
{
    VBL_PROGRESS("in CCalvoroDelegate::CCalvoroDelegate");
}

// Defaulted here, where CallStream.h makes CCallStream a complete type: the header only
// forward-declares it, and dropping the last reference has to destroy a whole engine.
CCalvoroDelegate::CCalvoroDelegate(const CCalvoroDelegate &other) = default;
CCalvoroDelegate &CCalvoroDelegate::operator=(const CCalvoroDelegate &other) = default;
CCalvoroDelegate::~CCalvoroDelegate() = default;

bool CCalvoroDelegate::Init(Vantel::IVantelEntity *pEntity)
{
    if (!pEntity || !m_pCallStream)
        return false;
    bool callModuleMissing = false;
    // CALL_RESULT_NO_MODULE stands for either missing module, so the flag and not the code decides
    // the return: -107003 with the flag set gives false, -107003 with it clear is logged and still
    // gives true.
    const int result = m_pCallStream->Init(pEntity, &callModuleMissing);
    if (result != 0)
        VBL_FAILURE("CCalvoroDelegate::Init, engine result = %d", result);
    // Without the call module nothing can work; without only the general module calls still do.
    return !callModuleMissing;
}

// Expands to a whole return statement. Without an engine the arguments are not evaluated, so
// reference parameters such as nVideoSessionID keep the caller's value.
#define CALVORO_FORWARD(call) return m_pCallStream ? m_pCallStream->call : kNoEngine

// Acts on the shared engine, so the sessions and listeners of all copies go with it.
int CCalvoroDelegate::DetachComponent() { CALVORO_FORWARD(DetachComponent()); }

int CCalvoroDelegate::AddListen(ICallStreamListener *pListener, long callbackState)
{
    CALVORO_FORWARD(AddListen(pListener, callbackState));
}

int CCalvoroDelegate::DeleteListen(ICallStreamListener *pListener, long callbackState)
{
    CALVORO_FORWARD(DeleteListen(pListener, callbackState));
}

// Written out because the macro's other branch is an int, which does not fit a pointer result.
void *CCalvoroDelegate::GetSdkCallAudioCallback() { return m_pCallStream ? m_pCallStream->AudioCallback() : nullptr; }

Vantel::tagAudioUserParam *CCalvoroDelegate::GetSdkCallAudioUser()
{
    return m_pCallStream ? m_pCallStream->AudioUserParam() : nullptr;
}

int CCalvoroDelegate::StartCall(const char *szGroupID, Vantel::vantel_call_type_e callType,
    Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue)
{
    CALVORO_FORWARD(StartCall(szGroupID, callType, mediaCallback, pUser, lValue));
}

int CCalvoroDelegate::StopCall(int nSessionID) { CALVORO_FORWARD(StopCall(nSessionID)); }

int CCalvoroDelegate::CeaseCall(int nSessionID) { CALVORO_FORWARD(CeaseCall(nSessionID)); }

int CCalvoroDelegate::DemandCall(int nSessionID) { CALVORO_FORWARD(DemandCall(nSessionID)); }

int CCalvoroDelegate::InviteCall(
    vbl::DRef<InviteCallInfo> info, Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue)
{
    CALVORO_FORWARD(InviteCall(info, mediaCallback, pUser, lValue));
}

int CCalvoroDelegate::ByeCall(int nSessionID) { CALVORO_FORWARD(ByeCall(nSessionID)); }

int CCalvoroDelegate::SendVtCallMsg(vbl::Json::Value message) { CALVORO_FORWARD(SendVtCallMsg(message)); }

int CCalvoroDelegate::StartVtCall(const char *szUserId, int &nVideoSessionID, Vantel::vantel_call_type_e callType,
    Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue)
{
    CALVORO_FORWARD(StartVtCall(szUserId, nVideoSessionID, callType, mediaCallback, pUser, lValue));
}

int CCalvoroDelegate::ModifyCallStatus(int nSessionID, Vantel::vantel_call_status_e status)
{
    CALVORO_FORWARD(ModifyCallStatus(nSessionID, status));
}

int CCalvoroDelegate::StopVtCall(int audioSessionID, int videoSessionId, int nReason, int nCode)
{
    CALVORO_FORWARD(StopVtCall(audioSessionID, videoSessionId, nReason, nCode));
}

int CCalvoroDelegate::ReleaseVtCall(int audioSessionID) { CALVORO_FORWARD(ReleaseVtCall(audioSessionID)); }

int CCalvoroDelegate::DemandVtCall(int audioSessionID, int &nVideoSessionID)
{
    CALVORO_FORWARD(DemandVtCall(audioSessionID, nVideoSessionID));
}

int CCalvoroDelegate::InviteVtCall(vbl::DRef<InviteVtCallInfo> info, int &nVideoSessionID,
    Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue)
{
    CALVORO_FORWARD(InviteVtCall(info, nVideoSessionID, mediaCallback, pUser, lValue));
}

int CCalvoroDelegate::ByeVtCall(int audioSessionID) { CALVORO_FORWARD(ByeVtCall(audioSessionID)); }

int CCalvoroDelegate::ModifyVtCallStatus(int audioSessionID, Vantel::vantel_call_status_e status)
{
    CALVORO_FORWARD(ModifyVtCallStatus(audioSessionID, status));
}

int CCalvoroDelegate::RejectVtCall(const char *szCallerID, int nCallId, int nReason, int nCode)
{
    // Here the call id comes before reason and code, while CancelVtCall has it after them; the
    // types convert silently, so a swapped order would still compile.
    CALVORO_FORWARD(RejectVtCall(szCallerID, nCallId, nReason, nCode));
}

int CCalvoroDelegate::CancelVtCall(
    const char *szCallerID, unsigned int nReason, unsigned int nCode, int nCallId, int nFlag)
{
    CALVORO_FORWARD(CancelVtCall(szCallerID, nReason, nCode, nCallId, nFlag));
}

#undef CALVORO_FORWARD

} // namespace Calvoro
