#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"
#include <QObject>

// Presets kept by the platform: the last link, it takes every request that reaches it.
class CPtzLocalPrepointOperation : public QObject, public CPtzPrepointControlBase
{
    Q_OBJECT
public:
    explicit CPtzLocalPrepointOperation(QObject *parent = nullptr);

    void Init() override;
    int PrepointControl(Prepoint_Info_t &info, int nType) override;
};
