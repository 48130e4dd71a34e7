#include "VideoWnd/QFishEyeSnapShot.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SafePath.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "Browser/RpcEnvelope.h"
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
const char kFolder[] = "/FishEyePicture/";

QString TimeText() { return CCommonBasis::FileTimeText(); }
// The fish-eye base pictures: where the snapshot object keeps them.
QString FishEyeFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/FishEyePicture"); }

QString FishEyeBasePicture(const QString &deviceId, int channelId)
{
    return SafePath::JoinInside(
        FishEyeFolder(), deviceId + QLatin1Char('-') + QString::number(channelId) + QStringLiteral(".bmp"));
}

void CheckBaseImage(PageHost &host, const QJsonObject &params)
{
    QDir().mkpath(FishEyeFolder());
    HeatPicParam request;
    request.channelId = PageCall::IntOf(params, "channelId");
    request.channelName = PageCall::TextOf(params, "channelName");
    request.token = PageCall::TextOf(params, "token");
    request.deviceId = PageCall::TextOf(params, "deviceID");
    request.online = PageCall::BoolOf(params, "isOnline");
    request.snapShot = false;
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);

    Fluxar::IFluxar *library = host.MediaLibrary();
    auto *snapShot = new QFishEyeSnapShot(host.HostWindow(), library, host.PageView());
    snapShot->SetHeatPicParam(request);

    if (basePicture.isEmpty() || !QFileInfo::exists(basePicture)) {
        snapShot->SnapBaseImage(host.CloudToken(), request.deviceId, request.channelId);
        return;
    }
    const QJsonObject reply { { QStringLiteral("channelId"), request.channelId },
        { QStringLiteral("hasBaseBmp"), true }, { QStringLiteral("token"), request.token },
        { QStringLiteral("deviceID"), request.deviceId }, { QStringLiteral("snapShot"), false },
        { QStringLiteral("isOnline"), true } };
    host.SendToPage(QStringLiteral("CheckBaseImage"), false, &reply);
}
void ComposedImage(PageHost &host, const QJsonObject &params)
{
    QDir().mkpath(FishEyeFolder());
    HeatPicParam request;
    request.heatData = QByteArray::fromBase64(PageCall::TextOf(params, "imgData").toLatin1());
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
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);
    const bool hasBase = !basePicture.isEmpty() && QFileInfo::exists(basePicture);

    Fluxar::IFluxar *library = host.MediaLibrary();
    auto *snapShot = new QFishEyeSnapShot(host.HostWindow(), library, host.PageView());
    snapShot->SetHeatPicParam(request);

    if (!hasBase && !request.online) {
        snapShot->ReplyComposedImage();
        return;
    }
    if (!hasBase && request.snapShot) {
        snapShot->SnapBaseImage(host.CloudToken(), request.deviceId, request.channelId);
        return;
    }
    snapShot->ReplyHotPicToweb(basePicture);
}
} // namespace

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
    // The hidden player for base pictures comes with the library's player interface.
    RegisterFluxarMetaTypes();
    connect(this, &QFishEyeSnapShot::sgnVideoStatusNotify, this, &QFishEyeSnapShot::OnVideoStatusNotify);
    connect(this, &QFishEyeSnapShot::sgnStartTimer, this, &QFishEyeSnapShot::OnStartTimer);
    m_pSnapTimer = new QTimer(this);
    m_pSnapTimer->setInterval(kSnapDelayMs);
    m_pSnapTimer->setSingleShot(true);
    connect(m_pSnapTimer, &QTimer::timeout, this, &QFishEyeSnapShot::OnSnaplot);
}

QFishEyeSnapShot::~QFishEyeSnapShot() = default;

void QFishEyeSnapShot::SetHeatPicParam(const HeatPicParam &param) { m_request = param; }

bool QFishEyeSnapShot::IsSafeDeviceId(const QString &deviceId)
{
    return !deviceId.isEmpty() && SafePath::SafeFileName(deviceId) == deviceId;
}

QString QFishEyeSnapShot::BasePicturePath() const
{
    return QCoreApplication::applicationDirPath() + kFolder + m_request.deviceId + "-"
        + QString::number(m_request.channelId) + ".bmp";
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

int QFishEyeSnapShot::SnapBaseImage(const QString &token, const QString &deviceId, int channel)
{
    Q_UNUSED(token);
    Q_UNUSED(deviceId);
    Q_UNUSED(channel);
    // No player: the snapshot cannot be taken.
    ReplyComposedImage();
    return -1;
}

void QFishEyeSnapShot::ReplyComposedImage() { SendToPage("ReplyComposedImage", ComposedImageParams(QString(), false)); }

QString QFishEyeSnapShot::ComposeHeatMap(const QString &basePicturePath)
{
    VBL_PROGRESS("1:start ReplyHotPicToweb");
    if (!IsSafeDeviceId(m_request.deviceId))
        return QString();
    m_renderer.SetBackgroundPath(basePicturePath);
    const int gridBytes = m_request.width * m_request.height;
    if (m_request.width < 1 || m_request.height < 1 || m_request.dataLength < 1
        || m_request.heatData.size() < gridBytes) {
        VBL_PROGRESS("2: HeatPicParam error");
        return QString();
    }
    VBL_PROGRESS("2: start Composed pictrue");
    CBmp::SetGridSize(m_request.width, m_request.height);
    VBL_PROGRESS("3:Composed pictrue");
    // The renderer rewrites the grid in place; the request keeps its own copy.
    QByteArray grid = m_request.heatData;
    if (m_renderer.RenderHeatMap(reinterpret_cast<unsigned char *>(grid.data())).isEmpty()) {
        VBL_PROGRESS("4:ComposedImage failed");
        return QString();
    }
    VBL_PROGRESS("4:save ComposedImage to bmp");
    const QString stem = QCoreApplication::applicationDirPath() + kFolder + m_request.deviceId + "-"
        + QString::number(m_request.channelId) + "-";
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
    jpg.close();
    QFile::remove(jpgPath);
    VBL_PROGRESS("6:imagedata to base64 string");
    return QString::fromLatin1(bytes.toBase64());
}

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

void QFishEyeSnapShot::SendToPage(const QString &method, const QJsonObject &params) { m_reply.Notify(method, params); }

void QFishEyeSnapShot::OnVideoObserverNotify(const Param &param)
{
    if (param.type == 0 || param.type == 1)
        emit sgnVideoStatusNotify(param);
}

void QFishEyeSnapShot::OnVideoStatusNotify(const Param &param)
{
    if (param.type == 0)
        m_pSnapTimer->start();
}

void QFishEyeSnapShot::OnReply() { ReplyHotPicToweb(BasePicturePath()); }

void QFishEyeSnapShot::OnStartTimer() { OnReply(); }

void QFishEyeSnapShot::OnSnaplot()
{
    // Taking the snapshot needs the hidden player, which comes with the library's player interface.
    VBL_PROGRESS("Snaplot FishEye pictrue failed!");
    deleteLater();
}
