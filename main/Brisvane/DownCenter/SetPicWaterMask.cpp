#include "DownCenter/SetPicWaterMask.h"

#include "CommonModule/OutsidePicture.h"
#include "DownCenter/CDownloadPicThread.h"
#include "vbl/DPrintLog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// The watermark over the picture: semi-transparent white text, slanted 30 degrees up to the
// right, on four lines a third of the picture's height apart. Drawn on a QImage, which unlike a
// pixmap may be painted on any thread. The picture is read only in the formats read from outside,
// and only once its header has told a size within the bounds. Empty, or the reason it is not drawn.
QString DrawWaterMark(const QString &path, const QString &text, QImage &result)
{
    OutsidePicture::Fault fault = OutsidePicture::Fault::None;
    QSize size;
    QImage image = OutsidePicture::FromFile(path, SetPicWaterMask::kMaxPictureSide, &fault, &size);
    if (fault == OutsidePicture::Fault::TooLarge) {
        VBL_FAILURE("picture watermark: picture of %d x %d refused", size.width(), size.height());
        return SetPicWaterMask::TooLargeError();
    }
    if (fault != OutsidePicture::Fault::None)
        return SetPicWaterMask::NotAPictureError();
    image.convertTo(QImage::Format_RGB32);
    QPainter painter(&image);
    const int h = image.height() / 3;
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(QPen(QBrush(QColor(255, 255, 255, 128)), 2.0));
    painter.rotate(330);
    painter.drawText(0, h, text);
    painter.drawText(-h, 2 * h, text);
    painter.drawText(-2 * h, 3 * h, text);
    painter.drawText(-3 * h, 4 * h, text);
    painter.end();
    result = image;
    return QString();
}

// The path, shared: the last copy removes the file there, if any is left.
std::shared_ptr<const QString> RemovedWithLastCopy(const QString &path)
{
    return std::shared_ptr<const QString>(new QString(path), [](const QString *file) {
        QFile::remove(*file);
        delete file;
    });
}

} // namespace

SetPicWaterMask::SetPicWaterMask(QObject *parent, int stallMs)
    : QObject(parent)
    , m_nStallMs(stallMs)
{
    m_drawing.setMaxThreadCount(1);
}

SetPicWaterMask::~SetPicWaterMask()
{
    m_waiting.clear();
    // A picture being drawn answers to this object: it ends first.
    m_drawing.clear();
    m_drawing.waitForDone();
    // Downloads still running end with their threads (children of this object), before their
    // temporary files go.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        delete it.key();
}

void SetPicWaterMask::SetWaterMaskText(const QString &text)
{
    const QString blanks(text.size(), QLatin1Char(' '));
    m_strWaterMaskLine = text + blanks + text + blanks + text;
}

void SetPicWaterMask::StartDownload(const QString &uid, const QString &url)
{
    const QString answered = uid.section(QLatin1Char('.'), 0, 0);
    if (m_waiting.size() >= kMaxWaiting) {
        if (!m_bRefusing)
            VBL_WARNING("picture watermark: %d pictures wait already, the next are refused until one has its turn",
                kMaxWaiting);
        m_bRefusing = true;
        // Answered as every picture is, after the page's call has returned.
        QMetaObject::invokeMethod(
            this, [this, answered] { emit SignalSetWaterMaskResult(answered, QString(), BusyError()); },
            Qt::QueuedConnection);
        return;
    }
    m_bRefusing = false;
    m_waiting.enqueue({ answered, url, m_strToken, m_strWaterMaskLine });
    StartWaiting();
}

void SetPicWaterMask::StartWaiting()
{
    while (m_nUnderWay < kMaxDownloads && !m_waiting.isEmpty())
        Begin(m_waiting.dequeue());
}

void SetPicWaterMask::Answer(const QString &uid, const QString &data, const QString &error)
{
    --m_nUnderWay;
    emit SignalSetWaterMaskResult(uid, data, error);
    StartWaiting();
}

void SetPicWaterMask::Begin(const Waiting &picture)
{
    ++m_nUnderWay;
    Pending pending;
    pending.uid = picture.uid;
    pending.line = picture.line;
    // The download gives the file a name no one can guess, and only where nothing is yet (its
    // picture mode adds ".jpg"): a file or a link someone else put there is never read.
    const QString target = QDir::tempPath() + QStringLiteral("/watermark-")
        + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    pending.file = RemovedWithLastCopy(target + QStringLiteral(".jpg"));

    auto *job = new CDownloadPicThread(this);
    job->SetToken(picture.token);
    job->SetUrl(picture.url, false);
    job->SetSaveDir(target);
    job->SetPictureMode(1);
    job->SetExisting(FileTransferWorker::Existing::Refuse);
    job->SetStallTimeout(m_nStallMs);
    connect(job, &CDownloadPicThread::SignalFinishDownload, this, &SetPicWaterMask::OnDownloadFinished);
    connect(job, &CDownloadPicThread::SgnDownloadError, this, &SetPicWaterMask::OnDownloadError);
    m_pending.insert(job, pending);
    job->startThread();
}

bool SetPicWaterMask::TakePending(Pending &pending)
{
    auto *job = qobject_cast<CDownloadPicThread *>(sender());
    if (!job || !m_pending.contains(job))
        return false;
    pending = m_pending.take(job);
    job->deleteLater();
    return true;
}

void SetPicWaterMask::OnDownloadFinished()
{
    Pending pending;
    if (!TakePending(pending))
        return;
    // The drawing removes the picture; the answer goes back to this object's thread.
    m_drawing.start(QRunnable::create([this, pending = std::move(pending)]() mutable {
        QString error;
        const QString data = WaterMarkForPage(*pending.file, pending.line, &error);
        pending.file.reset();
        QMetaObject::invokeMethod(
            this, [this, uid = pending.uid, data, error]() { Answer(uid, data, error); }, Qt::QueuedConnection);
    }));
}

void SetPicWaterMask::OnDownloadError(QString error)
{
    Pending pending;
    if (!TakePending(pending))
        return;
    const QString uid = pending.uid;
    // The download has removed what it wrote.
    pending.file.reset();
    Answer(uid, QString(), error);
}

QString SetPicWaterMask::WaterMarkForPage(const QString &path, const QString &line, QString *error)
{
    QImage image;
    QString why = DrawWaterMark(path, line, image);
    QFile::remove(path);
    QString data;
    if (why.isEmpty()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "jpg"))
            data = QString::fromLatin1(bytes.toBase64());
        else
            why = NotAPictureError();
    }
    if (error)
        *error = why;
    return data;
}

bool SetPicWaterMask::WaterMarkFile(const QString &path, const QString &text, QString *error)
{
    QImage image;
    QString why = DrawWaterMark(path, text, image);
    if (why.isEmpty()) {
        QImageWriter writer(path);
        // The format follows the name; a name without a known one keeps the JPEG of the downloads.
        if (!QImageWriter::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1()))
            writer.setFormat("jpg");
        if (!writer.write(image))
            why = NotAPictureError();
    }
    if (error)
        *error = why;
    return why.isEmpty();
}
