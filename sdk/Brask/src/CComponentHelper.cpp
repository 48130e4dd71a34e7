/*
 * Keeps one table per process from component name to factory, guarded by a mutex. Factories enter
 * and leave it by name; a lookup hands out the stored pointer together with a new client handle.
 * An instance the factory creates then gets its first reference from makeComponentInstance. The
 * table owns no factory, so a factory must unregister before it is destroyed.
 */
#include "Brask/CComponentHelper.h"
#include "Brask/IClient.h"
#include "Brask/IFactoryUnknown.h"
#include "Brask/IUnknown.h"
#include "Brask/Sim.h"

#include <map>
#include <mutex>
#include <string>

namespace Tarvex {
namespace Component {

const ClassID ClassID::local = { 0 };
const ServerInfo ServerInfo::none = { 0 };

namespace {

struct Registry
{
    std::mutex mutex;
    std::map<std::string, IFactoryUnknown *> factories;
};

// Never destroyed: component libraries unregister from their static destructors, which may run
// after this library's own at process exit.
Registry &registry()
{
    // A static inside a function is set up on first use, so registering works even from static
    // constructors in other libraries.
    static Registry *instance = new Registry;
    return *instance;
}

} // namespace

bool registerFactory(const char *componentName, IFactoryUnknown *factory)
{
    if (!componentName || !*componentName || !factory)
        return false;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace leaves an existing entry alone: the first factory under a name stays and a second
    // one gets false.
    return r.factories.emplace(componentName, factory).second;
}

void unregisterFactory(const char *componentName, IFactoryUnknown *factory)
{
    if (!componentName)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.factories.find(componentName);
    // The pointer must match too, or a factory refused as a duplicate would remove the registered
    // one.
    if (it != r.factories.end() && it->second == factory)
        r.factories.erase(it);
}

IUnknown *makeComponentInstance(IUnknown *created)
{
    if (created)
        created->addRef();
    return created;
}

namespace Detail {

IFactoryUnknown *CComponentHelper::getComponentFactory(
    const char *componentName, const ClassID &classId, const ServerInfo &serverInfo, IClient *&client)
{
    // Cleared first, so the caller sees null on the failing paths.
    client = nullptr;
    if (!componentName || classId.value != ClassID::local.value || serverInfo.value != ServerInfo::none.value)
        return nullptr;
    IFactoryUnknown *factory = nullptr;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(componentName);
        if (it != r.factories.end())
            factory = it->second;
    }
    if (factory)
        client = new IClient;
    return factory;
}

} // namespace Detail
} // namespace Component

namespace Brask {
namespace Sim {

std::vector<std::string> registeredComponents()
{
    Component::Registry &r = Component::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> names;
    for (const auto &entry : r.factories)
        names.push_back(entry.first);
    return names;
}

} // namespace Sim
} // namespace Brask
} // namespace Tarvex
