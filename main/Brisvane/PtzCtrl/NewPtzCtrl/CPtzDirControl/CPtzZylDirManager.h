#pragma once

#include "Fluxar/FluxarObserver.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzDirMover.h"

namespace Fluxar {
class PtzControlDll;
}
class QTimer;

// Turns a consumer-cloud camera: a press becomes a 5000 ms move renewed every 3500 ms while
// held, a release a 100 ms zero move. One request waits for its result at a time; the latest
// request received meanwhile follows it.
class CPtzZylDirManager : public CPtzDirMover, public Fluxar::IPtzControlObserver
{
    Q_OBJECT
public:
    explicit CPtzZylDirManager(QObject *parent = nullptr);
    ~CPtzZylDirManager() override;

    bool IsIdle() const;
    int handDirRequest(int nDirection, int nAction, int nSpeed) override;

signals:
    void sgnPtzControlState(PtzControlParam struParam);

public slots:
    void onPtzControlState(PtzControlParam struParam);
    void OnTimeOut();

private:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override;

    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
    QTimer *m_pTimer = nullptr;
};
