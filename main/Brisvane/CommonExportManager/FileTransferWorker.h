#pragma once

#include "CommonExportManager/JsonFileReply.h"
#include "CommonModule/CurlTransfer.h"
#include "CommonModule/ProgressLog.h"
#include "CommonModule/ThreadWorker.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <memory>

class QFile;

// One HTTP transfer into one file, on the worker's own thread: the common ground of the export
// and download workers. The exchange is a CurlTransfer, run on the thread's event loop, with its
// bounds: http and https only, no redirects, verified TLS, a reply head HTTP allows, a status
// that carries a file, the least rate, the least average rate and nothing beside the body past a
// small budget (TransferLimits). A subclass builds and sends its request in Start and says, when
// the reply's head has come, where the body goes; this class does the rest:
// - the body is streamed into the file as it comes (Raw), or decoded into it as it comes
//   (Base64Json: a JSON object carrying the file as Base64 "data", see JsonFileReply); either way
//   memory stays flat, byte counts are 64-bit;
// - a body may bring at most the user's download limit (UserSettings::GetDownloadLimitBytes) or
//   a subclass's lower one (SetSizeLimit), and no more than its reply header "size"; a "size" or
//   a "Content-Length" past the limit fails at once;
// - the volume must have room for what is still to come and keep a reserve (the smaller of
//   kMaxReserveBytes and a twentieth of the volume), asked again every kSpaceCheckBytes, with room
//   kept for the next stretch of every other transfer running;
// - progress: the bytes received so far against the reply header "size" (Received), with a line
//   in the log at ProgressLog's pace;
// - the end: a reply error, a status outside 200-299 or one that carries no file, a reply head
//   HTTP does not allow, a body shorter or longer than allowed, a reply that is no file, a full
//   disk, a file that cannot be written or a transfer too slow fail the transfer with a text
//   (sgnFailed) and a log line; success is reported only with the whole file written and closed
//   (sgnFinished);
// - the body goes into a temporary file of the target's folder, created where nothing is, which
//   takes the target's name only once it is whole and its last work done: a file under that name
//   is never a part of one, and what the user keeps in the folder is never opened. A file already
//   at the name stays, the new one taking the first free "(n)" of it (ExportFileName), unless the
//   subclass says otherwise (Existing);
// - a failed, stopped or abandoned transfer removes its temporary file, and nothing else.
// The platform's token and the request signature go only to the platform's own address.
class FileTransferWorker : public ThreadWorker, private CurlTransfer::Receiver
{
    Q_OBJECT

public:
    enum class BodyShape
    {
        Raw,
        Base64Json,
    };

    // What becomes of a file that is at the target's name when the transfer has succeeded.
    enum class Existing
    {
        Keep, // it stays; the new file takes the first free numbered name
        Replace, // the user has agreed that it goes
        Refuse, // it stays and the transfer fails: the file must have exactly that name
    };

    // A "size" header beyond this many bytes is taken for no size at all.
    static constexpr qint64 kMaxAnnouncedSize = qint64(1) << 40;
    // The free space is asked again after every this many bytes.
    static constexpr qint64 kSpaceCheckBytes = qint64(16) << 20;
    // What a transfer leaves free of its volume, at most: the system and the user's other programs
    // go on working when a download is as large as the room there was.
    static constexpr qint64 kMaxReserveBytes = qint64(1) << 30;

    explicit FileTransferWorker(const TransferLimits &limits = TransferLimits());
    ~FileTransferWorker() override;

    // Gives the transfer up: the reply is aborted and the file removed; nothing is reported.
    void Stop() override;

    // The value of a reply header "size" as a count of bytes: 0 when it is absent, not a plain
    // decimal number, negative or beyond kMaxAnnouncedSize.
    static qint64 AnnouncedSize(const QByteArray &header);
    // The room a transfer leaves free on a volume of that many bytes.
    static qint64 ReserveBytes(qint64 volumeBytes);

    // A request for the address. When it is the platform's own: "Content-Type" JSON,
    // "Accept-Language", "Authorization" "Bearer " + token (only with a token) and, when given,
    // "timeOffset". Any other address gets a bare request.
    static QNetworkRequest PlatformRequest(const QString &url, const QString &token, const QString &timeOffset);

    // The error texts of the transfer's own failures.
    static QString StallError() { return QStringLiteral("timeout"); }
    static QString ShortBodyError() { return QStringLiteral("download incomplete"); }
    static QString TooLargeError() { return QStringLiteral("download too large"); }
    static QString NoSpaceError() { return QStringLiteral("not enough disk space"); }
    // A reply HTTP does not allow, or too much beside its body.
    static QString InvalidReplyError() { return QStringLiteral("invalid reply from the server"); }
    // An address that is not http or https, or not a valid one; a header that is not one HTTP
    // allows; a status outside 200-299, or one that carries no file.
    static QString RefusedError() { return QStringLiteral("error"); }
    // A file at the name of a transfer that must have exactly that name (Existing::Refuse).
    static QString TakenError() { return QStringLiteral("a file of that name is there"); }

protected:
    // Sends the request: a GET, or a POST of the body when one is given, which is signed when
    // the address is the platform's.
    void Send(QNetworkRequest request, const QString *postBody);

    // When the reply's head has come: the path of the file the body goes to. Empty fails the
    // transfer with "error".
    virtual QString TargetFile(const ReplyHead &reply) = 0;
    // After every chunk. By default: sgnProgress with the percentage of the announced size,
    // when there is one.
    virtual void Received(qint64 received, qint64 announced);
    // The temporary file is whole and closed: last work on it, before it takes the target's
    // name. A text fails the transfer with it.
    virtual QString Completed(const QString &path);

    void SetBodyShape(BodyShape shape) { m_shape = shape; }
    void SetExisting(Existing existing) { m_existing = existing; }
    // Lowers the most a body may bring, announced size or not.
    void SetSizeLimit(qint64 bytes) { m_cap = bytes; }
    qint64 Announced() const { return m_announced; }
    // Whether the progress Received is told of now gets its line in the log: a chunk may bring a
    // few bytes, and the lines keep ProgressLog's pace.
    bool ProgressLineDue() const { return m_progressLineDue; }

private:
    bool Begin(const ReplyHead &head, qint64 length) override;
    bool Take(const char *data, qint64 size) override;
    void End(CurlTransfer::Failure failure, const QString &detail) override;
    // False (m_error says why) when the volume of the path lacks room for that many more bytes
    // of this transfer, the next stretch of every other one and the reserve.
    bool RoomFor(const QString &path, qint64 bytes);
    bool Write(const char *data, qint64 size);
    // Logs the failure and reports it, once.
    void Fail(const QString &error);
    // Creates the temporary file in the target's folder; false (m_error says why) when it cannot.
    bool CreatePartFile(const QString &target);
    // Gives the finished temporary file the target's name, as m_existing says; empty, or the
    // reason it did not.
    QString Place(const QString &part);
    // Takes the transfer out of libcurl, closes the temporary file and removes it.
    void Discard();
    void Release();

    TransferLimits m_limits;
    std::unique_ptr<CurlTransfer> m_transfer;
    std::unique_ptr<QFile> m_pFile; // the temporary file
    QString m_target;
    BodyShape m_shape = BodyShape::Raw;
    Existing m_existing = Existing::Keep;
    JsonFileReply m_json;
    QByteArray m_decoded;
    bool m_bEnded = false;
    bool m_bCounted = false; // among the transfers running
    QString m_error; // why Begin or Take ended the transfer
    qint64 m_announced = 0;
    qint64 m_expected = 0; // what the reply says its body brings, by "size" or its length; 0: unknown
    qint64 m_received = 0;
    qint64 m_cap = -1; // the subclass's limit; -1: none
    qint64 m_nextSpaceCheck = 0;
    ProgressLog m_progressLog;
    bool m_progressLineDue = false;
};
