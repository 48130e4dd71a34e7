#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzDirControlBase.h"

#include <QObject>

class CPtzPassDirManager;
class CPtzZylDirManager;

// The last direction handler: the platform gateway's mover for access sources 2 and 3, the
// consumer cloud's for the rest. A start while a move runs is dropped; its stop is taken.
class CPtzOmbrikSDKDirControl : public QObject, public CPtzDirControlBase
{
    Q_OBJECT
public:
    explicit CPtzOmbrikSDKDirControl(QObject *parent = nullptr);

    void Init() override;
    int DirControl(int nDirection, int nAction, int nSpeed) override;

    CPtzZylDirManager *ZylMover() const { return m_pZylDirManager; }
    CPtzPassDirManager *PassMover() const { return m_pPassDirManager; }

private:
    CPtzZylDirManager *m_pZylDirManager = nullptr;
    CPtzPassDirManager *m_pPassDirManager = nullptr;
};
