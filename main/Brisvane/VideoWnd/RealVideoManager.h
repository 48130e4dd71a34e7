#pragma once

#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "VideoWnd/VideoManager.h"

#include <QSharedPointer>

class CircleDisplayManager;
class CirclePlanEditDlg;
class DataFormatTrans;
class NonePlanTipsDlg;

Q_DECLARE_METATYPE(QSharedPointer<CircleDisplayConfig_t>)

// The live page of the video tour (module 10): its panes are opened by the tour engine, not by
// page calls. It asks the page for the tour configuration, hands it to its tour manager and plan
// bar, turns every tour step of the hub into a pane operation (open now behind a snapshot of the
// last picture, pre-open, swap in, cancel, loading marks) and offers the way from the tour to the
// record view and from the plan bar to the tour configuration page.
class RealVideoManager : public VideoManager
{
    Q_OBJECT
public:
    RealVideoManager(QWidget *parent, CBrowser *page);
    ~RealVideoManager() override;

    QRectF GetVideoAreaRect(bool withBars) override;
    void UpdateLayout(bool withBars) override;

    // "CircleDisplayConfig": a new tour configuration (an unchanged one is ignored). No reply.
    void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params) override;
    // "CircleDisplayConfig": the tour configuration of the live page.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<RealVideoManager> &slot);
    // Asks the page for the configuration, shows the page with the plan bar or the no-plan tips.
    void ShowPlanBar();
    void StopCircleDisplay();
    void SetTokens(const QString &token, const QString &zylToken) { VideoManager::SetTokens(token, zylToken); }
    void SetTitleStrings(const QString &token, const QString &zylToken) { SetTokens(token, zylToken); }
    void SetContextMenuPolicy();
    void DisconnectPaneSignals();
    // Asks the page for the tour configuration; it arrives as the call "CircleDisplayConfig".
    void GetCircleDisplayConfig();
    // Opens the channel in its pane at once, behind a snapshot of the pane's last picture:
    // -1 for a step without a channel or pane, else the open's result.
    int OpenVideoByCircleDisplay(const ChannelPlayParams_t &params);

    // The configuration parsed from the last accepted call; shared with the video wall.
    QSharedPointer<CircleDisplayConfig_t> CircleDisplayConfig() const { return m_pConfig; }
    // Standard layout used for a tour of windowCount windows (-1 outside 1..64).
    int LayoutForWindows(int windowCount) const;
    CircleDisplayManager *GetCircleDisplayManager() const { return m_pCircleDisplayManager; }
    CirclePlanEditDlg *GetPlanEditDlg() const { return m_pPlanEditDlg; }
    NonePlanTipsDlg *GetNonePlanTipsDlg() const { return m_pNonePlanTipsDlg; }

public slots:
    void OnToolBarClickedRv(int id);
    void onOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);
    void onHandlePrepareVideoPlay(const ChannelPlayParams_t &params);
    void onStopTask();
    void onPlanOrTaskUpdate();
    void onPlanCtrlBtnclicked(QString kind, QString name, QString command);
    // Opens the page's tour configuration route.
    void onJumpToMissonConfig();
    void onCircleMessage(const PlanOrTaskMessage &message);

signals:
    void sgnCircleConverToRecord();
    // A new configuration was accepted; it stays valid as long as a holder keeps it.
    void sgnCircleConfigDataUpdate(QSharedPointer<CircleDisplayConfig_t> config);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPlanBarOrTips();
    bool IsTourPane(int pane) const { return pane >= 0 && pane < GetCreatedPaneCount(); }
    // The pane's playing picture as the cover of the next channel; empty when none was taken.
    QString SnapCoverPicture(int pane);

    CircleDisplayManager *m_pCircleDisplayManager = nullptr;
    CirclePlanEditDlg *m_pPlanEditDlg = nullptr;
    NonePlanTipsDlg *m_pNonePlanTipsDlg = nullptr;
    DataFormatTrans *m_pDataFormatTrans = nullptr;
    QString m_strLastConfig;
    QSharedPointer<CircleDisplayConfig_t> m_pConfig;
    int m_layoutTable[kMaxPanes] = {};
};
