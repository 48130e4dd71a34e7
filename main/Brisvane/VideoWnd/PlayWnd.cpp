/*
 * Runs one pane of a video view: keeps the player's surface fitted to the pane, holds the floating
 * overlays in place over it and turns mouse input into signals for the view. A resize refits the
 * surface and repositions overlays; a move places the surface's native window and the visible
 * overlays anew. A gesture begins in the press handler, which stores its origin in m_rcRange and,
 * for 3D positioning, in m_pt3DStart; moves extend it, and the release decides what it was. The
 * owner has to keep the state, zoom and 3D flags current, because the mouse handlers choose by
 * them.
 */
#include "VideoWnd/PlayWnd.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/Kessor/PosCover/CPosCoverWidget.h"
#include "VideoWnd/NativeVideoSurface.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoPlayBtn.h"
#include "VideoWnd/VideoWndPtz.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWheelEvent>

namespace {

const QColor kPaneBackground(43, 45, 51);
constexpr int kPlayButtonSide = 66;

} // namespace

PlayWnd::PlayWnd(int index, QWidget *parent, int kind, bool with3DPositioning)
    : QWidget(parent)
    , m_nIndex(index)
    , m_nKind(kind)
{
    // Registration by name lets queued connections carry these enums as signal arguments.
    qRegisterMetaType<SmartWnd_ActiveType>("SmartWnd_ActiveType");
    qRegisterMetaType<Video_MenuType_t>("Video_MenuType_t");

    m_pPlayVideo = new PlayVideo(this);
    m_pPlayVideo->installEventFilter(this);
    m_pPlayVideo->SetBackgroundColor(kPaneBackground, true);
    if (m_nKind == 0 || m_nKind == 13)
        m_pPlayVideo->SetLogo(QPixmap(SkinStyleSheet::FilePath("default.png")));
    m_pPlayVideo->show();

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPaneBackground);
    setPalette(pal);

    m_pToolBar = new CVideoWndToolBar(this, m_nKind);
    MakeOverlayWindow(m_pToolBar);
    connect(m_pToolBar, &CVideoWndToolBar::sgnBtnClicked, this, &PlayWnd::OnToolClicked);
    connect(
        m_pToolBar, &CVideoWndToolBar::sgnPlayBackInstanceStateChange, this, &PlayWnd::OnPlayBackInstanceStateChange);
    m_pToolBar->hide();

    if (with3DPositioning) {
        // Shown only while a rectangle is dragged: a window at rest, even a transparent one, would
        // lie somewhere on the screen and take the clicks meant for what is beneath it.
        m_pPtzOverlay = new VideoWndPtz(this);
        MakeOverlayWindow(m_pPtzOverlay);
        // Has to follow MakeOverlayWindow, which replaces the whole set of window flags and would
        // drop this one.
        m_pPtzOverlay->setWindowFlag(Qt::WindowTransparentForInput);
        m_pPtzOverlay->installEventFilter(this);
        m_pPtzOverlay->hide();
    }

    m_pPlayBtn = new VideoPlayBtn(this);
    MakeOverlayWindow(m_pPlayBtn);
    connect(m_pPlayBtn, &VideoPlayBtn::sgnPlayBtnClicked, this, &PlayWnd::OnPlayBtnClicked);
    m_pPlayBtn->hide();

    // Point-of-sale text cover
    m_pPosCover = new CPosCoverWidget(this);
    MakeOverlayWindow(m_pPosCover);
    m_pPosCover->hide();
    connect(m_pPosCover, &CPosCoverWidget::sgnClosePoscoversSatus, this, &PlayWnd::OnClosePoscoverStatus);
    // An emission from another thread is queued to the pane's thread by the automatic connection
    // type, so the cover is touched only there on this path.
    connect(this, &PlayWnd::sgnPosInfoShow, this, &PlayWnd::UpdatePosCoverInfo);

    // Point-of-sale texts are shown by the view's cover; the view learns which pane has one.
    if (parent && parent->metaObject()->indexOfSlot("onSoltPosCurrentWndID(int,QString)") >= 0)
        connect(this, SIGNAL(sgnPosCurrentWndID(int, QString)), parent, SLOT(onSoltPosCurrentWndID(int, QString)));
}

PlayWnd::~PlayWnd()
{
    // The cover filters the pane's events: it goes before the pane starts taking itself apart.
    delete m_pPosCover;
    m_pPosCover = nullptr;
}

void PlayWnd::MakeOverlayWindow(QWidget *overlay)
{
    // Qt::Tool makes the overlay a top-level window, so its position is in screen coordinates from
    // here on. The call overwrites all earlier flags; extra ones must be added afterwards.
    overlay->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    // Without this, showing an overlay would take activation from the main window, and ShowToolBar
    // tests isActiveWindow().
    overlay->setAttribute(Qt::WA_ShowWithoutActivating);
}

// The offset is in pane coordinates. The result holds only until the pane shifts on the screen,
// after which the overlay has to be placed again.
void PlayWnd::PlaceOverlay(QWidget *overlay, const QPoint &paneOffset) { overlay->move(mapToGlobal(paneOffset)); }

std::uintptr_t PlayWnd::GetHwnd() const { return NativeVideoSurface::Handle(m_pPlayVideo); }

void PlayWnd::PlaceSurfaceWindow() const
{
    // The pane is an ordinary widget between the surface's native window and the native window
    // it lies in (the view's), so the surface's window does not follow the pane by itself.
    NativeVideoSurface::Place(m_pPlayVideo);
}

int PlayWnd::SetStatusText(const QString &text)
{
    if (!m_pPlayVideo)
        return -1;
    m_pPlayVideo->SetText(text);
    return 0;
}

void PlayWnd::SetLogoVisible(bool visible)
{
    if (m_pPlayVideo)
        m_pPlayVideo->SetLogoVisible(visible);
}

void PlayWnd::RefreshVideo()
{
    if (m_pPlayVideo)
        m_pPlayVideo->Refresh();
}

void PlayWnd::SetVideoLoading(bool loading, const QString &picture)
{
    if (!m_pPlayVideo)
        return;
    m_pPlayVideo->SetVideoLoading(loading, picture);
    // Ending the loading does not bring the button back; ShowPlayButton has to be called again,
    // and it refuses while loading lasts.
    if (loading && m_pPlayBtn)
        m_pPlayBtn->hide();
}

void PlayWnd::SetVideoUpdatesEnabled(bool enabled)
{
    if (m_pPlayVideo)
        m_pPlayVideo->setUpdatesEnabled(enabled);
}

void PlayWnd::SetAspectRatio(int w, int h)
{
    // Both values or neither must be zero: 4:3 and 0:0 are taken, while 4:0 is dropped and the
    // former ratio stays.
    if ((w == 0) != (h == 0))
        return;
    m_nAspectW = w;
    m_nAspectH = h;
    RefitVideo();
}

void PlayWnd::RefitVideo()
{
    if (!m_pPlayVideo)
        return;
    m_pPlayVideo->setGeometry(VideoGeometry::FitSurface(size(), m_nAspectW, m_nAspectH));
    // Sent on every refit, even when the surface keeps its size, so receivers must tolerate
    // repeats.
    emit sgnSurfaceResized(m_nIndex, m_pPlayVideo->size());
}

QSize PlayWnd::GetVideoSize() const { return m_pPlayVideo ? m_pPlayVideo->geometry().size() : QSize(0, 0); }

// A request to show while the bar is not allowed hides it instead. In an inactive window the bar
// is placed but its visibility is left as it was, except for kind 13, which shows it regardless.
void PlayWnd::ShowToolBar(bool show)
{
    if (!m_pToolBar)
        return;
    if (show && m_bToolBarAllowed) {
        PlaceOverlay(m_pToolBar, QPoint(0, 0));
        if (isActiveWindow() || m_nKind == 13)
            m_pToolBar->show();
    } else {
        m_pToolBar->hide();
    }
}

void PlayWnd::HideToolBar()
{
    if (m_pToolBar && !m_pToolBar->isHidden())
        m_pToolBar->hide();
}

void PlayWnd::ShowBackToolBar(bool show)
{
    // The kind changes even when the bar is being hidden, and nothing here restores it. It has to
    // be set before ToolBarHeight is asked, because the height depends on it.
    m_nKind = 9;
    if (!m_pToolBar)
        return;
    if (!show) {
        m_pToolBar->hide();
        return;
    }
    m_pToolBar->resize(width(), VideoGeometry::ToolBarHeight(m_nKind));
    PlaceOverlay(m_pToolBar, QPoint(0, 0));
    m_pToolBar->AddBackButton();
    m_pToolBar->show();
}

void PlayWnd::SetInstantReplayVisible(bool visible)
{
    if (m_pToolBar)
        m_pToolBar->SetInstantReplayVisible(visible);
}

// Unchecks the box from code without the view taking it for a user action: while the signal is
// disconnected, a state change cannot reach it as SmartWnd_ToolInstantReplay. The same connection
// must be restored afterwards, and only once, or later clicks would be lost or reported twice.
void PlayWnd::ResetInstantReplayCheck()
{
    if (!m_pToolBar)
        return;
    disconnect(
        m_pToolBar, &CVideoWndToolBar::sgnPlayBackInstanceStateChange, this, &PlayWnd::OnPlayBackInstanceStateChange);
    m_pToolBar->UncheckInstantReplay();
    connect(
        m_pToolBar, &CVideoWndToolBar::sgnPlayBackInstanceStateChange, this, &PlayWnd::OnPlayBackInstanceStateChange);
}

void PlayWnd::ShowPlayButton(bool show)
{
    if (!m_pPlayBtn)
        return;
    if (show && m_pPlayVideo && !m_pPlayVideo->IsLoading()) {
        PlaceOverlay(m_pPlayBtn, VideoGeometry::PlayButtonPos(size()));
        m_pPlayBtn->show();
    } else {
        m_pPlayBtn->hide();
    }
}

void PlayWnd::SetPlayButtonPaused(bool paused)
{
    if (m_pPlayBtn && m_pPlayVideo)
        m_pPlayBtn->SetPaused(paused);
}

// Permission alone shows nothing; mousePressEvent consults the flag when a drag starts.
// Withdrawing it removes a visible rectangle at once, but Tracking3D does not look at the flag, so
// the drag itself goes on.
void PlayWnd::ShowPtzOverlay(bool show)
{
    m_bPtzOverlayAllowed = show;
    if (m_pPtzOverlay && !show)
        m_pPtzOverlay->hide();
}

// Hidden overlays are skipped because the code that shows them places them first.
void PlayWnd::FollowScreenPosition()
{
    if (m_pToolBar && m_pToolBar->isVisible())
        PlaceOverlay(m_pToolBar, QPoint(0, 0));
    if (m_pPlayBtn && m_pPlayBtn->isVisible())
        PlaceOverlay(m_pPlayBtn, VideoGeometry::PlayButtonPos(size()));
    if (m_pPtzOverlay && m_pPtzOverlay->isVisible())
        PlaceOverlay(m_pPtzOverlay, QPoint(0, 0));
}

void PlayWnd::DisableContextMenu() { setContextMenuPolicy(Qt::NoContextMenu); }

// ---- slots ----

void PlayWnd::OnToolClicked(int index)
{
    // The order must match the tool bar's button indexes: 1, for example, is reported as
    // SmartWnd_ToolDownload. Other indexes outside 0 to 2 are ignored.
    static const SmartWnd_ActiveType kinds[] = { SmartWnd_ToolClose, SmartWnd_ToolDownload, SmartWnd_ToolRecord };
    if (index >= 0 && index < 3)
        emit sgnChildActive(this, kinds[index], 0);
}

void PlayWnd::OnPlayBtnClicked(bool toggled) { emit sgnChildActive(this, SmartWnd_PlayButton, toggled); }

void PlayWnd::OnBtnSnapClicked() { emit sgnSnapShot(m_nIndex); }

void PlayWnd::OnPlayBackInstanceStateChange(int state) { emit sgnChildActive(this, SmartWnd_ToolInstantReplay, state); }

// ---- mouse ----

QPoint PlayWnd::SurfacePoint(const QPoint &panePoint) const { return m_pPlayVideo->mapFrom(this, panePoint); }

// Limits a point to the last pixel inside the surface: with a width of 640, x = 700 becomes 639
// and x = -5 becomes 0. The inner qMax keeps the upper bound from falling below 0 for an empty
// surface.
QPoint PlayWnd::ClampToSurface(const QPoint &surfacePoint) const
{
    return QPoint(qBound(0, surfacePoint.x(), qMax(0, m_pPlayVideo->width() - 1)),
        qBound(0, surfacePoint.y(), qMax(0, m_pPlayVideo->height() - 1)));
}

// Limits the right and bottom sides only, and there the edge itself, width() or height(), is still
// allowed, unlike in ClampToSurface.
QPoint PlayWnd::Clamp3DEnd(const QPoint &panePoint) const
{
    return QPoint(qMin(panePoint.x(), width()), qMin(panePoint.y(), height()));
}

// Also vouches for the overlay's existence: Place3DOverlay and the mouse handlers use
// m_pPtzOverlay unchecked once this is true.
bool PlayWnd::Tracking3D() const { return m_nState == 0 && m_b3DPositioning && m_bVideoStarted && m_pPtzOverlay; }

void PlayWnd::Place3DOverlay()
{
    // As a top-level window the overlay does not follow the pane's size, so it is fitted again
    // before each use.
    m_pPtzOverlay->resize(size());
    PlaceOverlay(m_pPtzOverlay, QPoint(0, 0));
}

void PlayWnd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bLeftPressed = true;
    if (!m_pPlayVideo)
        return;
    // A double click that did not resize the pane (a one-pane layout) leaves its mark; the next
    // press starts a new gesture, so drags and 3D rectangles work again.
    m_bDblClicked = false;
    // The origin is kept in surface coordinates and may lie outside the surface when the picture
    // does not fill the pane; the move and release handlers test for that.
    m_rcRange.setTopLeft(SurfacePoint(event->pos()));
    // Emitted before the 3D test, so a directly connected view can still change the state that
    // Tracking3D reads.
    emit sgnChildActive(this, SmartWnd_Press, 0);
    if (Tracking3D() && event->button() == Qt::LeftButton) {
        Place3DOverlay();
        // The 3D points stay in pane coordinates, since the overlay covers the whole pane and not
        // just the surface.
        m_pt3DStart = event->pos();
        m_pPtzOverlay->SetStart(m_pt3DStart);
        if (m_bPtzOverlayAllowed)
            m_pPtzOverlay->show();
    }
    QWidget::mousePressEvent(event);
}

void PlayWnd::mouseMoveEvent(QMouseEvent *event)
{
    // The comparison is exact: a drag with a second button held as well is not tracked.
    if (event->buttons() != Qt::LeftButton || !m_pPlayVideo) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_bDblClicked)
        return;
    if (Tracking3D() && m_bLeftPressed) {
        Place3DOverlay();
        m_pt3DEnd = Clamp3DEnd(event->pos());
        m_pPtzOverlay->SetEnd(m_pt3DEnd);
    }
    const QPoint cursor = SurfacePoint(event->pos());
    // A drag that began beside the picture selects nothing. A cursor back on its origin leaves the
    // previous corner in m_rcRange, which the release handler then replaces.
    if (!m_pPlayVideo->rect().contains(m_rcRange.topLeft()) || cursor == m_rcRange.topLeft())
        return;
    // The rectangle is not normalised: a drag from (100, 80) to (40, 30) gives a right edge left
    // of the left edge and a width of -59. Receivers must cope with either direction.
    m_rcRange.setBottomRight(ClampToSurface(cursor));
    if (m_bZoomed && !m_b3DPositioning) {
        setCursor(Qt::ClosedHandCursor);
        emit sgnChildActive(this, SmartWnd_RangeMoving, m_rcRange);
    }
    QWidget::mouseMoveEvent(event);
}

void PlayWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pPlayVideo)
        return;
    setCursor(Qt::ArrowCursor);
    // This release ends a double click whose handling resized the pane, so it must not count as
    // the end of a 3D rectangle. Both marks are used up here.
    if (m_bDblClicked && m_bResized) {
        m_bDblClicked = false;
        m_bResized = false;
    } else if (Tracking3D() && event->button() == Qt::LeftButton && m_bLeftPressed) {
        Place3DOverlay();
        m_pt3DEnd = Clamp3DEnd(event->pos());
        m_pPtzOverlay->Clear();
        const int dx = qAbs(m_pt3DStart.x() - m_pt3DEnd.x());
        const int dy = qAbs(m_pt3DStart.y() - m_pt3DEnd.y());
        PTZ3DLocationParam param;
        // Both sides must exceed 4 pixels, so a click with a slight slip sends no request: from
        // (10, 10), ending at (15, 40) qualifies, ending at (14, 40) does not. Make3DLocation may
        // still decline.
        if (dx > 4 && dy > 4 && VideoGeometry::Make3DLocation(rect(), m_pt3DStart, m_pt3DEnd, &param))
            emit sgnPtz3DTracked(param);
    }
    // Whatever ended the gesture, the rectangle's window leaves the screen with it.
    if (m_pPtzOverlay && event->button() == Qt::LeftButton)
        m_pPtzOverlay->hide();
    m_bLeftPressed = false;
    if (m_bZoomed && !m_b3DPositioning) {
        if (!m_pPlayVideo->rect().contains(m_rcRange.topLeft()))
            return;
        // The corner is taken from the release itself because the last move may not have stored
        // it. Press at (50, 50), drag to (90, 70) and return: the move handler leaves (90, 70),
        // this line sets (50, 50), and the gesture counts as a click.
        m_rcRange.setBottomRight(ClampToSurface(SurfacePoint(event->pos())));
        if (m_rcRange.topLeft() == m_rcRange.bottomRight())
            emit sgnChildActive(this, SmartWnd_Click, m_rcRange.bottomRight());
        else
            emit sgnChildActive(this, SmartWnd_RangeSelected, m_rcRange);
    }
    QWidget::mouseReleaseEvent(event);
}

void PlayWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pPlayVideo)
        return;
    // Both marks must be set before the signal, because the view may resize the pane while
    // handling it and resizeEvent then raises m_bResized. Qt delivers this event in place of the
    // second press, so m_bLeftPressed stays false and the following release starts no 3D request.
    m_bDblClicked = true;
    m_bResized = false;
    const QPoint at = SurfacePoint(event->pos());
    emit sgnChildActive(this, SmartWnd_DoubleClick, QPoint(qMax(0, at.x()), qMax(0, at.y())));
}

// Qt counts 120 units per ordinary wheel notch. The division truncates: 240 gives 2, -120 gives
// -1, and a fine movement of 60 is still reported, as 0.
void PlayWnd::EmitWheel(int angleDelta) { emit sgnChildActive(this, SmartWnd_Wheel, angleDelta / 120); }

void PlayWnd::wheelEvent(QWheelEvent *event)
{
    EmitWheel(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

bool PlayWnd::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel event that reaches the overlay is reported as the pane's own; returning true keeps
    // the overlay from handling it too.
    if (watched == m_pPtzOverlay && m_pPtzOverlay && event->type() == QEvent::Wheel) {
        EmitWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayWnd::enterEvent(QEvent *event)
{
    emit sgnEnterEvent(m_nIndex);
    QWidget::enterEvent(event);
}

void PlayWnd::leaveEvent(QEvent *event)
{
    // Moving onto the pane's own overlay windows is not leaving the pane.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        emit sgnLeaveEvent(m_nIndex);
    QWidget::leaveEvent(event);
}

void PlayWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RefitVideo();
    // Read by mouseReleaseEvent to tell whether a double click changed the layout.
    m_bResized = true;
    if (m_pToolBar) {
        m_pToolBar->resize(width(), VideoGeometry::ToolBarHeight(m_nKind));
        PlaceOverlay(m_pToolBar, QPoint(0, 0));
    }
    if (m_pPlayBtn) {
        m_pPlayBtn->resize(kPlayButtonSide, kPlayButtonSide);
        PlaceOverlay(m_pPlayBtn, VideoGeometry::PlayButtonPos(size()));
    }
    // The cover hangs from the right edge, so a new width shifts it: a pane 800 wide with a cover
    // 300 wide puts it at x = 460.
    if (m_bPosCoverActive && m_pPosCover)
        PlaceOverlay(m_pPosCover, PosCoverOffset());
}

void PlayWnd::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The surface keeps its place in the pane, so Qt leaves its native window where it was.
    PlaceSurfaceWindow();
    // Qt sends this event only when the pane moves within its parent. When the whole window moves,
    // the owner has to call FollowScreenPosition itself.
    FollowScreenPosition();
}

QMenu *PlayWnd::BuildContextMenu()
{
    // The pane owns a single menu; a pointer returned by an earlier call is invalid after this.
    delete m_pMenu;
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("PlayWnd");
    struct Entry
    {
        const char *text;
        Video_MenuType_t type;
    };
    static const Entry entries[] = {
        { QT_TR_NOOP("Close Video"), Video_Menu_CloseVideo },
        { QT_TR_NOOP("Close All"), Video_Menu_CloseAll },
        { QT_TR_NOOP("VideoAdjust"), Video_Menu_VideoAdjust },
        { QT_TR_NOOP("PlaySynchronization"), Video_Menu_PlaySync },
        { QT_TR_NOOP("Replay"), Video_Menu_Replay },
    };
    int shown = 0;
    // A nonzero mask replaces the choice by state completely. Video_Menu_Replay appears in none of
    // the state defaults, so only a mask can show that entry.
    if (m_nMenuFlags != 0) {
        if (m_nMenuFlags & Video_Menu_Disabled)
            return nullptr;
        shown = m_nMenuFlags;
    } else if (m_nState == 3) {
        shown = 0;
    } else if (m_nState == 1) {
        shown = Video_Menu_CloseVideo | Video_Menu_CloseAll | Video_Menu_PlaySync;
    } else if (m_nState == 0 || m_nState == 2 || m_nState == 4) {
        shown = Video_Menu_CloseVideo | Video_Menu_CloseAll | Video_Menu_VideoAdjust;
    } else {
        return nullptr;
    }
    for (const Entry &entry : entries) {
        QAction *action = m_pMenu->addAction(tr(entry.text));
        action->setData(int(entry.type));
        // Every entry is added and the unselected ones are merely invisible. A mask of 0x2400
        // shows Close Video and Close All; state 3 yields a menu with no visible entry, not null.
        action->setVisible((shown & entry.type) != 0);
        const Video_MenuType_t type = entry.type;
        connect(action, &QAction::triggered, this, [this, type] { emit sgnActionCliked(type); });
    }
    return m_pMenu;
}

void PlayWnd::contextMenuEvent(QContextMenuEvent *event)
{
    Q_UNUSED(event);
    if (QMenu *menu = BuildContextMenu())
        menu->exec(QCursor::pos());
}

// ---- point-of-sale text cover ----------------------------------------------------------------

QPoint PlayWnd::PosCoverOffset() const { return QPoint(width() - m_pPosCover->width() - 40, 40); }

void PlayWnd::ShowPosCover(bool show)
{
    // Until a text has arrived, and again after the user closes the cover, requests are ignored.
    if (!m_bPosCoverActive || !m_pPosCover)
        return;
    if (show) {
        PlaceOverlay(m_pPosCover, PosCoverOffset());
        m_pPosCover->show();
    } else {
        m_pPosCover->hide();
    }
}

void PlayWnd::SetPosCoverAllowed(bool allowed)
{
    m_bPosCoverAllowed = allowed;
    if (!m_pPosCover)
        return;
    // Hidden first in any case. It returns only if it is allowed, the kind is 7, the cover's hide
    // timer still runs and ShowPosCover finds the cover active.
    m_pPosCover->hide();
    if (allowed && m_nKind == 7 && m_pPosCover->IsHideTimerActive())
        ShowPosCover(true);
}

void PlayWnd::UpdatePosCoverInfo(QString pPosInfo)
{
    // Must come before ShowPosCover, which does nothing while this is false. For kinds other than
    // 7 the flag is set too, but the text is neither shown nor passed on.
    m_bPosCoverActive = true;
    if (m_nKind != 7 || !m_pPosCover)
        return;
    ShowPosCover(true);
    m_pPosCover->UpDateUIInfo(pPosInfo);
    emit sgnPosCurrentWndID(m_nIndex, pPosInfo);
    if (m_bPosCoverAllowed)
        m_pPosCover->show();
}

void PlayWnd::OnClosePoscoverStatus()
{
    // Keeps the cover closed against later ShowPosCover calls until the next text sets the flag
    // again.
    m_bPosCoverActive = false;
    if (!m_pPosCover)
        return;
    m_pPosCover->hide();
    m_pPosCover->update();
}
