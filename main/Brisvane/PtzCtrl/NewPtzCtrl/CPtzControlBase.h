#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QMutex>

class IPtzControlListener;

// Root of every PTZ handler: the channel record of the pane it serves, its one-time
// initialisation and the listener it reports to.
class CPtzControlBase
{
public:
    virtual ~CPtzControlBase() = default;
    virtual void Init() = 0;

    // Replaces the channel record; the P2P workers read the account under the same lock.
    void SetDeviceInfo(PtzChannelInfo info);
    PtzChannelInfo DeviceInfo() const;
    void SetListener(IPtzControlListener *listener) { m_pListener = listener; }
    IPtzControlListener *Listener() const { return m_pListener; }

protected:
    void InitOnce()
    {
        if (!m_bInit)
            Init();
    }
    // Hands a request on: -1 without a next handler, else the next handler's result after it
    // received a copy of this handler's record.
    template <typename Next, typename Call> int PassOn(Next *next, Call call) const
    {
        if (!next)
            return -1;
        next->SetDeviceInfo(DeviceInfo());
        return call(next);
    }

    PtzChannelInfo m_channelInfo;
    bool m_bInit = false;
    IPtzControlListener *m_pListener = nullptr;

private:
    mutable QMutex m_infoLock;
};
