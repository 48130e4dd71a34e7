#pragma once

#include "Brask/BraskExport.h"
#include "Brask/TFunction1.h"

#include <memory>
#include <string>

namespace Tarvex {
namespace Brask {

// Periodic timer with its own thread; callbacks run there, one at a time.
class BRASK_API CTimer
{
public:
    using Proc = TFunction1<void, unsigned long>;

    explicit CTimer(const char *name);
    CTimer(const CTimer &) = delete;
    CTimer &operator=(const CTimer &) = delete;
    ~CTimer();

    // Calls proc(param) after delayMs, then every periodMs (once when periodMs is 0). timeoutMs is
    // how long one callback may run before the framework would report it; kept for compatibility.
    // Restarting a started timer replaces its schedule. False for an empty callback.
    bool start(const Proc &proc, unsigned int delayMs, unsigned int periodMs, unsigned long param,
        unsigned int timeoutMs = 60000);
    // Stops the schedule. With wait, also waits for a running callback to return (never from
    // the callback itself).
    bool stop(bool wait = false);
    bool isStarted() const;
    const std::string &name() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Brask
} // namespace Tarvex
