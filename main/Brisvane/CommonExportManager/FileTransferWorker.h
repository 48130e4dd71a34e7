#pragma once

#include "CommonExportManager/JsonFileReply.h"
#include "CommonModule/ReplyHead.h"
#include "CommonExportManager/TransferLimits.h"
#include "CommonModule/ThreadWorker.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <memory>

class CurlEventLoop;
class QFile;

// One HTTP transfer into one file, on the worker's own thread: the common ground of the export
// and download workers. HTTP itself is libcurl's, run on the thread's event loop (CurlEventLoop).
// A subclass builds and sends its request in Start and says, when the first bytes arrive, where
// they go; this class does the rest:
// - only http and https addresses are fetched, over HTTP/1.1; redirects are not followed, no
//   proxy is used (as none is for the client's other requests), https is verified (TLS 1.2 or
//   later, the certificate chain and the host name) against the authorities the client trusts
//   everywhere (the process's default TLS configuration when it names them, else the system's),
//   and no header value carries a control character;
// - the body is streamed into the file as it comes (Raw), or decoded into it as it comes
//   (Base64Json: a JSON object carrying the file as Base64 "data", see JsonFileReply); either way
//   memory stays flat, byte counts are 64-bit;
// - a body may bring at most the user's download limit (UserSettings::GetDownloadLimitBytes) or
//   a subclass's lower one (SetSizeLimit), and no more than its reply header "size"; a "size"
//   past the limit fails at once. The volume must have room for what is still to come, asked
//   again every kSpaceCheckBytes, with room kept for the next stretch of every other transfer
//   running;
// - a transfer slower than TransferLimits::kMinBytesPerSecond for its stall time, or not done by
//   its deadline, fails with "timeout";
// - progress: the bytes received so far against the reply header "size" (Received);
// - the end: a reply error, a status outside 200-299 or one that carries no file (204, 205, 206),
//   a reply head HTTP does not allow (ReplyHead), a body shorter or longer than allowed, a reply
//   that is no file, a full disk, a file that cannot be written or a stall fail the transfer
//   with a text (sgnFailed); success is reported only with the whole file written and closed
//   (sgnFinished);
// - a failed, stopped or abandoned transfer removes the file it created.
// The platform's token and the request signature go only to the platform's own address.
class FileTransferWorker : public ThreadWorker
{
    Q_OBJECT

public:
    enum class BodyShape
    {
        Raw,
        Base64Json,
    };

    // A "size" header beyond this many bytes is taken for no size at all.
    static constexpr qint64 kMaxAnnouncedSize = qint64(1) << 40;
    // The free space is asked again after every this many bytes.
    static constexpr qint64 kSpaceCheckBytes = qint64(16) << 20;

    explicit FileTransferWorker(const TransferLimits &limits = TransferLimits());
    ~FileTransferWorker() override;

    // Gives the transfer up: the reply is aborted and the file removed; nothing is reported.
    void Stop() override;

    // The value of a reply header "size" as a count of bytes: 0 when it is absent, not a plain
    // decimal number, negative or beyond kMaxAnnouncedSize.
    static qint64 AnnouncedSize(const QByteArray &header);

    // A request for the address. When it is the platform's own: "Content-Type" JSON,
    // "Accept-Language", "Authorization" "Bearer " + token (only with a token) and, when given,
    // "timeOffset". Any other address gets a bare request.
    static QNetworkRequest PlatformRequest(const QString &url, const QString &token, const QString &timeOffset);

    // The error texts of the transfer's own failures.
    static QString StallError() { return QStringLiteral("timeout"); }
    static QString ShortBodyError() { return QStringLiteral("download incomplete"); }
    static QString TooLargeError() { return QStringLiteral("download too large"); }
    static QString NoSpaceError() { return QStringLiteral("not enough disk space"); }
    // A reply HTTP does not allow.
    static QString InvalidReplyError() { return QStringLiteral("invalid reply from the server"); }
    // An address that is not http or https, or not a valid one; a header value with a control
    // character; a status outside 200-299, or one that carries no file.
    static QString RefusedError() { return QStringLiteral("error"); }

protected:
    // Sends the request: a GET, or a POST of the body when one is given, which is signed when
    // the address is the platform's.
    void Send(QNetworkRequest request, const QString *postBody);

    // At the first bytes of the reply: the path of the file the body goes to. Empty fails the
    // transfer with "error".
    virtual QString TargetFile(const ReplyHead &reply) = 0;
    // Creates and opens the file for the path; true when it is open for writing. By default the
    // file is created or truncated.
    virtual bool OpenTarget(QFile &file);
    // After every chunk. By default: sgnProgress with the percentage of the announced size,
    // when there is one.
    virtual void Received(qint64 received, qint64 announced);
    // The file is whole and closed: last work on it. A text fails the transfer with it.
    virtual QString Completed(const QString &path);
    // The bytes the user may still write on the volume of the path; -1 when it cannot be asked.
    virtual qint64 FreeBytes(const QString &path) const;

    void SetBodyShape(BodyShape shape) { m_shape = shape; }
    // Lowers the most a body may bring, announced size or not.
    void SetSizeLimit(qint64 bytes) { m_cap = bytes; }
    qint64 Announced() const { return m_announced; }

private:
    static size_t OnHeader(char *line, size_t size, size_t count, void *self);
    static size_t OnBody(char *data, size_t size, size_t count, void *self);
    // libcurl is done with the transfer.
    void OnDone(CURLcode result);
    // Takes the body's bytes; false (m_error says why) ends the transfer.
    bool TakeBody(const char *data, qint64 size);
    bool FirstBytes();
    // False (m_error says why) when the volume of the path lacks room for that many more bytes
    // of this transfer and the next stretch of every other one.
    bool RoomFor(const QString &path, qint64 bytes);
    bool Write(const char *data, qint64 size);
    void Fail(const QString &error);
    // Takes the transfer out of libcurl, closes the file and removes it.
    void Discard();
    void Release();

    TransferLimits m_limits;
    std::unique_ptr<CurlEventLoop> m_loop;
    CURL *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    QByteArray m_url;
    QByteArray m_postBody;
    QByteArray m_authorities; // PEM, when the client names its own
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    ReplyHead m_head;
    std::unique_ptr<QFile> m_pFile;
    BodyShape m_shape = BodyShape::Raw;
    JsonFileReply m_json;
    QByteArray m_decoded;
    bool m_bFirstChunk = true;
    bool m_bEnded = false;
    bool m_bCounted = false; // among the transfers running
    QString m_error; // why a callback ended the transfer
    qint64 m_announced = 0;
    qint64 m_received = 0;
    qint64 m_cap = -1; // the subclass's limit; -1: none
    qint64 m_limit = 0; // what this reply's body may bring, set at the first bytes
    qint64 m_nextSpaceCheck = 0;
};
