#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"
#include <QObject>

// Presets of a consumer-cloud camera with platform collection points: goes to a preset itself
// (operation 6) and hands the other operations to the platform.
class CPtzOmbrikSDKPrepointOperation : public QObject, public CPtzPrepointControlBase
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDKPrepointOperation(QObject *parent = nullptr);

    void Init() override;
    int PrepointControl(Prepoint_Info_t &info, int nType) override;
};
