#pragma once

#include "VogGUI/StructScaleRect.h"

#include <QGraphicsWidget>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>

class QGraphicsRectItem;

namespace UICommonMdl {

class VogTVWallNormalWnd;
class VogTVWallNormalWindow;

// One screen of the wall in the graphics-view wall view: placed in the scene by its rectangle
// relative to the wall, holding its decoding windows as child items. The user draws a rectangle
// on it to open a window, selects windows by clicking or with a rubber band, and moves and
// resizes them within the screen; everything is reported through the signals, which the view
// relays with the screen's index.
class VogTVWallNormalScreen : public QGraphicsWidget
{
    Q_OBJECT
public:
    // The caller's value of the screen, and its operable flag (bool).
    static constexpr int kDataKey = 101;
    static constexpr int kOperableKey = 102;

    // 'view' is asked for the operate mode (1 single selection and drawing, 2 multi-selection).
    VogTVWallNormalScreen(VogTVWallNormalWnd *view, int rowSpan, int colSpan);
    ~VogTVWallNormalScreen() override;

    int GetRowSpan() const { return m_rowSpan; }
    int GetColSpan() const { return m_colSpan; }
    bool IsFused() const { return m_rowSpan > 1 || m_colSpan > 1; }
    void SetScreenNum(int number) { m_screenNum = number; }
    int GetScreenNum() const { return m_screenNum; }

    void SetScaleRect(const VogGUI::StructScaleRect &rect);
    VogGUI::StructScaleRect GetScaleRect() const { return m_rect; }
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    // Accepted without effect: this view shows neither.
    void SetIcon(const QIcon &icon);
    void SetTitle(const QString &title);

    void SetOperable(bool operable);
    bool IsOperable() const;
    void SetShowNum(bool show);
    bool IsShowNum() const { return m_showNum; }

    // Opens a window (its index), closes one (false for no such window) or all of them.
    int OpenWindow(const VogGUI::StructScaleRect &rect, const QVariant &data, bool audioEnabled);
    bool CloseWindow(int window);
    void CloseAllWindows();

    void SelectWindow(int window);
    void DeselectAllWindows();
    QList<int> GetSelectedWindows() const;
    QList<int> GetUnselectedWindows() const;
    QList<int> GetWindows() const;
    int GetWindowCount() const { return m_windows.size(); }
    VogTVWallNormalWindow *Window(int window) const;

    bool SetWindowRect(int window, const VogGUI::StructScaleRect &rect);
    bool GetWindowRect(int window, VogGUI::StructScaleRect &rect) const;
    bool SetWindowZOrder(int window, double z);
    // -1 for no such window.
    double GetWindowZOrder(int window) const;
    // The highest stacking value of the windows, never below 0.
    double GetTopZOrder() const;
    void SetWindowText(int window, const QString &text);
    bool SetWindowAudio(int window, bool open);
    bool GetWindowAudio(int window) const;
    void SetWindowData(int window, const QVariant &data);
    QVariant GetWindowData(int window) const;
    QList<QVariant> GetWindowDataList() const;

    // The screen or one of its windows is selected.
    bool IsSelectedOrHoldsSelection() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

signals:
    void SignalCloseBtnClicked();
    void SignalSelected();
    void SignalWindowCloseBtnClicked(int iOpenWindow);
    void SignalWindowVolumeBtnClicked(int iOpenWindow);
    void SignalWindowGeoChanged(int iOpenWindow, VogGUI::StructScaleRect struScale);
    void SignalWindowEvent(int iOpenWindow, QEvent *pEvent);
    void SignalWindowSelectedChanged();
    void SignalDrawAreaOpenWindow(VogGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked();

public slots:
    void OnSceneRectChanged(const QRectF &rect);
    void OnWindowCloseBtnClicked();
    void OnWindowAudioBtnClicked();
    void OnGeoChanged(VogGUI::StructScaleRect struScale);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;

private:
    int OperateMode() const;
    void ConnectWindow(VogTVWallNormalWindow *window, bool operable);
    void RetitleWindows();
    // Selects the windows the band touches; true when any was not selected before.
    bool SelectWindowsInBand();
    void EndGesture();
    bool WindowPress(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event);
    bool WindowMove(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event);
    bool WindowRelease(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event);
    void WindowHover(VogTVWallNormalWindow *window, const QPointF &pos);
    void MoveGroup(const QPointF &travel);

    VogTVWallNormalWnd *m_view = nullptr;
    int m_rowSpan = 1;
    int m_colSpan = 1;
    int m_screenNum = -1;
    VogGUI::StructScaleRect m_rect;
    QString m_text;
    QList<VogTVWallNormalWindow *> m_windows;
    QMap<VogTVWallNormalWindow *, QPointF> m_dragStart;
    bool m_dragging = false;
    bool m_resizing = false;
    bool m_banding = false;
    QPointF m_pressPoint;
    QGraphicsRectItem *m_drawRect = nullptr;
    QGraphicsRectItem *m_bandRect = nullptr;
    int m_zone = 0;
    double m_gapRight = 0;
    double m_gapBottom = 0;
    bool m_showNum = false;
};

} // namespace UICommonMdl
