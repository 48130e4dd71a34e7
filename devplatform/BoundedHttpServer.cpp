#include "BoundedHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devplatform {

namespace {

using Clock = std::chrono::steady_clock;

int Milliseconds(time_t sec, time_t usec) { return int(sec * 1000 + usec / 1000); }

bool WaitFor(socket_t sock, short events, int timeoutMs)
{
    pollfd fd {};
    fd.fd = sock;
    fd.events = events;
    int result;
    do {
        result = ::poll(&fd, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

void Address(socket_t sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length)
                            : ::getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection's bytes. While a request's header is being read, every read counts against the header's deadline
// and its line and byte limits; the body then has a deadline of its own. A broken bound fails the read, and the
// connection is closed after the library's answer.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs, const BoundedHttpServer::Limits &limits)
        : m_sock(sock)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
        , m_limits(limits)
    {
    }

    // Waits up to the keep-alive time for the next request's first byte; false when none comes or the peer left.
    bool WaitForRequest(int keepAliveMs, const std::atomic<socket_t> &listener)
    {
        if (m_bufferPos < m_bufferLength)
            return true;
        // In slices, so that a stopping server does not wait for the whole keep-alive time.
        for (int waited = 0; waited < keepAliveMs && listener != INVALID_SOCKET; waited += 100) {
            if (WaitFor(m_sock, POLLIN, std::min(100, keepAliveMs - waited)))
                return true;
        }
        return false;
    }

    void BeginHeader()
    {
        m_inHeader = true;
        m_headerLines = 0;
        m_headerBytes = 0;
        m_deadline = Clock::now() + m_limits.headerTimeout;
    }

    void EndHeader()
    {
        m_inHeader = false;
        m_deadline = Clock::now() + m_limits.bodyTimeout;
    }

    bool BoundBroken() const { return m_boundBroken; }

    bool is_readable() const override
    {
        return m_bufferPos < m_bufferLength || WaitFor(m_sock, POLLIN, m_readTimeoutMs);
    }

    bool is_writable() const override { return WaitFor(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_boundBroken)
            return -1;
        if (m_bufferPos >= m_bufferLength && !Fill())
            return -1;
        size_t count = std::min(size, m_bufferLength - m_bufferPos);
        if (m_inHeader) {
            // Hands out the header one line at a time at most, so that the line limit holds where it is crossed.
            const char *newline = static_cast<const char *>(std::memchr(m_buffer + m_bufferPos, '\n', count));
            if (newline) {
                count = size_t(newline - (m_buffer + m_bufferPos)) + 1;
                ++m_headerLines;
            }
            m_headerBytes += count;
            if (m_headerLines > m_limits.maxHeaderLines || m_headerBytes > m_limits.maxHeaderBytes) {
                m_boundBroken = true;
                return -1;
            }
        }
        std::memcpy(ptr, m_buffer + m_bufferPos, count);
        m_bufferPos += count;
        return ssize_t(count);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { Address(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { Address(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    bool Fill()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) {
            m_boundBroken = true;
            return false;
        }
        if (!WaitFor(m_sock, POLLIN, int(std::min<long long>(left, m_readTimeoutMs)))) {
            m_boundBroken = Clock::now() >= m_deadline;
            return false;
        }
        ssize_t received;
        do {
            received = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
        } while (received < 0 && errno == EINTR);
        if (received <= 0)
            return false;
        m_bufferPos = 0;
        m_bufferLength = size_t(received);
        return true;
    }

    socket_t m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    BoundedHttpServer::Limits m_limits;
    char m_buffer[4096];
    size_t m_bufferPos = 0;
    size_t m_bufferLength = 0;
    bool m_inHeader = false;
    bool m_boundBroken = false;
    size_t m_headerLines = 0;
    size_t m_headerBytes = 0;
    Clock::time_point m_deadline = Clock::time_point::max();
};

} // namespace

BoundedHttpServer::BoundedHttpServer(const Limits &limits)
    : m_limits(limits)
{
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock)
{
    BoundedStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
        Milliseconds(write_timeout_sec_, write_timeout_usec_), m_limits);
    bool served = false;
    for (size_t left = keep_alive_max_count_;
         left > 0 && stream.WaitForRequest(int(keep_alive_timeout_sec_ * 1000), svr_sock_); --left) {
        stream.BeginHeader();
        bool connectionClosed = false;
        served = process_request(
            stream, left == 1, connectionClosed, [&stream](httplib::Request &) { stream.EndHeader(); });
        if (!served || connectionClosed || stream.BoundBroken())
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace devplatform
