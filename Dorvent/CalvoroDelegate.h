#pragma once

#include "DorventExport.h"
#include "ICallStreamListener.h"
#include "InviteCallInfo.h"
#include "InviteVtCallInfo.h"

#include <Harlo/IVantelEntity.h>
#include <Harlo/VantelCallDefine.h>
#include <vbl/DRef.h>
#include <vbl/Json.h>

namespace Calvoro {

class CCallStream;

// What an intercom host holds: it hands Init the SDK entity it already runs, registers its
// listeners and places, answers and ends group calls and video talks. Copies share one call
// engine, which lives as long as its last delegate. Call DetachComponent before dropping the
// last delegate; a forgotten one is made up for when the engine goes.
//
// Results: a session id or 0 on success; -107001 for a bad argument, a session id not in use
// or a missing SDK module; otherwise the SDK's own code.
class CALVORO_EXPORT CCalvoroDelegate
{
public:
    CCalvoroDelegate();
    CCalvoroDelegate(const CCalvoroDelegate &other);
    CCalvoroDelegate &operator=(const CCalvoroDelegate &other);
    virtual ~CCalvoroDelegate();

    // Binds the engine to the entity's call and general modules and starts its worker thread.
    // False for a null entity or one without a call module; true when only the general module
    // is missing (calls work, but no result or notice is delivered).
    virtual bool Init(Vantel::IVantelEntity *pEntity);
    // Stops the worker, lets go of the SDK and forgets every session and listener.
    virtual int DetachComponent();
    // callbackState -1: every notification; any other value: the results of calls started with
    // that user value. -107001 for null or a listener already added.
    virtual int AddListen(ICallStreamListener *pListener, long callbackState);
    virtual int DeleteListen(ICallStreamListener *pListener, long callbackState);
    virtual void *GetSdkCallAudioCallback();
    virtual Vantel::tagAudioUserParam *GetSdkCallAudioUser();

    // Group calls: the session id, which the result (OnStartCallResult, OnInviteCallResult) names.
    virtual int StartCall(const char *szGroupID, Vantel::vantel_call_type_e callType,
        Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue);
    virtual int StopCall(int nSessionID);
    // Gives the talk right back / asks for it; the answer comes as OnCeaseCallResult / OnDemandCallResult.
    virtual int CeaseCall(int nSessionID);
    virtual int DemandCall(int nSessionID);
    virtual int InviteCall(
        vbl::DRef<InviteCallInfo> info, Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue);
    virtual int ByeCall(int nSessionID);
    virtual int SendVtCallMsg(vbl::Json::Value message);
    // Video talks: the audio session id; the video session id comes back through the reference.
    virtual int StartVtCall(const char *szUserId, int &nVideoSessionID, Vantel::vantel_call_type_e callType,
        Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue);
    virtual int ModifyCallStatus(int nSessionID, Vantel::vantel_call_status_e status);
    virtual int StopVtCall(int audioSessionID, int videoSessionId, int nReason, int nCode);
    virtual int ReleaseVtCall(int audioSessionID);
    virtual int DemandVtCall(int audioSessionID, int &nVideoSessionID);
    virtual int InviteVtCall(vbl::DRef<InviteVtCallInfo> info, int &nVideoSessionID,
        Vantel::VantelMediaCallback mediaCallback, void *pUser, long lValue);
    virtual int ByeVtCall(int audioSessionID);
    virtual int ModifyVtCallStatus(int audioSessionID, Vantel::vantel_call_status_e status);
    virtual int RejectVtCall(const char *szCallerID, int nCallId, int nReason, int nCode);
    virtual int CancelVtCall(const char *szCallerID, unsigned int nReason, unsigned int nCode, int nCallId, int nFlag);

private:
    vbl::DRef<CCallStream> m_pCallStream;
};

} // namespace Calvoro
