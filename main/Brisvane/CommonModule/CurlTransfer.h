#pragma once

#include "CommonModule/ReplyHead.h"
#include "CommonModule/TransferLimits.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QString>

#include <memory>

class CurlEventLoop;

// One HTTP exchange with an address a page or a server chose, on libcurl, run on the event loop of
// the thread the object lives on (CurlEventLoop: it never blocks that thread). Every bound that
// such an address could otherwise stretch lives here, for the page's downloads and exports and the
// title bar's pictures alike:
// - only http and https addresses are fetched, over HTTP/1.1; redirects are not followed, no proxy
//   is used (as none is for the client's other requests), https is verified (TLS 1.2 or later, the
//   certificate chain and the host name) against the authorities the client trusts everywhere
//   (the process's default TLS configuration when it names them, else the system's), header
//   names are tokens and no header value carries a control character (HttpSyntax);
// - nothing is inflated: no content coding is asked for, and the body is handed over as it came;
// - the reply's head must be one HTTP allows (ReplyHead); a status outside 200-299, or one that
//   carries no file (204, 205, 206), ends the exchange at its head;
// - the body brings at most the size limit: a "Content-Length" past it ends the exchange at the
//   head, more bytes than it ends it there;
// - bytes on the wire beside the body (chunk framing and extensions, trailers) stay within
//   TransferLimits::kMaxFramingBytes and a quarter of the body, checked at every read of the
//   socket (a read's bytes count as beside the body until its body has been handed over), so
//   that an exchange ends at most a read past its budget;
// - time: the least rate for the stall time, the least average rate from ten stall times on, and
//   the deadline when there is one (TransferLimits).
// The receiver gets the head once it has come whole and passed these checks, then the body's
// bytes as they come, then the end, once.
class CurlTransfer
{
public:
    enum class Failure
    {
        None,
        // The address is not http or https or not a valid one, a header is not one HTTP allows,
        // or libcurl would not take the exchange.
        Refused,
        // A status outside 200-299, or one that carries no file.
        Status,
        // A body past the size limit, or announced so.
        TooLarge,
        // Too slow: under the least rate for the stall time, under the least average rate, or
        // not done by the deadline.
        Timeout,
        // The connection ended before the body did.
        Short,
        // A reply HTTP does not allow, one that is no HTTP, or too much beside the body.
        Invalid,
        // Anything else libcurl reports (no connection, TLS verification failed, ...).
        Network,
        // The receiver ended it (Begin or Take returned false).
        Receiver,
    };

    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        // The final answer's head has come whole and passed the checks; length is its
        // "Content-Length", -1 when it has none. The body's bytes follow. False ends the
        // exchange (Failure::Receiver).
        virtual bool Begin(const ReplyHead &head, qint64 length) = 0;
        // The body's next bytes. False ends the exchange (Failure::Receiver).
        virtual bool Take(const char *data, qint64 size) = 0;
        // The exchange has ended: Failure::None once the whole body has come. Called once,
        // outside libcurl's callbacks, so the receiver may destroy the transfer here; detail says
        // what happened, in a few words (libcurl's own text for Failure::Network).
        virtual void End(Failure failure, const QString &detail) = 0;
    };

    // The receiver must outlive the transfer.
    CurlTransfer(Receiver &receiver, const TransferLimits &limits);
    // A running exchange is taken out of libcurl: nothing more is reported.
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    // The most the body may bring; none (-1) by default. Receiver::Begin may lower it.
    void SetSizeLimit(qint64 bytes) { m_limit = bytes; }
    qint64 SizeLimit() const { return m_limit; }

    // Sends the request with exactly its headers: a GET, or a POST of the body when one is given.
    // Failure::None when it is under way (the receiver is told the rest); otherwise nothing was
    // sent and the receiver is told nothing. A transfer runs once.
    Failure Start(const QNetworkRequest &request, const QByteArray *postBody);
    // Takes the exchange out of libcurl: nothing more is reported.
    void Abort();

    // The body's bytes handed over so far.
    qint64 Received() const { return m_received; }

private:
    static size_t OnHeader(char *line, size_t size, size_t count, void *self);
    static size_t OnBody(char *data, size_t size, size_t count, void *self);
    static int OnWire(CURL *easy, curl_infotype type, char *data, size_t size, void *self);
    static int OnProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    // The head has come whole: the checks, then the receiver's Begin.
    bool BeginBody();
    // False (and the failure set) when the wire so far brings too much beside the body.
    bool WithinFraming();
    // False (and the failure set) when the exchange is too slow or brings too much beside its
    // body; once it has ended, only the latter counts.
    bool WithinBounds(bool ended);
    bool Fail(Failure failure, const QString &detail);
    void OnDone(CURLcode result);
    void Release();

    Receiver &m_receiver;
    TransferLimits m_limits;
    std::unique_ptr<CurlEventLoop> m_loop;
    CURL *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    QByteArray m_url;
    QByteArray m_postBody;
    QByteArray m_authorities; // PEM, when the client names its own
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    ReplyHead m_head;
    QElapsedTimer m_clock;
    bool m_begun = false;
    bool m_aborted = false;
    Failure m_failure = Failure::None; // why a callback ended the exchange
    QString m_detail;
    qint64 m_limit = -1;
    qint64 m_received = 0;
    qint64 m_wire = 0; // bytes of the body's part of the wire read so far, framing included
};
