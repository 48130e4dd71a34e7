#pragma once

#include "KeltoLogic/IAccessControlLogic.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"

namespace Vantel {
class IVantelEntity;
}

namespace KeltoLogic {

// Entry object of the organisation and TV-wall logic library.
class KeltoLogic
{
public:
    // The process-wide object, made on the first call. Thread-safe.
    static KeltoLogic *Instance();
    // Destroys the object made by Instance (after UnInit).
    static void UnInstance();

    // The simulated devices' map (Devices.json, 8-bit path) the library's devices answer from;
    // their memory, DecoderState.json, lies beside it. Takes effect at the next Init. This stand-in
    // has it in place of the real devices on the network.
    void SetDeviceMap(const char *szPath);
    // Starts the library on the platform SDK entity under a context name. 0 on success, -1 for a
    // null entity (the modules then stay unavailable).
    int Init(Vantel::IVantelEntity *pEntity, const char *szName);
    // The module of that number (LogicModuleId), or null before Init, after UnInit and for an
    // unknown number. Cast to IOrganizationLogic, IVideoWallLogic or IAccessControlLogic. The module objects stay valid
    // for the rest of the process, so observers may unregister even after UnInit.
    IKeltoLogic *GetLogicMdl(int nModule);
    // Stops the library's thread, forgets every observer, the organisation and every login, and
    // writes what the decoders remember. 0 on success.
    int UnInit();

private:
    KeltoLogic() = default;
    ~KeltoLogic() = default;
    KeltoLogic(const KeltoLogic &) = delete;
    KeltoLogic &operator=(const KeltoLogic &) = delete;
};

} // namespace KeltoLogic
