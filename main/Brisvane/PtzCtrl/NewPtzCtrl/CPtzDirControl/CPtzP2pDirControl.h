#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzDirControlBase.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"

#include <QObject>

// Turns a P2P camera with the device's own move commands, from its queue thread.
class CPtzP2pDirControl : public QObject, public CPtzDirControlBase, public CPtzP2pQueue
{
    Q_OBJECT
public:
    explicit CPtzP2pDirControl(QObject *parent = nullptr);
    ~CPtzP2pDirControl() override;

    void Init() override;
    int DirControl(int nDirection, int nAction, int nSpeed) override;

protected:
    IPtzControlListener *QueueListener() const override { return Listener(); }
};
