/*
 * Implements the organisation and video wall modules and the observer sets that carry messages
 * back to the caller. Public calls pass through Received first, which journals them and turns them
 * away once the library is released; the rest of the work happens under the module's own mutex.
 * Answers are posted to the library thread, where ObserverSet::Deliver calls the observers. Where
 * an observer set needs both of its locks, m_delivering is taken before m_mutex.
 */
#include "LogicModules.h"

#include "KeltoLogic/Sim.h"
#include "vbl/CallJournal.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace KeltoLogicDetail {

using KeltoLogic::sim::kRefusedAfterUnInstance;
using vbl::sim::PointerArg;
using vbl::sim::QuoteArg;
using vbl::sim::RecordCall;

// Stores the pointer without owning it; null and a second registration give -1. It does not take
// m_delivering, so adding never waits for a running callback. An observer added during a delivery
// gets its first message with the next one.
int ObserverSet::Add(IKeltoLogicObserver *observer)
{
    if (!observer)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return -1;
    m_observers.push_back(observer);
    return 0;
}

int ObserverSet::Remove(IKeltoLogicObserver *observer)
{
    // Waits for a delivery running on another thread, so the caller must not hold a lock that a
    // callback needs. The mutex is recursive so that an observer can remove itself from inside its
    // own callback.
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found == m_observers.end())
        return -1;
    m_observers.erase(found);
    return 0;
}

int ObserverSet::Count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_observers.size());
}

void ObserverSet::Clear()
{
    // As in Remove, no callback from another thread's delivery is still running once this returns.
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.clear();
}

// Locks m_mutex itself, so it must be called without it; Deliver holds only m_delivering at that
// point.
bool ObserverSet::Holds(IKeltoLogicObserver *observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void ObserverSet::Deliver(const LogicMessage &message, bool response)
{
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::vector<IKeltoLogicObserver *> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Callbacks run over a copy, without m_mutex, so they can add or remove observers without
        // a deadlock and without upsetting the loop.
        observers = m_observers;
    }
    for (IKeltoLogicObserver *observer : observers) {
        // An earlier callback may have removed this observer.
        if (!Holds(observer))
            continue;
        if (response)
            observer->ResponseEvent(message);
        else
            observer->NotifyEvent(message);
    }
}

bool Received(const std::string &call, const std::string &args)
{
    // Journalled before the check, so a refused call leaves two entries: the call itself, then the
    // refusal with the call's name as its argument.
    RecordCall(call, args);
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (!library.released)
        return true;
    // The real library's modules are gone with it: a call now would use freed memory.
    RecordCall(kRefusedAfterUnInstance, call);
    return false;
}

// The -1 has several causes: the library was released, the pointer is null, or the observer is
// already registered.
int COrganizationLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received("KeltoLogic::IOrganizationLogic::AddObserver", PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int COrganizationLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received("KeltoLogic::IOrganizationLogic::RemoveObserver", PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

int COrganizationLogic::SetDefaultName(const char *szKey, const char *szName)
{
    if (!Received("KeltoLogic::IOrganizationLogic::SetDefaultName", QuoteArg(szKey) + ", " + QuoteArg(szName)))
        return -1;
    // Tested before the std::string is built, since building one from a null pointer is undefined.
    // A null name, by contrast, is stored as an empty one.
    if (!szKey || !*szKey)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = szKey;
    const std::string name = szName ? szName : "";
    // A linear search over a vector keeps the order in which keys were first set. Setting a=x, b=y
    // and then a=z leaves (a, z), (b, y).
    auto found = std::find_if(m_defaultNames.begin(), m_defaultNames.end(),
        [&](const std::pair<std::string, std::string> &entry) { return entry.first == key; });
    if (found != m_defaultNames.end())
        found->second = name;
    else
        m_defaultNames.emplace_back(key, name);
    return 0;
}

int COrganizationLogic::InitModule()
{
    if (!Received("KeltoLogic::IOrganizationLogic::InitModule"))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_moduleInitialised = true;
    return 0;
}

// Checks only that the file can be opened and parses nothing. The 0 returned means the path was
// taken; whether loading worked arrives later as a LOGIC_CODE_RELOAD response.
int COrganizationLogic::LoadOrganization(const char *szPath)
{
    if (!Received("KeltoLogic::IOrganizationLogic::LoadOrganization", QuoteArg(szPath)))
        return -1;
    if (!szPath || !*szPath)
        return -1;
    {
        // The path is stored before the answer is queued, so an observer that asks for Path() in
        // its callback already finds the new one.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path = szPath;
    }
    LogicMessage answer;
    answer.code = KeltoLogic::LOGIC_CODE_RELOAD;
    // A missing file is a first start: the organisation begins empty. A file that exists but
    // cannot be read is a failure.
    struct stat info;
    const bool exists = ::stat(szPath, &info) == 0;
    // Reads info only when stat filled it. A directory exists but is not a regular file, so it
    // gives LOGIC_RESULT_FAILED; a path that stat cannot find gives LOGIC_RESULT_OK.
    const bool readable = exists && S_ISREG(info.st_mode) && std::ifstream(szPath).good();
    answer.result = (!exists || readable) ? KeltoLogic::LOGIC_RESULT_OK : KeltoLogic::LOGIC_RESULT_FAILED;
    PostToObservers(KeltoLogic::LOGIC_MODULE_ORGANIZATION, answer, true);
    return 0;
}

// Returns a copy, so the caller can walk the names without holding the lock.
std::vector<std::pair<std::string, std::string>> COrganizationLogic::DefaultNames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_defaultNames;
}

bool COrganizationLogic::ModuleInitialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_moduleInitialised;
}

std::string COrganizationLogic::Path()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

void COrganizationLogic::Clear()
{
    // Done before taking m_mutex: clearing may wait for a running callback, and that callback may
    // itself call a method here that needs m_mutex.
    m_observers.Clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultNames.clear();
    m_moduleInitialised = false;
    m_path.clear();
}

int CVideoWallLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received("KeltoLogic::IVideoWallLogic::AddObserver", PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int CVideoWallLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received("KeltoLogic::IVideoWallLogic::RemoveObserver", PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

int CVideoWallLogic::SetOrganizationLogic(KeltoLogic::IOrganizationLogic *pOrganization)
{
    if (!Received("KeltoLogic::IVideoWallLogic::SetOrganizationLogic", PointerArg(pOrganization)))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the pointer is kept, with no ownership taken; null is accepted and unsets it.
    m_organization = pOrganization;
    return 0;
}

KeltoLogic::IOrganizationLogic *CVideoWallLogic::Organization()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_organization;
}

void CVideoWallLogic::Clear()
{
    // Observers go first and outside m_mutex, for the same reason as in COrganizationLogic::Clear.
    m_observers.Clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_organization = nullptr;
}

Library &TheLibrary()
{
    static Library *library = new Library;
    return *library;
}

bool PostToObservers(int moduleId, const LogicMessage &message, bool response)
{
    Library &library = TheLibrary();
    ObserverSet *observers = nullptr;
    if (moduleId == KeltoLogic::LOGIC_MODULE_ORGANIZATION)
        observers = &library.organization.Observers();
    else if (moduleId == KeltoLogic::LOGIC_MODULE_VIDEOWALL)
        observers = &library.wall.Observers();
    if (!observers)
        return false;
    // The task keeps a bare pointer to the observer set, which stays valid because the library
    // object is never deleted. The message is copied, so the caller's may go away at once.
    return library.thread.Post([observers, message, response] { observers->Deliver(message, response); });
}

} // namespace KeltoLogicDetail
