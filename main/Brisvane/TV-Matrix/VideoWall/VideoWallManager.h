#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"
#include "TV-Matrix/VideoWall/VideoWallMetaTypes.h"
#include "TV-Matrix/VideoWall/WallWindowBinding.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace vbl {
class DMutex;
}

// The video-wall page's link to the TV-wall logic module: hands the module the wall file and the
// plan file of the program folder and saves them, turns the module's answers and events about
// walls, scenes and windows into signals, and caches what is bound to every window of the wall
// whose scene came last, for the page and the operating widget to read without asking the module.
//
// The observer calls run on the library's thread: they update the bindings under the manager's
// re-entrant lock and emit; the signals carry values and reach their receivers queued on the GUI
// thread. Device ids are 64-bit throughout.
class VideoWallManager : public QObject, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    explicit VideoWallManager(QObject *parent = nullptr);
    ~VideoWallManager() override;

    // Keeps the modules, loads the wall file and names the plan file, and observes both modules.
    void Init(KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization);
    void SaveWallFile();
    void SavePlanFile();
    QString WallFilePath() const { return m_wallFile; }
    QString PlanFilePath() const { return m_planFile; }
    // The wall of the last scene answer (-1 before the first).
    int SceneWallId() const;

    void AddBinding(const WallWindowBinding &binding);
    void RemoveBinding(std::int64_t deviceId, const QString &screenId, int windowId);
    // Every binding of the device, when the wall is the last scene's; otherwise nothing.
    void RemoveDeviceBindings(std::int64_t deviceId, int wallId);
    bool GetTourStatus(std::int64_t deviceId, const QString &screenId, int windowId) const;
    // 1 (real time) for a window without binding.
    int GetWorkMode(std::int64_t deviceId, const QString &screenId, int windowId) const;
    bool GetAudioStatus(std::int64_t deviceId, const QString &screenId, int windowId) const;
    // The tour list; an empty one on a decoder of kind 7 or 9 leaves the bound source alone in
    // it, when that source is valid.
    void SetTourSources(std::int64_t deviceId, const QString &screenId, int windowId,
        const std::vector<KeltoLogic::VideoWallSource_t> &sources);
    // 'sources' is left as it was when no binding matches.
    void GetTourSources(std::int64_t deviceId, const QString &screenId, int windowId,
        std::vector<KeltoLogic::VideoWallSource_t> &sources) const;
    void ClearTourSources(std::int64_t deviceId, const QString &screenId, int windowId);
    // With 'replaceTour' the tour list becomes the source alone (when valid) or empty.
    void UpdateBoundSource(std::int64_t deviceId, const QString &screenId, int windowId,
        const KeltoLogic::VideoWallSource_t &source, bool replaceTour);
    // 'source' is left as it was when no binding matches.
    void GetBoundSource(
        std::int64_t deviceId, const QString &screenId, int windowId, KeltoLogic::VideoWallSource_t &source) const;
    void SetTourStatus(std::int64_t deviceId, const QString &screenId, int windowId, bool running);
    void SetWorkMode(std::int64_t deviceId, const QString &screenId, int windowId, int mode);
    // A copy of the bindings, in arrival order.
    std::vector<WallWindowBinding> Bindings() const;

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalDeviceOffline(int64_t iDevID);
    void SignalPreviewDeviceOffline(int64_t iDevID, bool isOnline);
    void SignalDeviceUpdateFinished(int64_t iDevID);
    void SignalDeleteDevice(int iResult, int64_t iDevID);
    void SignalLoadAllWall();
    void SignalUpdateAllWall(int64_t iDevID);
    void SignalUpdateWallStatus(
        int iResult, int64_t iDevID, std::vector<KeltoLogic::VideoWallLayoutStatus_t> vecStatus);
    void SignalGetScene(int iResult, int64_t iDevID, int iLayoutID, std::vector<KeltoLogic::VideoWallScene_t> vecScene);
    void SignalUpdateWindowCycleStatus(int64_t iDevID, QString strCompositeID, int iWindowID);
    void SignalSetWindowWorkMode(int iResult, int64_t iDevID, QString strCompositeID, int iWindowID);
    void SignalUpdateWindowAudioStatus(int iResult, int64_t iDevID, QString strCompositeID);
    void SignalEnableWindowAudioStatus(
        int iResult, int64_t iDevID, QString strCompositeID, int iWindowID, bool bEnable);
    void SignalDealAlarmhostTree();

public slots:
    void OnDealWithDeviceUpdateFinished(int64_t iDevID);
    void OnDealWithLoadAllWall();

private:
    // Runs on every binding that matches, under the lock.
    template <class Change>
    void ForMatching(std::int64_t deviceId, const QString &screenId, int windowId, Change change);
    template <class Read>
    void ForMatching(std::int64_t deviceId, const QString &screenId, int windowId, Read read) const;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrganizationLogic = nullptr;
    std::vector<WallWindowBinding> m_bindings;
    std::unique_ptr<vbl::DMutex> m_pMutex;
    int m_iSceneWallId = -1;
    QString m_wallFile;
    QString m_planFile;
};
