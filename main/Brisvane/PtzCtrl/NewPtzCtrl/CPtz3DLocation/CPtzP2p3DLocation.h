#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtz3DLocationBase.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"

#include <QObject>

// Points a P2P camera at a dragged rectangle (centre offset and zoom ratio), from its queue
// thread.
class CPtzP2p3DLocation : public QObject, public CPtz3DLocationBase, public CPtzP2pQueue
{
    Q_OBJECT
public:
    explicit CPtzP2p3DLocation(QObject *parent = nullptr);
    ~CPtzP2p3DLocation() override;

    void Init() override;
    int Location3D(PTZ3DLocationParam &param) override;

protected:
    IPtzControlListener *QueueListener() const override { return Listener(); }
};
