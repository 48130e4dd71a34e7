/*
 * Streams one HTTP reply into a temporary file and gives it its real name at the end. Send starts
 * a CurlTransfer with this object as its receiver; the transfer drives Begin (limits, disk room,
 * temporary file), Take for the pieces of the body and End for the outcome. Begin and Take leave
 * their reason in m_error, which End reports. m_bEnded makes the first outcome final, and Release
 * and Discard undo what Send and Begin set up. The process-wide g_running lets concurrent
 * transfers keep disk room for each other.
 */
#include "CommonExportManager/FileTransferWorker.h"

#include "CommonExportManager/ExportFileName.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/UserSettings.h"
#include "platform/DiskSpace.h"
#include "platform/MoveFile.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>

namespace {

// The page's transfers running in the process, each of which may write its next stretch
// before it asks for room again.
std::atomic<int> g_running { 0 };

// Names tried for the temporary file before the transfer gives up.
constexpr int kPartFileAttempts = 8;

// The text a failure of the exchange reaches the page and the log with.
QString ErrorTextOf(CurlTransfer::Failure failure, const QString &detail)
{
    using Failure = CurlTransfer::Failure;
    switch (failure) {
    case Failure::Timeout:
        return FileTransferWorker::StallError();
    case Failure::TooLarge:
        return FileTransferWorker::TooLargeError();
    case Failure::Short:
        return FileTransferWorker::ShortBodyError();
    case Failure::Invalid:
        return FileTransferWorker::InvalidReplyError();
    case Failure::Refused:
    case Failure::Status:
        return FileTransferWorker::RefusedError();
    default:
        return detail;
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
    // Eighteen digits stay below the qint64 maximum (about 9.2e18), so toLongLong cannot overflow;
    // a sign or a unit makes the whole value count as absent.
    if (text.isEmpty() || text.size() > 18)
        return 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
    }
    const qint64 size = text.toLongLong();
    return size <= kMaxAnnouncedSize ? size : 0;
}

qint64 FileTransferWorker::ReserveBytes(qint64 volumeBytes)
{
    // A 10 GiB volume keeps 512 MiB free; from 20 GiB up the 1 GiB ceiling holds. A negative size
    // leaves no reserve.
    return qBound(qint64(0), volumeBytes / 20, kMaxReserveBytes);
}

QNetworkRequest FileTransferWorker::PlatformRequest(const QString &url, const QString &token, const QString &timeOffset)
{
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    // A foreign address returns here, before the token or any other platform header is added.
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
    // One worker makes one exchange: a second Send, or one after Stop, does nothing.
    if (m_transfer || m_bEnded)
        return;
    QByteArray body;
    if (postBody) {
        if (PlatformOrigin::IsPlatformUrl(request.url().toString()))
            HttpsRequestFactory::SignBody(request, *postBody);
        body = postBody->toUtf8();
    }
    CurlTransfer::Receiver &receiver = *this;
    m_transfer = std::make_unique<CurlTransfer>(receiver, m_limits);
    qint64 limit = UserSettings::Instance()->GetDownloadLimitBytes();
    if (m_cap >= 0)
        limit = qMin(limit, m_cap);
    m_transfer->SetSizeLimit(limit);
    const CurlTransfer::Failure failure = m_transfer->Start(request, postBody ? &body : nullptr);
    if (failure != CurlTransfer::Failure::None) {
        Fail(ErrorTextOf(failure, QString()));
        return;
    }
    // Counted only once Start has succeeded; m_bCounted lets Release take this transfer off again
    // exactly once.
    m_bCounted = true;
    ++g_running;
}

void FileTransferWorker::Received(qint64 received, qint64 announced)
{
    // Without an announced size there is no percentage. The product fits: 2^40 bytes times 100 is
    // about 1.1e14, far below the qint64 limit.
    if (announced > 0)
        emit sgnProgress(received * 100 / announced);
}

QString FileTransferWorker::Completed(const QString &path)
{
    Q_UNUSED(path);
    return QString();
}

bool FileTransferWorker::RoomFor(const QString &path, qint64 bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    const qint64 free = platform::VolumeBytesAvailable(folder);
    // This transfer is in the count itself, hence the minus one. With three running, 32 MiB is set
    // aside for the other two.
    const qint64 others = qint64(qMax(0, g_running.load() - 1)) * kSpaceCheckBytes;
    const qint64 reserve = ReserveBytes(platform::VolumeTotalBytes(folder));
    // A volume that does not say is left to the writes, which fail when it is full.
    if (free < 0 || bytes + others + reserve < free)
        return true;
    VBL_FAILURE("download refused: %lld bytes to write, %lld for other transfers and %lld kept free, %lld free", bytes,
        others, reserve, free);
    m_error = NoSpaceError();
    return false;
}

bool FileTransferWorker::Begin(const ReplyHead &head, qint64 length)
{
    qint64 limit = m_transfer->SizeLimit();
    m_announced = AnnouncedSize(head.RawHeader("size"));
    if (m_announced > 0)
        limit = qMin(limit, m_announced);
    // With a limit of 100, a "size" of 200 is refused by the first test. With a "size" of 50 the
    // limit has dropped to 50, so a length of 80 is refused by the second.
    if (m_announced > limit || length > limit) {
        VBL_FAILURE(
            "download refused: %lld bytes announced, %lld long, at most %lld allowed", m_announced, length, limit);
        m_error = TooLargeError();
        return false;
    }
    m_transfer->SetSizeLimit(limit);
    const QString path = TargetFile(head);
    if (path.isEmpty()) {
        m_error = RefusedError();
        return false;
    }
    // What the file will take, when the reply says; otherwise the next stretch.
    m_expected = qMax(m_announced, length);
    if (!RoomFor(path, m_expected > 0 ? m_expected : qMin(limit, kSpaceCheckBytes)))
        return false;
    // RoomFor has just covered the first stretch, so Take asks again only once 16 MiB are passed.
    m_nextSpaceCheck = kSpaceCheckBytes;
    return CreatePartFile(path);
}

bool FileTransferWorker::CreatePartFile(const QString &target)
{
    m_target = target;
    const QString folder = QFileInfo(target).absolutePath();
    // Hidden, and as short whatever the file's name: the folder shows finished files only.
    for (int attempt = 0; attempt < kPartFileAttempts; ++attempt) {
        const QString name = QStringLiteral("/.download-")
            + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'))
            + QStringLiteral(".part");
        auto file = std::make_unique<QFile>(folder + name);
        // NewOnly makes open fail when something already has the name, so an existing file is not
        // truncated.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_pFile = std::move(file);
            return true;
        }
        // Kept for the caller in case the tries end here. The test below also asks isSymLink,
        // since exists() follows a link and is false when its target is missing.
        m_error = file->errorString();
        // Someone else's at that name: another one. Anything else will not get better.
        if (!QFileInfo(file->fileName()).isSymLink() && !QFileInfo::exists(file->fileName()))
            break;
    }
    VBL_FAILURE("cannot write the export file: %s", m_error.toUtf8().constData());
    return false;
}

QString FileTransferWorker::Place(const QString &part)
{
    QString error;
    switch (m_existing) {
    case Existing::Keep: {
        QString placed;
        if (!ExportFileName::Place(part, m_target, &placed, &error))
            return error;
        if (placed != m_target)
            VBL_PROGRESS("download saved as %s: a file of its name is there", placed.toUtf8().constData());
        return QString();
    }
    case Existing::Replace:
        return platform::MoveFile(part, m_target, true, &error) == platform::MoveResult::Moved ? QString() : error;
    case Existing::Refuse:
        switch (platform::MoveFile(part, m_target, false, &error)) {
        case platform::MoveResult::Moved:
            return QString();
        case platform::MoveResult::Taken:
            return TakenError();
        case platform::MoveResult::Failed:
            break;
        }
        return error;
    }
    return RefusedError();
}

bool FileTransferWorker::Write(const char *data, qint64 size)
{
    if (size == 0 || m_pFile->write(data, size) == size)
        return true;
    m_error = m_pFile->errorString();
    return false;
}

bool FileTransferWorker::Take(const char *data, qint64 size)
{
    if (m_bEnded || !m_pFile)
        return false;
    // m_received counts bytes of the reply, before any Base64 decoding, like the announced size it
    // is held against. At 16 MiB received the next byte triggers the check, which then moves to 32
    // MiB.
    if (m_received + size > m_nextSpaceCheck) {
        // Room for what is still to come, a stretch at a time: other writers (other transfers
        // among them) fill the volume too.
        const qint64 rest = m_expected > 0 ? m_expected - m_received : kSpaceCheckBytes;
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
    // Set before Received, whose override may ask ProgressLineDue about this very chunk.
    m_progressLineDue = m_progressLog.Due(m_received, m_expected);
    Received(m_received, m_announced);
    return true;
}

void FileTransferWorker::End(CurlTransfer::Failure failure, const QString &detail)
{
    if (m_bEnded)
        return;
    if (failure != CurlTransfer::Failure::None) {
        Fail(failure == CurlTransfer::Failure::Receiver ? m_error : ErrorTextOf(failure, detail));
        return;
    }
    // A "size" of 1000 with 900 bytes received fails here, even though the exchange itself ended
    // without an error.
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
    // The exchange is over, so other transfers stop keeping room for this one before the file work
    // starts.
    Release();
    const QString part = m_pFile->fileName();
    // Writes are buffered, so a full disk may show only at this flush; that is why it comes before
    // the file gets its name.
    if (!m_pFile->flush()) {
        Fail(m_pFile->errorString());
        return;
    }
    m_pFile->close();
    // The file is closed first, since Completed and Place work on the path. A text from either
    // fails the transfer, and Fail can still remove the temporary file because m_pFile is set.
    QString error = Completed(part);
    if (error.isEmpty())
        error = Place(part);
    if (!error.isEmpty()) {
        Fail(error);
        return;
    }
    // After the move the object still names the old path; dropping it here keeps a later Stop from
    // calling remove on that path.
    m_pFile.reset();
    m_bEnded = true;
    emit sgnFinished();
}

void FileTransferWorker::Stop()
{
    // With m_bEnded set and no signal sent, a Take or End that still arrives does nothing.
    Discard();
    m_bEnded = true;
}

void FileTransferWorker::Fail(const QString &error)
{
    // The removal comes before the signal, so the temporary file is dealt with by the time a slot
    // runs. m_bEnded is set before the signal too, which keeps a second call silent.
    Discard();
    if (m_bEnded)
        return;
    m_bEnded = true;
    VBL_PROGRESS(
        "download failed: %s, %lld of %lld bytes received", error.toUtf8().constData(), m_received, m_announced);
    emit sgnFailed(error);
}

void FileTransferWorker::Release()
{
    // End, Discard and the destructor may all come through here for one transfer; the flag keeps
    // g_running from dropping twice for it.
    if (m_transfer)
        m_transfer->Abort();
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
