#pragma once

#include "CommonModule/ThreadWorker.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QTimer>

#include <memory>

class HttpBodyStream;
class QFile;

// One HTTP transfer into one file, on the worker's own thread: the common ground of the export
// and download workers. A subclass builds and sends its request in Start and says, when the
// first bytes arrive, where they go; this class does the rest:
// - only http and https addresses are fetched; any other is refused before anything is read;
// - the body is streamed into the file as it comes (Raw), or gathered and decoded when the
//   reply is complete (Base64Json: a JSON object carrying the file as Base64 "data", see
//   JsonFileReply); byte counts are 64-bit; the body is read from the network only as fast
//   as it is written (HttpBodyStream), so however fast the server sends, memory stays flat;
// - a body may bring at most its reply header "size", or, without one, the user's download
//   limit (UserSettings::GetDownloadLimitBytes) or a subclass's lower one (SetSizeLimit); the
//   file must fit in the free space of its volume;
// - progress: the bytes received so far against the reply header "size" (Received);
// - the end: a reply error, a status outside 200-299 (redirects are not followed), a body
//   shorter or longer than allowed, a reply that is no file, a full disk, a file that cannot be
//   written or a stall fail the transfer with a text (sgnFailed); success is reported only with
//   the whole file written and closed (sgnFinished);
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
    // A Base64 JSON reply is held in memory whole until it is decoded: at most this much.
    static constexpr qint64 kMaxJsonBodyBytes = qint64(1) << 30;
    // Without an announced size, the free space is checked again after every this many bytes.
    static constexpr qint64 kSpaceCheckBytes = qint64(64) << 20;

    // stallMs > 0: the transfer fails with "timeout" when no byte arrives for that long.
    explicit FileTransferWorker(int stallMs = 0);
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
    // An address that is not http or https, or a status outside 200-299.
    static QString RefusedError() { return QStringLiteral("error"); }

protected:
    // Sends the request: a GET, or a POST of the body when one is given, which is signed when
    // the address is the platform's.
    void Send(QNetworkRequest request, const QString *postBody);

    // At the first bytes of the reply: the path of the file the body goes to. Empty fails the
    // transfer with "error".
    virtual QString TargetFile(HttpBodyStream &reply) = 0;
    // Creates and opens the file for the path; true when it is open for writing. By default the
    // file is created or truncated.
    virtual bool OpenTarget(QFile &file);
    // After every chunk. By default: sgnProgress with the percentage of the announced size,
    // when there is one.
    virtual void Received(qint64 received, qint64 announced);
    // The file is whole and closed: last work on it. A text fails the transfer with it.
    virtual QString Completed(const QString &path);

    void SetBodyShape(BodyShape shape) { m_shape = shape; }
    // Lowers the most a body may bring, announced size or not.
    void SetSizeLimit(qint64 bytes) { m_cap = bytes; }
    qint64 Announced() const { return m_announced; }

private slots:
    void OnHttpReadyRead();
    void OnFinishedDowndload();
    void OnTimeOut();

private:
    bool FirstChunk();
    // False (the transfer failed) when the status is outside 200-299.
    bool StatusAccepted();
    // False (the transfer failed) when the volume of the file at the path has no room for that
    // many more bytes.
    bool RoomFor(const QString &path, qint64 bytes);
    bool Write(const char *data, qint64 size);
    void Fail(const QString &error);
    // Aborts the reply, stops the stall timer, closes the file and removes it.
    void Discard();

    HttpBodyStream *m_pReply = nullptr;
    std::unique_ptr<QFile> m_pFile;
    BodyShape m_shape = BodyShape::Raw;
    QByteArray m_body; // a Base64 JSON reply as it arrives
    bool m_bFirstChunk = true;
    bool m_bEnded = false;
    qint64 m_announced = 0;
    qint64 m_received = 0;
    qint64 m_cap = -1; // the subclass's limit; -1: none
    qint64 m_limit = 0; // what this reply's body may bring, set at the first bytes
    qint64 m_nextSpaceCheck = 0;
    qint64 m_lastSeen = 0;
    int m_nStallMs = 0;
    QTimer m_stallTimer;
};
