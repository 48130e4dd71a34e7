#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QFile;
class QNetworkAccessManager;

namespace Update {

// Fetches the update package into "<name>.zip" (or "<name>.exe" for an installer address) in
// the current directory, then the publisher's detached signature from "<address>.sig" into
// memory. Only https addresses are fetched, over verified TLS 1.2 or later; anything else, and
// an address without a usable package name, is a download error before any file is made.
// Lives on the GUI thread; the update window owns it.
class CDownloadClient : public QObject
{
    Q_OBJECT
public:
    explicit CDownloadClient(QObject *parent = nullptr);
    ~CDownloadClient() override;

    // Begins the transfer. Only one per client: while a reply exists a second start does nothing.
    void Start(const QString &url);
    // Aborts a running transfer and closes the package file, which stays on disk. Nothing is
    // reported afterwards.
    void Abort();

    // The signature fetched after the package; empty when none came (the check then refuses).
    QByteArray Signature() const { return m_signature; }

signals:
    void SignalDownloadProgress(qint64 bytes);
    // Package and signature transfers have ended; the signature may be empty.
    void SignalFinishDownload();
    void SgnDownloadError(QString &strError);

private slots:
    void OnHttpReadyRead();
    void OnFinishedDowndload();
    void onHttpError(QNetworkReply::NetworkError error);

private:
    enum class Phase
    {
        Idle,
        Package,
        Signature,
    };

    void Send(const QString &url);
    void ReportError(QString text);
    void CloseFile();
    void DropReply();

    QNetworkAccessManager *m_pManager = nullptr;
    QNetworkReply *m_pReply = nullptr;
    QFile *m_pFile = nullptr;
    QString m_url;
    Phase m_phase = Phase::Idle;
    QByteArray m_signature;
    bool m_errorReported = false;
};

} // namespace Update
