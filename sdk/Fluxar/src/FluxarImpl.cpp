#include "Fluxar/IFluxar.h"
#include "Fluxar/Sim.h"

#include <condition_variable>
#include <mutex>

namespace Fluxar {

namespace {

class CFluxar;

struct LibraryState
{
    std::mutex mutex;
    std::condition_variable holdChanged;
    CFluxar *instance = nullptr;
    bool hold = false;
    int waiting = 0;
    bool initialised = false;
    sim::InitApiArgs lastInit;
};

// Never destroyed: a leaked instance may still be released from a static destructor.
LibraryState &State()
{
    static LibraryState *state = new LibraryState;
    return *state;
}

std::string Text(const char *text) { return text ? text : ""; }

class CFluxar : public IFluxar
{
public:
    ~CFluxar() override = default;

    void InitApi(const char *szHost, int nPort, const char *szAppInfo, bool bLog) override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::InitApi",
            vbl::sim::QuoteArg(szHost) + ", " + std::to_string(nPort) + ", " + vbl::sim::QuoteArg(szAppInfo) + ", "
                + vbl::sim::BoolArg(bLog));
        LibraryState &state = State();
        std::unique_lock<std::mutex> lock(state.mutex);
        ++state.waiting;
        state.holdChanged.wait(lock, [&] { return !state.hold; });
        --state.waiting;
        state.lastInit = sim::InitApiArgs { Text(szHost), nPort, Text(szAppInfo), bLog };
        state.initialised = true;
    }

    void UnitApi() override
    {
        vbl::sim::RecordCall("Fluxar::IFluxar::UnitApi");
        LibraryState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.initialised = false;
    }
};

} // namespace

IFluxar *IFluxar::GetInstance()
{
    vbl::sim::RecordCall("Fluxar::IFluxar::GetInstance");
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.instance)
        state.instance = new CFluxar;
    return state.instance;
}

void IFluxar::ReleaseInstance()
{
    vbl::sim::RecordCall("Fluxar::IFluxar::ReleaseInstance");
    LibraryState &state = State();
    CFluxar *instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        instance = state.instance;
        state.instance = nullptr;
        state.initialised = false;
    }
    delete instance;
}

namespace sim {

void HoldInitApi(bool hold)
{
    LibraryState &state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.hold = hold;
    }
    state.holdChanged.notify_all();
}

bool InitApiWaiting()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.waiting > 0;
}

bool InstanceExists()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.instance != nullptr;
}

bool IsApiInitialised()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.initialised;
}

InitApiArgs LastInitApiArgs()
{
    LibraryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.lastInit;
}

void Reset()
{
    HoldInitApi(false);
    LibraryState &state = State();
    CFluxar *instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        instance = state.instance;
        state.instance = nullptr;
        state.initialised = false;
        state.lastInit = InitApiArgs();
    }
    delete instance;
}

} // namespace sim

} // namespace Fluxar
