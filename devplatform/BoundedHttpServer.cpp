#include "BoundedHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <openssl/err.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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

// What a non-blocking TLS call that did not complete waits for; 0 when it failed for good.
short WantedEvents(int sslError)
{
    if (sslError == SSL_ERROR_WANT_READ)
        return POLLIN;
    if (sslError == SSL_ERROR_WANT_WRITE)
        return POLLOUT;
    return 0;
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
// connection is closed after the library's answer. Over TLS (a session given) the socket does not block, so that a
// record that arrives piecemeal is bound by the same deadlines.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(
        socket_t sock, SSL *ssl, int readTimeoutMs, int writeTimeoutMs, const BoundedHttpServer::Limits &limits)
        : m_sock(sock)
        , m_ssl(ssl)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
        , m_limits(limits)
    {
    }

    // Waits up to the keep-alive time for the next request's first byte; false when none comes or the peer left.
    bool WaitForRequest(int keepAliveMs, const std::atomic<socket_t> &listener)
    {
        if (m_bufferPos < m_bufferLength || (m_ssl && SSL_pending(m_ssl) > 0))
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
        return m_bufferPos < m_bufferLength || (m_ssl && SSL_pending(m_ssl) > 0)
            || WaitFor(m_sock, POLLIN, m_readTimeoutMs);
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
        if (m_ssl)
            return WriteTls(ptr, size);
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
    ssize_t WriteTls(const char *ptr, size_t size)
    {
        if (size == 0)
            return 0;
        for (;;) {
            ERR_clear_error();
            const int sent = SSL_write(m_ssl, ptr, int(std::min<size_t>(size, 1 << 30)));
            if (sent > 0)
                return sent;
            const short events = WantedEvents(SSL_get_error(m_ssl, sent));
            if (!events || !WaitFor(m_sock, events, m_writeTimeoutMs))
                return -1;
        }
    }

    bool FillTls()
    {
        for (;;) {
            ERR_clear_error();
            const int received = SSL_read(m_ssl, m_buffer, int(sizeof m_buffer));
            if (received > 0) {
                m_bufferPos = 0;
                m_bufferLength = size_t(received);
                return true;
            }
            const short events = WantedEvents(SSL_get_error(m_ssl, received));
            if (!events || !WaitWithinDeadline(events))
                return false;
        }
    }

    // Waits for the socket within the read time-out and the current deadline; a passed deadline breaks the bound.
    bool WaitWithinDeadline(short events)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) {
            m_boundBroken = true;
            return false;
        }
        if (!WaitFor(m_sock, events, int(std::min<long long>(left, m_readTimeoutMs)))) {
            m_boundBroken = Clock::now() >= m_deadline;
            return false;
        }
        return true;
    }

    bool Fill()
    {
        if (m_ssl)
            return FillTls();
        if (!WaitWithinDeadline(POLLIN))
            return false;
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
    SSL *m_ssl;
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

std::string TlsErrorText(const std::string &what)
{
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    if (code)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return code ? what + ": " + text : what;
}

// The TLS handshake of a new connection, bound by the header's time limit like the request that follows it.
SSL *AcceptTls(SSL_CTX *context, socket_t sock, std::chrono::milliseconds limit)
{
    const int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0)
        return nullptr;
    SSL *ssl = SSL_new(context);
    if (!ssl || SSL_set_fd(ssl, sock) != 1) {
        SSL_free(ssl);
        return nullptr;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        ERR_clear_error();
        const int result = SSL_accept(ssl);
        if (result == 1)
            return ssl;
        const short events = WantedEvents(SSL_get_error(ssl, result));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (!events || left <= 0 || !WaitFor(sock, events, int(left))) {
            SSL_free(ssl);
            ERR_clear_error();
            return nullptr;
        }
    }
}

} // namespace

BoundedHttpServer::BoundedHttpServer(const Limits &limits)
    : m_limits(limits)
{
}

BoundedHttpServer::~BoundedHttpServer() { SSL_CTX_free(m_tls); }

bool BoundedHttpServer::UseTls(
    const std::string &certificateFile, const std::string &privateKeyFile, std::string *error)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    std::string problem;
    if (!context)
        problem = TlsErrorText("cannot make a TLS context");
    else if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
        problem = TlsErrorText("cannot require TLS 1.2");
    else if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1)
        problem = TlsErrorText("cannot read the certificate " + certificateFile);
    else if (SSL_CTX_use_PrivateKey_file(context, privateKeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        problem = TlsErrorText("cannot read the private key " + privateKeyFile);
    else if (SSL_CTX_check_private_key(context) != 1)
        problem = TlsErrorText("the private key does not belong to the certificate");
    if (!problem.empty()) {
        SSL_CTX_free(context);
        if (error)
            *error = problem;
        return false;
    }
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_free(m_tls);
    m_tls = context;
    return true;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock)
{
    // An answer is written as its header and then its body: without this the body waits for the
    // peer to acknowledge the header, which it delays (up to 40 ms on loopback for every answer).
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    SSL *ssl = nullptr;
    if (m_tls) {
        ssl = AcceptTls(m_tls, sock, m_limits.headerTimeout);
        if (!ssl) {
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
            return false;
        }
    }
    BoundedStream stream(sock, ssl, Milliseconds(read_timeout_sec_, read_timeout_usec_),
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
    if (ssl) {
        // One close notice, not waited for: the socket closes right after.
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ERR_clear_error();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace devplatform
