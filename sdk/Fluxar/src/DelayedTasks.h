#pragma once

#include <functional>

namespace Fluxar {

// The library's thread for answers that come after a while (tunnels getting ready, device
// information from the cloud): tasks run there, one after another, once their delay is over.
class DelayedTasks
{
public:
    static DelayedTasks &Instance();

    void Post(int delayMs, std::function<void()> task);
    // Drops the tasks still waiting (a running one finishes).
    void Clear();

private:
    DelayedTasks();
    struct Private;
    Private *d;
};

} // namespace Fluxar
