#pragma once

namespace Vantel {

// Module numbers of an SDK entity.
enum VantelModuleId
{
    VANTEL_MODULE_GENERAL = 1,
    VANTEL_MODULE_DEVICE = 7,
    VANTEL_MODULE_CALL = 50,
};

// Head of every message a module hands to its registered callbacks.
struct VantelCBMessage
{
    int m_cmd = 0; // command code
    int m_sequence = 0; // sequence number of the request answered, 0 for an event
    int m_retVal = 0; // 0 success, otherwise the SDK's error code
};

// Called on the SDK's own thread with the module number, the message (valid during the call
// only) and the user pointer given at registration.
typedef int (*VantelCallback)(int nModuleId, VantelCBMessage *pMsg, void *pUser);

// One functional module of an entity. Owned by the entity.
class IVantelModule
{
public:
    virtual ~IVantelModule() = default;
    // Registers a callback; the same function and user pointer are held once. 0 on success.
    virtual int RegisterCallback(VantelCallback pfnCallback, void *pUser) = 0;
    // Removes that registration. After return the callback is not running and is not called again
    // for it (unless removed from inside the callback itself). 0 on success, -1 when not held.
    virtual int UnRegisterCallback(VantelCallback pfnCallback, void *pUser) = 0;
};

} // namespace Vantel
