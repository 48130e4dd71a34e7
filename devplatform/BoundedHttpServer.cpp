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

// One connection's bytes as a worker reads them: first those the waiting room read ahead, then the socket's. While a
// request's header is being read, every read counts against the header's deadline and its line and byte limits; the
// body then has a deadline of its own. A broken bound fails the read, and the connection is closed after the
// library's answer. The socket does not block, so that a TLS record that arrives piecemeal is bound by the same
// deadlines.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(
        ServerConnection &connection, int readTimeoutMs, int writeTimeoutMs, const BoundedHttpServer::Limits &limits)
        : m_connection(connection)
        , m_bytes(connection.readAhead)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
        , m_limits(limits)
    {
    }

    // What the worker did not read stays for the connection's next request.
    ~BoundedStream() override { m_bytes.erase(0, m_bytesPos); }

    // The header's deadline is the connection's, which the waiting room set.
    void BeginHeader()
    {
        m_inHeader = true;
        m_headerLines = 0;
        m_headerBytes = 0;
        m_deadline = m_connection.deadline;
    }

    void EndHeader()
    {
        m_inHeader = false;
        m_deadline = Clock::now() + m_limits.bodyTimeout;
    }

    bool BoundBroken() const { return m_boundBroken; }

    bool is_readable() const override
    {
        return m_bytesPos < m_bytes.size() || (m_connection.ssl && SSL_pending(m_connection.ssl) > 0)
            || WaitFor(m_connection.socket, POLLIN, m_readTimeoutMs);
    }

    bool is_writable() const override { return WaitFor(m_connection.socket, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_boundBroken)
            return -1;
        if (m_bytesPos >= m_bytes.size() && !Fill())
            return -1;
        size_t count = std::min(size, m_bytes.size() - m_bytesPos);
        const char *at = m_bytes.data() + m_bytesPos;
        if (m_inHeader) {
            // Hands out the header one line at a time at most, so that the line limit holds where it is crossed.
            const char *newline = static_cast<const char *>(std::memchr(at, '\n', count));
            if (newline) {
                count = size_t(newline - at) + 1;
                ++m_headerLines;
            }
            m_headerBytes += count;
            if (m_headerLines > m_limits.maxHeaderLines || m_headerBytes > m_limits.maxHeaderBytes) {
                m_boundBroken = true;
                return -1;
            }
        }
        std::memcpy(ptr, at, count);
        m_bytesPos += count;
        return ssize_t(count);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (size == 0)
            return 0;
        for (;;) {
            short events = POLLOUT;
            if (m_connection.ssl) {
                ERR_clear_error();
                const int sent = SSL_write(m_connection.ssl, ptr, int(std::min<size_t>(size, 1 << 30)));
                if (sent > 0)
                    return sent;
                events = ServerConnection::EventsWanted(SSL_get_error(m_connection.ssl, sent));
            } else {
                const ssize_t sent = ::send(m_connection.socket, ptr, size, MSG_NOSIGNAL);
                if (sent >= 0)
                    return sent;
                if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                    return -1;
            }
            if (!events || !WaitFor(m_connection.socket, events, m_writeTimeoutMs))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        Address(m_connection.socket, true, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        Address(m_connection.socket, false, ip, port);
    }
    socket_t socket() const override { return m_connection.socket; }

private:
    // Waits for the socket within the read time-out and the current deadline; a passed deadline breaks the bound.
    bool WaitWithinDeadline(short events)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) {
            m_boundBroken = true;
            return false;
        }
        if (!WaitFor(m_connection.socket, events, int(std::min<long long>(left, m_readTimeoutMs)))) {
            m_boundBroken = Clock::now() >= m_deadline;
            return false;
        }
        return true;
    }

    bool Fill()
    {
        char buffer[4096];
        for (;;) {
            short events = POLLIN;
            if (m_connection.ssl) {
                ERR_clear_error();
                const int received = SSL_read(m_connection.ssl, buffer, int(sizeof buffer));
                if (received > 0)
                    return Take(buffer, size_t(received));
                events = ServerConnection::EventsWanted(SSL_get_error(m_connection.ssl, received));
                if (!events)
                    return false;
            } else {
                const ssize_t received = ::recv(m_connection.socket, buffer, sizeof buffer, 0);
                if (received > 0)
                    return Take(buffer, size_t(received));
                if (received == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                    return false;
            }
            if (!WaitWithinDeadline(events))
                return false;
        }
    }

    bool Take(const char *buffer, size_t size)
    {
        m_bytes.assign(buffer, size);
        m_bytesPos = 0;
        return true;
    }

    ServerConnection &m_connection;
    std::string &m_bytes;
    size_t m_bytesPos = 0;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    BoundedHttpServer::Limits m_limits;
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

} // namespace

// The library's queue of accepted connections, which runs each hand-over on the listening thread at once: the
// connection goes to the waiting room, and the workers are this server's own.
class BoundedHttpServer::Intake : public httplib::TaskQueue
{
public:
    explicit Intake(BoundedHttpServer &server)
        : m_server(server)
    {
        m_server.StartServing();
    }

    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { m_server.StopServing(); }

private:
    BoundedHttpServer &m_server;
};

BoundedHttpServer::BoundedHttpServer(const Limits &limits)
    : m_limits(limits)
{
    new_task_queue = [this] { return new Intake(*this); };
}

BoundedHttpServer::~BoundedHttpServer()
{
    StopServing();
    SSL_CTX_free(m_tls);
}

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

void BoundedHttpServer::StartServing()
{
    StopServing();
    // The listening socket queues a burst of new connections, which the library would cap at five (the rest resent a
    // second later or more); they are taken in at once and wait in the waiting room.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
    m_workers = std::make_unique<httplib::ThreadPool>(std::max<std::size_t>(m_limits.workers, 1));
    WaitingRoom::Limits waiting;
    waiting.headerTimeout = m_limits.headerTimeout;
    waiting.maxHeaderBytes = m_limits.maxHeaderBytes;
    waiting.capacity = m_limits.maxWaiting;
    m_waiting = std::make_unique<WaitingRoom>(waiting,
        [this](WaitingRoom::Connection connection) { m_workers->enqueue([this, connection] { Serve(connection); }); });
}

// The waiting room first, so that nothing is handed to the workers once they stop; they end what they serve.
void BoundedHttpServer::StopServing()
{
    if (m_waiting)
        m_waiting->Stop();
    if (m_workers)
        m_workers->shutdown();
    m_waiting.reset();
    m_workers.reset();
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock)
{
    // An answer is written as its header and then its body: without this the body waits for the
    // peer to acknowledge the header, which it delays (up to 40 ms on loopback for every answer).
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    const int flags = ::fcntl(sock, F_GETFL, 0);
    SSL *ssl = m_tls ? SSL_new(m_tls) : nullptr;
    auto connection = std::make_shared<ServerConnection>(sock, ssl);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0 || (m_tls && (!ssl || SSL_set_fd(ssl, sock) != 1)))
        return false;
    connection->stage = ssl ? ServerConnection::Stage::Handshake : ServerConnection::Stage::Head;
    connection->deadline = ServerConnection::Clock::now() + m_limits.headerTimeout;
    connection->requestsLeft = keep_alive_max_count_;
    m_waiting->Admit(std::move(connection));
    return true;
}

void BoundedHttpServer::Serve(const std::shared_ptr<ServerConnection> &connection)
{
    bool keep = false;
    {
        BoundedStream stream(*connection, Milliseconds(read_timeout_sec_, read_timeout_usec_),
            Milliseconds(write_timeout_sec_, write_timeout_usec_), m_limits);
        stream.BeginHeader();
        const bool last = connection->requestsLeft <= 1;
        bool connectionClosed = false;
        const bool served
            = process_request(stream, last, connectionClosed, [&stream](httplib::Request &) { stream.EndHeader(); });
        keep = served && !last && !connectionClosed && !stream.BoundBroken();
    }
    if (!keep)
        return;
    --connection->requestsLeft;
    const bool begun = !connection->readAhead.empty();
    connection->stage = begun ? ServerConnection::Stage::Head : ServerConnection::Stage::Idle;
    connection->deadline = ServerConnection::Clock::now()
        + (begun ? m_limits.headerTimeout : std::chrono::milliseconds(keep_alive_timeout_sec_ * 1000));
    m_waiting->Admit(connection);
}

} // namespace devplatform
