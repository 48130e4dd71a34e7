/*
 * Runs one poll loop that moves connections from an inbox shared under the mutex, through a
 * private waiting list, to the ready callback. Admit and Stop change the shared state first and
 * then write to an eventfd, which ends a poll in progress. Each round takes in the inbox, sorts
 * out passed deadlines, hands on what is ready and then polls; a socket that reports events goes
 * through Progress. The loop needs sockets that do not block, as one blocking read would hold up
 * all the others.
 */
#include "WaitingRoom.h"

#include <openssl/err.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devplatform {

namespace {

using Clock = ServerConnection::Clock;

const char kHeaderEnd[] = "\r\n\r\n";

// Reads what has come, without waiting: the bytes read (> 0), 0 when the peer stopped sending or the connection
// failed, -1 when nothing is there yet ('events' then says what to wait for).
long ReadSome(ServerConnection &connection, char *buffer, std::size_t size, short &events)
{
    events = POLLIN;
    if (connection.ssl) {
        // SSL_get_error also looks at this thread's OpenSSL error queue, so an entry left by
        // another connection could make a mere want-read look like a failure.
        ERR_clear_error();
        const int received = SSL_read(connection.ssl, buffer, int(size));
        if (received > 0)
            return received;
        events = ServerConnection::EventsWanted(SSL_get_error(connection.ssl, received));
        ERR_clear_error();
        return events ? -1 : 0;
    }
    ssize_t received;
    do {
        received = ::recv(connection.socket, buffer, size, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    return long(received);
}

} // namespace

WaitingRoom::WaitingRoom(const Limits &limits, std::function<void(Connection)> ready)
    : m_limits(limits)
    , m_ready(std::move(ready))
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    m_thread = std::thread([this] { Run(); });
}

WaitingRoom::~WaitingRoom()
{
    // The thread reads and polls the eventfd, so it has to be joined before the descriptor is
    // closed.
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void WaitingRoom::Admit(Connection connection)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_admitted.push_back(std::move(connection));
    }
    Wake();
}

void WaitingRoom::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    Wake();
    // A second call, such as the destructor's after an explicit Stop, finds nothing to join.
    // Called from the ready callback, this would make the thread join itself.
    if (m_thread.joinable())
        m_thread.join();
    // Declared before the lock and so destroyed after it: the connections are let go with the
    // mutex free.
    std::vector<Connection> left;
    std::lock_guard<std::mutex> lock(m_mutex);
    left.swap(m_admitted);
}

void WaitingRoom::Wake()
{
    const std::uint64_t one = 1;
    // Writes add up in the counter and one read clears it, so several wake-ups may cost a single
    // round.
    while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) { }
}

void WaitingRoom::Run()
{
    std::vector<Connection> ready;
    std::vector<pollfd> polled;
    for (;;) {
        // The wake-ups are taken before what they announce, so that one that comes meanwhile wakes the next poll.
        std::uint64_t wakes;
        while (::read(m_wake, &wakes, sizeof wakes) < 0 && errno == EINTR) { }
        std::vector<Connection> admitted;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                break;
            admitted.swap(m_admitted);
        }
        for (Connection &connection : admitted) {
            connection->waitingSince = Clock::now();
            // Tried before any poll, since a whole header may already lie in readAhead or inside
            // the TLS layer, where polling the socket would not show it.
            const Outcome outcome = Progress(*connection);
            Sort(std::move(connection), outcome, ready);
        }

        // What did not come in time: a part of a header goes on to be refused, the rest is dropped.
        const Clock::time_point now = Clock::now();
        Clock::time_point earliest = Clock::time_point::max();
        std::vector<Connection> waiting;
        waiting.swap(m_waiting);
        for (Connection &connection : waiting) {
            Outcome outcome = Outcome::Waiting;
            if (now < connection->deadline)
                earliest = std::min(earliest, connection->deadline);
            else if (connection->stage == ServerConnection::Stage::Head && !connection->readAhead.empty())
                outcome = Outcome::Ready;
            else
                outcome = Outcome::Dropped;
            Sort(std::move(connection), outcome, ready);
        }
        HandOn(ready);

        polled.clear();
        polled.push_back({ m_wake, POLLIN, 0 });
        for (const Connection &connection : m_waiting)
            polled.push_back({ connection->socket, connection->events, 0 });
        int timeoutMs = -1;
        if (!m_waiting.empty()) {
            // Rounded up: 0.4 ms left, cut to 0, would make poll return at once and the loop spin
            // until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
            timeoutMs = int(std::clamp<long long>(left, 0, INT_MAX));
        }
        if (::poll(polled.data(), polled.size(), timeoutMs) <= 0)
            continue;
        waiting.clear();
        waiting.swap(m_waiting);
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            // polled[0] is the eventfd, so waiting[0] belongs to polled[1]; m_waiting must stay
            // untouched between the filling of polled and this loop.
            const Outcome outcome = polled[i + 1].revents ? Progress(*waiting[i]) : Outcome::Waiting;
            Sort(std::move(waiting[i]), outcome, ready);
        }
        HandOn(ready);
    }
    m_waiting.clear();
}

void WaitingRoom::Sort(Connection connection, Outcome outcome, std::vector<Connection> &ready)
{
    if (outcome == Outcome::Ready) {
        ready.push_back(std::move(connection));
    } else if (outcome == Outcome::Waiting) {
        // At least 1: with a capacity of 0 and an empty list, the erase below would be given
        // end().
        if (m_waiting.size() >= std::max<std::size_t>(m_limits.capacity, 1)) {
            const auto longest = std::min_element(m_waiting.begin(), m_waiting.end(),
                [](const Connection &a, const Connection &b) { return a->waitingSince < b->waitingSince; });
            m_waiting.erase(longest);
        }
        m_waiting.push_back(std::move(connection));
    }
}

void WaitingRoom::HandOn(std::vector<Connection> &ready)
{
    // The mutex is not held here, so the callback may call Admit.
    for (Connection &connection : ready)
        m_ready(std::move(connection));
    ready.clear();
}

WaitingRoom::Outcome WaitingRoom::Progress(ServerConnection &connection)
{
    if (connection.stage == ServerConnection::Stage::Handshake) {
        ERR_clear_error();
        const int result = SSL_accept(connection.ssl);
        if (result != 1) {
            connection.events = ServerConnection::EventsWanted(SSL_get_error(connection.ssl, result));
            ERR_clear_error();
            return connection.events ? Outcome::Waiting : Outcome::Dropped;
        }
        // The deadline stays: a new connection's handshake and its first header share one.
        connection.stage = ServerConnection::Stage::Head;
    }
    return ReadAhead(connection);
}

WaitingRoom::Outcome WaitingRoom::ReadAhead(ServerConnection &connection)
{
    std::string &bytes = connection.readAhead;
    for (;;) {
        // Searching the whole buffer finds an end split between two reads. The size test also
        // keeps the subtraction below above zero: with 65000 of 65536 bytes held, at most 536 are
        // asked for.
        if (bytes.find(kHeaderEnd) != std::string::npos || bytes.size() >= m_limits.maxHeaderBytes)
            return Outcome::Ready;
        char buffer[4096];
        const long received = ReadSome(
            connection, buffer, std::min(sizeof buffer, m_limits.maxHeaderBytes - bytes.size()), connection.events);
        if (received < 0)
            return Outcome::Waiting;
        if (received == 0)
            return bytes.empty() ? Outcome::Dropped : Outcome::Ready;
        // The first byte replaces the idle deadline with the header's own, which later bytes do
        // not renew.
        if (connection.stage == ServerConnection::Stage::Idle) {
            connection.stage = ServerConnection::Stage::Head;
            connection.deadline = Clock::now() + m_limits.headerTimeout;
        }
        bytes.append(buffer, std::size_t(received));
    }
}

} // namespace devplatform
