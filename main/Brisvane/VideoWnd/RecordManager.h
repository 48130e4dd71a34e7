#pragma once

#include "DownCenter/DownloadInfo.h"
#include "VideoWnd/VideoManager.h"

#include <QDate>
#include <QDateTime>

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
    void SetPlaybarMode(int mode) { m_nPlaybarMode = mode; }
    int GetPlaybarMode() const { return m_nPlaybarMode; }
    void SetProductName(const QString &name) { m_strProductName = name; }
    QString GetProductName() const { return m_strProductName; }
    void SetCompactCalendar(int flag) { m_nCompactCalendar = flag; }
    void SetCalendarCompact(int flag) { SetCompactCalendar(flag); }
    int GetCompactCalendar() const { return m_nCompactCalendar; }
    void SetDialogMode() { m_bDialogLayout = true; }
    bool IsTimeBarExpanded() const { return m_bTimeBarExpanded; }
    void DisconnectPaneSignals();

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

private:
    int m_nViewModule = 0;
    int m_nPlaybarMode = 3;
    QString m_strProductName;
    int m_nCompactCalendar = 0;
    bool m_bDialogLayout = false;
    bool m_bTimeBarExpanded = false;
};
