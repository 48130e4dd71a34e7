/*
 * Plays clips through a player that draws into the surface's native window, fetching network clips
 * into a cache folder first. An address becomes a cache file name; a file already there is played
 * at once, otherwise the download is written to a QSaveFile and played after its commit. Every
 * clip thus ends up in playLocalVideoFile, which starts a timer that feeds the bar with the
 * position. At most one download and one open clip exist at a time, and AbortDownload and
 * StopPlayback end them. The player reports seconds but is sent to a position in milliseconds.
 */
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayWnd.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/UserSettings.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayBar.h"
#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"
#include "Zentor/Zentor.h"
#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The wait between two progress ticks, so the bar is refreshed about five times a second.
constexpr int kProgressMs = 200;
constexpr int kDownloadTimeoutMs = 10000;

} // namespace

QComVideoPlayWnd::QComVideoPlayWnd(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pSurface = new QVideoSurface(this);
    layout->addWidget(m_pSurface);
    m_pPlayer = new CZentor(23, 1);
}

// The download goes first so that it cannot call back into a dying listener. The player is stopped
// and deleted while the surface still exists, as child widgets are destroyed only after this body.
QComVideoPlayWnd::~QComVideoPlayWnd()
{
    AbortDownload();
    if (m_pPlayer) {
        m_pPlayer->stop();
        m_pPlayer->closeFile();
        delete m_pPlayer;
        m_pPlayer = nullptr;
    }
}

// Call it once for a bar: each call adds connections and removes none, so a second one would run
// every slot twice.
void QComVideoPlayWnd::SetPlayBar(QComVideoPlayBar *bar)
{
    if (!bar)
        return;
    m_pBar = bar;
    connect(bar, &QComVideoPlayBar::sgnPositionChange, this, &QComVideoPlayWnd::setPosition);
    connect(bar, &QComVideoPlayBar::sgnPlay, this, &QComVideoPlayWnd::Pause);
    connect(bar, &QComVideoPlayBar::sgnOpenSound, this, &QComVideoPlayWnd::setMuted);
    connect(bar, &QComVideoPlayBar::sgnFullScreen, this, &QComVideoPlayWnd::setFullScreen);
}

// ---- the clip cache -------------------------------------------------------------------------

QString QComVideoPlayWnd::CacheFolder()
{
    QString folder = UserSettings::Instance()->GetVideoShopRecPath();
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/VideoShopTemporaryFolder");
    return folder;
}

// The name is the first 32 hex digits of the SHA-256 of the whole address, plus the extension: a
// path ending in "/clip.MP4" gives the digits and ".mp4". The query is part of the hash but not of
// the path, so two addresses differing only there get separate files. A path ending in a slash has
// no file name and gives an empty string.
QString QComVideoPlayWnd::CacheFileName(const QString &url)
{
    const QString path = QUrl(url).path();
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.isEmpty())
        return QString();
    // The extension comes from the address, so it is taken only when it is a plain one.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    return plain.match(extension).hasMatch() ? hash + QLatin1Char('.') + extension.toLower() : hash;
}

// The loading state set here is ended by playLocalVideoFile, by the failure branches or by
// StopPlayback. A clip already playing goes on until the new file is ready.
void QComVideoPlayWnd::setNetUrl(QString url)
{
    m_pSurface->SetText(QString());
    m_pSurface->SetLoading(true);
    downLoadVideoFromUrl(url);
}

// Entry 0 counts as the one being played: the first press of next opens entry 1, and previous
// finds none.
void QComVideoPlayWnd::setNetUrlList(QList<QString> urlList)
{
    m_urlList = urlList;
    m_nListIndex = 0;
}

void QComVideoPlayWnd::downLoadVideoFromUrl(QString url)
{
    const QString name = CacheFileName(url);
    const QString scheme = QUrl(url).scheme().toLower();
    if (name.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        VBL_FAILURE("downLoadVideoFromUrl: no clip file in the address");
        m_pSurface->SetLoading(false);
        CCommonBasis::Toast(tr("file not exists"));
        return;
    }
    const QString folder = CacheFolder();
    QDir().mkpath(folder);
    m_strCurrentFile = folder + QLatin1Char('/') + name;
    // The name appears in the folder only when a download is committed, so a file found here is a
    // whole clip. An earlier download must still be dropped, or its end would start playback
    // again.
    if (QFileInfo(m_strCurrentFile).isFile()) {
        AbortDownload();
        playLocalVideoFile(m_strCurrentFile);
        return;
    }
    AbortDownload();
    m_pCacheFile = new QSaveFile(m_strCurrentFile);
    m_bWriteFailed = false;
    // A folder that could not be made shows up here, as the result of mkpath is not looked at.
    if (!m_pCacheFile->open(QIODevice::WriteOnly)) {
        delete m_pCacheFile;
        m_pCacheFile = nullptr;
        VBL_FAILURE("downLoadVideoFromUrl openFile fail");
        m_pSurface->SetLoading(false);
        CCommonBasis::Toast(tr("file not exists"));
        return;
    }
    m_pDownload = new Common::CNetWork(QString(), kDownloadTimeoutMs);
    m_pDownload->setListener(this);
    m_pDownload->setUrl(url);
    m_pDownload->getRequest();
}

// The listener is taken off before the abort, so ending the reply cannot come back here as an
// error. The object is deleted later because this also runs inside its own error callback;
// replyEnded then skips aborting a reply that is already over. With nothing running the call does
// nothing.
void QComVideoPlayWnd::AbortDownload(bool replyEnded)
{
    if (m_pDownload) {
        m_pDownload->setListener(nullptr);
        if (!replyEnded)
            m_pDownload->abortReply();
        m_pDownload->deleteLater();
        m_pDownload = nullptr;
    }
    if (m_pCacheFile) {
        // Never committed: the temporary file goes, the cache name stays free.
        m_pCacheFile->cancelWriting();
        delete m_pCacheFile;
        m_pCacheFile = nullptr;
    }
}

// Called for each piece of the body. A short write only marks the file as bad; the download runs
// on and the finish callback discards the result.
void QComVideoPlayWnd::onNetWorkDataCallBack(const QByteArray &data, const QString &requestName)
{
    Q_UNUSED(requestName);
    if (m_pCacheFile && m_pCacheFile->write(data) != data.size())
        m_bWriteFailed = true;
}

void QComVideoPlayWnd::onNetWorkHeaderCallBack(
    const QList<QPair<QByteArray, QByteArray>> &headers, const QString &requestName)
{
    Q_UNUSED(headers);
    Q_UNUSED(requestName);
}

void QComVideoPlayWnd::onNetWorkFinishCallBack(const QString &requestName)
{
    Q_UNUSED(requestName);
    // The commit moves the temporary file to the cache name and is not tried after a failed write;
    // deleting the uncommitted QSaveFile then discards the data.
    const bool saved = m_pCacheFile && !m_bWriteFailed && m_pCacheFile->commit();
    delete m_pCacheFile;
    m_pCacheFile = nullptr;
    if (m_pDownload) {
        // Deleted later, since this runs in a callback from that object.
        m_pDownload->deleteLater();
        m_pDownload = nullptr;
    }
    if (!saved) {
        VBL_FAILURE("downLoadVideoFromUrl: the clip could not be written to the cache");
        m_pSurface->SetLoading(false);
        CCommonBasis::Toast(tr("file not exists"));
        return;
    }
    playLocalVideoFile(m_strCurrentFile);
}

void QComVideoPlayWnd::onNetWorkError(int code, const QString &text, const QString &requestName)
{
    Q_UNUSED(requestName);
    AbortDownload(true);
    m_pSurface->SetLoading(false);
    // Reply texts may carry the address, and a signed address its signature.
    VBL_FAILURE("onNetWorkError: code[%d],error[%s]", code, vbl::RedactSecrets(text.toStdString()).c_str());
    CCommonBasis::Toast(tr("net error"));
}

// ---- playing --------------------------------------------------------------------------------

void QComVideoPlayWnd::playLocalVideoFile(QString filePath)
{
    if (!m_pPlayer)
        return;
    // Zero means the length is not known yet and makes onPlayTimer ask the player for it.
    m_nFileLength = 0;
    m_pSurface->SetLoading(false);
    // Checked before the player is touched, so a missing file does not interrupt the clip that is
    // open.
    if (!QFileInfo(filePath).isFile()) {
        CCommonBasis::Toast(tr("file not exists"));
        return;
    }
    StopProgress();
    m_pPlayer->stop();
    m_pPlayer->closeFile();
    if (!m_pPlayer->openFile(QFile::encodeName(filePath).constData())) {
        CCommonBasis::Toast(tr("file open fail"));
        return;
    }
    // The bar is set from the player's answer, so a failed start does not leave it showing a
    // running clip.
    const int played = m_pPlayer->play(std::uintptr_t(m_pSurface->NativeHandle()));
    if (m_pBar)
        m_pBar->SetPlaying(played != 0);
    if (!played) {
        CCommonBasis::Toast(tr("video play fail"));
        return;
    }
    delete m_pProgressTimer;
    m_pProgressTimer = new QTimer(this);
    // Single shot: onPlayTimer starts it again after its work, so the chain ends as soon as
    // StopProgress stops it.
    m_pProgressTimer->setSingleShot(true);
    connect(m_pProgressTimer, &QTimer::timeout, this, &QComVideoPlayWnd::onPlayTimer);
    m_pProgressTimer->start(kProgressMs);
}

void QComVideoPlayWnd::StopProgress()
{
    if (m_pProgressTimer)
        m_pProgressTimer->stop();
}

// Dropping the download first keeps a late finish from starting a clip after the stop. The player
// object stays, so another clip can be opened afterwards.
void QComVideoPlayWnd::StopPlayback()
{
    AbortDownload();
    StopProgress();
    m_pSurface->SetLoading(false);
    if (m_pPlayer) {
        m_pPlayer->stop();
        m_pPlayer->closeFile();
    }
}

void QComVideoPlayWnd::onPlayTimer()
{
    if (!m_pPlayer || !m_pProgressTimer)
        return;
    m_pProgressTimer->stop();
    // Asked again at each tick while the player still answers 0. A length of 90 seconds goes to
    // the bar as 90000 ms and shows as "00:01:30".
    if (m_nFileLength == 0) {
        m_nFileLength = m_pPlayer->GetFileTime();
        if (m_pBar)
            m_pBar->SetTotalTime(qint64(m_nFileLength) * 1000);
    }
    const quint64 played = m_pPlayer->getPlayedTime();
    // Without the test for 0, an unknown length would count as reached at every tick and keep
    // rewinding the clip.
    if (m_nFileLength != 0 && played >= m_nFileLength) {
        // At the end the clip goes back to its start and rests there, paused.
        m_pPlayer->SetPlayedTimeEx(0);
        Pause(false);
    }
    if (m_pBar)
        m_pBar->SetPlayedTime(qint64(played) * 1000);
    // Runs on while paused too, so a seek made then still reaches the bar. After a rewind, this
    // tick shows the end and the next one reads the new position.
    m_pProgressTimer->start(kProgressMs);
}

// The argument is true to play on and false to hold, the reverse of the player's own Pause, which
// takes 1 to hold.
void QComVideoPlayWnd::Pause(bool play)
{
    if (m_pPlayer)
        m_pPlayer->Pause(play ? 0 : 1);
    if (m_pBar)
        m_pBar->SetPlaying(play);
}

// Despite the name, true turns the sound on. The bar follows the player's answer: an openSound
// returning 0 puts it back to off, and a closeSound returning 0 leaves it on.
void QComVideoPlayWnd::setMuted(bool on)
{
    if (!m_pPlayer)
        return;
    if (on) {
        const int result = m_pPlayer->openSound();
        if (m_pBar)
            m_pBar->SetSoundOn(result != 0);
    } else {
        const int result = m_pPlayer->closeSound();
        if (m_pBar)
            m_pBar->SetSoundOn(result == 0);
    }
}

// Nothing to do here: the dialog resizes the window, and the layout carries the surface along.
void QComVideoPlayWnd::setFullScreen(bool fullScreen) { Q_UNUSED(fullScreen); }

// A child gets no move event when only its parent moves, so the surface is told to place its
// native window again.
void QComVideoPlayWnd::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_pSurface->PlaceNativeWindow();
}

// The slider's value is in milliseconds and is passed on unscaled, unlike the seconds read in
// onPlayTimer.
void QComVideoPlayWnd::setPosition(int position)
{
    if (m_pPlayer)
        m_pPlayer->SetPlayedTimeEx(position);
}

// ---- the list -------------------------------------------------------------------------------

void QComVideoPlayWnd::OpenListEntry(int index, const QString &noneText)
{
    // With 3 entries and the last one open, next asks for index 3 and gets the message; an empty
    // list refuses every index.
    if (index < 0 || index >= m_urlList.size()) {
        CCommonBasis::Toast(noneText);
        return;
    }
    const QString url = m_urlList.at(index);
    if (url.isEmpty()) {
        CCommonBasis::Toast(tr("video url is none"));
        return;
    }
    // The index moves only for an entry with an address, but before the download, so a clip that
    // fails to load still counts as the current one.
    m_nListIndex = index;
    setNetUrl(url);
}

void QComVideoPlayWnd::openPreFile() { OpenListEntry(m_nListIndex - 1, tr("no pre video")); }

void QComVideoPlayWnd::openNextFile() { OpenListEntry(m_nListIndex + 1, tr("no next video")); }
