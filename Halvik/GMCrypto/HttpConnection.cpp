/*
 * Performs an HTTP GET over a plain IPv4 socket and keeps the status, date line and body for the
 * caller. The order is open(), then addHeader() as needed, then request(), which sends the
 * collected headers and has readReply() parse the answer line by line. close() wipes headers and
 * results along with the descriptor, so callers take what they need before it or the next open().
 */
#include "GMCrypto/HttpConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tarvex {
namespace Halvik {

HttpConnection::~HttpConnection() { close(); }

int HttpConnection::open(const std::string &address, int port, int timeoutSeconds)
{
    // Drops an earlier connection together with its headers, so headers added before open() are
    // lost.
    close();
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1)
        return 4867;
    // Non-blocking for the connect alone, so that poll() can bound the wait by timeoutSeconds.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return 4865;
    int result = ::connect(m_fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd p { m_fd, POLLOUT, 0 };
        int error = 0;
        socklen_t len = sizeof error;
        // Writability does not prove success, as a refused connection wakes poll() too; SO_ERROR
        // tells them apart.
        result = poll(&p, 1, timeoutSeconds * 1000) == 1 && getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0
                && error == 0
            ? 0
            : -1;
    }
    if (result != 0) {
        close();
        return 4867;
    }
    // Blocking again: otherwise recv() would fail at once while no data has come, and the reply
    // would end in 773. The time-outs below bound each call, not the whole exchange.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    timeval timeout { timeoutSeconds, 0 };
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    addHeader("Host", address);
    return 0;
}

void HttpConnection::addHeader(const std::string &name, const std::string &value)
{
    m_headers += name + ": " + value + "\r\n";
}

int HttpConnection::request(const std::string &path, const std::string &query)
{
    if (m_fd < 0)
        return 4867;
    if (!m_sent) {
        const std::string text
            = "GET " + path + (query.empty() ? "" : "?" + query) + " HTTP/1.1\r\n" + m_headers + "\r\n";
        size_t sent = 0;
        // send() may take part of the text, so the loop resumes at the first unsent byte.
        while (sent < text.size()) {
            const ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return 4868;
            sent += static_cast<size_t>(n);
        }
        m_sent = true;
    }
    return readReply();
}

int HttpConnection::readLine(std::string &line, size_t limit)
{
    // Reading byte by byte stops exactly at the newline and leaves the body in the socket. With a
    // limit of 2047, the 2048th character gives 4870.
    line.clear();
    for (;;) {
        char c;
        const ssize_t n = recv(m_fd, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 773;
        if (c == '\n')
            return 0;
        if (c != '\r')
            line += c;
        if (line.size() > limit)
            return 4870;
    }
}

int HttpConnection::readReply()
{
    std::string line;
    int ret = readLine(line, kMaxStatusLine);
    if (ret != 0)
        return ret;
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return 4870;
    // For "HTTP/1.1 200 OK" the space is at index 8, so atoi() starts at index 9 and yields 200.
    m_status = atoi(line.c_str() + space + 1);
    if (m_status != 200)
        return 775;
    size_t length = 0;
    for (;;) {
        ret = readLine(line, kMaxStatusLine);
        if (ret != 0)
            return ret;
        if (line.empty())
            break;
        if (line.compare(0, 4, "Date") == 0) {
            m_dateLine = line;
        } else if (strncasecmp(line.c_str(), "Content-Length", 14) == 0) {
            const size_t colon = line.find(':');
            char *end = nullptr;
            const unsigned long long value
                = colon == std::string::npos ? 0 : strtoull(line.c_str() + colon + 1, &end, 10);
            // Checked before the body is allocated, so the peer cannot demand more than kMaxBody
            // bytes.
            if (colon == std::string::npos || value > kMaxBody)
                return 4870;
            length = static_cast<size_t>(value);
        }
    }
    // Without a Content-Length header the length stays 0 and the body empty.
    m_body.assign(length, '\0');
    size_t got = 0;
    while (got < length) {
        const ssize_t n = recv(m_fd, &m_body[got], length - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 773;
        got += static_cast<size_t>(n);
    }
    return 0;
}

void HttpConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_sent = false;
    m_headers.clear();
    m_status = 0;
    m_dateLine.clear();
    m_body.clear();
}

} // namespace Halvik
} // namespace Tarvex
