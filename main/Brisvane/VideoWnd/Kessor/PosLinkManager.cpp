#include "VideoWnd/Kessor/PosLinkManager.h"

PosLinkManager::PosLinkManager(QWidget *parent, CBrowser *page)
    : RecordManager(parent, page, 1)
{
}

void PosLinkManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    RecordManager::SetMediaLibrary(library);
}

void PosLinkManager::OpenPlayback(int wndID, const QDateTime &begin, const QDateTime &end)
{
    m_nLastWnd = wndID;
    m_lastBegin = begin;
    m_lastEnd = end;
    RecordManager::OpenPlayback(wndID, begin, end);
}

void PosLinkManager::PauseResume(int wndID, bool keepPaused)
{
    if (wndID == -1)
        wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID))
        return;
    if (!PaneRecord(wndID).pVideoPlay) {
        // The stream was closed (or never opened): play means the ticket's range again.
        if (!keepPaused && HasLastPlayback())
            OpenPlayback(m_nLastWnd, m_lastBegin, m_lastEnd);
        return;
    }
    RecordManager::PauseResume(wndID, keepPaused);
}

void PosLinkManager::OnMediaObserverNotify(const MediaParam &param)
{
    // Unlike the playback view, the picture-flip notices are not followed here.
    if (param.type != 1 && param.type != 7)
        return;
    RecordManager::OnMediaObserverNotify(param);
}
