/*
 * Ends a connection by closing TLS before the socket beneath it, and translates OpenSSL's "want"
 * results into poll events.
 */
#include "ServerConnection.h"

#include <openssl/err.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devplatform {

ServerConnection::ServerConnection(int socket, SSL *ssl)
    : socket(socket)
    , ssl(ssl)
{
}

ServerConnection::~ServerConnection()
{
    if (ssl) {
        // One close notice, not waited for: the socket closes right after.
        if (SSL_is_init_finished(ssl))
            SSL_shutdown(ssl);
        SSL_free(ssl);
        // OpenSSL's error queue belongs to the thread, so leftovers could be mistaken for a
        // failure of the next connection.
        ERR_clear_error();
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

short ServerConnection::EventsWanted(int sslError)
{
    if (sslError == SSL_ERROR_WANT_READ)
        return POLLIN;
    if (sslError == SSL_ERROR_WANT_WRITE)
        return POLLOUT;
    return 0;
}

} // namespace devplatform
