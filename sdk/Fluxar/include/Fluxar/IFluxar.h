#pragma once

namespace Fluxar {

// The media library's process-wide entry object. GetInstance hands out the object at once,
// before InitApi; InitApi may take long and is meant to be called off the GUI thread.
// Shut down with UnitApi, then ReleaseInstance.
class IFluxar
{
public:
    // Creates the process-wide object on first use; later calls return the same object until
    // ReleaseInstance. Thread-safe.
    static IFluxar *GetInstance();
    // Destroys the process-wide object (after UnitApi). Pointers taken earlier become invalid.
    static void ReleaseInstance();

    // Sets the library up: the consumer-cloud open-API host (8-bit text) and port, a text the
    // library passes to its cloud module (callers pass ""), and whether the library writes its
    // own log. Returns when the library is ready.
    virtual void InitApi(const char *szHost, int nPort, const char *szAppInfo, bool bLog) = 0;
    // Tears down what InitApi set up.
    virtual void UnitApi() = 0;

protected:
    virtual ~IFluxar() = default;
};

} // namespace Fluxar
