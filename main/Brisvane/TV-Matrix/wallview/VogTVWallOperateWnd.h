#pragma once

#include "TV-Matrix/wallview/WallScreenOsdItem.h"
#include "VogGUI/StructScaleRect.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace UICommonMdl {

class VogTVWallDisplayEagleEye;
class VogTVWallDisplayWnd;
class VogTVWallNormalWnd;
class VogTVWallOperateWndPrivate;

// The widget one TV wall is drawn on: its screens (the physical monitors; a fused screen spans
// several grid cells) and each screen's decoding windows. A facade over interchangeable views:
// view mode 0 is the graphics-view wall view, view mode 1 the multi-document wall view with its
// overview map; the facade forwards its operations to the view of the current mode and re-emits
// that view's signals as its own. In mode 1 the facade zooms and pans the view itself: the view is
// a child the facade resizes (up to ten times its own size) and moves, and the overview map in the
// bottom-right corner shows and steers the visible part.
//
// SetViewMode comes first. Before it, and in a mode without a view, every operation gives its
// default (nothing done; -1, 0, false, an empty list or an invalid QVariant; true from
// IsScreenOperable), and a resize moves nothing.
class VogTVWallOperateWnd : public QWidget
{
    Q_OBJECT
public:
    explicit VogTVWallOperateWnd(QWidget *parent = nullptr);
    ~VogTVWallOperateWnd() override;

    // 0 makes the graphics view (once) and drops the multi-document one; 1 the other way round,
    // with the overview map; any other mode is only stored.
    void SetViewMode(int iMode);
    int GetViewMode() const;
    // The graphics view while mode 0 runs; null otherwise.
    VogTVWallNormalWnd *NormalView() const;
    // The multi-document view and its overview map while mode 1 runs; null otherwise.
    VogTVWallDisplayWnd *DisplayView() const;
    VogTVWallDisplayEagleEye *EagleEye() const;

    void SetRowCol(int iRows, int iCols);
    int GetRows() const;
    int GetCols() const;
    QRect GetViewRect() const;
    void SetShowNum(bool bShow);
    int AddScreen(const VogGUI::StructScaleRect &struScale);
    int AddScreen(const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle, int iScreenNum,
        const QVariant &data);
    bool RemoveAllScreens();
    int GetScreenCount() const;
    QList<int> GetScreenIDs() const;
    int GetScreenIndex(int iScreenNum) const;
    void SetScreenData(int iScreen, const QVariant &data);
    QVariant GetScreenData(int iScreen) const;
    bool GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const;
    bool SetScreenTitle(int iScreen, const QString &strTitle);
    bool SetScreenText(int iScreen, const QString &strText);
    void SelectScreen(int iScreen);
    int GetSelectedScreen() const;
    void SetScreenOperable(int iScreen, bool bOperable);
    bool IsScreenOperable(int iScreen) const;
    bool IsFusedScreen(int iScreen) const;

    int OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data);
    bool CloseWindow(int iScreen, int iWindow);
    void CloseScreenWindows(int iScreen);
    void CloseAllWindows();
    void SelectWindow(int iScreen, int iWindow, bool bFlag);
    int GetWindowCount(int iScreen) const;
    QList<int> GetSelectedWindows() const;
    QList<int> GetUnselectedWindows() const;
    QList<int> GetWindows(int iScreen) const;
    void SetWindowData(int iScreen, int iWindow, const QVariant &data);
    QVariant GetWindowData(int iScreen, int iWindow) const;
    QList<QVariant> GetWindowDataList(int iScreen) const;
    double GetPrecision() const;
    bool SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale);
    bool GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const;
    bool SetWindowZOrder(int iScreen, int iWindow, int iZOrder, bool bFlag);
    int GetWindowZOrder(int iScreen, int iWindow) const;
    int GetTopZOrder(int iScreen) const;
    void SetWindowText(int iScreen, int iWindow, const QString &strText);
    void SetWindowAudio(int iScreen, int iWindow, bool bOpen);
    bool GetWindowAudio(int iScreen, int iWindow) const;
    void SetOperateMode(int iMode);
    int GetOperateMode() const;
    void ResetZoom();
    void SetAudioEnabled(bool bEnable);

    // Operations of the multi-document view only: the graphics view has none of them.
    void SetSelectedScreenMark(bool bMark);
    bool SetScreenOSD(int iScreen, const QList<WallScreenOsdItem> &items);
    // The window's video area as the native window handle a renderer draws into; 0 without one.
    int CreateWindowVideo(int iScreen, int iWindow);
    void DestroyWindowVideo(int iScreen, int iWindow);
    void SetWindowVideoText(int iScreen, int iWindow, const QString &strText);
    void SetWindowVideoUpdates(int iScreen, int iWindow, bool bUpdates);
    bool SetScreenColor(int iScreen, const QColor &color, bool bShow);
    bool SetScreenPicture(int iScreen, const QByteArray &picturePath, bool bShow);
    void SetScreensMark(bool bMark);

signals:
    void SignalScreenEvent(int iScreen, QEvent *pEvent);
    void SignalScreenSelectedChanged(int iScreen);
    void SignalScreenCloseBtnClicked(int iScreen);
    void SignalWindowEvent(int iScreen, int iWindow, QEvent *pEvent);
    void SignalWindowSelectedChanged(int iScreen);
    void SignalWindowCloseBtnClicked(int iScreen, int iWindow);
    void SignalWindowVolumeBtnClicked(int iScreen, int iWindow);
    void SignalWindowGeoChanged(int iScreen, int iWindow, VogGUI::StructScaleRect struScale);
    void SignalDrawAreaOpenWindow(int iScreen, VogGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked(int iScreen);
    void SignalScreenSelected(int iScreen);
    void SignalWindowClicked();
    void SignalScreenRightClick(int iScreen);
    void SignalWindow3DSite(int iScreen, int iWindow, int iXPos, int iYPos, int iMultiple);
    void SignalLabelEvent(int iScreen, int iLabelIndex, QEvent *pEvent);

public slots:
    void OnWheelEvent(int iDelta, QPoint pt);
    void OnEagleEyeAreaChanged();
    void OnEagleEyeLocated(float fX, float fY);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void MakeNormalView();
    void MakeDisplayView();
    // Moves and sizes the multi-document view as the placement says and tells the overview map.
    void ApplyDisplayPlacement();

    VogTVWallOperateWndPrivate *d = nullptr;
};

} // namespace UICommonMdl
