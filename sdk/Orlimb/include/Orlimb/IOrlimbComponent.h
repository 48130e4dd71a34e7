#pragma once

namespace Vantel {
class IVantelEntity;
}

namespace Pkr {

// The component that prepares the client's session on the platform SDK. Owned by its
// COrlimbInstance; never deleted by callers.
class IOrlimbComponent
{
public:
    // Binds the component to the platform SDK entity. 0 on success; -1 for a null entity,
    // otherwise the component's own error code.
    virtual int Init(Vantel::IVantelEntity *pEntity) = 0;

protected:
    virtual ~IOrlimbComponent() = default;
};

} // namespace Pkr
