#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

// A handler of the PrepointControl chain: takes a request or hands it to the next one.
class CPtzPrepointControlBase : public CPtzControlBase
{
public:
    virtual int PrepointControl(Prepoint_Info_t &info, int nType) = 0;
    void SetNext(CPtzPrepointControlBase *next) { m_pNext = next; }

protected:
    CPtzPrepointControlBase *m_pNext = nullptr;
};
