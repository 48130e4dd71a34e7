#pragma once

#include "vbl/DTaskThread.h"
#include "KeltoLogic/KeltoLogic.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace KeltoLogicDetail {

using KeltoLogic::IKeltoLogicObserver;
using KeltoLogic::LogicMessage;

// Observers of one module. Delivery holds a lock that removal also takes, so an observer that
// unregisters (in its destructor, say) waits until a callback running on it has returned.
class ObserverSet
{
public:
    int Add(IKeltoLogicObserver *observer);
    int Remove(IKeltoLogicObserver *observer);
    int Count();
    void Clear();
    // Runs on the library thread.
    void Deliver(const LogicMessage &message, bool response);

private:
    bool Holds(IKeltoLogicObserver *observer);

    std::mutex m_mutex;
    std::vector<IKeltoLogicObserver *> m_observers;
    std::recursive_mutex m_delivering;
};

class COrganizationLogic : public KeltoLogic::IOrganizationLogic
{
public:
    int AddObserver(IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(IKeltoLogicObserver *pObserver) override;
    int SetDefaultName(const char *szKey, const char *szName) override;
    int InitModule() override;
    int LoadOrganization(const char *szPath) override;

    ObserverSet &Observers() { return m_observers; }
    std::vector<std::pair<std::string, std::string>> DefaultNames();
    bool ModuleInitialised();
    std::string Path();
    void Clear();

private:
    ObserverSet m_observers;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_defaultNames;
    bool m_moduleInitialised = false;
    std::string m_path;
};

class CVideoWallLogic : public KeltoLogic::IVideoWallLogic
{
public:
    int AddObserver(IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(IKeltoLogicObserver *pObserver) override;
    int SetOrganizationLogic(KeltoLogic::IOrganizationLogic *pOrganization) override;

    ObserverSet &Observers() { return m_observers; }
    KeltoLogic::IOrganizationLogic *Organization();
    void Clear();

private:
    ObserverSet m_observers;
    std::mutex m_mutex;
    KeltoLogic::IOrganizationLogic *m_organization = nullptr;
};

// Library-wide state. Never destroyed: module objects outlive UnInstance, so observers that are
// destroyed late can still unregister.
struct Library
{
    std::mutex mutex;
    KeltoLogic::KeltoLogic *instance = nullptr;
    bool released = false; // UnInstance ran and no Instance since
    bool initialised = false;
    std::string name;
    const Vantel::IVantelEntity *entity = nullptr;
    vbl::DTaskThread thread;
    COrganizationLogic organization;
    CVideoWallLogic wall;
};

Library &TheLibrary();

// Journals a call to a module; false (and a refusal journalled as well) once the library was
// released by UnInstance.
bool Received(const std::string &call, const std::string &args = std::string());

// Queues a message for the observers of a module on the library thread; false when the library
// is not running or the module number is unknown.
bool PostToObservers(int moduleId, const LogicMessage &message, bool response);

} // namespace KeltoLogicDetail
