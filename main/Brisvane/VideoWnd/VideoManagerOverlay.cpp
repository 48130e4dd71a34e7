#include "VideoWnd/VideoManager.h"

#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>

namespace {

// Today's date as the overlay shows it. Asking the local date takes a time-zone look-up, which a
// store list of 64 opens would do 64 times: the text is kept until the next local midnight.
QString TodayText()
{
    static QString text;
    static qint64 validUntil = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now >= validUntil) {
        const QDate today = QDate::currentDate();
        text = today.toString(QStringLiteral("yyyy-MM-dd"));
        validUntil = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    }
    return text;
}

} // namespace

void VideoManager::RegisterOverlay(Fluxar::VideoPlay *player)
{
    player->RegisterDrawFun(&VideoManager::OnDrawCallback, &VideoManager::OnDrawTextCallback, this);
    const QByteArray font
        = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Font.bin")).toLocal8Bit();
    const QByteArray text = (OsdUserName() + QLatin1Char(' ') + TodayText()).toLocal8Bit();
    player->SetOSDInfo(font.constData(), text.constData(), 255, 255, 255, 50, 48);
}

void VideoManager::BindOverlay(int pane, Fluxar::VideoPlay *player)
{
    const PlayWndInfo &info = PaneRecord(pane);
    m_overlay.Bind(player->GetObjectHandle(), pane, player, info.deviceName, info.channelName);
    if (PlayWnd *wnd = GetPlayWnd(pane))
        m_overlay.SetSurfaceSize(pane, wnd->GetVideoSize());
}

void VideoManager::SyncOverlayLines()
{
    PaneOverlaySnapshot::Lines lines;
    lines.frameRate = m_bOsdFrameRate;
    lines.deviceName = m_bOsdDeviceName;
    lines.channelName = m_bOsdChannelName;
    m_overlay.SetLines(lines);
}

void VideoManager::OnDrawCallback(int handle, void *deviceContext, void *reserved, void *user)
{
    // Registered so that the player has its drawing callback; the pane's text comes from the other one.
    Q_UNUSED(handle);
    Q_UNUSED(deviceContext);
    Q_UNUSED(reserved);
    Q_UNUSED(user);
}

void VideoManager::OnDrawTextCallback(
    int handle, Fluxar::WindowHandle window, Fluxar::PlayWndDrawFuncParam &line, void *user)
{
    Q_UNUSED(window);
    const auto *view = static_cast<const VideoManager *>(user);
    if (!view)
        return;
    PaneOverlaySnapshot::Pane pane;
    PaneOverlaySnapshot::Lines lines;
    if (!view->m_overlay.Read(handle, &pane, &lines))
        return;
    // The callback runs on this player's own thread, so the player outlives the call.
    PaneOverlaySnapshot::Fill(line, pane, lines, QDateTime::currentMSecsSinceEpoch(),
        [&pane]() { return pane.player ? pane.player->GetFrameRate() : 0.0; });
}
