#pragma once

#include "Brask/BraskExport.h"

namespace Tarvex {
namespace Component {

class IClient;
class IFactoryUnknown;
class IUnknown;

// Where a component is looked for; only components of this process exist here.
struct BRASK_API ClassID
{
    int value;
    static const ClassID local;
};

// Which server hosts the component; none for local components.
struct BRASK_API ServerInfo
{
    int value;
    static const ServerInfo none;
};

// Factories announce themselves by component name; false when the name is taken.
BRASK_API bool registerFactory(const char *componentName, IFactoryUnknown *factory);
BRASK_API void unregisterFactory(const char *componentName, IFactoryUnknown *factory);

// Takes the first reference of a freshly created instance (null stays null).
BRASK_API IUnknown *makeComponentInstance(IUnknown *created);

namespace Detail {

class BRASK_API CComponentHelper
{
public:
    // The factory registered under the name, or null. On success client receives a new handle
    // that the caller releases when it is done with the instance.
    static IFactoryUnknown *getComponentFactory(
        const char *componentName, const ClassID &classId, const ServerInfo &serverInfo, IClient *&client);
};

} // namespace Detail
} // namespace Component
} // namespace Tarvex
