#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

// A handler of the VisualControl chain: takes a request or hands it to the next one.
class CPtzVisualControlBase : public CPtzControlBase
{
public:
    virtual int VisualControl(bool bStop, Quor_PTZ_ControlType command) = 0;
    void SetNext(CPtzVisualControlBase *next) { m_pNext = next; }

protected:
    CPtzVisualControlBase *m_pNext = nullptr;
};
