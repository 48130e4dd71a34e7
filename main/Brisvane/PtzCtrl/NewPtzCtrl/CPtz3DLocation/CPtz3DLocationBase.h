#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

// A handler of the Location3D chain: takes a request or hands it to the next one.
class CPtz3DLocationBase : public CPtzControlBase
{
public:
    virtual int Location3D(PTZ3DLocationParam &param) = 0;
    void SetNext(CPtz3DLocationBase *next) { m_pNext = next; }

protected:
    CPtz3DLocationBase *m_pNext = nullptr;
};
