#pragma once

// The queue messages of the P2P handlers. Each carries its own copy of the device, channel and
// account taken when it was posted, so the worker reads nothing the GUI thread may change.

#include "vbl/DMessage.h"

#include <QString>

enum CP2pMsgType
{
    P2pMsgControl = 0,
    P2pMsgExtControl = 1,
    P2pMsgExt2Control = 2,
    P2pMsgCheckPrepoint = 3
};

// Who a command is for, copied into every message.
struct P2pTarget
{
    QString strDeviceId;
    int nChannelId = 0;
    QString strUser;
    QString strPassWord;
};

// Basic device command (codes 0..9).
struct CP2pPTZControlMsg : public vbl::DMessage
{
    CP2pPTZControlMsg()
        : vbl::DMessage(P2pMsgControl)
    {
    }
    int nCommand = 0;
    bool bStop = false;
    int nParam = 0;
    P2pTarget target;
};

// Extended device command (codes 10..38).
struct CP2pPtzExtControlMsg : public vbl::DMessage
{
    explicit CP2pPtzExtControlMsg(int type = P2pMsgExtControl)
        : vbl::DMessage(type)
    {
    }
    P2pTarget target;
    unsigned int nCommand = 0;
    int nParam1 = 0;
    int nParam2 = 0;
    int nParam3 = 0;
    unsigned int nParam4 = 0;
    bool bStop = false;
};

// Second extended command (3D positioning): the extended command's shape under its own type.
struct CP2pPtzExt2ControlMsg : public CP2pPtzExtControlMsg
{
    CP2pPtzExt2ControlMsg()
        : CP2pPtzExtControlMsg(P2pMsgExt2Control)
    {
    }
};
