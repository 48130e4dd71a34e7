/*
 * Joins three roles in one object: a handler of the VisualControl chain, the observer the cloud
 * control calls back, and a QObject whose own signal takes a result to the thread it lives in.
 */
#pragma once

#include "Fluxar/FluxarObserver.h"
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzVisualControlBase.h"

#include <QObject>

namespace Fluxar {
class PtzControlDll;
}

// Zooms a consumer-cloud camera; other lens commands are not the cloud's and are ignored.
class CPtzOmbrikSDKVisualOparetion : public QObject, public CPtzVisualControlBase, public Fluxar::IPtzControlObserver
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDKVisualOparetion(QObject *parent = nullptr);
    ~CPtzOmbrikSDKVisualOparetion() override;

    void Init() override;
    int VisualControl(bool bStop, Quor_PTZ_ControlType command) override;

signals:
    void sgnPtzControlState(PtzControlParam struParam);

public slots:
    void onPtzControlState(PtzControlParam struParam);

private:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override;

    // Made in Init and owned here; null before that.
    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
};
