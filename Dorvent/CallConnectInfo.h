#pragma once

#include "DorventExport.h"

#include <Harlo/VantelCallDefine.h>
#include <vbl/DMessage.h>

#include <cstdint>
#include <string>

namespace Calvoro {

// Messages the engine queues to itself.
enum CALL_CMD_TYPE
{
    CALL_CMD_CALL_CONNECTED = 8001, // a group call was started or answered
    CALL_CMD_VTCALL_CONNECTED = 8002, // a video talk was started or answered
    CALL_CMD_RESERVED = 8006,
};

// One call the engine started or answered: queued by the operation, kept by the engine's
// worker thread under the session id (group call) or the audio session id (video talk).
class CALVORO_EXPORT CallConnectInfo : public vbl::DMessage
{
public:
    explicit CallConnectInfo(CALL_CMD_TYPE type);
    CallConnectInfo(const CallConnectInfo &other);
    CallConnectInfo &operator=(const CallConnectInfo &other);
    ~CallConnectInfo() override;

    int sessionId = 0;
    int audioSessionId = 0;
    int videoSessionId = 0;
    long userValue = -1;
    std::int64_t startTime = 0;
    std::string peerId; // group id, user id or the invitation's text1; sent as "CalledUserID"
    unsigned int transId = 0; // "TransID" of the last "Scs.NotifyBye" for this peer
    Vantel::VantelMediaCallback mediaCallback = nullptr;
    void *userData = nullptr;
    unsigned char connected = 0; // 1 once the platform reported success
};

} // namespace Calvoro
