#include "Browser/PictureDownload.h"

#include "CommonModule/OutsidePicture.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

PictureDownload::PictureDownload(QNetworkAccessManager *manager, QObject *parent, int deadlineMs)
    : QObject(parent)
    , m_pManager(manager)
    , m_nDeadlineMs(deadlineMs)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { Fail(TimeoutError(), false); });
    // One picture at a time is all the bar ever needs.
    m_decoding.setMaxThreadCount(1);
}

PictureDownload::~PictureDownload()
{
    Abort();
    // A picture being decoded reports to this object: it ends first.
    m_decoding.clear();
    m_decoding.waitForDone();
}

void PictureDownload::Start(const Request &request)
{
    Abort();
    const quint64 download = ++m_nLast;
    m_nCurrent = download;
    m_request = request;
    const QUrl url(request.url);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(
            0, this, [this, download] { Report(download, QImage(), QByteArray(), SchemeError(), false); });
        return;
    }
    QNetworkRequest get(url);
    // A redirect would lead past the address the platform gave, to any scheme the network stack knows.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_pReply = m_pManager->get(get);
    connect(m_pReply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_pReply ? m_pReply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (length.isValid() && length.toLongLong() > kMaxBytes)
            Fail(TooLargeError(), false);
    });
    connect(m_pReply, &QNetworkReply::readyRead, this, &PictureDownload::OnReadyRead);
    connect(m_pReply, &QNetworkReply::finished, this, &PictureDownload::OnReplyFinished);
    m_deadline.start(m_nDeadlineMs);
}

void PictureDownload::Abort()
{
    DropReply();
    m_deadline.stop();
    m_body.clear();
    m_nCurrent = 0;
}

void PictureDownload::DropReply()
{
    if (!m_pReply)
        return;
    QNetworkReply *reply = m_pReply;
    m_pReply = nullptr;
    // Aborting reports "finished" at once; a dropped download must not report.
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void PictureDownload::OnReadyRead()
{
    if (!m_pReply)
        return;
    m_body += m_pReply->readAll();
    if (m_body.size() > kMaxBytes)
        Fail(TooLargeError(), false);
}

void PictureDownload::OnReplyFinished()
{
    if (!m_pReply)
        return;
    if (m_pReply->error() != QNetworkReply::NoError) {
        Fail(m_pReply->errorString(), true);
        return;
    }
    OnReadyRead();
    if (!m_pReply)
        return;
    DropReply();
    m_deadline.stop();
    const quint64 download = m_nCurrent;
    const Request request = m_request;
    QByteArray body;
    body.swap(m_body);
    m_decoding.start([this, download, request, body] {
        QString error;
        const QImage image = Decode(body, request.maxSide, request.fit, &error);
        QByteArray png;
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
    DropReply();
    m_deadline.stop();
    m_body.clear();
    Report(m_nCurrent, QImage(), QByteArray(), error, networkError);
}

void PictureDownload::Report(
    quint64 download, const QImage &image, const QByteArray &png, const QString &error, bool networkError)
{
    if (download == 0 || download != m_nCurrent)
        return;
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
    if (fit.isValid() && (image.width() > fit.width() || image.height() > fit.height()))
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
