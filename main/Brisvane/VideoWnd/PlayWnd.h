#pragma once

#include "VideoWnd/PlayWndTypes.h"

#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <cstdint>

class CPosCoverWidget;
class CVideoWndToolBar;
class PlayVideo;
class QMenu;
class VideoPlayBtn;
class VideoWndPtz;

// One cell of a video view's grid: holds the native surface the player draws into and turns the
// user's mouse actions on it into one activation signal for its view. Its overlays (tool bar,
// play button, 3D rectangle) are top-level tool windows placed in screen coordinates, because
// the player's native window would cover ordinary child widgets.
class PlayWnd : public QWidget
{
    Q_OBJECT
public:
    // kind: 0 ordinary views, 13 the alarm record view (7 and 9 are set later by the views).
    PlayWnd(int index, QWidget *parent, int kind, bool with3DPositioning);
    ~PlayWnd() override;

    int Index() const { return m_nIndex; }
    int Kind() const { return m_nKind; }

    // The native window of the surface, handed to the player; 0 without a surface.
    std::uintptr_t GetHwnd() const;
    int SetStatusText(const QString &text);
    void SetLogoVisible(bool visible);
    void RefreshVideo();
    void SetVideoLoading(bool loading, const QString &picture);
    // Off while a stream plays, so that Qt does not paint over the player's pictures.
    void SetVideoUpdatesEnabled(bool enabled);
    void SetVideoState(int state) { m_nState = state; }
    int VideoState() const { return m_nState; }
    void SetVideoStarted(bool started) { m_bVideoStarted = started; }
    void SetZoomed(bool zoomed) { m_bZoomed = zoomed; }
    bool IsZoomed() const { return m_bZoomed; }
    void SetAspectRatio(int w, int h);
    void RefitVideo();
    QSize GetVideoSize() const;
    void ShowToolBar(bool show);
    void HideToolBar();
    void SetToolBarAllowed(bool allowed) { m_bToolBarAllowed = allowed; }
    void ShowBackToolBar(bool show);
    void SetInstantReplayVisible(bool visible);
    void ResetInstantReplayCheck();
    void ShowPlayButton(bool show);
    void SetPlayButtonPaused(bool paused);
    void SetPosMode() { m_nKind = 7; }
    // Point-of-sale text cover
    // Whether the point-of-sale cover may show: the view's layout has at most four panes.
    void SetPosCoverAllowed(bool allowed);
    bool IsPosCoverAllowed() const { return m_bPosCoverAllowed; }
    void ShowPosCover(bool show);
    bool IsPosCoverActive() const { return m_bPosCoverActive; }
    CPosCoverWidget *PosCover() const { return m_pPosCover; }
    void Set3DPositioning(bool on) { m_b3DPositioning = on; }
    // Whether the 3D-positioning rectangle may show (the view is shown). The overlay window itself
    // is on the screen only while a rectangle is dragged, and never takes input.
    void ShowPtzOverlay(bool show);
    // The overlay windows shown go to where the pane now lies on the screen.
    void FollowScreenPosition();
    void SetMenuFlags(int flags) { m_nMenuFlags = flags; }
    int MenuFlags() const { return m_nMenuFlags; }
    void DisableContextMenu();

    // The context menu for the pane's state and mask; null when no menu is to be shown.
    QMenu *BuildContextMenu();

    PlayVideo *Surface() const { return m_pPlayVideo; }
    CVideoWndToolBar *ToolBar() const { return m_pToolBar; }
    VideoPlayBtn *PlayButton() const { return m_pPlayBtn; }
    VideoWndPtz *PtzOverlay() const { return m_pPtzOverlay; }

signals:
    void sgnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData = QVariant());
    void sgnEnterEvent(int index);
    void sgnLeaveEvent(int index);
    void sgnSnapShot(int index);
    void sgnActionCliked(Video_MenuType_t type);
    void sgnPosInfoShow(QString pPosInfo);
    void sgnPosCurrentWndID(int iWndID, QString strPosInfo);
    void sgnPtz3DTracked(const PTZ3DLocationParam &param);
    // The video surface took a new size (the players' overlay text is laid out by it).
    void sgnSurfaceResized(int index, QSize size);

public slots:
    void OnToolClicked(int index);
    void OnPlayBtnClicked(bool toggled);
    void OnBtnSnapClicked();
    void OnPlayBackInstanceStateChange(int state);
    void UpdatePosCoverInfo(QString pPosInfo);
    void OnClosePoscoverStatus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static void MakeOverlayWindow(QWidget *overlay);
    void PlaceSurfaceWindow() const;
    void PlaceOverlay(QWidget *overlay, const QPoint &paneOffset);
    void Place3DOverlay();
    QPoint PosCoverOffset() const;
    QPoint SurfacePoint(const QPoint &panePoint) const;
    QPoint ClampToSurface(const QPoint &surfacePoint) const;
    QPoint Clamp3DEnd(const QPoint &panePoint) const;
    bool Tracking3D() const;
    void EmitWheel(int angleDelta);

    int m_nIndex = 0;
    PlayVideo *m_pPlayVideo = nullptr;
    CVideoWndToolBar *m_pToolBar = nullptr;
    VideoPlayBtn *m_pPlayBtn = nullptr;
    int m_nAspectW = 0;
    int m_nAspectH = 0;
    QMenu *m_pMenu = nullptr;
    int m_nState = 3;
    bool m_bZoomed = false;
    bool m_bLeftPressed = false;
    QRect m_rcRange;
    int m_nKind = 0;
    bool m_b3DPositioning = false;
    bool m_bPtzOverlayAllowed = true;
    QPoint m_pt3DStart;
    QPoint m_pt3DEnd;
    bool m_bVideoStarted = false;
    VideoWndPtz *m_pPtzOverlay = nullptr;
    bool m_bDblClicked = false;
    bool m_bResized = false;
    int m_nMenuFlags = 0;
    bool m_bToolBarAllowed = true;
    bool m_bPosCoverAllowed = true;
    // Point-of-sale text cover
    CPosCoverWidget *m_pPosCover = nullptr;
    bool m_bPosCoverActive = false;
};
