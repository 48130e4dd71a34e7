#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzCruiseControlBase.h"
#include <QObject>

// The last link of the cruise chain, behind the P2P handler, which hands nothing on.
class CPtzLocalCruiseOperation : public QObject, public CPtzCruiseControlBase
{
    Q_OBJECT
public:
    explicit CPtzLocalCruiseOperation(QObject *parent = nullptr);

    void Init() override;
    int CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType) override;
};
