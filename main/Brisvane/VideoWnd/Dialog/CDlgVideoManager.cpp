/*
 * Shows a channel's live video, or its recording around a moment, in a single pane. OpenLiveVideo
 * keeps the channel's details in the pane record, and SetRecordPane takes the record source from
 * there. OpenPlayback remembers its range so that PauseResume can play it again after the playback
 * has ended. Library notices come in on the library's thread and leave as signals, unless the view
 * is hidden.
 */
#include "VideoWnd/Dialog/CDlgVideoManager.h"

#include "CommonModule/UserSettings.h"

#include "Fluxar/Fluxar.h"

#include <QShowEvent>

CDlgVideoManager::CDlgVideoManager(QWidget *parent)
    : RecordManager(parent, nullptr, 1)
{
}

CDlgVideoManager::~CDlgVideoManager()
{
    // Before this part of the view goes, no library thread may reach its observer any more.
    if (m_pFluxar)
        m_pFluxar->RemoveMediaObserver(this);
}

void CDlgVideoManager::OpenLiveVideo(int wnd, const LiveRequest &request, const QString &token)
{
    if (!HasPaneRecord(wnd))
        return;
    PlayWndInfo &info = PaneRecord(wnd);
    info.deviceName = request.deviceName;
    info.deviceId = request.deviceId;
    info.channel = request.channel;
    info.token = token;
    info.channelName = request.channelName;
    info.definitionMode = request.definitionMode;
    // An offline channel keeps its details in the pane but is not opened, and the pane's record
    // source stays as it was.
    if (request.online == 0)
        return;
    info.recordSource = UserSettings::Instance()->GetRecordConfig().recType;
    OpenVideo(wnd, token, request.deviceId, request.channel, request.definitionMode, QString());
}

void CDlgVideoManager::SetRecordPane(int wnd, const RecordRequest &request, const QString &token)
{
    RecordLinkInfo link;
    link.channel = request.channel;
    link.seconds = request.linkTime;
    link.time = request.queryTime;
    link.channelName = request.channelName;
    link.deviceId = request.deviceId;
    link.deviceName = request.deviceName;
    // An unknown pane has no record to read, so source 0 is used.
    link.recordSource = HasPaneRecord(wnd) ? PaneRecord(wnd).recordSource : 0;
    SetRecordLinkInfo(wnd, link, token);
}

void CDlgVideoManager::QueryRecordInfo(int wnd, const QDateTime &time, int kind, int range)
{
    PosLinkQueryRecordInfo(wnd, time, kind, range);
}

void CDlgVideoManager::PauseResume(int wnd, bool resumeOnly)
{
    // -1 stands for the active pane.
    if (wnd == -1)
        wnd = GetActiveWnd();
    if (!HasPaneRecord(wnd))
        return;
    if (PaneRecord(wnd).pVideoPlay) {
        RecordManager::PauseResume(wnd, resumeOnly);
        return;
    }
    // Without a running playback only a plain toggle starts the last range again; resumeOnly does
    // nothing. m_nLastWnd is -1 until the first playback, when there is nothing to repeat.
    if (!resumeOnly && m_nLastWnd >= 0)
        OpenPlayback(m_nLastWnd, m_lastBegin, m_lastEnd);
}

void CDlgVideoManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    // A null library is ignored, so the one in use stays set.
    if (library)
        RecordManager::SetMediaLibrary(library);
}

void CDlgVideoManager::OpenPlayback(int wnd, const QDateTime &begin, const QDateTime &end)
{
    // On a repeat from PauseResume the arguments are these same members, and assigning them to
    // themselves changes nothing.
    m_nLastWnd = wnd;
    m_lastBegin = begin;
    m_lastEnd = end;
    RecordManager::OpenPlayback(wnd, begin, end);
}

void CDlgVideoManager::OnMediaObserverNotify(const MediaParam &param)
{
    if (m_bHidden)
        return;
    // The base handler is not called, so notices of other types end here.
    if (param.type == 1)
        emit sgnHandRecordInfoState(param);
    else if (param.type == 7)
        emit sgnQueryRecordBitmap(param);
}

void CDlgVideoManager::showEvent(QShowEvent *event)
{
    m_bHidden = false;
    RecordManager::showEvent(event);
}

void CDlgVideoManager::hideEvent(QHideEvent *event)
{
    m_bHidden = true;
    RecordManager::hideEvent(event);
}
