#pragma once

#include "TV-Matrix/TourWallInfo.h"
#include "TV-Matrix/WallTourBinding.h"

#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "KeltoLogic/IKeltoLogic.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

class CircleDisplayManager;
class WallTourBinder;

namespace KeltoLogic {
class IVideoWallLogic;
}

namespace UICommonMdl {
class VogTVWallOperateWnd;
}

// Runs the client's video tours on the TV wall of one decoder. The client's tour engine keeps the
// schedule (in message mode it opens nothing and only names the task that becomes current); each
// task is then laid onto the wall's screens and every window is handed its list of sources, which
// the decoder cycles by itself. Everything runs on the GUI thread; the observer operations, which
// the logic library may call on its own thread, do nothing.
class WindowTourWallManage : public QObject, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    WindowTourWallManage();
    // 'engine' (taken over) and 'binder' replace the ones the manager makes itself; for tests
    // that drive the engine's clock or the platform address.
    WindowTourWallManage(CircleDisplayManager *engine, WallTourBinder *binder);
    ~WindowTourWallManage() override;

    // The wall module (not owned) and the page's operating widget (not owned). The view's screen
    // data is each screen's id text for the wall module.
    void SetWallLogic(KeltoLogic::IVideoWallLogic *wallLogic, UICommonMdl::VogTVWallOperateWnd *view);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetLoginInfo(const QString &userName, const QString &password);
    void SetCredential(const QString &credential);
    void SetUseCredential(bool use);
    // Whether the sources carry the credential in place of the login.
    bool UsesCredential() const;
    // The configuration stays its publisher's; the manager keeps the pointer.
    void UpdateTourConfig(const CircleDisplayConfig_t *config);
    QVector<TourWallInfo_t> GetTourList() const;
    // kind 0 or 1: a plan, 2: a task; any other kind is kept as the running item and starts nothing.
    void StartTour(std::int64_t decoderId, const QString &id, int kind);
    void StopTour(std::int64_t decoderId);
    void StartWallTourTask(std::int64_t decoderId, const QString &taskId);

    TourWallInfo_t GetRunningItem() const { return m_running; }
    std::int64_t GetDecoderId() const { return m_iDecoderId; }
    CircleDisplayManager *TourEngine() const { return m_pEngine.get(); }

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void sgnUpdateTaskList(QVector<TourWallInfo_t> tourList);

public slots:
    void OnCircleMessage(const PlanOrTaskMessage &message);

private:
    WallScreenSnapshot TakeSnapshot() const;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    UICommonMdl::VogTVWallOperateWnd *m_pView = nullptr;
    bool m_bEnabled = false;
    std::unique_ptr<WallTourBinder> m_pBinder;
    std::unique_ptr<CircleDisplayManager> m_pEngine;
    std::int64_t m_iDecoderId = -1;
    WallScreenSnapshot m_snapshot;
    TourWallInfo_t m_running;
};
