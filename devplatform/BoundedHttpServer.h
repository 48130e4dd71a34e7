#pragma once

#include "ServerConnection.h"
#include "WaitingRoom.h"

#include <httplib.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace devplatform {

// The server library's HTTP server with the bounds a server that any local program can reach needs: a new
// connection's TLS handshake and its first request's header, and each later request's header from its first byte,
// must arrive within a time limit, and the header within a line and a byte limit; there may be only so many workers;
// and a connection whose header broke a bound is closed rather than kept alive. Connections wait for their handshake
// and their requests in a waiting room of their own, so that a worker serves only a request that has come: a
// connection that sends nothing, or its header by the byte, holds up no other. Given a TLS identity it serves https
// instead, with the same bounds.
class BoundedHttpServer : public httplib::Server
{
public:
    struct Limits
    {
        std::chrono::milliseconds headerTimeout { 5000 };
        std::chrono::milliseconds bodyTimeout { 60000 }; // from the empty line to the body's last byte
        std::size_t maxHeaderLines = 100; // the request line included
        std::size_t maxHeaderBytes = 64 * 1024;
        std::size_t workers = 8; // requests served at once
        std::size_t maxWaiting = 512; // connections waiting for a request; beyond, the longest waiting is dropped
    };

    explicit BoundedHttpServer(const Limits &limits);
    ~BoundedHttpServer() override;
    BoundedHttpServer(const BoundedHttpServer &) = delete;
    BoundedHttpServer &operator=(const BoundedHttpServer &) = delete;

    // Serves https with the certificate (PEM, the issuing chain may follow it) and its private key (PEM). Call before
    // listening. False, and still plain http, when the files cannot be read or do not belong together; 'error' then
    // says why.
    bool UseTls(const std::string &certificateFile, const std::string &privateKeyFile, std::string *error = nullptr);
    bool IsTls() const { return m_tls != nullptr; }

private:
    class Intake;

    // Runs on the listening thread: the new connection goes to the waiting room.
    bool process_and_close_socket(socket_t sock) override;
    void StartServing();
    void StopServing();
    void Serve(const std::shared_ptr<ServerConnection> &connection);

    Limits m_limits;
    SSL_CTX *m_tls = nullptr;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    std::unique_ptr<WaitingRoom> m_waiting;
};

} // namespace devplatform
