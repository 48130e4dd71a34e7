#pragma once

#include "Harlo/VantelCallDefine.h"
#include "vbl/Json.h"

namespace Vantel {

// The call module (VANTEL_MODULE_CALL): group calls and video talks. IVantelEntity::GetModule
// hands it out as an IVantelModule; the call module number stands for this interface.
// Results of StartCall, StartVtCall, InviteCall and InviteVtCall arrive later as messages
// (3003, 3015, 3006, 3021) on the callbacks registered with the module.
class IVantelCallModule : public IVantelModule
{
public:
    virtual int ReservedCallSlot3() = 0;
    // A new group call; the session id (0 or more) or a negative code.
    virtual int StartCall(vantel_call_type_e eType, const char *szGroupID, VantelMediaCallback pfnMedia, void *pUser)
        = 0;
    // A new video talk; writes both session ids. 0 or a negative code.
    virtual int StartVtCall(vantel_call_type_e eType, int *pAudioSessionID, int *pVideoSessionID, const char *szUserID,
        VantelMediaCallback pfnMedia, void *pUser)
        = 0;
    virtual int RejectVtCall(const char *szCallerID, int nCallId, int nReason, int nCode) = 0;
    virtual int StopCall(const char *szPeerID, int nSessionID) = 0;
    virtual int StopVtCall(const char *szPeerID, int nAudioSessionID, int nVideoSessionID, int nReason, int nCode) = 0;
    virtual int ReservedCallSlot9() = 0;
    // Answers an offered group call; the session id (0 or more) or a negative code.
    virtual int InviteCall(vantel_call_type_e eType, const char *szCallerName, const char *szMediaAddress,
        const char *szCallerID, int nCallId, int nCodec, int nSampleRate, int nTimeout, VantelMediaCallback pfnMedia,
        void *pUser)
        = 0;
    // Answers an offered video talk; writes the session ids into the request. 0 or a negative code.
    virtual int InviteVtCall(InviteVtCallRequest *pRequest) = 0;
    virtual int ByeCall(const char *szPeerID, int nSessionID, unsigned int nTransID) = 0;
    virtual int ByeVtCall(const char *szPeerID, int nAudioSessionID, int nVideoSessionID, unsigned int nTransID) = 0;
    virtual int SendVtCallMsg(const vbl::Json::Value &message) = 0;
    virtual int ModifyCallStatus(const char *szPeerID, vantel_call_status_e eStatus, int nSessionID) = 0;
    virtual int ModifyVtCallStatus(
        const char *szPeerID, vantel_call_status_e eStatus, int nAudioSessionID, int nVideoSessionID)
        = 0;
    virtual int CancelVtCall(const char *szCallerID, unsigned int nReason, unsigned int nCode, int nCallId, int nFlag)
        = 0;
    // The audio callback of calls and the record that goes with it.
    virtual int GetAudioCallback(void **ppCallback, tagAudioUserParam *pParam) = 0;
};

} // namespace Vantel
