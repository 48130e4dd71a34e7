/*
 * Carries text messages over a TCP socket with time-outs. connectTo hands out a plain descriptor,
 * which the caller passes to sendData and recvData and finally to close; the class itself keeps no
 * state. Failures come back as negative numbers, and errors of send and recv are also logged.
 */
#include "GMCrypto/SyncSocket.h"
#include "GMCrypto/OstrelKMSLog.h"

#include <cjson/cJSON.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tarvex {
namespace Halvik {

namespace {

bool isServerNotify(const unsigned char *data)
{
    cJSON *root = cJSON_Parse(reinterpret_cast<const char *>(data));
    const cJSON *method = cJSON_GetObjectItemCaseSensitive(root, "method");
    const bool notify = cJSON_IsString(method) && strcmp(method->valuestring, "serverNotify") == 0;
    cJSON_Delete(root);
    return notify;
}

int receiveOnce(int fd, SyncSocket::Reply &reply)
{
    // On a socket from connectTo, silence for kTimeoutMs makes recv fail with EAGAIN. Only the
    // first attempt is repeated after that, so a silent peer costs about 10 seconds.
    for (int attempt = 0;; ++attempt) {
        const ssize_t got = recv(fd, reply.data, SyncSocket::kMaxReply, 0);
        if (got > 0) {
            // The buffer has one byte beyond kMaxReply, so the terminator fits even after 1024
            // bytes; the JSON parser relies on it.
            reply.data[got] = 0;
            if (got == SyncSocket::kMaxReply)
                return -1;
            return static_cast<int>(got);
        }
        if (got == 0) {
            OstrelKMSLog::instance().syncLog("the server closed the socket\n");
            return 0;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && attempt == 0)
            continue;
        OstrelKMSLog::instance().syncLog(errno == EAGAIN || errno == EWOULDBLOCK
                ? "recvData timeout,fd = %d, errno = %d\n"
                : "recvData error,fd = %d, errno = %d\n",
            fd, errno);
        return -2;
    }
}

} // namespace

int SyncSocket::connectTo(const char *dottedIpv4, int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!dottedIpv4 || port <= 0 || port > 65535 || inet_pton(AF_INET, dottedIpv4, &address.sin_addr) != 1)
        return -1;
    // Non-blocking while connecting, so that poll can limit the wait to kTimeoutMs.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int result = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd p { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t len = sizeof error;
        // A socket also becomes writable when the connection was refused, so SO_ERROR decides.
        result = poll(&p, 1, kTimeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0
            ? 0
            : -1;
    }
    if (result != 0) {
        ::close(fd);
        return -1;
    }
    // Back to blocking mode, since the time-outs set below act only on blocking calls.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval timeout { kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000 };
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

int SyncSocket::sendData(int fd, const std::string &message)
{
    if (message.empty())
        return -1;
    const std::string line = message + "\r\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // send may take only part of the line, so the loop goes on from sent. MSG_NOSIGNAL turns a
        // closed peer into an error return instead of SIGPIPE, which by default ends the process.
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            OstrelKMSLog::instance().syncLog("sendData error,fd = %d, errno = %d\n", fd, errno);
            return -2;
        }
        sent += static_cast<size_t>(n);
    }
    return 0;
}

int SyncSocket::recvData(int fd, Reply &reply)
{
    const int got = receiveOnce(fd, reply);
    if (got > 0 && isServerNotify(reply.data))
        return receiveOnce(fd, reply);
    return got;
}

void SyncSocket::close(int fd)
{
    // The -1 of a failed connectTo may be passed here. The :: is needed to reach the system call,
    // which the member name hides.
    if (fd >= 0)
        ::close(fd);
}

} // namespace Halvik
} // namespace Tarvex
