#pragma once

#include "CommonModule/CNetWorkListener.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzDirMover.h"

#include <QByteArray>

namespace Common {
class CNetWork;
}
class QTimer;

// Turns a camera of the platform gateway: a press posts a 5000 ms rotation renewed every
// 4000 ms while held; a release posts a 100 ms zero rotation, 350 ms later when the start went
// out less than 1000 ms before (the gateway would otherwise lose it behind the start).
class CPtzPassDirManager : public CPtzDirMover, public Common::CNetWorkListener
{
    Q_OBJECT
public:
    explicit CPtzPassDirManager(QObject *parent = nullptr);
    ~CPtzPassDirManager() override;

    bool IsIdle() const;
    int handDirRequest(int nDirection, int nAction, int nSpeed) override;

    static const char *const kRotationPath;

public slots:
    void OnCalTimeout();
    void OnSleepTimeout();

private:
    void onNetWorkDataCallBack(const QByteArray &data, const QString &requestName) override;
    void onNetWorkHeaderCallBack(const QList<QPair<QByteArray, QByteArray>> &, const QString &) override { }
    void onNetWorkFinishCallBack(const QString &requestName) override;
    void onNetWorkError(int code, const QString &text, const QString &requestName) override;

    QByteArray Body(double horizontal, double vertical, int duration) const;
    void Post(const QByteArray &body);
    void OnResult(bool success, bool timedOut);

    QTimer *m_pCalTimer = nullptr;
    QTimer *m_pSleepTimer = nullptr;
    qint64 m_nStartTime = 0;
    Common::CNetWork *m_pNetWork = nullptr;
    QByteArray m_reply; // the body of the running reply so far
    bool m_bAborting = false; // our own abort reports a cancellation: no failed move
};
