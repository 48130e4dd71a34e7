#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace devplatform {

// One connection of the bounded server: its socket (which does not block), its TLS session, the bytes read ahead of
// the request parser, and what it waits for until when. Sends its TLS close notice, shuts down and closes once
// dropped.
struct ServerConnection
{
    using Clock = std::chrono::steady_clock;

    enum class Stage
    {
        Handshake, // the TLS handshake is under way
        Idle, // between requests: no byte of the next one has come
        Head, // a request's header is coming
    };

    ServerConnection(int socket, SSL *ssl);
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // What a TLS call on a socket that does not block waits for when it did not complete (poll's events); 0 when it
    // failed for good.
    static short EventsWanted(int sslError);

    const int socket;
    SSL *const ssl; // null for plain http
    std::string readAhead;
    Stage stage = Stage::Head;
    Clock::time_point deadline; // when what it waits for has not come by then, it is dropped
    Clock::time_point waitingSince; // when it last began to wait for its next request
    short events = 0; // what it waits for on its socket (poll's events)
    std::size_t requestsLeft = 0; // the requests it may still send
};

} // namespace devplatform
