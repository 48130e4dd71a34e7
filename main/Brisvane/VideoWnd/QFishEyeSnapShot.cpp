/*
 * Serves two page calls about fish-eye heat maps, each through one short-lived request object.
 * CheckBaseImage reports whether a base picture of the channel is on disk and, when it is not,
 * opens a hidden live stream to take one; ComposedImage draws the page's heat grid over that
 * picture and sends back a Base64 JPEG. In the stream path, player notices become a signal that
 * restarts a short timer, whose end takes the snapshot, while a longer timer bounds the whole
 * wait. A request ends in deleteLater, and the player is released once at most.
 */
#include "VideoWnd/QFishEyeSnapShot.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SafePath.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "Browser/RpcEnvelope.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/FluxarMetaTypes.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace {
constexpr int kSnapDelayMs = 3000;
constexpr int kGiveUpMs = 20000;
// Far beyond any heat grid of a camera picture; larger ones are refused before anything is read.
constexpr qint64 kMaxGridCells = 4096 * 4096;

QString TimeText() { return CCommonBasis::FileTimeText(); }
// The fish-eye pictures are kept in the folder "FishEyePicture" of the program's folder.
QString FishEyeFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/FishEyePicture"); }

// Must yield the same file as BasePicturePath, which the snapshot is written to: device "cam1"
// with channel 2 gives "cam1-2.bmp" in both. If one changes alone, a taken picture is not found by
// the next call.
QString FishEyeBasePicture(const QString &deviceId, int channelId)
{
    return SafePath::JoinInside(
        FishEyeFolder(), deviceId + QLatin1Char('-') + QString::number(channelId) + QStringLiteral(".bmp"));
}

// The envelope counter of the heat-map answers, shared by every request object.
RpcEnvelopeCounter &ReplyCounter()
{
    static RpcEnvelopeCounter counter;
    return counter;
}

// The host's window becomes the parent, so a request still waiting for its stream goes with the
// window. SnapBaseImage and ReplyHotPicToweb arrange the object's deletion themselves; after any
// other answer the caller has to call deleteLater.
QFishEyeSnapShot *MakeRequest(PageHost &host, const HeatPicParam &request)
{
    auto *snapShot = new QFishEyeSnapShot(host.HostWindow(), host.MediaLibrary(), host.PageView());
    snapShot->SetHeatPicParam(request);
    return snapShot;
}

// A device id that would name a file outside the folder is answered before any path is built.
bool RefuseUnsafe(PageHost &host, const HeatPicParam &request)
{
    if (QFishEyeSnapShot::IsSafeDeviceId(request.deviceId))
        return false;
    VBL_WARNING("fish-eye request refused: device id unusable as a file name");
    // The request object is made only to send the answer, which takes channelId and date from the
    // stored request. The params must therefore be read before this check runs.
    QFishEyeSnapShot *snapShot = MakeRequest(host, request);
    snapShot->ReplyComposedImage();
    snapShot->deleteLater();
    return true;
}

void CheckBaseImage(PageHost &host, const QJsonObject &params)
{
    HeatPicParam request;
    request.channelId = PageCall::IntOf(params, "channelId");
    request.channelName = PageCall::TextOf(params, "channelName");
    request.token = PageCall::TextOf(params, "token");
    request.deviceId = PageCall::TextOf(params, "deviceID");
    request.online = PageCall::BoolOf(params, "isOnline");
    request.snapShot = false;
    if (RefuseUnsafe(host, request))
        return;
    // The folder has to exist before the player writes its snapshot into it, possibly seconds
    // later.
    QDir().mkpath(FishEyeFolder());
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);
    QFishEyeSnapShot *snapShot = MakeRequest(host, request);
    if (!QFileInfo::exists(basePicture)) {
        snapShot->SnapBaseImage(host.CloudToken(), request.deviceId, request.channelId);
        return;
    }
    // Here snapShot is false because the picture was already there; SendCheckBaseImage sends true
    // after an attempt to take one. That flag lets the page tell the two answers apart.
    const QJsonObject reply { { QStringLiteral("channelId"), request.channelId },
        { QStringLiteral("hasBaseBmp"), true }, { QStringLiteral("token"), request.token },
        { QStringLiteral("deviceID"), request.deviceId }, { QStringLiteral("snapShot"), false },
        { QStringLiteral("isOnline"), true } };
    host.SendToPage(QStringLiteral("CheckBaseImage"), false, &reply);
    snapShot->deleteLater();
}

void ComposedImage(PageHost &host, const QJsonObject &params)
{
    HeatPicParam request;
    // AbortOnBase64DecodingErrors makes a stray character fail the whole decode instead of being
    // skipped, which would shift the grid's cells. The status is tested further down, once the
    // request holds the fields the refusal needs. An empty imgData decodes without error and is
    // turned down later by the size check in ComposeHeatMap.
    const auto decoded = QByteArray::fromBase64Encoding(
        PageCall::TextOf(params, "imgData").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    request.heatData = decoded.decoded;
    request.channelId = PageCall::IntOf(params, "channelId");
    request.width = PageCall::IntOf(params, "width");
    request.height = PageCall::IntOf(params, "height");
    request.dataLength = PageCall::IntOf(params, "orgDataLength");
    request.channelName = PageCall::TextOf(params, "channelName");
    request.date = PageCall::TextOf(params, "date");
    request.token = PageCall::TextOf(params, "token");
    request.deviceId = PageCall::TextOf(params, "deviceID");
    request.snapShot = PageCall::BoolOf(params, "snapShot");
    request.online = PageCall::BoolOf(params, "isOnline");
    if (RefuseUnsafe(host, request))
        return;
    if (!decoded) {
        VBL_WARNING("ComposedImage refused: imgData is not Base64");
        QFishEyeSnapShot *snapShot = MakeRequest(host, request);
        snapShot->ReplyComposedImage();
        snapShot->deleteLater();
        return;
    }
    QDir().mkpath(FishEyeFolder());
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);
    const bool hasBase = QFileInfo::exists(basePicture);
    QFishEyeSnapShot *snapShot = MakeRequest(host, request);
    // Without a base picture, an offline device cannot supply one, so the failure answer goes out
    // at once.
    if (!hasBase && !request.online) {
        snapShot->ReplyComposedImage();
        snapShot->deleteLater();
        return;
    }
    // This request only fetches the base picture and ends with a CheckBaseImage answer; its heat
    // grid is not drawn. The page has to send ComposedImage again for that.
    if (!hasBase && request.snapShot) {
        snapShot->SnapBaseImage(host.CloudToken(), request.deviceId, request.channelId);
        return;
    }
    snapShot->ReplyHotPicToweb(basePicture);
}
} // namespace

// The handlers keep a reference to host, so host must live as long as the router can call them.
void QFishEyeSnapShot::RegisterPageCalls(PageRouter &router, PageHost &host)
{
    router.Add(QStringLiteral("CheckBaseImage"),
        [&host](const PageCall::Call &c) { CheckBaseImage(host, c.params.toObject()); });
    router.Add(QStringLiteral("ComposedImage"),
        [&host](const PageCall::Call &c) { ComposedImage(host, c.params.toObject()); });
}

QFishEyeSnapShot::QFishEyeSnapShot(QObject *parent, Fluxar::IFluxar *library, CBrowser *page)
    : QObject(parent)
    , m_pFluxar(library)
    , m_reply(page)
{
    m_renderer.SetOpacity(0.7f);
    // Without a library, or when no player is created, m_pVideoPlay stays null. Composing still
    // works then, while SnapBaseImage answers with failure.
    if (m_pFluxar) {
        // Live mode, no window: the player only decodes and keeps the last picture.
        m_pVideoPlay = m_pFluxar->CreateVideoPlay(Fluxar::PlayMode_Live);
        if (m_pVideoPlay) {
            m_pVideoPlay->InitVideoPlay(0);
            m_pVideoPlay->AddVideoObserver(this);
        }
    }
    // Param has to be a registered meta type, or a notice raised in another thread could not be
    // queued to this object.
    RegisterFluxarMetaTypes();
    connect(this, &QFishEyeSnapShot::sgnVideoStatusNotify, this, &QFishEyeSnapShot::OnVideoStatusNotify);
    connect(this, &QFishEyeSnapShot::sgnStartTimer, this, &QFishEyeSnapShot::OnStartTimer);
    m_pSnapTimer = new QTimer(this);
    m_pSnapTimer->setInterval(kSnapDelayMs);
    m_pSnapTimer->setSingleShot(true);
    // The page is told the picture comes no sooner than 3 s after the stream's last notice.
    m_pSnapTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pSnapTimer, &QTimer::timeout, this, &QFishEyeSnapShot::OnSnaplot);
    m_pGiveUpTimer = new QTimer(this);
    m_pGiveUpTimer->setInterval(kGiveUpMs);
    m_pGiveUpTimer->setSingleShot(true);
    connect(m_pGiveUpTimer, &QTimer::timeout, this, &QFishEyeSnapShot::OnGiveUp);
}

QFishEyeSnapShot::~QFishEyeSnapShot() { ReleasePlayer(); }

// The member is cleared before the player is shut down, so a second call, such as the destructor's
// after OnSnaplot, returns at once. The player is stopped and the observer removed before the
// player is destroyed.
void QFishEyeSnapShot::ReleasePlayer()
{
    if (!m_pFluxar || !m_pVideoPlay)
        return;
    Fluxar::VideoPlay *player = m_pVideoPlay;
    m_pVideoPlay = nullptr;
    player->CloseAudio();
    player->StopPlay();
    player->RemoveVideoObserver(this);
    m_pFluxar->DestroyVideoPlay(player);
}

void QFishEyeSnapShot::SetHeatPicParam(const HeatPicParam &param) { m_request = param; }

// An id passes only if SafeFileName returns it unchanged; it is refused rather than repaired,
// since two different ids could otherwise end up sharing one picture.
bool QFishEyeSnapShot::IsSafeDeviceId(const QString &deviceId)
{
    return !deviceId.isEmpty() && SafePath::SafeFileName(deviceId) == deviceId;
}

QString QFishEyeSnapShot::BasePicturePath() const
{
    return FishEyeFolder() + QLatin1Char('/') + m_request.deviceId + "-" + QString::number(m_request.channelId)
        + ".bmp";
}

QJsonObject QFishEyeSnapShot::ComposedImageParams(const QString &imgData, bool success) const
{
    QJsonObject params;
    params.insert("channelId", m_request.channelId);
    params.insert("imgData", imgData);
    params.insert("date", m_request.date);
    params.insert("isSuccess", success);
    params.insert("hasBaseMap", success);
    return params;
}

// Success means only that the stream was started; the picture and the answer follow from OnSnaplot
// or OnGiveUp. On both failure paths the answer is already sent and the object is due for
// deletion, so the caller must not delete it or reply again.
int QFishEyeSnapShot::SnapBaseImage(const QString &token, const QString &deviceId, int channel)
{
    if (!m_pVideoPlay || !IsSafeDeviceId(deviceId)) {
        ReplyComposedImage();
        deleteLater();
        return -1;
    }
    if (m_pVideoPlay->StartRealPlay(token.toUtf8().constData(), deviceId.toUtf8().constData(), channel, 1, false) < 0) {
        ReplyComposedImage();
        ReleasePlayer();
        deleteLater();
        return -1;
    }
    m_pVideoPlay->CloseAudio();
    // Started once and not restarted by notices, so the limit counts from the start of the stream.
    m_pGiveUpTimer->start();
    return 0;
}

void QFishEyeSnapShot::ReplyComposedImage() { SendToPage("ReplyComposedImage", ComposedImageParams(QString(), false)); }

QString QFishEyeSnapShot::ComposeHeatMap(const QString &basePicturePath)
{
    VBL_PROGRESS("1:start ReplyHotPicToweb");
    if (!IsSafeDeviceId(m_request.deviceId))
        return QString();
    m_renderer.SetBackgroundPath(basePicturePath);
    // In 64 bits: the page's sizes multiplied as int could wrap and let the renderer read past the grid.
    const qint64 gridBytes = qint64(m_request.width) * qint64(m_request.height);
    // The decoded data must cover every cell at one byte each: a 640 by 480 grid needs at least
    // 307200 bytes. Sizes of 65536 by 65536 would wrap to 0 in 32 bits and pass the comparison; in
    // 64 bits they exceed the cell limit.
    if (m_request.width < 1 || m_request.height < 1 || m_request.dataLength < 1 || gridBytes > kMaxGridCells
        || m_request.dataLength > kMaxGridCells || m_request.heatData.size() < gridBytes) {
        VBL_PROGRESS("2: HeatPicParam error");
        return QString();
    }
    VBL_PROGRESS("2: start Composed pictrue");
    // The grid size is set on the class, not on m_renderer, so it has to be set again before each
    // render.
    CBmp::SetGridSize(m_request.width, m_request.height);
    VBL_PROGRESS("3:Composed pictrue");
    // The renderer rewrites the grid in place; the request keeps its own copy.
    QByteArray grid = m_request.heatData;
    if (m_renderer.RenderHeatMap(reinterpret_cast<unsigned char *>(grid.data())).isEmpty()) {
        VBL_PROGRESS("4:ComposedImage failed");
        return QString();
    }
    VBL_PROGRESS("4:save ComposedImage to bmp");
    // The trailing dash and time keep the working files apart from the base picture: "cam1-2-"
    // plus the time, beside "cam1-2.bmp".
    const QString stem
        = FishEyeFolder() + QLatin1Char('/') + m_request.deviceId + "-" + QString::number(m_request.channelId) + "-";
    const QString bmpPath = stem + TimeText() + ".bmp";
    CBmp::WriteBmp(bmpPath.toLocal8Bit().constData(), m_renderer.GetImageData(), m_renderer.GetWidth(),
        m_renderer.GetHeight(), 32);
    VBL_PROGRESS("5:bmp to jpg");
    const QString jpgPath = stem + TimeText() + ".jpg";
    QImage(bmpPath, "BMP").save(jpgPath, "JPG");
    QFile::remove(bmpPath);
    QFile jpg(jpgPath);
    if (!jpg.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = jpg.readAll();
    // Closed before removal, because Windows does not normally delete a file that is still open.
    jpg.close();
    QFile::remove(jpgPath);
    VBL_PROGRESS("6:imagedata to base64 string");
    return QString::fromLatin1(bytes.toBase64());
}

// Sends exactly one answer, treating an empty result as failure, and then schedules its own
// deletion.
void QFishEyeSnapShot::ReplyHotPicToweb(const QString &basePicturePath)
{
    const QString imgData = ComposeHeatMap(basePicturePath);
    if (imgData.isEmpty()) {
        ReplyComposedImage();
    } else {
        VBL_PROGRESS("7:response picdata to web");
        SendToPage("ReplyComposedImage", ComposedImageParams(imgData, true));
    }
    VBL_PROGRESS("end:end ComposedImage ");
    deleteLater();
}

void QFishEyeSnapShot::SendToPage(const QString &method, const QJsonObject &params)
{
    if (m_reply.View())
        m_reply.Send(BuildRpcNotice(method, ReplyCounter(), &params));
}

// Does nothing but emit, because the player may call from a thread of its own; the automatic
// connection then queues the work to this object's thread, where the timers may be started.
void QFishEyeSnapShot::OnVideoObserverNotify(const Param &param)
{
    if (param.type == 0 || param.type == 1)
        emit sgnVideoStatusNotify(param);
}

// Each type 0 notice restarts the wait: notices 1 s and 2.5 s after the start put the snapshot at
// 5.5 s. Type 1 arrives here too but changes nothing.
void QFishEyeSnapShot::OnVideoStatusNotify(const Param &param)
{
    if (param.type == 0)
        m_pSnapTimer->start();
}

void QFishEyeSnapShot::OnReply() { ReplyHotPicToweb(BasePicturePath()); }

void QFishEyeSnapShot::OnStartTimer() { OnReply(); }

void QFishEyeSnapShot::SendCheckBaseImage(bool hasBaseBmp)
{
    const QJsonObject params { { QStringLiteral("channelId"), m_request.channelId },
        { QStringLiteral("hasBaseBmp"), hasBaseBmp }, { QStringLiteral("token"), m_request.token },
        { QStringLiteral("deviceID"), m_request.deviceId }, { QStringLiteral("snapShot"), true },
        { QStringLiteral("isOnline"), true } };
    SendToPage(QStringLiteral("CheckBaseImage"), params);
}

void QFishEyeSnapShot::OnSnaplot()
{
    // Whichever timer fires first stops the other, so the page gets one answer per request.
    m_pGiveUpTimer->stop();
    const QString path = BasePicturePath();
    const bool taken = m_pVideoPlay && IsSafeDeviceId(m_request.deviceId)
        && m_pVideoPlay->SnapShot(path.toLocal8Bit().constData(), Fluxar::PictureFormat_Bmp) == 0;
    if (taken)
        VBL_PROGRESS("Snaplot FishEye pictrue success!");
    else
        VBL_PROGRESS("Snaplot FishEye pictrue failed!");
    SendCheckBaseImage(taken);
    ReleasePlayer();
    deleteLater();
}

void QFishEyeSnapShot::OnGiveUp()
{
    VBL_WARNING("no snapshot of the fish-eye stream within %d s", kGiveUpMs / 1000);
    m_pSnapTimer->stop();
    SendCheckBaseImage(false);
    ReleasePlayer();
    deleteLater();
}
