#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzVisualControlBase.h"

#include <QObject>

// Sends lens commands to a P2P camera from its queue thread; the control type is the device
// command.
class CPtzP2pVisualOperation : public QObject, public CPtzVisualControlBase, public CPtzP2pQueue
{
    Q_OBJECT
public:
    explicit CPtzP2pVisualOperation(QObject *parent = nullptr);
    ~CPtzP2pVisualOperation() override;

    void Init() override;
    int VisualControl(bool bStop, Quor_PTZ_ControlType command) override;

protected:
    IPtzControlListener *QueueListener() const override { return Listener(); }
};
