#include "CommonExportManager/FileTransferWorker.h"

#include "CommonExportManager/HttpBodyStream.h"
#include "CommonExportManager/JsonFileReply.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/UserSettings.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The most a Base64 JSON reply reserves at its first chunk for a body announced larger.
constexpr qint64 kMaxReserve = qint64(256) << 20;

} // namespace

FileTransferWorker::FileTransferWorker(int stallMs)
    : m_nStallMs(stallMs)
{
    m_stallTimer.setInterval(qMax(stallMs, 1));
    connect(&m_stallTimer, &QTimer::timeout, this, &FileTransferWorker::OnTimeOut);
}

FileTransferWorker::~FileTransferWorker()
{
    // A transfer still running when its thread ends was let go by its owner: nothing of it stays.
    if (!m_bEnded)
        Discard();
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
    if (m_pReply || m_bEnded)
        return;
    // The page names the address: a local file, a resource of the program or inline data is
    // never read for it.
    const QString scheme = request.url().scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        VBL_FAILURE("download refused: the address is not http or https, scheme[%s]",
            scheme.left(32).toUtf8().constData());
        Fail(RefusedError());
        return;
    }
    QByteArray body;
    if (postBody) {
        if (PlatformOrigin::IsPlatformUrl(request.url().toString()))
            HttpsRequestFactory::SignBody(request, *postBody);
        body = postBody->toUtf8();
    }
    m_pReply = new HttpBodyStream(this);
    connect(m_pReply, &HttpBodyStream::readyRead, this, &FileTransferWorker::OnHttpReadyRead);
    connect(m_pReply, &HttpBodyStream::finished, this, &FileTransferWorker::OnFinishedDowndload);
    m_pReply->Start(request, postBody ? QByteArray("POST") : QByteArray("GET"), body);
    if (m_nStallMs > 0)
        m_stallTimer.start();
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

bool FileTransferWorker::StatusAccepted()
{
    const int status = m_pReply->Status();
    if (status >= 200 && status <= 299)
        return true;
    // A redirect or an error page is no file (and redirects are not followed).
    VBL_FAILURE("download refused: status[%d]", status);
    Fail(RefusedError());
    return false;
}

bool FileTransferWorker::RoomFor(const QString &path, qint64 bytes)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    const qint64 free = volume.isValid() ? volume.bytesAvailable() : -1;
    // A volume that does not say is left to the writes, which fail when it is full.
    if (free < 0 || bytes < free)
        return true;
    VBL_FAILURE("download refused: %lld bytes to write, %lld free", bytes, free);
    Fail(NoSpaceError());
    return false;
}

bool FileTransferWorker::FirstChunk()
{
    m_bFirstChunk = false;
    if (!StatusAccepted())
        return false;
    m_announced = AnnouncedSize(m_pReply->RawHeader("size"));
    m_limit = m_announced > 0 ? m_announced : UserSettings::Instance()->GetDownloadLimitBytes();
    if (m_cap >= 0)
        m_limit = qMin(m_limit, m_cap);
    const qint64 length = m_pReply->ContentLength();
    if (length > m_limit) {
        VBL_FAILURE("download refused: %lld bytes announced, at most %lld allowed", length, m_limit);
        Fail(TooLargeError());
        return false;
    }
    const QString path = TargetFile(*m_pReply);
    if (path.isEmpty()) {
        Fail(QStringLiteral("error"));
        return false;
    }
    // What the file will take, when the reply says; otherwise the next stretch, checked again
    // as the body comes.
    const qint64 expected = qMax(m_announced, length);
    const qint64 room = expected > 0 ? expected : qMin(m_limit, kSpaceCheckBytes);
    m_nextSpaceCheck = expected > 0 ? m_limit + 1 : room;
    if (!RoomFor(path, room))
        return false;
    m_pFile = std::make_unique<QFile>(path);
    if (!OpenTarget(*m_pFile)) {
        const QString error = m_pFile->errorString();
        VBL_FAILURE("cannot write the export file: %s", error.toUtf8().constData());
        // Not ours: whatever is at the path stays.
        m_pFile.reset();
        Fail(error);
        return false;
    }
    if (m_shape == BodyShape::Base64Json && m_announced > 0)
        m_body.reserve(int(qMin(m_announced, kMaxReserve)));
    return true;
}

bool FileTransferWorker::Write(const char *data, qint64 size)
{
    if (size == 0 || m_pFile->write(data, size) == size)
        return true;
    Fail(m_pFile->errorString());
    return false;
}

void FileTransferWorker::OnHttpReadyRead()
{
    if (!m_pReply || m_bEnded)
        return;
    if (m_bFirstChunk && !FirstChunk())
        return;
    // All the stream has ready; it reads from the network only as fast as this takes it.
    for (qint64 available = m_pReply->bytesAvailable(); available > 0;
         available = m_pReply ? m_pReply->bytesAvailable() : 0) {
        if (available > m_limit - m_received) {
            VBL_FAILURE("download stopped: past its limit of %lld bytes", m_limit);
            Fail(TooLargeError());
            return;
        }
        if (m_received + available >= m_nextSpaceCheck) {
            // A body of no announced size: room for the next stretch before it comes.
            if (!RoomFor(m_pFile->fileName(), qMin(m_limit - m_received, kSpaceCheckBytes)))
                return;
            m_nextSpaceCheck += kSpaceCheckBytes;
        }
        if (m_shape == BodyShape::Base64Json) {
            const qint64 read = JsonFileReply::Append(m_body, *m_pReply, kMaxJsonBodyBytes);
            if (read < 0) {
                Fail(JsonFileReply::ErrorText(JsonFileReply::NotJson));
                return;
            }
            m_received += read;
        } else {
            const QByteArray chunk = m_pReply->read(available);
            if (!Write(chunk.constData(), chunk.size()))
                return;
            m_received += chunk.size();
        }
    }
    Received(m_received, m_announced);
}

void FileTransferWorker::OnFinishedDowndload()
{
    if (!m_pReply || m_bEnded)
        return;
    HttpBodyStream *reply = m_pReply;
    if (reply->HasError()) {
        VBL_PROGRESS("download error: %s", reply->ErrorText().toUtf8().constData());
        Fail(reply->ErrorText());
        return;
    }
    // Bytes that came with the end (and an empty body, which never signals readyRead).
    OnHttpReadyRead();
    if (m_bEnded)
        return;
    if (m_bFirstChunk && !FirstChunk())
        return;
    if (m_announced > 0 && m_received < m_announced) {
        Fail(ShortBodyError());
        return;
    }
    m_pReply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_stallTimer.stop();

    if (m_shape == BodyShape::Base64Json) {
        const JsonFileReply::Result file = JsonFileReply::Decode(m_body);
        if (file.status != JsonFileReply::Ok) {
            Fail(JsonFileReply::ErrorText(file.status));
            return;
        }
        if (!Write(m_body.constData() + file.offset, file.size))
            return;
        m_body = QByteArray();
    }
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

void FileTransferWorker::OnTimeOut()
{
    if (m_received != m_lastSeen) {
        m_lastSeen = m_received;
        return;
    }
    Fail(StallError());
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

void FileTransferWorker::Discard()
{
    m_stallTimer.stop();
    if (m_pReply) {
        HttpBodyStream *reply = m_pReply;
        m_pReply = nullptr;
        reply->disconnect(this);
        reply->Abort();
        reply->deleteLater();
    }
    m_body = QByteArray();
    if (m_pFile) {
        m_pFile->close();
        m_pFile->remove();
        m_pFile.reset();
    }
}
