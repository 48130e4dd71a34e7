/*
 * Lets one move run at a time and keeps a single slot for the newest request, so a later one
 * overwrites an earlier one still waiting; Finish then sends it.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzDirMover.h"

#include "vbl/DPrintLog.h"

CPtzDirMover::CPtzDirMover(QObject *parent)
    : QObject(parent)
{
}

void CPtzDirMover::startDirRequest(int nDirection, int nAction, int nSpeed, const PtzChannelInfo &info)
{
    if (nAction == PtzActionStart) {
        m_bIdle = false;
        if (m_bLogRequests)
            VBL_PROGRESS("here m_bIdle = false");
    }
    m_nPendingDirection = nDirection;
    m_nPendingStatus = nAction;
    m_nPendingSpeed = nSpeed;
    m_nRetry = 0;
    m_channelInfo = info;
    if (m_bLogRequests)
        VBL_PROGRESS("OnPtzControlRequst m_bRequestReturned[%d]", m_bReady);
    if (!m_bReady) {
        m_bPending = true;
        return;
    }
    // Must be cleared before the send: a handDirRequest that sends nothing makes the mover ready
    // again, and clearing afterwards would block later moves.
    m_bReady = false;
    m_bPending = false;
    handDirRequest(m_nPendingDirection, m_nPendingStatus, m_nPendingSpeed);
}

void CPtzDirMover::Finish()
{
    if (!m_bPending) {
        m_bReady = true;
        return;
    }
    m_bPending = false;
    m_bReady = false;
    handDirRequest(m_nPendingDirection, m_nPendingStatus, m_nPendingSpeed);
}

void CPtzDirMover::Refused()
{
    m_bReady = true;
    m_bIdle = true;
}
