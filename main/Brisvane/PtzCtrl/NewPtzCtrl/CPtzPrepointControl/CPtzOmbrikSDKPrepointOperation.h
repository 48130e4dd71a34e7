#pragma once

#include "Fluxar/FluxarObserver.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"

#include <QObject>

namespace Fluxar {
class PtzControlDll;
}

// Presets of a consumer-cloud camera with platform collection points: goes to a preset itself
// (operation 6) and hands the other operations to the platform. A channel without
// "CollectionPoint" gets no preset operation at all.
class CPtzOmbrikSDKPrepointOperation : public QObject,
                                       public CPtzPrepointControlBase,
                                       public Fluxar::IPtzControlObserver
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDKPrepointOperation(QObject *parent = nullptr);
    ~CPtzOmbrikSDKPrepointOperation() override;

    void Init() override;
    int PrepointControl(Prepoint_Info_t &info, int nType) override;

signals:
    void sgnPtzControlState(const PtzControlParam &struParam);

public slots:
    void onPtzControlState(const PtzControlParam &struParam);

private:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override;

    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
    Prepoint_Info_t m_current;
};
