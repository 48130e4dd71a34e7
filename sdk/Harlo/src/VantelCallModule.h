#pragma once

#include "Harlo/IVantelCallModule.h"
#include "VantelModule.h"

namespace Vantel {

class CVantelEntity;

// The simulated call module: every call is journaled; starts and answers get new session ids
// and their results come back from the entity's service thread.
class CVantelCallModule : public CVantelModule<IVantelCallModule>
{
public:
    explicit CVantelCallModule(CVantelEntity &entity);

    int ReservedCallSlot3() override;
    int StartCall(vantel_call_type_e eType, const char *szGroupID, VantelMediaCallback pfnMedia, void *pUser) override;
    int StartVtCall(vantel_call_type_e eType, int *pAudioSessionID, int *pVideoSessionID, const char *szUserID,
        VantelMediaCallback pfnMedia, void *pUser) override;
    int RejectVtCall(const char *szCallerID, int nCallId, int nReason, int nCode) override;
    int StopCall(const char *szPeerID, int nSessionID) override;
    int StopVtCall(const char *szPeerID, int nAudioSessionID, int nVideoSessionID, int nReason, int nCode) override;
    int ReservedCallSlot9() override;
    int InviteCall(vantel_call_type_e eType, const char *szCallerName, const char *szMediaAddress,
        const char *szCallerID, int nCallId, int nCodec, int nSampleRate, int nTimeout, VantelMediaCallback pfnMedia,
        void *pUser) override;
    int InviteVtCall(InviteVtCallRequest *pRequest) override;
    int ByeCall(const char *szPeerID, int nSessionID, unsigned int nTransID) override;
    int ByeVtCall(const char *szPeerID, int nAudioSessionID, int nVideoSessionID, unsigned int nTransID) override;
    int SendVtCallMsg(const vbl::Json::Value &message) override;
    int ModifyCallStatus(const char *szPeerID, vantel_call_status_e eStatus, int nSessionID) override;
    int ModifyVtCallStatus(
        const char *szPeerID, vantel_call_status_e eStatus, int nAudioSessionID, int nVideoSessionID) override;
    int CancelVtCall(const char *szCallerID, unsigned int nReason, unsigned int nCode, int nCallId, int nFlag) override;
    int GetAudioCallback(void **ppCallback, tagAudioUserParam *pParam) override;

private:
    // Journals the call; the scripted failure code of the operation, or 0.
    int Record(const char *operation, const std::string &args);
    // Posts the result of a start or answer for that session.
    template <typename Message> void AnswerLater(int cmd, int sessionId);

    CVantelEntity &m_entity;
};

} // namespace Vantel
