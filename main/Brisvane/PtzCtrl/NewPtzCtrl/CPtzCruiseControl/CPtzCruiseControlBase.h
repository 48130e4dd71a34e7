#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzControlBase.h"

class QCruiseSetWidget;

// A handler of the CruiseControl chain: takes a request or hands it to the next one.
class CPtzCruiseControlBase : public CPtzControlBase
{
public:
    virtual int CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType) = 0;
    void SetNext(CPtzCruiseControlBase *next) { m_pNext = next; }

protected:
    CPtzCruiseControlBase *m_pNext = nullptr;
};
