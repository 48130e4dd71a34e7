#pragma once

#include "AlarmManage/AlarmLink/AlarmVideoManager.h"
#include "DownCenter/DownloadInfo.h"

#include <QDateTime>
#include <QLabel>
#include <QMap>
#include <QTimer>

// The recordings linked to one alarm, in the alarm linkage dialog: searches the device's or the
// cloud's recordings around the alarm, plays from the alarm moment (or the first recording after
// it) by file or by time as the device wants, ends a cloud playback at the end of the alarm's
// window, pauses and resumes, and hands the played range to the download centre.
class AlarmRecordManager : public AlarmVideoManager
{
    Q_OBJECT

public:
    // The search tag of the alarm record searches: answers with another tag are not this view's.
    static constexpr int kAlarmSearchTag = 2;
    // The band under the panes that holds the tool bar, and under it the line that says which
    // stretch of which camera the pane plays.
    static constexpr int kBandHeight = 140;
    static constexpr int kBarHeight = 41;

    AlarmRecordManager(
        QWidget *parent, int module, int tokenWaitMs = AlarmReopenRunner::kTokenWaitMs, int cloudCheckMs = 1000);
    ~AlarmRecordManager() override;

    QRectF GetVideoAreaRect(bool withToolBar) override;
    void UpdateLayout(bool withToolBar) override;
    int CreatePlayWnds(int count, bool with3D) override;
    // wndID -1: the active pane. markOnly: a paused pane only loses its mark.
    void PauseResume(int wndID, bool markOnly) override;

    void SetRecordMediaLibrary(Fluxar::IFluxar *library);
    void SetLinkRecords(const QList<RecordLinkInfo_t> &records);
    void OpenAlarmRecord(int wndID, const QDateTime &alarmTime, int seconds, const RecordLinkInfo_t &record);
    void PlaybackTimeToSeek(int wndID, const QDateTime &begin, const QDateTime &end);
    // The download request for the range pane 0 plays.
    void DownloadRecord();

    // The band's line under the tool bar: empty until a recording is searched.
    QString SpanText() const;
    // The panes start this far from the view's left edge (beside the dialog's list of records);
    // the band under them keeps the view's whole width.
    void SetPaneInset(int left);

    // The range of the last device playback, epoch seconds.
    uint DownloadBegin() const { return m_nDownloadBegin; }
    uint DownloadEnd() const { return m_nDownloadEnd; }
    bool IsCloudEndCheckRunning() const { return m_cloudEndTimer.isActive(); }

    // Library callbacks (its threads): passed on queued.
    void OnVideoObserverNotify(const Param &param) override;
    void OnMediaObserverNotify(const MediaParam &param) override;

signals:
    void sgnPlaybackSuccess(int wndID);
    void sgnPlaybackStatusNotify(const Param &param);
    void sgnHandRecordInfoState(const MediaParam &param);
    void sgnAddDownloadTask(const DownloadInfo &info);

public slots:
    void OnPlaybackSuccess(int wndID);
    void OnPlaybackStatusNotify(const Param &param);
    void OnHandRecordInfoState(const MediaParam &param);
    void onCloudRecordPlayTimeOut();

protected slots:
    void OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData) override;

private:
    // What a pane's search was asked with, to read its answer by.
    struct Search
    {
        QString deviceId;
        int channel = 0;
        int seconds = 0;
        int recordSource = 0;
    };
    void NoRecord(int wndID);

    QLabel *m_pSpanLabel = nullptr;
    int m_nPaneInset = 0;
    QTimer m_cloudEndTimer;
    uint m_nDownloadBegin = 0;
    uint m_nDownloadEnd = 0;
    QMap<int, Search> m_searches;
    QMap<int, qint64> m_playbackEnd; // epoch seconds, per pane
};
