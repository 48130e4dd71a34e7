#pragma once

#include <functional>
#include <memory>

namespace Fluxar {

// The threads players run their sessions on. A session gets a thread of its own for as long as
// it runs; a thread whose session ended waits a while for the next one instead of ending, so that
// a new player (a tour's next channel, a pane opened again) starts on a thread whose memory is
// already set up (a new thread's first allocations cost more than the open itself). A thread that
// waited kIdleLinger for nothing ends: closing the panes gives their threads back.
class SessionThreads
{
public:
    static constexpr int kIdleLingerMs = 10000;

    static SessionThreads &Instance();

    // The end of one session, for whoever waits for it.
    class Done
    {
    public:
        Done();
        void Signal();
        void Wait();
        bool IsDone() const;

    private:
        struct Private;
        std::shared_ptr<Private> d;
    };

    // Runs the task on an idle thread (a new one when all are busy); done is signalled after it.
    void Run(std::function<void()> task, Done done);

private:
    SessionThreads() = default;
    struct Private;
    Private *d = nullptr;
};

} // namespace Fluxar
