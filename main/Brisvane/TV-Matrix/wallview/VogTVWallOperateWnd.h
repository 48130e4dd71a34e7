#pragma once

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

class VogTVWallNormalWnd;
class VogTVWallOperateWndPrivate;

// The widget one TV wall is drawn on: its screens (the physical monitors; a fused screen spans
// several grid cells) and each screen's decoding windows. A facade over interchangeable views:
// view mode 0 is the graphics-view wall view, whose operations it forwards and whose signals it
// re-emits as its own. Mode 1 is kept for the multi-document wall view; until that view is part
// of the client, mode 1 holds no view, like any other mode, and every operation gives its
// default.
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

    // 0 makes the graphics view (once) and connects its signals; any other mode drops that view
    // when it is 1, and is only stored otherwise.
    void SetViewMode(int iMode);
    int GetViewMode() const;
    // The graphics view while mode 0 runs; null otherwise.
    VogTVWallNormalWnd *NormalView() const;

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VogTVWallOperateWndPrivate *d = nullptr;
};

} // namespace UICommonMdl
