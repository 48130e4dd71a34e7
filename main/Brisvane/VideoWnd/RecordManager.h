#pragma once

#include "Browser/PageReply.h"
#include "DownCenter/DownloadInfo.h"
#include "VideoWnd/VideoManager.h"

#include <QDate>
#include <QDateTime>

#include <atomic>

class QMenu;
class QRecordTimeProgress;
// Downloads from playback
class QAddFileDownload;
class QAddTimeDownload;
class QTimer;

// What a record-linked view (vehicle records, ticket links) hands the playback view for a pane.
struct RecordLinkInfo
{
    int channel = 0;
    int seconds = 0; // the link window around the time
    QString time; // "yyyy-MM-dd HH:mm:ss"
    QString channelName;
    QString deviceId;
    QString deviceName;
    int recordSource = 0;
};

// The playback view: record search, playback by time or file, the record time bar and download
// requests, built on the video view. The point-of-sale, vehicle, ticket and video-dialog views
// derive from it. Search, playback and the time bar arrive with the playback work.
class RecordManager : public VideoManager
{
    Q_OBJECT
public:
    // The video calls of playback (module 1).
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<RecordManager> &slot);
    RecordManager(QWidget *parent, CBrowser *page, int module);
    // The light form (module 11): the owner completes it with InitView.
    RecordManager(QWidget *parent, CBrowser *page);
    ~RecordManager() override;

    void InitView(int type);
    void InitEmbedded(int type) { InitView(type); }

    using VideoManager::SetMediaLibrary;
    // Binds the playback view's own observer face and the talk object.
    virtual void SetMediaLibrary(Fluxar::IFluxar *library);
    virtual void OpenPlayback(int wndID, const QDateTime &begin, const QDateTime &end);

    void EnterKessorMode();
    int GetViewModule() const { return m_nViewModule; }
    void ResetTimeBar();
    void SetPlaybarMode(int mode);
    int GetPlaybarMode() const { return m_nPlaybarMode; }
    void SetProductName(const QString &name) { m_strProductName = name; }
    QString GetProductName() const { return m_strProductName; }
    // 1 draws the time bar's calendar strip in its small form (smaller numbers and marker).
    void SetCompactCalendar(int flag);
    void SetCalendarCompact(int flag) { SetCompactCalendar(flag); }
    int GetCompactCalendar() const { return m_nCompactCalendar; }
    void SetDialogMode() { m_bDialogLayout = true; }
    bool IsTimeBarExpanded() const { return m_bTimeBarExpanded; }
    void DisconnectPaneSignals();
    void SetTimeBarRange(int wndID, QDateTime begin, QDateTime end);
    void SetChannelName(int wndID, const QString &name);
    void AddTimeInterval(int wndID, int level, int begin, int end);
    void OpenRealPlayAll();

    // Month marks of the pop-up calendar: rebuilt when it opens, from the selected pane's recordings.
    void OnCalendarShow();
    void OnStartYearMonthChanged(int year, int month);
    void OnQueryRecordBitmap(const MediaParam &param);

    QRectF GetVideoAreaRect(bool withToolBar) override;
    void UpdateLayout(bool showBars) override;
    // A pane was selected: its row, the calendar's day and the tool-bar mode follow it.
    void OnPlayWndSeclect(int index);

    // Record queries of a pane; the clearing ones empty the pane's store and row first.
    void OnQueryRecordInfo(int wndID, QDate day);
    void QueryDayRecords(int wndID, QDate day, int action, int requester);
    void QueryRangeRecords(int wndID, QDateTime begin, QDateTime end, int action);
    void PosLinkQueryRecordInfo(int wndID, QDateTime t, int action, int seconds);
    void queryRecord(int wndID, int dayTime, int reserved, int action, int anchor);
    void OnProgressBarQueryRecord(int wndID, int time, int reserved);
    void OnDownloadQueryRecord(int wndID, QDate day);

    // Lookups on a pane's record store (see RecordStore).
    int FindRecordAt(int wndID, int time) const;
    int GetDayFirstRecordTime(int wndID, int time, int &out) const;
    void CollectRecordsFrom(int wndID, QDateTime from, QDateTime to, QList<Fluxar::RecordInfo> &out) const;
    void PaintRecords(int wndID);
    void OnClearTimeSection(int wndID);
    QRecordTimeProgress *GetTimeProgress() const { return m_pTimeProgress; }

    // Library thread: passes record answers and month bitmaps on, queued, unless the view is hidden.
    void OnMediaObserverNotify(const MediaParam &param) override;
    // An answer on the GUI thread; record-linked views replace it.
    virtual void OnHandRecordInfoState(const MediaParam &param);

    // ---- Downloads from playback (RecordManagerDownload.cpp) ----
    // Tool-bar button 9: "Download by time" (device recordings, access source other than 3) and
    // "Download by file", above the button.
    void ShowDownloadMenu();
    // The menu of the active pane, or none when the pane has no play record; owned by the caller.
    QMenu *CreateDownloadMenu();
    QPoint DownloadMenuPos(const QMenu *menu) const;
    // Range marking (mode 2) on the active pane's row; the cut opens the time-download dialog.
    void StartTimeSelection();
    void ShowFileDownload();
    void OnSelectBorn(int wndID, int begin, int end);
    void OnAddDownloadTime(int wndID, int begin, int end);
    void OnHandleCancelAddTime(int wndID);
    QAddFileDownload *GetFileDownloadDialog() const { return m_pFileDownload; }
    QAddTimeDownload *GetTimeDownloadDialog() const { return m_pTimeDownload; }
    // A record [b, e] is in the range [B, E] when either end lies in it or it covers it (all ends
    // included).
    static bool RecordOverlaps(int b, int e, int B, int E);
    // The pane's stored records in the range, days ascending; records whose times do not read,
    // or that end before they begin, are left out.
    static QList<Fluxar::RecordInfo> RecordsInRange(const PlayWndInfo &info, int B, int E);
    // Bytes of the range: records inside count whole, records cut by B or E by their share of time.
    static quint64 EstimateDownloadSize(int B, int E, const QList<Fluxar::RecordInfo> &records);
    // The download centre's task for the range [B, E] of a pane with those recordings in it.
    static DownloadInfo RangeDownloadTask(
        const PlayWndInfo &info, int B, int E, const QList<Fluxar::RecordInfo> &records, const QString &token);
    // ---- end of downloads from playback ----

    // ---- playback: opening, seeking and controlling ----
    void SynchroPlay(int wndID) override;
    int ReOpenVideo(int wndID) override;
    void PauseResume(int wndID, bool clearOnly) override;
    // Skips on the active pane (the tool bar passes -15 and 15), across gaps and days.
    void Seek(int seconds);
    void SetSpeed(float speed);
    void EmitPlaybackMode(const PlayWndInfo &info);
    // Library thread: the notice travels queued; its pane is found on the GUI thread.
    void OnVideoObserverNotify(const Param &param) override;
    void OnVideoNotify(const Param &param);
    void OnPlaybackStatusNotify(const Param &param);
    void OnPlaybackSuccess(int wndID);
    void OnTimeOut();
    void OnDbClickedProgressBar(int wndID, int time);
    void OnPlayProgressVideoSeek(int wndID, int time, bool unused = true);
    void OnPlayProgressRelease(int wndID, QDateTime &releaseTime, QDateTime &midTime);
    void OnPlayProgressMouseMove(int wndID, int time);
    void OnOpenRealPlay(int wndID);
    void OnOpenRealPlaySuccess(int wndID);
    void OnToolBarClickedEx(int id);
    void OnStartOpenVideo(int wndID);
    QTimer *GetIndicatorTimer() const { return m_pIndicatorTimer; }
    QMenu *GetSpeedMenu() const { return m_pSpeedMenu; }

    // ---- playback: calendar picks and record links ----
    void OnCalendarBarTimeChanged(int wndID, QDateTime time);
    void OnCalendarPopDialogTimeChanged(int wndID, int time);
    void OnCalendarBarVideoSeek(int wndID, int time);
    void OnCalendarPopDialogVideoSeek(int wndID, int time);
    void OnCalendarDateitmeChangedToUpdateTimerBar(QDateTime time);
    void OnCalendarbarPressed();
    void OnCurrentDayQueryRecord(int wndID);
    void SwitchRecordSource();
    void SetRecordLinkInfo(int wndID, const RecordLinkInfo &link, const QString &token);

signals:
    void sgnQueryRecordInfo(int wndID, QDate day);
    void sgnHandRecordInfoState(const MediaParam &param);
    void sgnPlaybackSuccess(int wndID);
    void sgnPlaybackStatusNotify(const Param &param);
    void sgnAddDownloadTask(const DownloadInfo &info);
    void sgnCalendarBarVideoToSeek(int wndID, int time);
    void sgnCalendarPopDialogVideoToSeek(int wndID, int time);
    void sgnOpenRealPlaySuccess(int wndID);
    void sgnQueryRecordBitmap(const MediaParam &param);
    void sgnRecordConverToCircle();
    void sgnHandleRecordInfoStateFinish(const MediaParam &param);
    // Carries a player's notice from the library's thread to the GUI thread.
    void sgnVideoNotifyQueued(const Param &param);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Heights of the panes' cut, the tool bar and the time bar of the layout in use.
    struct BarLayout
    {
        int paneCut;
        int toolBarOffset;
        int toolBarHeight;
        int timeBarOffset; // 0: the time bar is not placed
        int timeBarHeight;
        bool timeBarHidden;
    };
    BarLayout CurrentLayout() const;
    void CreateTimeBar(bool single);
    void ConnectRecordAnswers();
    void ApplySkinStyleSheet();
    void SendRecordQuery(int wndID, const QString &begin, const QString &end, int action, int anchor, int requester);
    void ClearPaneRecords(int wndID);
    // "Close all" of the tool bar: the closed panes' rows lose their names and recordings too.
    void ClearClosedRows();
    void ShowEmptyDay(int wndID, const QDate &day);
    // ---- playback ----
    void ConnectPlayback();
    // The picture a pane shows now, for the loading overlay; empty when it shows none.
    QString SnapShotOfPane(int wndID, const QString &name);
    void ShowSpeedMenu();
    void ToggleTimeBar();
    // A day picked in the calendar: its whole day on the row, then its records asked for.
    void QueryPickedDay(int wndID, const QDateTime &time, int action);

    QRecordTimeProgress *m_pTimeProgress = nullptr;
    // ---- Downloads from playback (RecordManagerDownload.cpp) ----
    void CreateDownloadDialogs();
    void OnDownloadToolButton(int id);
    // An answer of the file-download dialog's query (action 4) fills the dialog.
    void FillFileDownload(const MediaParam &param);
    QAddFileDownload *m_pFileDownload = nullptr;
    QAddTimeDownload *m_pTimeDownload = nullptr;
    // ---- end of downloads from playback ----
    // Sequence numbers of record queries; read by the library's answers' matching only on the GUI thread.
    std::atomic<int> m_nQuerySequence { 0 };
    // Read on the library's thread, so not the widget's own flag.
    std::atomic<bool> m_bViewHidden { true };
    int m_nViewModule = 0;
    int m_nPlaybarMode = 3;
    QString m_strProductName;
    int m_nCompactCalendar = 0;
    bool m_bDialogLayout = false;
    bool m_bCompactLayout = false;
    bool m_bBareLayout = false;
    int m_nSelectedRow = 0;
    bool m_bTimeBarExpanded = false;
    // ---- playback ----
    QTimer *m_pIndicatorTimer = nullptr;
    QMenu *m_pSpeedMenu = nullptr;
    // The playback notices to the page count on their own.
    PageReply m_playbackReply;
};
