#include "CommonExportManager/FileTransferWorker.h"

#include "CommonExportManager/CurlEventLoop.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/UserSettings.h"
#include "platform/DiskSpace.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <atomic>

namespace {

// What libcurl reads from the socket at once: larger pieces, fewer turns of the event loop.
constexpr long kBufferBytes = 256 * 1024;

// The page's transfers running in the process, each of which may write its next stretch
// before it asks for room again.
std::atomic<int> g_running { 0 };

// The authorities the client's own requests trust: those of the process's default TLS
// configuration when it names any; none here means the system's, which libcurl reads itself.
QByteArray TrustedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

// The text a failure of libcurl's reaches the page and the log with: the transfer's own texts
// where they say the same, libcurl's short text otherwise.
QString ErrorTextOf(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return FileTransferWorker::StallError();
    case CURLE_FILESIZE_EXCEEDED:
        return FileTransferWorker::TooLargeError();
    case CURLE_PARTIAL_FILE:
        return FileTransferWorker::ShortBodyError();
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply that is no HTTP (libcurl takes it for HTTP/0.9)
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_BAD_FUNCTION_ARGUMENT: // a header folded onto none, which libcurl cannot place
        return FileTransferWorker::InvalidReplyError();
    case CURLE_URL_MALFORMAT:
        return FileTransferWorker::RefusedError();
    default:
        return QString::fromLatin1(curl_easy_strerror(result));
    }
}

} // namespace

FileTransferWorker::FileTransferWorker(const TransferLimits &limits)
    : m_limits(limits)
{
}

FileTransferWorker::~FileTransferWorker()
{
    // A transfer still running when its thread ends was let go by its owner: nothing of it stays.
    if (!m_bEnded)
        Discard();
    Release();
}

qint64 FileTransferWorker::AnnouncedSize(const QByteArray &header)
{
    const QByteArray text = header.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
    }
    const qint64 size = text.toLongLong();
    return size <= kMaxAnnouncedSize ? size : 0;
}

QNetworkRequest FileTransferWorker::PlatformRequest(const QString &url, const QString &token, const QString &timeOffset)
{
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    if (!PlatformOrigin::IsPlatformUrl(url))
        return request;
    request.setRawHeader("Content-Type", HttpsRequestFactory::kJsonContentType);
    request.setRawHeader("Accept-Language", HttpsRequestFactory::kLanguage);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", HttpsRequestFactory::BearerValue(token));
    if (!timeOffset.isEmpty())
        request.setRawHeader("timeOffset", timeOffset.toUtf8());
    return request;
}

void FileTransferWorker::Send(QNetworkRequest request, const QString *postBody)
{
    if (m_easy || m_bEnded)
        return;
    // The page names the address: a local file, a resource of the program or inline data is
    // never read for it.
    const QUrl url = request.url();
    const QString scheme = url.scheme();
    const bool https = scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!https && scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        VBL_FAILURE(
            "download refused: the address is not http or https, scheme[%s]", scheme.left(32).toUtf8().constData());
        Fail(RefusedError());
        return;
    }
    // Nor is an address guessed at: a port out of range is no port 80.
    if (!url.isValid() || url.host().isEmpty()) {
        VBL_FAILURE("download refused: the address is not valid");
        Fail(RefusedError());
        return;
    }
    if (postBody) {
        if (PlatformOrigin::IsPlatformUrl(url.toString()))
            HttpsRequestFactory::SignBody(request, *postBody);
        m_postBody = postBody->toUtf8();
    }

    // A line break in a value would end the header there and start another, or another request:
    // values from the page go out whole or the transfer does not start.
    bool contentType = false;
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        const bool badName = HttpsRequestFactory::HasControlCharacter(name);
        if (badName || HttpsRequestFactory::HasControlCharacter(value)) {
            VBL_FAILURE("download refused: the header %s carries a control character", badName ? "name" : name.constData());
            Fail(RefusedError());
            return;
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

    m_limit = UserSettings::Instance()->GetDownloadLimitBytes();
    if (m_cap >= 0)
        m_limit = qMin(m_limit, m_cap);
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
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &FileTransferWorker::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &FileTransferWorker::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, kBufferBytes);

    if (!m_loop)
        m_loop = std::make_unique<CurlEventLoop>();
    if (!m_loop->Add(m_easy, [this](CURLcode result) { OnDone(result); })) {
        Fail(RefusedError());
        return;
    }
    m_bCounted = true;
    ++g_running;
}

bool FileTransferWorker::OpenTarget(QFile &file) { return file.open(QIODevice::WriteOnly | QIODevice::Truncate); }

void FileTransferWorker::Received(qint64 received, qint64 announced)
{
    if (announced > 0)
        emit sgnProgress(received * 100 / announced);
}

QString FileTransferWorker::Completed(const QString &path)
{
    Q_UNUSED(path);
    return QString();
}

qint64 FileTransferWorker::FreeBytes(const QString &path) const
{
    return platform::VolumeBytesAvailable(QFileInfo(path).absolutePath());
}

size_t FileTransferWorker::OnHeader(char *line, size_t size, size_t count, void *self)
{
    auto *worker = static_cast<FileTransferWorker *>(self);
    const size_t bytes = size * count;
    if (worker->m_head.Take(line, qint64(bytes)))
        return bytes;
    VBL_FAILURE("download refused: a reply head HTTP does not allow");
    worker->m_error = InvalidReplyError();
    return 0;
}

size_t FileTransferWorker::OnBody(char *data, size_t size, size_t count, void *self)
{
    const size_t bytes = size * count;
    // Anything short of the whole piece ends the transfer.
    return static_cast<FileTransferWorker *>(self)->TakeBody(data, qint64(bytes)) ? bytes : 0;
}

bool FileTransferWorker::RoomFor(const QString &path, qint64 bytes)
{
    const qint64 free = FreeBytes(path);
    const qint64 others = qint64(qMax(0, g_running.load() - 1)) * kSpaceCheckBytes;
    // A volume that does not say is left to the writes, which fail when it is full.
    if (free < 0 || bytes + others < free)
        return true;
    VBL_FAILURE("download refused: %lld bytes to write and %lld for other transfers, %lld free", bytes, others, free);
    m_error = NoSpaceError();
    return false;
}

bool FileTransferWorker::FirstBytes()
{
    m_bFirstChunk = false;
    const int status = m_head.Status();
    // A redirect or an error page is no file (and redirects are not followed), nor is an
    // answer without a body or with a piece of one never asked for.
    if (status < 200 || status > 299 || status == 204 || status == 205 || status == 206) {
        VBL_FAILURE("download refused: status[%d]", status);
        m_error = RefusedError();
        return false;
    }
    m_announced = AnnouncedSize(m_head.RawHeader("size"));
    if (m_announced > 0)
        m_limit = qMin(m_limit, m_announced);
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (m_announced > m_limit || qint64(length) > m_limit) {
        VBL_FAILURE("download refused: %lld bytes announced, %lld long, at most %lld allowed", m_announced,
            qint64(length), m_limit);
        m_error = TooLargeError();
        return false;
    }
    const QString path = TargetFile(m_head);
    if (path.isEmpty()) {
        m_error = RefusedError();
        return false;
    }
    // What the file will take, when the reply says; otherwise the next stretch.
    const qint64 expected = qMax(m_announced, qint64(length));
    if (!RoomFor(path, expected > 0 ? expected : qMin(m_limit, kSpaceCheckBytes)))
        return false;
    m_nextSpaceCheck = kSpaceCheckBytes;
    m_pFile = std::make_unique<QFile>(path);
    if (!OpenTarget(*m_pFile)) {
        m_error = m_pFile->errorString();
        VBL_FAILURE("cannot write the export file: %s", m_error.toUtf8().constData());
        // Not ours: whatever is at the path stays.
        m_pFile.reset();
        return false;
    }
    return true;
}

bool FileTransferWorker::Write(const char *data, qint64 size)
{
    if (size == 0 || m_pFile->write(data, size) == size)
        return true;
    m_error = m_pFile->errorString();
    return false;
}

bool FileTransferWorker::TakeBody(const char *data, qint64 size)
{
    if (m_bEnded || (m_bFirstChunk && !FirstBytes()))
        return false;
    if (size > m_limit - m_received) {
        VBL_FAILURE("download stopped: past its limit of %lld bytes", m_limit);
        m_error = TooLargeError();
        return false;
    }
    if (m_received + size > m_nextSpaceCheck) {
        // Room for what is still to come, a stretch at a time: other writers (other transfers
        // among them) fill the volume too.
        const qint64 rest = m_announced > 0 ? m_announced - m_received : kSpaceCheckBytes;
        if (!RoomFor(m_pFile->fileName(), qMin(rest, kSpaceCheckBytes)))
            return false;
        m_nextSpaceCheck = m_received + kSpaceCheckBytes;
    }
    if (m_shape == BodyShape::Base64Json) {
        // A body that is no JSON is still read to its end, within the same bounds: what it was
        // is told then, as for every reply.
        bool restart = false;
        m_decoded.resize(0);
        m_json.Feed(data, size, m_decoded, restart);
        // A later "data" is the file: the earlier one's bytes go.
        if (restart && !(m_pFile->resize(0) && m_pFile->seek(0))) {
            m_error = m_pFile->errorString();
            return false;
        }
        if (!Write(m_decoded.constData(), m_decoded.size()))
            return false;
    } else if (!Write(data, size)) {
        return false;
    }
    m_received += size;
    Received(m_received, m_announced);
    return true;
}

void FileTransferWorker::OnDone(CURLcode result)
{
    if (m_bEnded)
        return;
    if (result != CURLE_OK) {
        const QString error = m_error.isEmpty() ? ErrorTextOf(result) : m_error;
        VBL_PROGRESS("download error: %s (%s)", error.toUtf8().constData(), m_errorBuffer);
        Fail(error);
        return;
    }
    // An empty body never reached the file.
    if (m_bFirstChunk && !FirstBytes()) {
        Fail(m_error);
        return;
    }
    if (m_announced > 0 && m_received < m_announced) {
        Fail(ShortBodyError());
        return;
    }
    if (m_shape == BodyShape::Base64Json) {
        const JsonFileReply::Status status = m_json.Finish();
        if (status != JsonFileReply::Ok) {
            Fail(JsonFileReply::ErrorText(status));
            return;
        }
    }
    Release();
    const QString path = m_pFile->fileName();
    if (!m_pFile->flush()) {
        Fail(m_pFile->errorString());
        return;
    }
    m_pFile->close();
    const QString error = Completed(path);
    if (!error.isEmpty()) {
        Fail(error);
        return;
    }
    m_pFile.reset();
    m_bEnded = true;
    emit sgnFinished();
}

void FileTransferWorker::Stop()
{
    Discard();
    m_bEnded = true;
}

void FileTransferWorker::Fail(const QString &error)
{
    Discard();
    if (m_bEnded)
        return;
    m_bEnded = true;
    emit sgnFailed(error);
}

void FileTransferWorker::Release()
{
    if (m_easy) {
        if (m_loop)
            m_loop->Remove(m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
    if (m_bCounted) {
        m_bCounted = false;
        --g_running;
    }
}

void FileTransferWorker::Discard()
{
    Release();
    m_decoded = QByteArray();
    if (m_pFile) {
        m_pFile->close();
        m_pFile->remove();
        m_pFile.reset();
    }
}
