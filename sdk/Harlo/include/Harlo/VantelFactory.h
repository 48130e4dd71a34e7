#pragma once

namespace Vantel {

class IVantelEntity;

class VantelFactory
{
public:
    // Folder where entities keep their configuration (8-bit text). 0 on success, -1 for an empty path.
    static int SetConfigPath(const char *szPath);
    // A new entity; release it with ReleaseSDKEntity.
    static IVantelEntity *CreateSDKEntity();
    // Stops the entity when it still runs and frees it. Null is ignored.
    static void ReleaseSDKEntity(IVantelEntity *pEntity);
};

} // namespace Vantel
