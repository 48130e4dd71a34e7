#pragma once

#include "Fluxar/FluxarObserver.h"
#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QObject>

namespace Fluxar {
class PtzControlDll;
}
class QTimer;

// Turns a consumer-cloud camera: a press becomes a 5000 ms move renewed every 3500 ms while
// held, a release a 100 ms zero move. One request waits for its result at a time; the latest
// request received meanwhile follows it.
class CPtzZylDirManager : public QObject, public Fluxar::IPtzControlObserver
{
    Q_OBJECT
public:
    explicit CPtzZylDirManager(QObject *parent = nullptr);
    ~CPtzZylDirManager() override;

    bool IsIdle() const;
    int GetStatus() const { return m_nCurStatus; }
    void startDirRequest(int nDirection, int nAction, int nSpeed, const PtzChannelInfo &info);
    int handDirRequest(int nDirection, int nAction, int nSpeed);

signals:
    void sgnPtzControlState(PtzControlParam struParam);

public slots:
    void onPtzControlState(PtzControlParam struParam);
    void OnTimeOut();

private:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override;
    // A result has been dealt with: send what waits, or become ready.
    void Finish();

    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
    bool m_bReady = true;
    bool m_bPending = false;
    QTimer *m_pTimer = nullptr;
    bool m_bIdle = true;
    int m_nCurSpeed = 0;
    int m_nCurStatus = 0;
    int m_nCurDirection = 0;
    int m_nPendingSpeed = 0;
    int m_nPendingStatus = 0;
    int m_nPendingDirection = 0;
    PtzChannelInfo m_channelInfo;
    int m_nRetry = 0;
};
