#pragma once

#include <httplib.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace devplatform {

// The server library's HTTP server with the bounds a server that any local program can reach needs: a request's
// header lines must all arrive within a time limit, so that slow connections cannot hold the workers; there may be
// only so many of them; and a connection whose header broke a bound is closed rather than kept alive. Given a TLS
// identity it serves https instead, with the same bounds: the handshake must also end within the header's time limit.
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
    ~BoundedHttpServer() override;
    BoundedHttpServer(const BoundedHttpServer &) = delete;
    BoundedHttpServer &operator=(const BoundedHttpServer &) = delete;

    // Serves https with the certificate (PEM, the issuing chain may follow it) and its private key (PEM). Call before
    // listening. False, and still plain http, when the files cannot be read or do not belong together; 'error' then
    // says why.
    bool UseTls(const std::string &certificateFile, const std::string &privateKeyFile, std::string *error = nullptr);
    bool IsTls() const { return m_tls != nullptr; }

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits m_limits;
    SSL_CTX *m_tls = nullptr;
};

} // namespace devplatform
