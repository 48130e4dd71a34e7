/*
 * Handles local recording, snapshots, the sound of the selected pane and the picture flip. A pane
 * number leads to its PlayWndInfo record, whose pVideoPlay does the recording, capture and audio
 * work; results go out as notices, signals and return values. Recording, capture and flip check
 * HasPaneRecord before they take the record. In view mode 9, ShowRecordOnBar and OfferFrameReverse
 * leave the playbar alone.
 */
#include "VideoWnd/VideoManager.h"

#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/AudioTalk.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/CGlobalPlayInfo.h"
#include "VideoWnd/FrameReverseRegistry.h"
#include "VideoWnd/LocalMediaPaths.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>

namespace {

VogGUI::VogMessageNotify *Notices() { return VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance(); }

// State 3 is the one treated as playing here. A null pVideoPlay gives false, so once this is true
// callers use the pointer without a check of their own.
bool Plays(const PlayWndInfo &info) { return info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3; }

} // namespace

bool VideoManager::IsTalkRunning() const { return m_pAudioTalk && m_pAudioTalk->IsTalking(); }

// In view mode 9 a signal stands in for the playbar, and only when doorBarToo is set;
// StartLocalRecord passes false, so a recording started there updates neither.
void VideoManager::ShowRecordOnBar(const PlayWndInfo &info, bool doorBarToo)
{
    if (m_nViewMode == 9) {
        if (doorBarToo)
            emit sgnRemoteDoorAudioState(info);
    } else if (m_pPlaybar) {
        m_pPlaybar->UpdateState(info);
    }
}

void VideoManager::FollowSelectionWithSound(const PlayWndInfo &info)
{
    // A running talk owns the sound.
    if (IsTalkRunning())
        return;
    // With soundOpen off, the global sound is closed and forgotten. With it on, the pane must be
    // playing before its audio is opened and registered; otherwise the current sound stays as it
    // was.
    if (!info.soundOpen) {
        CGlobalPlayInfo::Instance()->CloseOtherAudio();
        CGlobalPlayInfo::Instance()->Reset();
    } else if (Plays(info)) {
        info.pVideoPlay->OpenAudio();
        CGlobalPlayInfo::Instance()->SetAudioPlay(m_nModule, info.pVideoPlay);
    }
}

void VideoManager::OfferFrameReverse(int pane)
{
    if (m_nViewMode == 9 || !m_pFluxar || !m_pPlaybar || !HasPaneRecord(pane))
        return;
    const PlayWndInfo &info = PaneRecord(pane);
    if (!Plays(info) || info.accessSource != 0 || info.devType != 1)
        return;
    // The flip state is asked of the library once per channel and process.
    if (FrameReverseRegistry::Instance()->GetState(info.deviceId, info.channel) == -1)
        m_pFluxar->FrameReverseStatus(pane, info.channel, info.deviceId.toUtf8().constData(),
            LoginSession::Instance()->GetZylToken().toUtf8().constData());
    else
        m_pPlaybar->SetOverTurnEnabled(true);
}

void VideoManager::ToggleFrameReverse()
{
    if (!m_pFluxar || !HasPaneRecord(m_nActiveWnd))
        return;
    const PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    if (info.pVideoPlay && info.pVideoPlay->GetVideoState() != 3) {
        if (m_pPlaybar)
            m_pPlaybar->SetOverTurnEnabled(false);
        return;
    }
    // Asks for the opposite of the registered state: 0 sends 1, anything else sends 0. The
    // registry itself is not written here.
    const int flip = FrameReverseRegistry::Instance()->GetState(info.deviceId, info.channel) == 0 ? 1 : 0;
    m_pFluxar->ModifyFrameReverseStatus(info.channel, info.deviceId.toUtf8().constData(),
        LoginSession::Instance()->GetZylToken().toUtf8().constData(), flip);
}

// The caller must have checked HasPaneRecord. One time stamp serves both the record and the
// overlay, so the two agree on the start.
void VideoManager::MarkRecordingStarted(int pane, const QString &file)
{
    PlayWndInfo &info = PaneRecord(pane);
    info.recording = true;
    info.recordPath = file;
    info.recordTime = QDateTime::currentDateTime();
    m_overlay.SetRecording(pane, true, info.recordTime.toMSecsSinceEpoch());
}

void VideoManager::StartLocalRecord(const QString &path, int pane)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!GetPlayWnd(pane) || !HasPaneRecord(pane))
        return;
    PlayWndInfo &info = PaneRecord(pane);
    if (info.pVideoPlay) {
        // A failed start leaves the record untouched, so the signal with code 1 carries the path
        // stored there earlier.
        if (info.pVideoPlay->StartRecord(path.toLocal8Bit().constData()) != 0) {
            Notices()->AddTextNotification(tr("Failed to open record!"));
            emit sgnLocalRecordStatusNotify(pane, 1, m_nModule, info.recordPath);
        } else {
            MarkRecordingStarted(pane, path);
            Notices()->AddTextNotification(tr("Success to open record!"));
            emit sgnLocalRecordStatusNotify(pane, 0, m_nModule, path);
        }
    }
    // The bar follows the active pane, so a recording started in another pane must not change it.
    if (pane == m_nActiveWnd)
        ShowRecordOnBar(PaneRecord(pane), false);
}

// A pane that has no record or is not playing gives -1 without a notice; an empty folder name
// gives -1 with one. Otherwise the result of SnapShot is returned, 0 being success.
int VideoManager::SnapPictrue(int pane)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!HasPaneRecord(pane) || !Plays(PaneRecord(pane)))
        return -1;
    const PlayWndInfo &info = PaneRecord(pane);
    const QString folder
        = LocalMediaPaths::MakeDatedFolder(UserSettings::Instance()->GetPicturePath(), info.shopName, info.channelName);
    if (folder.isEmpty()) {
        Notices()->AddTextNotification(tr("Failed to snap pictrue!"));
        return -1;
    }
    const QString file = folder + QLatin1Char('/') + LocalMediaPaths::TimedFileName(info.channelName, ".jpg");
    const int result = info.pVideoPlay->SnapShot(file.toLocal8Bit().constData(), 1);
    if (result != 0) {
        VBL_PROGRESS("videoManager snapShot failed");
        Notices()->AddTextNotification(info.channelName + tr(" Failed to Snap "));
    } else {
        VBL_PROGRESS("videoManager snapShot success");
        Notices()->AddFileNotification(info.channelName + tr(" Success to Snap "), file);
    }
    return result;
}

// The caller names the file, so no folder is made and no notice shown; the return value is the
// only report.
int VideoManager::SnapPictrue(const QString &path, int pane)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!HasPaneRecord(pane) || !Plays(PaneRecord(pane)))
        return -1;
    return PaneRecord(pane).pVideoPlay->SnapShot(path.toLocal8Bit().constData(), 1);
}
