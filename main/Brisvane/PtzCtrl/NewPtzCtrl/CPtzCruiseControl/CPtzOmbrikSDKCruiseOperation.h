#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzCruiseControlBase.h"
#include <QObject>

// A link of the cruise chain behind the P2P handler, which hands nothing on.
class CPtzOmbrikSDKCruiseOperation : public QObject, public CPtzCruiseControlBase
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDKCruiseOperation(QObject *parent = nullptr);

    void Init() override;
    int CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType) override;
};
