#pragma once

#include "VideoWnd/RecordManager.h"

#include <QDateTime>

#include <atomic>

// The one-pane view of the video dialog: a channel's live video, or its recording around a
// moment (module 8: record answers asked with requester 5 are this view's).
class CDlgVideoManager : public RecordManager
{
    Q_OBJECT
public:
    // A live request of the page.
    struct LiveRequest
    {
        QString deviceId;
        QString deviceName;
        QString channelName;
        int channel = 0;
        int definitionMode = 1;
        int online = 0;
    };
    // A record request of the page: the recording from linkTime seconds before to linkTime
    // seconds after queryTime.
    struct RecordRequest
    {
        QString deviceId;
        QString deviceName;
        QString channelName;
        int channel = 0;
        int linkTime = 0;
        QString queryTime; // "yyyy-MM-dd HH:mm:ss", local time
    };

    explicit CDlgVideoManager(QWidget *parent);
    ~CDlgVideoManager() override;

    void OpenLiveVideo(int wnd, const LiveRequest &request, const QString &token);
    void SetRecordPane(int wnd, const RecordRequest &request, const QString &token);
    // Searches T - range .. T + range; the answer plays from T - range when a recording covers it.
    void QueryRecordInfo(int wnd, const QDateTime &time, int kind, int range);

    // Resumes or pauses; a pane whose playback has ended plays the last range again.
    void PauseResume(int wnd, bool resumeOnly) override;
    using RecordManager::SetMediaLibrary;
    void SetMediaLibrary(Fluxar::IFluxar *library) override;
    void OpenPlayback(int wnd, const QDateTime &begin, const QDateTime &end) override;
    // Library thread: record answers and month bitmaps only, and only while the view is shown.
    void OnMediaObserverNotify(const MediaParam &param) override;

    int LastPlaybackWnd() const { return m_nLastWnd; }
    QDateTime LastPlaybackBegin() const { return m_lastBegin; }
    QDateTime LastPlaybackEnd() const { return m_lastEnd; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_nLastWnd = -1;
    QDateTime m_lastBegin;
    QDateTime m_lastEnd;
    // Read on the library's thread, so not the widget's own flag. The dialog shows the view just
    // after asking for records, so the view counts as shown from the start until it is hidden.
    std::atomic<bool> m_bHidden { false };
};
