#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzCruiseControlBase.h"
#include <QObject>

// Cruises of a camera that is not reached through the platform gateway. It never hands a request
// on: the links behind it exist for the chain's shape only.
class CPtzP2pCruiseOperation : public QObject, public CPtzCruiseControlBase
{
    Q_OBJECT
public:
    explicit CPtzP2pCruiseOperation(QObject *parent = nullptr);

    void Init() override;
    int CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType) override;
};
