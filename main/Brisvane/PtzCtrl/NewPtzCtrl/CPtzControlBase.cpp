/*
 * Stores and returns the channel record by copy under one mutex, so DeviceInfo() never returns a
 * half-replaced record.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

#include <QMutexLocker>

void CPtzControlBase::SetDeviceInfo(PtzChannelInfo info)
{
    QMutexLocker lock(&m_infoLock);
    m_channelInfo = info;
}

PtzChannelInfo CPtzControlBase::DeviceInfo() const
{
    QMutexLocker lock(&m_infoLock);
    return m_channelInfo;
}
