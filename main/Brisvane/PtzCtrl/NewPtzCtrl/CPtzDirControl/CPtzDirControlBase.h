#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

// A handler of the DirControl chain: takes a request or hands it to the next one.
class CPtzDirControlBase : public CPtzControlBase
{
public:
    virtual int DirControl(int nDirection, int nAction, int nSpeed) = 0;
    void SetNext(CPtzDirControlBase *next) { m_pNext = next; }

protected:
    CPtzDirControlBase *m_pNext = nullptr;
};
