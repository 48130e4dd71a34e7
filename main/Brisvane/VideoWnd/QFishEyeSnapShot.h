#pragma once

#include "Browser/PageReply.h"
#include "CommonModule/CBmp.h"
#include "Fluxar/FluxarObserver.h"
#include "VideoWnd/HeatPicParam.h"

#include <QJsonObject>
#include <QObject>

class CBrowser;
class PageHost;
class PageRouter;
class QTimer;

namespace Fluxar {
class IFluxar;
class VideoPlay;
}

// One fish-eye heat-map request of the page: takes a base picture of the channel when none exists,
// or draws the page's heat grid over the base picture and answers with the result as JPEG.
class QFishEyeSnapShot : public QObject, public Fluxar::IVideoObserver
{
    Q_OBJECT
public:
    QFishEyeSnapShot(QObject *parent, Fluxar::IFluxar *library, CBrowser *page);
    ~QFishEyeSnapShot() override;

    // "CheckBaseImage" and "ComposedImage": each call makes one request object, a child of the
    // host's window, that answers the page and goes.
    static void RegisterPageCalls(PageRouter &router, PageHost &host);

    void SetHeatPicParam(const HeatPicParam &param);
    HeatPicParam Request() const { return m_request; }
    // 0 when the snapshot stream started, -1 after the failure answer.
    int SnapBaseImage(const QString &token, const QString &deviceId, int channel);
    // The hidden live player of the base picture; none without a media library.
    Fluxar::VideoPlay *Player() const { return m_pVideoPlay; }
    void ReplyHotPicToweb(const QString &basePicturePath);
    void ReplyComposedImage();

    // The base picture of the request: folder "FishEyePicture" of the application folder.
    QString BasePicturePath() const;
    // A device id names files in that folder: it may not leave it.
    static bool IsSafeDeviceId(const QString &deviceId);
    // Draws the request's grid over the base picture; the composed JPEG as Base64, or empty when
    // the grid or the picture is unusable. Leaves no file behind.
    QString ComposeHeatMap(const QString &basePicturePath);

    // The answers the page gets, as params objects.
    QJsonObject ComposedImageParams(const QString &imgData, bool success) const;

    void OnVideoObserverNotify(const Param &param) override;

signals:
    void sgnVideoStatusNotify(const Param &param);
    void sgnStartTimer();

public slots:
    void OnReply();
    void OnStartTimer();
    void OnVideoStatusNotify(const Param &param);
    void OnSnaplot();

private:
    void SendToPage(const QString &method, const QJsonObject &params);
    void SendCheckBaseImage(bool hasBaseBmp);
    void ReleasePlayer();
    void OnGiveUp();

    Fluxar::VideoPlay *m_pVideoPlay = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    CBmp m_renderer;
    PageReply m_reply;
    HeatPicParam m_request;
    QTimer *m_pSnapTimer = nullptr;
    // A stream that never reports would leave the page waiting and the player running.
    QTimer *m_pGiveUpTimer = nullptr;
};
