#pragma once

#include "PtzCtrl/NewPtzCtrl/CP2pPtzMessages.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pLogin.h"
#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"
#include "vbl/DMessageQueue.h"

class IPtzControlListener;

// The worker of a P2P handler: one thread, at most 1024 waiting messages, started by the first
// post. It logs in and sends the device commands of the messages in posting order. The handler
// stops it in its own destructor (StopQueue), before the listener may go away.
class CPtzP2pQueue : public vbl::DMessageQueue
{
public:
    CPtzP2pQueue();
    ~CPtzP2pQueue() override;

protected:
    // The listener the worker reports to; read on the worker.
    virtual IPtzControlListener *QueueListener() const = 0;
    void InitLogin() { m_login.Init(); }
    // Starts the worker when needed and queues the message; false when the queue refused it.
    bool Post(vbl::DMessage *message);
    void StopQueue() { Stop(); }
    // The device, channel and account a message carries, copied from the handler's record.
    static P2pTarget TargetOf(const PtzChannelInfo &info)
    {
        return P2pTarget { info.strDeviceId, info.nChannelId, info.strUser, info.strPassWord };
    }
    void OnMessage(vbl::DMessage *message) override;

private:
    void RunControl(const CP2pPTZControlMsg &msg);
    void RunExtControl(const CP2pPtzExtControlMsg &msg);
    void RunExt2Control(const CP2pPtzExtControlMsg &msg);

    CPtzP2pLogin m_login;
};
