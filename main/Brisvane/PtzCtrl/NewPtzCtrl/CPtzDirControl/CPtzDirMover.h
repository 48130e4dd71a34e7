#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QObject>

// What the two direction movers share: one request waits for its result at a time, the latest
// request received meanwhile follows it, and the mover is idle from a stop's result until the
// next start.
class CPtzDirMover : public QObject
{
    Q_OBJECT
public:
    explicit CPtzDirMover(QObject *parent = nullptr);

    int GetStatus() const { return m_nCurStatus; }
    void startDirRequest(int nDirection, int nAction, int nSpeed, const PtzChannelInfo &info);
    // Sends one move; a mover that sends nothing (and so gets no result) makes itself ready and
    // idle again.
    virtual int handDirRequest(int nDirection, int nAction, int nSpeed) = 0;

protected:
    // A result has been dealt with: send what waits, or become ready.
    void Finish();
    // A move that will get no result: take the next press as if this one never was.
    void Refused();
    void SendCurrent() { handDirRequest(m_nCurDirection, m_nCurStatus, m_nCurSpeed); }

    bool m_bReady = true;
    bool m_bPending = false;
    bool m_bIdle = true;
    int m_nCurSpeed = 0;
    int m_nCurStatus = 0;
    int m_nCurDirection = 0;
    int m_nPendingSpeed = 0;
    int m_nPendingStatus = 0;
    int m_nPendingDirection = 0;
    PtzChannelInfo m_channelInfo;
    int m_nRetry = 0;
    bool m_bLogRequests = false; // the gateway mover logs each request it takes
};
