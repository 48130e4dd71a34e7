/*
 * Turns a successful reload answer of the organisation module into SignalLoaded and drops other
 * answers and notifications; the observer registration lasts as long as the object.
 */
#include "TV-Matrix/VideoWall/OrganizationLoadWatch.h"

OrganizationLoadWatch::OrganizationLoadWatch(KeltoLogic::IKeltoLogic *organization, QObject *parent)
    : QObject(parent)
    , m_pOrganization(organization)
{
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
}

OrganizationLoadWatch::~OrganizationLoadWatch()
{
    // Without this the module would keep a pointer to a destroyed observer.
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
}

int OrganizationLoadWatch::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    if (message.code == KeltoLogic::LOGIC_CODE_RELOAD && message.result == KeltoLogic::LOGIC_RESULT_OK)
        emit SignalLoaded();
    return 0;
}

int OrganizationLoadWatch::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}
