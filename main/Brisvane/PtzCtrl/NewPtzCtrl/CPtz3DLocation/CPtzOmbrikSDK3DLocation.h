/*
 * Joins a link of the 3D positioning chain to an observer of the cloud library. Notifications
 * enter through the private callback, leave as the signal and end in the slot.
 */
#pragma once

#include "Fluxar/FluxarObserver.h"
#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtz3DLocationBase.h"

#include <QObject>

namespace Fluxar {
class PtzControlDll;
}

// Frames a dragged rectangle through the consumer cloud, for channels it frames directly.
class CPtzOmbrikSDK3DLocation : public QObject, public CPtz3DLocationBase, public Fluxar::IPtzControlObserver
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDK3DLocation(QObject *parent = nullptr);
    ~CPtzOmbrikSDK3DLocation() override;

    void Init() override;
    int Location3D(PTZ3DLocationParam &param) override;

signals:
    void sgnPtzControlState(const PtzControlParam &struParam);

public slots:
    void onPtzControlState(const PtzControlParam &struParam);

private:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override;

    // Owned: created in Init() and deleted in the destructor, and null until the first request.
    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
};
