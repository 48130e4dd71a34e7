#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"
#include <QObject>

// Presets of a P2P camera (access source 0). The preset work itself comes with the preset handlers;
// this link takes its requests and hands the others on.
class CPtzP2pPrepointOperation : public QObject, public CPtzPrepointControlBase, public CPtzP2pQueue
{
    Q_OBJECT
public:
    explicit CPtzP2pPrepointOperation(QObject *parent = nullptr);
    ~CPtzP2pPrepointOperation() override;

    void Init() override;
    int PrepointControl(Prepoint_Info_t &info, int nType) override;

protected:
    IPtzControlListener *QueueListener() const override { return Listener(); }
};
