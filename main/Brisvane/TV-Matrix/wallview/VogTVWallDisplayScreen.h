#pragma once

#include "TV-Matrix/wallview/WallScreenOsdItem.h"
#include "VogGUI/StructScaleRect.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMdiArea>
#include <QPoint>
#include <QVariant>

class QLabel;

namespace UICommonMdl {

class QOSDShowLabel;
class VogTVWallDisplayFrame;
class VogTVWallDisplayWindow;
class VogTVWallDisplayWnd;

// One screen of the multi-document wall view: a multi-document area holding the screen's
// windows. The screen moves, resizes and selects its windows itself (through an event filter on
// them), opens a window where a rectangle is drawn on its free area, selects by a band in
// operate mode 2, and lays out its on-screen labels over the video.
class VogTVWallDisplayScreen : public QMdiArea
{
    Q_OBJECT
public:
    VogTVWallDisplayScreen(VogTVWallDisplayWnd *wall, const VogGUI::StructScaleRect &rect, int rowSpan, int colSpan);
    ~VogTVWallDisplayScreen() override;

    int RowSpan() const { return m_rowSpan; }
    int ColSpan() const { return m_colSpan; }
    VogGUI::StructScaleRect Rect() const { return m_rect; }
    void SetData(const QVariant &data) { m_data = data; }
    QVariant Data() const { return m_data; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // Screens that are marked lie edge to edge, without the gap between neighbours.
    void SetNoGap(bool noGap);
    // Places the screen on the wall from its relative rectangle, then its windows.
    void UpdateGeometry();

    int AddWindow(const VogGUI::StructScaleRect &rect, const QVariant &data, bool showNumber);
    bool RemoveWindow(int index);
    int WindowCount() const { return m_windows.size(); }
    VogTVWallDisplayWindow *Window(int index) const;
    int IndexOf(const VogTVWallDisplayWindow *window) const
    {
        return m_windows.indexOf(const_cast<VogTVWallDisplayWindow *>(window));
    }
    // Deselects every window; true when one was selected. SignalWindowSelectedChanged only when
    // asked for and something changed.
    bool DeselectWindows(bool notify);
    // Selection by a click (dragStart false) or the start of a drag on a window; true when any
    // window's selection changed.
    bool ClickSelect(VogTVWallDisplayWindow *window, bool dragStart);
    // The window's hit zone at a point of the window (WallHitZone).
    static int HitTest(const VogTVWallDisplayWindow *window, const QPoint &point);
    // Puts the video areas' native windows at their places after the screen or the wall moved.
    void PlaceVideoAreas();

    // On-screen labels.
    void SetOsdItems(const QList<WallScreenOsdItem> &items);
    void SetOsdMode(const QColor &color, bool on);
    bool OsdMode() const { return m_osdMode; }
    QOSDShowLabel *RollingLabel(int index) const { return m_rollingLabels.value(index); }
    QLabel *StaticLabel(int index) const { return m_staticLabels.value(index); }

    VogTVWallDisplayFrame *BandFrame() const { return m_bandFrame; }
    VogTVWallDisplayFrame *DrawFrame() const { return m_drawFrame; }

signals:
    void SignalSelected();
    void SignalWindowCloseBtnClicked(int iWindow);
    void SignalWindowVolumeBtnClicked(int iWindow);
    void SignalWindowGeoChanged(int iWindow, VogGUI::StructScaleRect struScale);
    void SignalWindowEvent(int iWindow, QEvent *pEvent);
    void SignalWindowSelectedChanged();
    void SignalWindowDoubleClicked();
    void SignalDrawAreaOpenWindow(VogGUI::StructScaleRect struScale);
    void SignalScreenDropEvent(QEvent *pEvent);
    void SignalWindowClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void OnWindowCloseBtnClicked();
    void OnWindowVolumeBtnClicked();
    void OnGeoChanged(VogGUI::StructScaleRect struScale);

private:
    int OperateMode() const;
    bool WindowPressed(VogTVWallDisplayWindow *window, QMouseEvent *event);
    bool WindowMoved(VogTVWallDisplayWindow *window, QMouseEvent *event);
    bool WindowReleased(VogTVWallDisplayWindow *window, QMouseEvent *event);
    void UpdateWindowCursor(VogTVWallDisplayWindow *window, const QPoint &at);
    void MoveGroup(const QPoint &current);
    void ShowFrame(VogTVWallDisplayFrame *frame, const QPoint &to);
    void ClearDragState();
    // Places and styles a label for its item. A rolling label takes new content (and starts its
    // scroll again) only when the items change; a resize only fits its text to the new size.
    void LayOutOsdLabel(QWidget *label, const WallScreenOsdItem &item, bool rolling, bool newContent = true);
    QPoint ScreenPoint(const QMouseEvent *event) const;

    VogTVWallDisplayWnd *m_wall = nullptr;
    int m_rowSpan = 1;
    int m_colSpan = 1;
    QVariant m_data;
    VogGUI::StructScaleRect m_rect;
    bool m_selected = false;
    bool m_noGap = false;
    QList<VogTVWallDisplayWindow *> m_windows;
    QMap<VogTVWallDisplayWindow *, QPoint> m_moving;

    bool m_moved = false;
    bool m_resizing = false;
    bool m_banding = false;
    bool m_bandOnWindow = false;
    bool m_drawing = false;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    VogTVWallDisplayFrame *m_bandFrame = nullptr;
    VogTVWallDisplayFrame *m_drawFrame = nullptr;
    int m_hitZone = 0;
    QPoint m_grabPoint;
    bool m_buttonDownOnWindow = false;
    VogTVWallDisplayWindow *m_pressedWindow = nullptr;
    QRect m_pressedGeometry;
    int m_rightGrab = 0;
    int m_bottomGrab = 0;

    bool m_osdMode = false;
    QColor m_osdColor;
    QList<QOSDShowLabel *> m_rollingLabels;
    QList<QLabel *> m_staticLabels;
    QList<WallScreenOsdItem> m_rollingItems;
    QList<WallScreenOsdItem> m_staticItems;
};

} // namespace UICommonMdl
