/*
 * Fetches a package over https into a file in the download folder, then fetches its detached
 * signature into memory, with one reply in flight at a time. Start checks the address and opens
 * the file, Send issues either request, and the phase tells the shared slots whether arriving
 * bytes belong to the package or the signature. When the package ends without a network error, its
 * finish handler sends the signature request. Nothing is verified here: listeners get the finish
 * signal and must judge the signature themselves.
 */
#include "CDownloadClient.h"

#include "UpdatePaths.h"

#include "platform/VerifiedRequest.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace Update {

namespace {

// A detached signature is a few hundred bytes; a larger answer is not one.
constexpr qint64 kMaxSignatureBytes = 16 * 1024;

bool IsCancellation(const QString &text) { return text == QLatin1String("Operation canceled"); }

} // namespace

CDownloadClient::CDownloadClient(QObject *parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager(this))
{
}

CDownloadClient::~CDownloadClient()
{
    Abort();
    // The file is created without a parent, so unlike the network manager it has to be deleted
    // here.
    delete m_pFile;
}

void CDownloadClient::Start(const QString &url)
{
    // A pending reply of either phase makes a further call do nothing, so the running download
    // keeps its file and signature.
    if (m_pReply)
        return;
    const QString name = GetPackageName(url);
    if (!IsUsablePackageName(name)) {
        ReportError(tr("The package address names no package file"));
        return;
    }
    if (!platform::IsHttpsUrl(url)) {
        ReportError(tr("The package address is not an https address"));
        return;
    }
    if (!m_pFile) {
        QDir().mkpath(GetDownloadDir());
        const QString extension = url.contains(QLatin1String(".exe")) ? QStringLiteral("exe") : QStringLiteral("zip");
        m_pFile = new QFile(GetPackagePath(name, extension));
    }
    // A failed open shows in the next write, which reports -1 bytes; the signature check then
    // refuses the package.
    if (!m_pFile->isOpen())
        m_pFile->open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_url = url;
    m_signature.clear();
    m_errorReported = false;
    m_phase = Phase::Package;
    Send(url);
}

void CDownloadClient::Send(const QString &url)
{
    QNetworkRequest request;
    platform::SetVerifiedUrl(request, url);
    m_pReply = m_pManager->get(request);
    connect(m_pReply, &QNetworkReply::readyRead, this, &CDownloadClient::OnHttpReadyRead);
    connect(m_pReply, &QNetworkReply::finished, this, &CDownloadClient::OnFinishedDowndload);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &CDownloadClient::onHttpError);
}

void CDownloadClient::Abort()
{
    m_phase = Phase::Idle;
    if (m_pReply) {
        QNetworkReply *reply = m_pReply;
        // Cleared and disconnected first because abort() can emit finished at once, which would
        // re-enter the slots in the middle of the teardown.
        m_pReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    CloseFile();
}

void CDownloadClient::OnHttpReadyRead()
{
    if (!m_pReply)
        return;
    if (m_phase == Phase::Signature) {
        // Reads at most one byte past the limit, enough to detect an oversized answer: with 16000
        // bytes held, up to 385 more are taken, and a total of 16385 is refused.
        m_signature += m_pReply->read(kMaxSignatureBytes + 1 - m_signature.size());
        if (m_signature.size() > kMaxSignatureBytes) {
            m_signature.clear();
            DropReply();
            m_phase = Phase::Idle;
            emit SignalFinishDownload();
        }
        return;
    }
    if (!m_pFile)
        return;
    const QByteArray data = m_pReply->readAll();
    // The signal carries the size of this chunk, not a running total.
    emit SignalDownloadProgress(m_pFile->write(data));
}

void CDownloadClient::onHttpError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error)
    if (!m_pReply || m_phase != Phase::Package)
        return;
    // The finished signal that follows reports it, once, when the reply has let go of it.
    CloseFile();
}

void CDownloadClient::OnFinishedDowndload()
{
    if (!m_pReply)
        return;
    const bool failed = m_pReply->error() != QNetworkReply::NoError;
    const QString errorText = m_pReply->errorString();
    if (m_phase == Phase::Package) {
        if (failed) {
            DropReply();
            CloseFile();
            m_phase = Phase::Idle;
            ReportError(errorText);
            return;
        }
        // Takes what is still buffered in the reply before it is dropped; the file must still be
        // open for that.
        OnHttpReadyRead();
        DropReply();
        CloseFile();
        m_phase = Phase::Signature;
        // The signature sits beside the package: "a.zip" is followed by "a.zip.sig".
        Send(m_url + QStringLiteral(".sig"));
        return;
    }
    if (m_phase == Phase::Signature) {
        if (failed)
            m_signature.clear();
        else
            OnHttpReadyRead();
        DropReply();
        m_phase = Phase::Idle;
        // A failed signature request still ends in the finish signal, with an empty signature;
        // only a cancellation stays silent.
        if (!(failed && IsCancellation(errorText)))
            emit SignalFinishDownload();
    }
}

void CDownloadClient::ReportError(QString text)
{
    if (m_errorReported || IsCancellation(text))
        return;
    m_errorReported = true;
    emit SgnDownloadError(text);
}

void CDownloadClient::CloseFile()
{
    if (m_pFile && m_pFile->isOpen()) {
        m_pFile->flush();
        m_pFile->close();
    }
}

// Runs inside the reply's own signals, so deletion is deferred to the event loop; clearing the
// pointer lets Send install the next reply.
void CDownloadClient::DropReply()
{
    if (!m_pReply)
        return;
    m_pReply->disconnect(this);
    m_pReply->deleteLater();
    m_pReply = nullptr;
}

} // namespace Update
