#pragma once

#include "KeltoLogic/IKeltoLogic.h"

#include <QObject>

// Tells the video-wall page when the organisation module has answered its load with success:
// only then does "a device the organisation does not know" mean the device is gone. The watch
// observes the organisation module so that the page itself need not; it emits on the library's
// thread, for a queued connection.
class OrganizationLoadWatch : public QObject, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    // Registers with the module (none: the watch stays silent); unregisters when destroyed.
    explicit OrganizationLoadWatch(KeltoLogic::IKeltoLogic *organization, QObject *parent = nullptr);
    ~OrganizationLoadWatch() override;

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalLoaded();

private:
    KeltoLogic::IKeltoLogic *m_pOrganization = nullptr;
};
