#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace devplatform {

// The server library's HTTP server with the bounds a server that any local program can reach needs: a request's
// header lines must all arrive within a time limit, so that slow connections cannot hold the workers; there may be
// only so many of them; and a connection whose header broke a bound is closed rather than kept alive.
class BoundedHttpServer : public httplib::Server
{
public:
    struct Limits
    {
        std::chrono::milliseconds headerTimeout { 5000 }; // from the first byte of a request to its empty line
        std::chrono::milliseconds bodyTimeout { 60000 }; // from the empty line to the body's last byte
        std::size_t maxHeaderLines = 100; // the request line included
        std::size_t maxHeaderBytes = 64 * 1024;
    };

    explicit BoundedHttpServer(const Limits &limits);

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits m_limits;
};

} // namespace devplatform
