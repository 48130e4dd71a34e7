#include "CommonModule/CurlTransfer.h"

#include "CommonModule/CurlEventLoop.h"
#include "CommonModule/HttpSyntax.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "vbl/DPrintLog.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>

namespace {

// What libcurl reads from the socket at once. The bytes beside the body are measured a read at a
// time, so a read is also how far past their budget an exchange may get before it ends: an eighth
// of the budget, where reads of the budget's size let a reply take twice its budget of wire.
constexpr long kBufferBytes = 32 * 1024;
static_assert(kBufferBytes <= TransferLimits::kMaxFramingBytes / 8, "a read is a small part of the framing budget");

// The authorities the client's own requests trust: those of the process's default TLS
// configuration when it names any; none here means the system's, which libcurl reads itself.
QByteArray TrustedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

bool IsToken(const QByteArray &name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), HttpSyntax::IsTokenCharacter);
}

CurlTransfer::Failure FailureOf(CURLcode result)
{
    using Failure = CurlTransfer::Failure;
    switch (result) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return Failure::TooLarge;
    case CURLE_PARTIAL_FILE:
        return Failure::Short;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply that is no HTTP (libcurl takes it for HTTP/0.9)
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_BAD_FUNCTION_ARGUMENT: // a header folded onto none, which libcurl cannot place
        return Failure::Invalid;
    case CURLE_URL_MALFORMAT:
        return Failure::Refused;
    default:
        return Failure::Network;
    }
}

QString DetailOf(CurlTransfer::Failure failure, CURLcode result)
{
    using Failure = CurlTransfer::Failure;
    switch (failure) {
    case Failure::Timeout:
        return QStringLiteral("too slow");
    case Failure::TooLarge:
        return QStringLiteral("too large");
    case Failure::Short:
        return QStringLiteral("the body ended short");
    case Failure::Invalid:
        return QStringLiteral("invalid reply");
    case Failure::Refused:
        return QStringLiteral("refused");
    default:
        return QString::fromLatin1(curl_easy_strerror(result));
    }
}

} // namespace

CurlTransfer::CurlTransfer(Receiver &receiver, const TransferLimits &limits)
    : m_receiver(receiver)
    , m_limits(limits)
{
}

CurlTransfer::~CurlTransfer() { Release(); }

CurlTransfer::Failure CurlTransfer::Start(const QNetworkRequest &request, const QByteArray *postBody)
{
    if (m_easy || m_begun || m_aborted)
        return Failure::Refused;
    // The page or the server names the address: a local file, a resource of the program or
    // inline data is never read for it.
    const QUrl url = request.url();
    const QString scheme = url.scheme();
    const bool https = scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!https && scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        VBL_FAILURE(
            "download refused: the address is not http or https, scheme[%s]", scheme.left(32).toUtf8().constData());
        return Failure::Refused;
    }
    // Nor is an address guessed at: a port out of range is no port 80.
    if (!url.isValid() || url.host().isEmpty()) {
        VBL_FAILURE("download refused: the address is not valid");
        return Failure::Refused;
    }

    // A line break in a value would end the header there and start another, or another request:
    // values from the page go out whole or the exchange does not start.
    bool contentType = false;
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        const bool badName = !IsToken(name);
        if (badName || HttpsRequestFactory::HasControlCharacter(value)) {
            VBL_FAILURE("download refused: the header %s is not one HTTP allows", badName ? "name" : name.constData());
            Release();
            return Failure::Refused;
        }
        contentType = contentType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // "Name;" sends a header with an empty value ("Name:" alone would remove it).
        m_headerList
            = curl_slist_append(m_headerList, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
    }
    // libcurl would add a form content type to a POST that has none, and wait for a
    // "100 Continue" before a large body.
    if (postBody && !contentType)
        m_headerList = curl_slist_append(m_headerList, "Content-Type:");
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    if (postBody)
        m_postBody = *postBody;
    m_url = url.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toUtf8();
    if (https)
        m_authorities = TrustedAuthorities();

    m_easy = curl_easy_init();
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    // As the client's Qt requests speak it, and as ReplyHead reads it.
    curl_easy_setopt(m_easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // The environment's proxy would see what the client's Qt requests never show it.
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_authorities.isEmpty()) {
        curl_blob blob { m_authorities.data(), size_t(m_authorities.size()), CURL_BLOB_COPY };
        curl_easy_setopt(m_easy, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr);
    }
    if (m_limit >= 0)
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limit));
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, long(TransferLimits::kMinBytesPerSecond));
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, long(qMax(1, (m_limits.stallMs + 999) / 1000)));
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, m_limits.stallMs)));
    if (m_limits.overallMs > 0)
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, long(m_limits.overallMs));
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    if (postBody) {
        curl_easy_setopt(m_easy, CURLOPT_POST, 1L);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postBody.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_postBody.constData());
    } else {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, kBufferBytes);
    // The bytes beside the body are checked as they come: libcurl's debug stream is the one
    // place that shows the body's part of the wire whole, chunk framing and extensions included,
    // each read before its body is handed over (the stream costs a call a read; the texts libcurl
    // writes into it besides are a few dozen an exchange). The least average rate is checked at
    // libcurl's progress calls, which may end the exchange.
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, &CurlTransfer::OnWire);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);

    if (!m_loop)
        m_loop = std::make_unique<CurlEventLoop>();
    m_clock.start();
    if (!m_loop->Add(m_easy, [this](CURLcode result) { OnDone(result); })) {
        Release();
        return Failure::Refused;
    }
    return Failure::None;
}

void CurlTransfer::Abort()
{
    m_aborted = true;
    Release();
}

size_t CurlTransfer::OnHeader(char *line, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    // A trailer after the exchange has failed: anything short of the whole line ends it.
    if (transfer->m_failure != Failure::None)
        return 0;
    if (!transfer->m_head.Take(line, qint64(bytes))) {
        VBL_FAILURE("download refused: a reply head HTTP does not allow");
        transfer->Fail(Failure::Invalid, QStringLiteral("invalid reply"));
        return 0;
    }
    // The checks and the receiver's start come as soon as the final head is whole, before any
    // of its body: a file too large or an error page is refused unread.
    if (!transfer->m_begun && transfer->m_head.Complete() && !transfer->BeginBody())
        return 0;
    return bytes;
}

size_t CurlTransfer::OnBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const qint64 bytes = qint64(size * count);
    // Anything short of the whole piece ends the exchange.
    if (transfer->m_failure != Failure::None || (!transfer->m_begun && !transfer->BeginBody()))
        return 0;
    if (transfer->m_limit >= 0 && bytes > transfer->m_limit - transfer->m_received) {
        VBL_FAILURE("download stopped: past its limit of %lld bytes", transfer->m_limit);
        transfer->Fail(Failure::TooLarge, QStringLiteral("too large"));
        return 0;
    }
    if (!transfer->m_receiver.Take(data, bytes)) {
        transfer->Fail(Failure::Receiver, QString());
        return 0;
    }
    transfer->m_received += bytes;
    return size_t(bytes);
}

int CurlTransfer::OnWire(CURL *easy, curl_infotype type, char *data, size_t size, void *self)
{
    Q_UNUSED(data);
    // The body's part of the wire as it came, a read at a time, before its chunk framing is
    // taken off.
    if (type != CURLINFO_DATA_IN)
        return 0;
    auto *transfer = static_cast<CurlTransfer *>(self);
    transfer->m_wire += qint64(size);
    // libcurl takes no end from this call, and reads on while the socket has more, up to a
    // hundred reads, before its progress call: a chunk extension without end calls nothing else
    // at all. Paused here, it stops after this read, and the progress call that follows at once
    // ends the exchange.
    if (transfer->m_failure == Failure::None && !transfer->WithinFraming())
        curl_easy_pause(easy, CURLPAUSE_RECV);
    return 0;
}

int CurlTransfer::OnProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    return transfer->m_failure == Failure::None && transfer->WithinBounds(false) ? 0 : 1;
}

bool CurlTransfer::WithinFraming()
{
    const qint64 body = m_received;
    const qint64 beside = m_wire - body;
    if (beside <= TransferLimits::kMaxFramingBytes + body / 4)
        return true;
    VBL_FAILURE("download stopped: %lld bytes on the wire beside %lld of body", beside, body);
    return Fail(Failure::Invalid, QStringLiteral("invalid reply"));
}

bool CurlTransfer::WithinBounds(bool ended)
{
    if (!WithinFraming())
        return false;
    if (ended)
        return true;
    const qint64 body = m_received;
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed >= m_limits.AverageAfterMs() && body < TransferLimits::kMinAverageBytesPerSecond * elapsed / 1000) {
        VBL_FAILURE("download stopped: %lld bytes in %lld ms, under the least average rate", body, elapsed);
        return Fail(Failure::Timeout, QStringLiteral("too slow"));
    }
    return true;
}

bool CurlTransfer::BeginBody()
{
    m_begun = true;
    const int status = m_head.Status();
    // A redirect or an error page is no file (and redirects are not followed), nor is an
    // answer without a body or with a piece of one never asked for.
    if (status < 200 || status > 299 || status == 204 || status == 205 || status == 206) {
        VBL_FAILURE("download refused: status[%d]", status);
        return Fail(Failure::Status, QStringLiteral("status %1").arg(status));
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (m_limit >= 0 && qint64(length) > m_limit) {
        VBL_FAILURE("download refused: %lld bytes long, at most %lld allowed", qint64(length), m_limit);
        return Fail(Failure::TooLarge, QStringLiteral("too large"));
    }
    if (!m_receiver.Begin(m_head, qint64(length)))
        return Fail(Failure::Receiver, QString());
    return true;
}

bool CurlTransfer::Fail(Failure failure, const QString &detail)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_detail = detail;
    }
    return false;
}

void CurlTransfer::OnDone(CURLcode result)
{
    // An empty body reaches the receiver's start here; a body that came in one go is measured
    // here (libcurl calls no progress after the last read).
    if (result == CURLE_OK && !m_begun)
        BeginBody();
    if (result == CURLE_OK && m_failure == Failure::None)
        WithinBounds(true);
    Failure failure = m_failure;
    QString detail = m_detail;
    if (failure == Failure::None && result != CURLE_OK) {
        failure = FailureOf(result);
        detail = DetailOf(failure, result);
    }
    if (result != CURLE_OK)
        VBL_PROGRESS("download error: %s (%s)", curl_easy_strerror(result), m_errorBuffer);
    Release();
    // Told once control is back in the event loop, so that the receiver may end this object.
    QMetaObject::invokeMethod(
        m_loop.get(),
        [this, failure, detail]() {
            if (!m_aborted)
                m_receiver.End(failure, detail);
        },
        Qt::QueuedConnection);
}

void CurlTransfer::Release()
{
    if (m_easy) {
        if (m_loop)
            m_loop->Remove(m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
}
