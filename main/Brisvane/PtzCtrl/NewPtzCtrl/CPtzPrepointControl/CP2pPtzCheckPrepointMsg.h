#pragma once

#include "PtzCtrl/NewPtzCtrl/CP2pPtzMessages.h"

// Reads a camera's preset table on the P2P preset handler's worker. It carries its own copy of
// the device, channel and account, and the empty list reply that asked for the read.
struct CP2pPtzCheckPrepointMsg : public vbl::DMessage
{
    CP2pPtzCheckPrepointMsg()
        : vbl::DMessage(P2pMsgCheckPrepoint)
    {
    }
    P2pTarget target;
    QString listReply;
};
