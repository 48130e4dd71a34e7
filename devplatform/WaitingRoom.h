#pragma once

#include "ServerConnection.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace devplatform {

// Where the bounded server's connections wait, on one thread of its own, for what a worker needs before it can serve
// them without waiting: the TLS handshake and a request's whole header. A connection is handed on once its header
// has come (or has grown past the header's byte limit, or its peer stopped sending amid one, for the worker to refuse
// it); one whose deadline passes is dropped, unless it holds part of a header, which is handed on to be refused. So
// a connection that sends nothing, or a header by the byte, holds no worker, and when more than a given number wait
// the one that has waited longest is dropped.
class WaitingRoom
{
public:
    using Connection = std::shared_ptr<ServerConnection>;

    struct Limits
    {
        std::chrono::milliseconds headerTimeout { 5000 }; // from a request's first byte to its empty line
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t capacity = 512;
    };

    // 'ready' is called on the room's thread with each connection whose request has come.
    WaitingRoom(const Limits &limits, std::function<void(Connection)> ready);
    ~WaitingRoom();
    WaitingRoom(const WaitingRoom &) = delete;
    WaitingRoom &operator=(const WaitingRoom &) = delete;

    // Takes a connection in, from any thread: its stage, deadline and requests left set. Once stopped, drops it.
    void Admit(Connection connection);
    // Drops every waiting connection and ends the thread; what is admitted afterwards is dropped at once.
    void Stop();

private:
    enum class Outcome
    {
        Waiting,
        Ready,
        Dropped,
    };

    void Run();
    // Keeps a waiting connection (dropping the longest waiting one when the room is full), passes on a ready one,
    // and lets a dropped one go.
    void Sort(Connection connection, Outcome outcome, std::vector<Connection> &ready);
    void HandOn(std::vector<Connection> &ready);
    Outcome Progress(ServerConnection &connection);
    Outcome ReadAhead(ServerConnection &connection);
    void Wake();

    const Limits m_limits;
    const std::function<void(Connection)> m_ready;
    int m_wake = -1;
    std::mutex m_mutex;
    std::vector<Connection> m_admitted; // under m_mutex
    bool m_stopping = false; // under m_mutex
    std::vector<Connection> m_waiting; // the room's thread only
    std::thread m_thread;
};

} // namespace devplatform
