#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"
#include "TV-Matrix/VideoWall/VideoWallMetaTypes.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneDragDropEvent;
class QMimeData;
class VideoWallManager;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace VogGUI {
class VogMenu;
}

// The live wall of the video-wall page: one wall of one decoder, its screens and the decoding
// windows on them, drawn by the wall view facade it is. What the user does on it (drawing,
// dropping, clicking, dragging, the close and volume buttons, the window menu) becomes a request
// to the TV-wall module for the shown device; the module's answers change the view, the wall
// manager's window bindings and the signals to the page.
//
// The module is addressed by (device, screen id, window id), the view by (screen index, window
// index): every screen item carries its screen id as its data, every window item its window id.
// ResponseEvent and NotifyEvent run on the library's thread: they update the wall manager (which
// has its own lock) and emit; every change of the view happens in the slots, on the GUI thread.
// Device ids stay 64-bit in every signal.
class VideoWallOperateWidget : public UICommonMdl::VogTVWallOperateWnd, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    explicit VideoWallOperateWidget(QWidget *parent = nullptr);
    ~VideoWallOperateWidget() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization);
    void SetWallManager(VideoWallManager *manager);
    std::int64_t ShownDevice() const { return m_iDeviceId; }
    int ShownWall() const { return m_iWallId; }

    // Layout and geometry.
    void ShowWall(std::int64_t device, int wallId, const std::vector<KeltoLogic::VideoWallScene_t> &scenes);
    void OpenWindowsByLayout(std::int64_t device, const std::vector<VogGUI::StructScaleRect> &layout);
    void OpenWindowsOnScreen(std::int64_t device, const std::vector<VogGUI::StructScaleRect> &rects);
    bool OpenNextCellWindow(int iScreen);
    void OpenWindowAtPoint(int iScreen, const QPointF &point);
    void ApplyOpenedWindows(const QString &screenId, const std::vector<int> &replaced,
        const std::vector<KeltoLogic::VideoWallWindow_t> &windows, bool operable);

    // Sources.
    int BindWindowSource(const QString &screenId, int windowId, const KeltoLogic::VideoWallSource_t &source);
    void ClearWindowSource(int iScreen, int iWindow);
    void ClearScreenSources(int iScreen);
    bool NeedsSourceQuery(int iScreen) const;
    bool IsSingleUnitScreen(int iScreen) const;
    static QString BuildSourceTitle(const KeltoLogic::VideoWallSource_t &source);

    // Window menu, stream types and the credential flag.
    // The menu of a window as a right click shows it, for the caller to run and delete; null when
    // no window is selected.
    VogGUI::VogMenu *CreateWindowMenu(int iScreen, int iWindow);
    bool ResolveSourceChannel(const KeltoLogic::VideoWallSource_t &source, std::int64_t &device, int &channel) const;
    bool IsPreviewSource(std::int64_t device, int channel) const;
    bool IsLocalInputChannel(std::int64_t device, int channel) const;
    bool GetCredentialFlag() const { return m_bCredential; }

    // Screen ids and window ids of the view.
    QString GetScreenIdText(int iScreen) const;
    QString GetSelectedScreenId() const;
    int FindScreenIndex(const QString &screenId) const;
    int FindWindowIndex(int iScreen, int windowId) const;

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

    // The mime types a drop may carry, in the order they are tried.
    static const char *const kVideoWindowMimeType;
    static const char *const kFavoriteMimeType;

signals:
    void SignalOpenWindow(int iResult, int64_t iDevID, QString strCompositeID, std::vector<int> vecOriWindow,
        std::vector<KeltoLogic::VideoWallWindow_t> vecWindow);
    void SignalSetSplitMode(int iResult, int64_t iDevID, QString strCompositeID, int iSplitMode);
    void SignalWndBindSource(std::vector<KeltoLogic::VideoWallWindow_t> vecWindow);
    void SignalDBclickBind(std::vector<KeltoLogic::VideoWallWindow_t> vecWindow);
    void SignalBindSourceInfo(
        int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource);
    void SignalTourSourceInfo(
        int iResult, int64_t iDevID, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource);
    void SignalCloseWindow(int iResult, int iWindowID, QString strCompositeID);
    void SignalMoveWindow(int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallRect_t stuRect);
    void SignalClearWindows(int iResult, int64_t iDevID);
    void SignalOpenPTZ();
    void SignalSetWindowTopOrBottom(
        int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> stuWindowOrder);
    void SignalSetWindowBottom(
        int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> stuWindowOrder);
    void SignalUpdateLeftPTZ(int iResult, int64_t iDevID, QString strCompositeID, int iWindowID);
    void SignalTableWndID(int iWindowID);
    void SignalSendDataToTableView(int64_t iDevID, int iWindowID, QString strCompositeID,
        std::vector<KeltoLogic::VideoWallSource_t> vecVideoSource);
    void SignalWndSourceTableView(int64_t iDevID, int iWindowID, QString strCompositeID,
        std::vector<KeltoLogic::VideoWallSource_t> vecVideoSource);
    void SignalOpenPlayBack(int64_t iDevID, QString strCompositeID, int iWindowID);
    void SignalChangeCurwndStream(int iScreen, int iWindow, int iStreamType);
    void SignalClosePlayBack(int64_t iDevID, QString strCompositeID, int iWindowID);
    void SignalMultiSelectChanged(bool bMulti);
    void SignalBindPreview(int iNumber, int iWindow);
    void SignalScreenBindPreview(int iNumber, int iWindow);
    void SignalQueryNimbrelCredentialResponse(int iResult, int64_t iDevID, bool bDefinition);

public slots:
    void OnScreenEvent(int iScreen, QEvent *pEvent);
    void OnOpenWndEvent(int iScreen, int iWindow, QEvent *pEvent);
    void OnWindowSelectedChanged(int iScreen);
    void OnCloseWindow(int iScreen, int iWindow);
    void OnOpenWndGeoChanged(int iScreen, int iOpenWindow, VogGUI::StructScaleRect struScaleRect);
    void OnDrawAreaOpenWindow(int iScreen, VogGUI::StructScaleRect struScaleRect);
    void OnWindowVolumeBtnClicked(int iScreen, int iWindow);
    void OnDealWithOpenWindowOperate(int iResult, int64_t iDevID, QString strCompositeID, std::vector<int> vecOriWindow,
        std::vector<KeltoLogic::VideoWallWindow_t> vecWindow);
    void OnDealWithSetSplitMode(int iResult, int64_t iDevID, QString strCompositeID, int iSplitMode);
    void CloseWnd(int iResult, int iWindowID, QString strCompositeID);
    void OnMoveWindow(int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallRect_t stuRect);
    void OnClearWindows(int iResult, int64_t iDevID);
    void OnDealWithSetWindowTopOrBottom(
        int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> vecWindowOrder);
    void OnDealWithSetWindowBottom(
        int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> vecWindowOrder);
    void OnWndBindSource(std::vector<KeltoLogic::VideoWallWindow_t> vecWindow);
    void OnDealWithUpdateWindowAudioStatus(int iResult, int64_t iDevID, QString strCompositeID);
    void OnDealWithEnableWindowAudioStatus(
        int iResult, int64_t iDevID, QString strCompositeID, int iWindowID, bool bEnable);
    void OnQueryNimbrelCredentialResponse(int iResult, int64_t iDevID, bool bDefinition);
    void OnClearAllOpenWindowBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The shown device is a kind-7 decoder that works in split modes only.
    bool IsSplitDevice(std::int64_t device) const;
    int DeviceType(std::int64_t device) const;
    // The shown device is a kind-9 controller whose model has no volume control.
    bool IsRavik1000Controller(std::int64_t device) const;
    void ResetAutoOpen();
    // The window's id: its data on the view.
    int WindowId(int iScreen, int iWindow) const;
    void BringToTop(int iScreen, int iWindow);
    void ApplyStacking(const QString &screenId, const std::vector<KeltoLogic::VideoWallZOrder_t> &order);
    void OnSourceAnswer(const KeltoLogic::LogicMessage &message);
    void OnDragEnter(QGraphicsSceneDragDropEvent *event);
    void RecordPendingDrop(const QMimeData *mime);
    void OnWindowDrop(int iScreen, int iWindow, QGraphicsSceneDragDropEvent *event);
    void ShowWindowMenu(int iScreen, int iWindow, QGraphicsSceneContextMenuEvent *event);
    void Toast(const QString &text) const;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrganizationLogic = nullptr;
    // Read on the library's thread by the answers.
    std::atomic<VideoWallManager *> m_pWallManager { nullptr };
    std::int64_t m_iDeviceId = 0;
    int m_iWallId = 0;
    // What a drop on a screen's free area brought, taken by the next successful open.
    bool m_bDropGroupTree = false;
    bool m_bDropRegionTree = false;
    bool m_bDropVideoWindow = false;
    bool m_bDropFavorite = false;
    QByteArray m_dropBytes;
    // Where OpenNextCellWindow opens next.
    int m_iAutoRow = 0;
    int m_iAutoColumn = 0;
    int m_iAutoCount = 0;
    int m_iAutoScreen = 0;
    int m_iDropNumber = 0;
    bool m_bCredential = false;
    // A move answer is being laid on the view (GUI thread only).
    bool m_bApplyingMoveAnswer = false;
};
