#pragma once

// A view whose first pane plays a PTZ camera of the media library stand-in: a quadrant clip made
// at run time (red and lime on top, blue and white below) served as channel 1 of one device with
// its stored account. Tunnels open at once, so the first command already reaches the camera.

#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/CallJournal.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class PtzCameraStand
{
public:
    // True when the camera plays in pane 0 of a view with 'panes' panes. The device takes only the
    // account given here.
    bool Start(const std::string &deviceId, const QString &user, const QString &password, CBrowser *page = nullptr,
        int panes = 1)
    {
        if (!Prepare(deviceId, user, password, page, panes))
            return false;
        m_player = m_view->CreateVideoPlay(m_view->GetPlayWnd(0)->GetHwnd(), 0);
        if (!m_player || m_player->StartRealPlay("t", deviceId.c_str(), 1, 0, false) != 0)
            return false;
        if (!QTest::qWaitFor([this] { return m_player->GetVideoState() == 3; }, 15000))
            return false;
        PlayWndInfo info = m_view->GetPlayWndInfo(0);
        info.pVideoPlay = m_player;
        info.deviceId = QString::fromStdString(deviceId);
        info.channel = 1;
        m_view->SetPlayWndInfo(0, info);
        return true;
    }

    // The library and the view, with nothing playing yet.
    bool Prepare(const std::string &deviceId, const QString &user, const QString &password, CBrowser *page = nullptr,
        int panes = 1)
    {
        if (!m_clips.QuadrantClip("quad.mp4", 30))
            return false;
        const QJsonObject channel { { "channel", 1 }, { "live", "quad.mp4" }, { "ptz", true } };
        const QJsonObject device { { "deviceId", QString::fromStdString(deviceId) }, { "user", user },
            { "password", password }, { "port", 40001 }, { "channels", QJsonArray { channel } } };
        m_clips.WriteFile(
            "Devices.json", QJsonDocument(QJsonObject { { "devices", QJsonArray { device } } }).toJson().toStdString());
        Fluxar::sim::Reset();
        Fluxar::sim::SetTunnelDelay(0);
        LoginSession::Instance()->SetZylToken("zyl-token");
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);

        m_view.reset(new VideoManager(nullptr, page, 1));
        m_view->SetMediaLibrary(m_library, 0);
        m_view->CreatePlayWnds(panes, false);
        return true;
    }

    void Stop()
    {
        if (m_player)
            m_player->StopPlay();
        m_player = nullptr;
        if (m_view)
            m_view->ReleaseMediaLibrary();
        m_view.reset();
        Fluxar::sim::Reset();
    }

    ~PtzCameraStand() { Stop(); }

    Fluxar::IFluxar *Library() const { return m_library; }
    VideoManager *View() const { return m_view.get(); }
    Fluxar::VideoPlay *Player() const { return m_player; }

private:
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<VideoManager> m_view;
    Fluxar::VideoPlay *m_player = nullptr;
};

// The client's log written to a temporary file while it lives; Text() stops writing and reads it.
class LogCapture
{
public:
    LogCapture()
        : m_path(m_dir.filePath("client.log").toLocal8Bit())
    {
        vbl::DPrintLog::instance()->SetFile(m_path.constData());
    }
    ~LogCapture() { vbl::DPrintLog::instance()->SetFile(nullptr); }

    QByteArray Text()
    {
        vbl::DPrintLog::instance()->SetFile(nullptr);
        QFile file(QString::fromLocal8Bit(m_path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// The extended device commands the camera received, in order, as their argument lists.
inline QStringList ExtCommands()
{
    QStringList found;
    for (const std::string &text : vbl::sim::JournalTexts("Fluxar::DeviceControl::PtzExtControl")) {
        const QString call = QString::fromStdString(text);
        found << call.mid(call.indexOf('(') + 1).chopped(1);
    }
    return found;
}
