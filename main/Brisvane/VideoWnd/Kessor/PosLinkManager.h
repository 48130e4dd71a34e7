#pragma once

#include "VideoWnd/RecordManager.h"

#include <QDateTime>

// The one-pane playback view of the ticket dialog. It remembers the last ticket playback so
// that play on a pane whose stream was closed starts that range again.
class PosLinkManager : public RecordManager
{
public:
    PosLinkManager(QWidget *parent, CBrowser *page);

    using RecordManager::SetMediaLibrary;
    void SetMediaLibrary(Fluxar::IFluxar *library) override;
    void OpenPlayback(int wndID, const QDateTime &begin, const QDateTime &end) override;
    void PauseResume(int wndID, bool keepPaused) override;
    // Library thread: only record answers and month bitmaps matter to this view.
    void OnMediaObserverNotify(const MediaParam &param) override;

    bool HasLastPlayback() const { return m_nLastWnd >= 0; }
    int GetLastPlaybackWnd() const { return m_nLastWnd; }
    QDateTime GetLastBegin() const { return m_lastBegin; }
    QDateTime GetLastEnd() const { return m_lastEnd; }

private:
    int m_nLastWnd = -1;
    QDateTime m_lastBegin;
    QDateTime m_lastEnd;
};
