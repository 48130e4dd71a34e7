#pragma once

// Types of the call module (VANTEL_MODULE_CALL) and of the general module's JSON transport.

#include "Harlo/VantelDefine.h"

#include <string>

namespace Vantel {

enum vantel_call_type_e
{
    VANTEL_CALL_TYPE_VOICE = 0,
    VANTEL_CALL_TYPE_VIDEO = 1,
    VANTEL_CALL_TYPE_BROADCAST = 2,
    VANTEL_CALL_TYPE_EMERGENCY = 3,
};

enum vantel_call_status_e
{
    VANTEL_CALL_STATUS_NORMAL = 0,
    VANTEL_CALL_STATUS_HOLD = 1,
    VANTEL_CALL_STATUS_RESUME = 2,
    VANTEL_CALL_STATUS_MUTE = 3,
};

// Command codes of the messages the call and general modules send to their callbacks.
enum VantelCallCommand
{
    VANTEL_CMD_JSON_TRANSPORT = 3,
    VANTEL_CMD_CALL_RELEASED = 403,
    VANTEL_CMD_CALL_REJECTED = 406,
    VANTEL_CMD_START_CALL = 3003,
    VANTEL_CMD_STOP_CALL = 3004,
    VANTEL_CMD_INVITE_CALL = 3006,
    VANTEL_CMD_CALL_TRYING = 3009,
    VANTEL_CMD_CALL_INVITE_NOTIFY = 3010,
    VANTEL_CMD_SCS_MESSAGE_NOTIFY = 3012,
    VANTEL_CMD_START_VT_CALL = 3015,
    VANTEL_CMD_STOP_VT_CALL = 3016,
    VANTEL_CMD_VT_CALL_BUSY = 3017,
    VANTEL_CMD_VT_CALL_CANCEL = 3018,
    VANTEL_CMD_INVITE_VT_CALL = 3021,
    VANTEL_CMD_VT_CALL_TRYING = 3024,
    VANTEL_CMD_VT_CALL_INVITE_NOTIFY = 3025,
    VANTEL_CMD_VT_CALL_INFO = 3027,
    VANTEL_CMD_VT_CALL_RING = 3029,
};

// Type of a JSON request of the general module that carries call signalling.
constexpr int VANTEL_JSON_CALL_SIGNALLING = 14;

// Media of a call: (channel, media kind, data, length, extra, extra length, user pointer).
typedef int (*VantelMediaCallback)(int, int, const char *, int, char *, int, void *);

// What the call module hands out with its audio callback.
struct tagAudioUserParam
{
    int m_nAudioChannel = 0;
    int m_nAudioHandle = 0;
};

constexpr int VANTEL_TEXT_SIZE = 64;

// JSON text of a request's answer (VANTEL_CMD_JSON_TRANSPORT); m_sequence is the session it is about.
struct GeneralJsonTransportMsg : VantelCBMessage
{
    std::string m_strJson;
};

// Result of StartCall; m_sequence is the session id.
struct StartCallMsg : VantelCBMessage
{
    int m_nMediaType = 0;
    int m_nAudioPort = 0;
    int m_nVideoPort = 0;
};

// End of a group call; m_sequence is the session id.
struct StopCallMsg : VantelCBMessage
{
};

// Result of InviteCall; m_sequence is the session id.
struct InviteCallMsg : VantelCBMessage
{
};

// A group call offered to this user.
struct CallInviteNotifyMsg : VantelCBMessage
{
    char m_szCallerID[VANTEL_TEXT_SIZE] = {};
    char m_szGroupID[VANTEL_TEXT_SIZE] = {};
    char m_szGroupName[VANTEL_TEXT_SIZE] = {};
    char m_szCallerName[VANTEL_TEXT_SIZE] = {};
    char m_szMediaAddress[VANTEL_TEXT_SIZE] = {};
    int m_nPriority = 0;
    int m_nAudioPort = 0;
    int m_nVideoPort = 0;
    int m_nCallId = 0;
    vantel_call_type_e m_eCallType = VANTEL_CALL_TYPE_VOICE;
    int m_nCodec = 0;
    int m_nSampleRate = 0;
    int m_nTimeout = 0;
};

// A message of the signalling server; m_strJson holds {"method", "params"}.
struct SCSMessageNotifyMsg : VantelCBMessage
{
    std::string m_strJson;
};

// Result of StartVtCall; m_sequence is the audio session id.
struct StartVtCallMsg : VantelCBMessage
{
    int m_nMediaType = 0;
    int m_nAudioPort = 0;
    int m_nVideoPort = 0;
};

// End of a video talk; m_sequence is the audio session id.
struct StopVtCallMsg : VantelCBMessage
{
};

// The called user is busy.
struct BusyVtCallMsg : VantelCBMessage
{
};

// The caller withdrew a video talk.
struct CancelVtCallMsg : VantelCBMessage
{
    int m_nCallId = 0;
    int m_nReason = 0;
    char m_szCallerID[VANTEL_TEXT_SIZE] = {};
};

// Result of InviteVtCall; m_sequence is the audio session id.
struct InviteVtCallMsg : VantelCBMessage
{
};

// A video talk offered to this user.
struct VtCallInviteNotifyMsg : VantelCBMessage
{
    char m_szCallerID[VANTEL_TEXT_SIZE] = {};
    char m_szCallerNumber[VANTEL_TEXT_SIZE] = {};
    char m_szCallerName[VANTEL_TEXT_SIZE] = {};
    char m_szDeviceInfo[VANTEL_TEXT_SIZE] = {};
    int m_nPriority = 0;
    int m_nAudioPort = 0;
    int m_nVideoPort = 0;
    int m_nCallId = 0;
    int m_nChannel = 0;
    vantel_call_type_e m_eCallType = VANTEL_CALL_TYPE_VIDEO;
    int m_nCodec = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTimeout = 0;
};

// Instant-message information of a video talk; m_strJson holds {"method", "result", "id"/"msgId"}.
struct VtCallInfoMsg : VantelCBMessage
{
    std::string m_strJson;
};

// The called user's side is ringing.
struct RingResponseMsg : VantelCBMessage
{
    int m_nCallId = 0;
    int m_nRingState = 0;
    int m_nTimeout = 0;
};

// Request of IVantelCallModule::InviteVtCall: answers an offered video talk. The module writes
// the session ids into the request.
struct InviteVtCallRequest
{
    vantel_call_type_e m_eCallType = VANTEL_CALL_TYPE_VIDEO;
    char m_szPeerNumber[VANTEL_TEXT_SIZE] = {}; // the caller's number of the offer
    const char *m_szPeerID = nullptr; // the caller's id of the offer
    int m_nValue[8] = {}; // the offer's call id, channel, priority, ports, codec and picture size
    VantelMediaCallback m_pfnMedia = nullptr;
    void *m_pUser = nullptr;
    int m_nAudioSessionID = 0; // out
    int m_nVideoSessionID = 0; // out
};

} // namespace Vantel
