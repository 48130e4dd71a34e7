// Video tour: the next channel of a pane is opened by a player without a window while the pane
// still shows the current one, and is swapped in once its first picture is there, so a tour step
// shows the new channel without the wait of an open.

#include "VideoWnd/VideoManager.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

Fluxar::VideoPlay *VideoManager::CreatePreOpenPlay() { return CreateVideoPlay(0, 0); }

namespace {

// Stops and releases the pane's pre-opened player, if it has one.
void DropPreOpenPlayer(VideoManager &view, PlayWndInfo &info)
{
    Fluxar::VideoPlay *player = info.pPreOpenVideoPlay;
    info.pPreOpenVideoPlay = nullptr;
    info.preOpen.playHandle = -1;
    if (!player)
        return;
    player->StopPlay();
    view.DestroyVideoPlay(player);
}

} // namespace

int VideoManager::PreOpenVideo(int pane, const PreOpenSlot_t &slot)
{
    if (!HasPaneRecord(pane))
        return -1;
    DropPreOpenPlayer(*this, PaneRecord(pane));
    if (IsMemoryExhausted()) {
        VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(
            tr("Client Memory Exhaustion!"));
        return -1;
    }
    Fluxar::VideoPlay *player = CreatePreOpenPlay();
    if (!player)
        return -1;
    ApplyPlayOptions(player);
    const QByteArray deviceId = slot.deviceId.toUtf8();
    VBL_PROGRESS("pre-open wnd %d: device %s channel %d", pane, deviceId.constData(), slot.channel);
    const bool special = slot.accessSource == 2 || slot.accessSource == 3;
    const QByteArray token = LoginSession::Instance()->GetZylToken().toUtf8();
    if (player->StartPreRealPlay(token.constData(), deviceId.constData(), slot.channel, slot.definitionMode, special)
        < 0) {
        DestroyVideoPlay(player);
        return -1;
    }
    PlayWndInfo &info = PaneRecord(pane);
    info.pPreOpenVideoPlay = player;
    info.preOpen = slot;
    info.preOpen.playHandle = player->GetObjectHandle();
    return 0;
}

int VideoManager::SwapPreOpenVideo(int pane)
{
    PlayWnd *wnd = GetPlayWnd(pane);
    // The swapped-in player draws into the pane's window: a record without a pane has none.
    if (!wnd || !HasPaneRecord(pane))
        return -1;
    Fluxar::VideoPlay *player = PaneRecord(pane).pPreOpenVideoPlay;
    if (!player || player->GetVideoState() != 5)
        return -1;
    wnd->SetLogoVisible(false);
    CloseVideo(pane, true, false, false);
    wnd->SetVideoLoading(false, QString());

    PlayWndInfo &info = PaneRecord(pane);
    const PreOpenSlot_t slot = info.preOpen;
    info.pVideoPlay = player;
    info.pPreOpenVideoPlay = nullptr;
    info.preOpen.playHandle = -1;
    info.channel = slot.channel;
    info.accessSource = slot.accessSource;
    info.definitionMode = slot.definitionMode;
    info.channelName = slot.channelName;
    info.deviceId = slot.deviceId;
    info.deviceName = slot.deviceName;
    info.token = slot.token;
    info.playHandle = player->GetObjectHandle();
    // The pane's text (rate, device and channel lines, recording time) follows the new player.
    BindOverlay(pane, player);
    DrawInto(player, wnd->GetHwnd());
    player->StartPlayPreVideo();
    wnd->SetVideoUpdatesEnabled(false);
    wnd->SetVideoState(0);
    info.playKind = 0;
    info.retry = false;
    return 0;
}

int VideoManager::CancelPreOpenVideo(int pane)
{
    if (!HasPaneRecord(pane))
        return -1;
    DropPreOpenPlayer(*this, PaneRecord(pane));
    return 0;
}

void VideoManager::MarkPaneLoading(int pane, int flag, const QString &text)
{
    Q_UNUSED(text);
    if (PlayWnd *wnd = GetPlayWnd(pane))
        wnd->SetVideoLoading(flag != 0, QString());
}
