/*
 * Fetches one picture on a thread of its own, decodes it on a one-thread pool and reports the
 * outcome by signal. Start numbers the download and launches the fetch; its end is queued to
 * Fetched, which either fails or hands the bytes to the pool, whose result is queued to Report.
 * The number travels with every step and is compared with m_nCurrent, so results of a dropped or
 * replaced download are ignored. m_nCurrent and m_request are touched only on this object's own
 * thread; the workers get copies.
 */
#include "Browser/PictureDownload.h"

#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/OutsidePicture.h"
#include "CommonModule/ThreadWorker.h"
#include "CommonModule/WorkerThread.h"

#include <QBuffer>

#include <functional>
#include <memory>

namespace {

using Failure = CurlTransfer::Failure;
// Called on the fetch's thread, once.
using FetchDone = std::function<void(Failure failure, const QString &detail, const QByteArray &body)>;

// One picture's bytes, fetched on a thread of its own: neither the TLS set-up (the trusted authorities are read
// for every connection) nor the exchange runs on the GUI thread.
class PictureFetch : public ThreadWorker, private CurlTransfer::Receiver
{
public:
    PictureFetch(const QString &url, int deadlineMs, FetchDone done)
        : m_url(url)
        , m_nDeadlineMs(deadlineMs)
        , m_done(std::move(done))
    {
    }

    void Start() override
    {
        // The picture comes whole within the deadline, and the bytes counted are those on the wire.
        TransferLimits limits = TransferLimits::Stall(m_nDeadlineMs);
        limits.overallMs = m_nDeadlineMs;
        CurlTransfer::Receiver &receiver = *this;
        m_transfer = std::make_unique<CurlTransfer>(receiver, limits);
        m_transfer->SetSizeLimit(PictureDownload::kMaxBytes);
        // A failure returned here is passed to End by hand, so the waiting side still gets its
        // answer and the thread still finishes.
        const Failure failure = m_transfer->Start(HttpsRequestFactory::Make(m_url), nullptr);
        if (failure != Failure::None)
            End(failure, QString());
    }

private:
    bool Begin(const ReplyHead &head, qint64 length) override
    {
        Q_UNUSED(head);
        // The announced length only saves regrowing the buffer; without one, the appends in Take
        // grow it.
        if (length > 0)
            m_body.reserve(int(length));
        return true;
    }
    bool Take(const char *data, qint64 size) override
    {
        m_body.append(data, int(size));
        return true;
    }
    void End(Failure failure, const QString &detail) override
    {
        // Bytes gathered before a failure are not passed on. The result goes out before
        // sgnFinished, which leads to the thread's end.
        m_done(failure, detail, failure == Failure::None ? m_body : QByteArray());
        m_body.clear();
        emit sgnFinished();
    }

    QString m_url;
    int m_nDeadlineMs;
    FetchDone m_done;
    std::unique_ptr<CurlTransfer> m_transfer;
    QByteArray m_body;
};

class PictureFetchThread : public WorkerThread
{
public:
    PictureFetchThread(QObject *parent, const QString &url, int deadlineMs, FetchDone done)
        : WorkerThread(parent)
        , m_url(url)
        , m_nDeadlineMs(deadlineMs)
        , m_done(std::move(done))
    {
    }
    // The thread is ended here because in the base destructor this class's overrides and fields
    // would already be gone.
    ~PictureFetchThread() override { EndThread(); }

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override
    {
        return std::make_unique<PictureFetch>(m_url, m_nDeadlineMs, m_done);
    }
    void WorkerProgress(qint64 value) override { Q_UNUSED(value); }
    void WorkerFinished() override { quit(); }
    void WorkerFailed(const QString &error) override
    {
        Q_UNUSED(error);
        quit();
    }
    void WorkerMissing() override { quit(); }

private:
    QString m_url;
    int m_nDeadlineMs;
    FetchDone m_done;
};

} // namespace

PictureDownload::PictureDownload(QObject *parent, int deadlineMs)
    : QObject(parent)
    , m_nDeadlineMs(deadlineMs)
{
    // One picture at a time is all the bar ever needs.
    m_decoding.setMaxThreadCount(1);
}

PictureDownload::~PictureDownload()
{
    Abort();
    // The fetches end first: none reports to this object any more.
    qDeleteAll(findChildren<PictureFetchThread *>(QString(), Qt::FindDirectChildrenOnly));
    // A picture being decoded reports to this object: it ends first.
    m_decoding.clear();
    // clear() drops only decodings not yet begun; one already running uses 'this' to queue its
    // result, so it is waited for.
    m_decoding.waitForDone();
}

void PictureDownload::Start(const Request &request)
{
    Abort();
    // Numbers are not reused: if download 1 is replaced by 2, a late Fetched(1) finds m_nCurrent
    // at 2 and returns.
    const quint64 download = ++m_nLast;
    m_nCurrent = download;
    m_request = request;
    auto *fetch = new PictureFetchThread(this, request.url, m_nDeadlineMs,
        [this, download](Failure failure, const QString &detail, const QByteArray &body) {
            // The callback runs on the fetch's thread; queuing moves the result to this object's
            // thread, where m_nCurrent may be read without a lock.
            QMetaObject::invokeMethod(
                this, [this, download, failure, detail, body] { Fetched(download, failure, detail, body); },
                Qt::QueuedConnection);
        });
    // The thread object deletes itself once it has finished, dropped or not; those left at
    // destruction are deleted by the destructor.
    connect(fetch, &QThread::finished, fetch, &QObject::deleteLater);
    m_pFetch = fetch;
    fetch->start();
}

// Does not wait for the thread, so the caller is not held up. The dropped fetch stays a child of
// this object until it finishes, and the zeroed number makes its result count for nothing.
void PictureDownload::Abort()
{
    // Its loop ends, and the exchange with it (also when the loop has yet to begin).
    if (m_pFetch)
        m_pFetch->quit();
    m_pFetch = nullptr;
    m_nCurrent = 0;
}

void PictureDownload::Fetched(quint64 download, Failure failure, const QString &detail, const QByteArray &body)
{
    if (download == 0 || download != m_nCurrent)
        return;
    // The fetch is over, but m_nCurrent stays set, so IsRunning remains true while the picture is
    // decoded.
    m_pFetch = nullptr;
    switch (failure) {
    case Failure::None:
        break;
    case Failure::TooLarge:
        Fail(TooLargeError(), false);
        return;
    case Failure::Timeout:
        Fail(TimeoutError(), false);
        return;
    case Failure::Refused:
        Fail(SchemeError(), false);
        return;
    // Only these remaining failures carry the exchange's own detail and count as network errors.
    default:
        Fail(detail, true);
        return;
    }
    // The decoding gets its own copy, since a new Start may overwrite m_request meanwhile.
    const Request request = m_request;
    m_decoding.start([this, download, request, body] {
        QString error;
        const QImage image = Decode(body, request.maxSide, request.fit, &error);
        QByteArray png;
        // The PNG is made from the picture already scaled to fit, still off this object's thread.
        if (!image.isNull() && request.png) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        QMetaObject::invokeMethod(
            this, [this, download, image, png, error] { Report(download, image, png, error, false); },
            Qt::QueuedConnection);
    });
}

void PictureDownload::Fail(const QString &error, bool networkError)
{
    // Relies on Fetched having just matched its number with m_nCurrent.
    Report(m_nCurrent, QImage(), QByteArray(), error, networkError);
}

void PictureDownload::Report(
    quint64 download, const QImage &image, const QByteArray &png, const QString &error, bool networkError)
{
    if (download == 0 || download != m_nCurrent)
        return;
    // Cleared before the signal, so a slot sees IsRunning false and may call Start at once without
    // its new number being wiped.
    m_nCurrent = 0;
    emit sgnFinished(image, png, error, networkError);
}

QImage PictureDownload::Decode(const QByteArray &body, int maxSide, const QSize &fit, QString *error)
{
    OutsidePicture::Fault fault = OutsidePicture::Fault::None;
    QImage image = OutsidePicture::FromData(body, maxSide, &fault);
    if (fault != OutsidePicture::Fault::None) {
        *error = fault == OutsidePicture::Fault::TooLarge ? TooLargeError() : NotAPictureError();
        return QImage();
    }
    // Pictures are only ever made smaller: with a fit of 26x26, 100x50 becomes 26x13 and 20x10
    // stays as it is. The default QSize is invalid and skips the scaling.
    if (fit.isValid() && (image.width() > fit.width() || image.height() > fit.height()))
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
