#pragma once

#include <string>

namespace Tarvex {
namespace Halvik {

// TCP transport of the key-sync client: IPv4 only, 5-second time-outs, one receive per reply.
class SyncSocket
{
public:
    static constexpr int kTimeoutMs = 5000;
    static constexpr int kMaxReply = 1024;

    struct Reply
    {
        unsigned char data[kMaxReply + 1] = {}; // always terminated
    };

    // A connected socket, or -1.
    static int connectTo(const char *dottedIpv4, int port);
    // Sends message and CR LF whole: 0, -1 for an empty message, -2 on a send error.
    static int sendData(int fd, const std::string &message);
    // One reply: its byte count; 0 when the peer closed; negative on an error, a time-out or a
    // reply that fills the whole buffer (it cannot be told from a cut one). A plain "serverNotify"
    // message is skipped and the next reply counts.
    static int recvData(int fd, Reply &reply);
    static void close(int fd);
};

} // namespace Halvik
} // namespace Tarvex
