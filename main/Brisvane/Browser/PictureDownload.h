#pragma once

#include "CommonModule/CurlTransfer.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThread>
#include <QThreadPool>

// One picture from an address the platform gives (the user's picture, the logo), within bounds: fetched on a
// thread of its own with the page's transfers' own exchange (CurlTransfer: http and https only, no redirect,
// nothing inflated), a body of at most kMaxBytes as it came on the wire (an announced length past it ends the
// download before the body comes), finished within the deadline, and decoded off the GUI thread only once its
// header has told a size within the caller's side limit. A finished download reports once, on the GUI thread; a
// dropped one never reports.
//
//     m_pPicture = new PictureDownload(this);
//     connect(m_pPicture, &PictureDownload::sgnFinished, this, &Bar::OnPicture);
//     m_pPicture->Start({ url, PictureDownload::kMaxSide, QSize(26, 26), false });
class PictureDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = qint64(8) << 20;
    static constexpr int kMaxSide = 4096;
    static constexpr int kDeadlineMs = 30000;

    struct Request
    {
        QString url;
        int maxSide = kMaxSide; // a picture wider or higher is refused before it is decoded
        QSize fit; // when valid: the picture comes scaled down to fit (aspect kept)
        bool png = false; // the picture also comes encoded as PNG, for a file
    };

    explicit PictureDownload(QObject *parent = nullptr, int deadlineMs = kDeadlineMs);
    ~PictureDownload() override;

    // Drops a running download and starts this one. A refused address reports at once (queued).
    void Start(const Request &request);
    // Drops a running download: it reports nothing any more.
    void Abort();
    bool IsRunning() const { return m_nCurrent != 0; }

    // The reasons a download reports with a null picture.
    static QString SchemeError() { return QStringLiteral("the address is not http or https"); }
    static QString TooLargeError() { return QStringLiteral("the picture is too large"); }
    static QString TimeoutError() { return QStringLiteral("the picture did not arrive in time"); }
    static QString NotAPictureError() { return QStringLiteral("the body is not a picture"); }

    // The picture of a body, in one of the formats read from outside (OutsidePicture), within the side limit and
    // scaled down to fit when that is valid; null with the reason otherwise. Runs off the GUI thread.
    static QImage Decode(const QByteArray &body, int maxSide, const QSize &fit, QString *error);

signals:
    // A null image with the reason when there is no picture (networkError: the exchange failed, with a few words
    // on why: no connection, a status that carries no picture, a reply HTTP does not allow); png is empty unless
    // asked for.
    void sgnFinished(const QImage &image, const QByteArray &png, const QString &error, bool networkError);

private:
    // The fetch's end, on the GUI thread.
    void Fetched(quint64 download, CurlTransfer::Failure failure, const QString &detail, const QByteArray &body);
    void Fail(const QString &error, bool networkError);
    void Report(quint64 download, const QImage &image, const QByteArray &png, const QString &error, bool networkError);

    int m_nDeadlineMs;
    QPointer<QThread> m_pFetch; // the fetch that may still report
    Request m_request;
    quint64 m_nCurrent = 0; // the download that may still report; 0 when none
    quint64 m_nLast = 0;
    QThreadPool m_decoding;
};
