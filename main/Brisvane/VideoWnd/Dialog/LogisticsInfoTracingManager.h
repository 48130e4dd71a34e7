#pragma once

#include "Browser/PageModule.h"
#include "CommonModule/UserSettingsTypes.h"
#include "DownCenter/DownloadInfo.h"
#include "VideoWnd/FluxarMetaTypes.h"
#include "VideoWnd/PlayWndInfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;
class QWidget;
class RecordManager;

namespace Fluxar {
class IFluxar;
}

// Logistics tracing (page module 12) and video tracing (module 15): a hidden playback view laid
// over the page's detail area that plays the channels of an order from its start time. The main
// window keeps one instance per module.
class LogisticsInfoTracingManager : public QObject
{
    Q_OBJECT
public:
    LogisticsInfoTracingManager(QWidget *parent, CBrowser *page);
    ~LogisticsInfoTracingManager() override;

    RecordManager *GetRecordManager() const { return m_pRecordManager; }

    void SetMediaLibrary(Fluxar::IFluxar *library);
    void ReleaseMediaLibrary();
    void SetUserToken(const QString &token, const QString &zylToken);
    QString GetZylToken() const { return m_strZylToken; }
    void SetVideoConfig(const VideoShowConfig &config);
    void CloseActiveAudio();
    // An alarm starts to speak: silence the view.
    void UpdateSplit() { CloseActiveAudio(); }
    void Show();
    void Hide();
    bool IsHidden() const;
    void SetGeometry(int x, int y, int width, int height);
    virtual void CloseDetail();
    void CloseOnLogout() { CloseDetail(); }
    void CloseOnMenuSwitch() { CloseDetail(); }

    // Module 12: "OpenVideo" and "CloseLogisticsTracingDetail"; other methods are ignored.
    virtual void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params);
    // Module 15: the channels of a video trace.
    virtual void OpenChannelsVideo(const QJsonObject &params);
    // The video calls and "CloseLogisticsTracingDetail" of one trace: LogisticsTrace passes them
    // on without "module", VideoTrace opens or closes its channels.
    static void RegisterPageCalls(PageRouter &router, PageModule module, ModuleSlot<LogisticsInfoTracingManager> &slot);

signals:
    void sgnSizeChange();
    void sgnHideWebDlg();
    void sgnShowMaskWidget(bool show);
    void sgnAddDownloadTask(const DownloadInfo &info);

public slots:
    void OnHandleRecordInfoStateFinish(const MediaParam &param);

private:
    static constexpr int kLogisticsTag = 20;
    static constexpr int kTraceTag = 30;
    static constexpr int kCustomLayouts = 12;
    static constexpr int kAxisHalfSpan = 43200;
    // The pane's context menu offers only "PlaySynchronization".
    static constexpr int kPlaySyncMenuOnly = 0x10000;

    PlayWndInfo PaneRecordOf(const QJsonObject &channel) const;
    // The first custom layout with at least this many panes.
    void ChooseSplit(int panes);
    // Fills the pane, searches the day of the time and centres the pane's axis on it.
    void SearchPane(int pane, const QJsonObject &channel, const QDateTime &time, int tag);
    // How many of the wanted channels fit from the first pane on; the rest are logged.
    static int PlaceableCount(int wanted, int firstPane);
    void OpenLogisticsVideo(const QJsonObject &params);

    RecordManager *m_pRecordManager = nullptr;
    int m_nBoundCount = 0;
    int m_nOtherCount = 0;
    int m_nTraceCount = 0;
    QString m_strZylToken;
    QDateTime m_orderStart;
    QMap<int, QDateTime> m_traceTimes;
};
