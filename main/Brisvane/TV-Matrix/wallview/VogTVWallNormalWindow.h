#pragma once

#include "VogGUI/StructScaleRect.h"

#include <QGraphicsWidget>
#include <QPointer>
#include <QString>

class QGraphicsPixmapItem;

namespace UICommonMdl {

class VogTVWallNormalTitleItem;

// One decoding window on a screen of the graphics-view wall view: a child item of its screen,
// placed by a rectangle relative to the screen, with a title bar (number, Close and Max). It is
// normal, maximised (the whole screen) or fitted (grown to the wall-grid cells it touches). The
// screen moves and resizes it with the mouse; the window applies rectangles, answers double
// clicks and reports every change of its rectangle.
class VogTVWallNormalWindow : public QGraphicsWidget
{
    Q_OBJECT
public:
    // What a title button does, kept on the button under kActionKey.
    enum Action
    {
        ActionClose = 0,
        ActionMax = 1,
        ActionFit = 2,
        ActionVolume = 3
    };
    static constexpr int kActionKey = 100;
    // The caller's value of the window.
    static constexpr int kDataKey = 101;

    // A child of 'screen'. The volume button exists only for an operable window on a wall with
    // audio.
    VogTVWallNormalWindow(QGraphicsWidget *screen, bool showNum, bool operable, bool audioSupported);

    void SetTitle(const QString &title);
    QString GetTitle() const;
    // The text in the middle of the window, also its tool tip.
    void SetWindowText(const QString &text);
    QString GetWindowText() const { return m_text; }

    // A rectangle applied from outside (a caller or the end of a drag): a change beyond the
    // tolerance moves the window, ends its maximised and fitted states and is reported. The
    // window keeps its own operable flag. False for a rectangle that is not one (see
    // NormalizeScaleRect).
    bool SetRect(const VogGUI::StructScaleRect &rect);
    VogGUI::StructScaleRect GetRect() const { return m_rect; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }

    void SetOperable(bool operable);
    bool IsOperable() const { return m_rect.iOperable != 0; }
    void SetShowNum(bool show);
    bool IsShowNum() const { return m_showNum; }
    void SetWindowAudio(bool open);
    bool GetWindowAudio() const { return m_audioOn; }

    // The point (window coordinates) lies on the title bar while the bar shows.
    bool IsOnTitleBar(const QPointF &pos) const;

    void Maximize();
    void Restore();
    void FitToCells();
    bool IsMaximized() const { return m_maximized; }
    bool IsFitted() const { return m_fitted; }

    VogTVWallNormalTitleItem *TitleItem() const { return m_title; }
    QGraphicsPixmapItem *CloseButton() const { return m_closeButton; }
    QGraphicsPixmapItem *MaxButton() const { return m_maxButton; }
    // Null unless the window was made operable on a wall with audio.
    QGraphicsPixmapItem *VolumeButton() const { return m_volumeButton; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

signals:
    void SignalCloseBtnClicked();
    void SignalAudioBtnClicked();
    void SignalGeoChanged(VogGUI::StructScaleRect struScale);
    void SignalDoubleClickedSelectedChanged();

public slots:
    // The screen's geometry changed: the window takes its place on it again.
    void OnGeometryChanged();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QGraphicsPixmapItem *MakeButton(const QString &picture, Action action, const QString &toolTip);
    void ApplyRect(VogGUI::StructScaleRect rect, bool maximizing, bool fitting);
    void SetStates(bool maximized, bool fitted);
    void UpdateTitleVisibility();
    void FollowParent(QGraphicsWidget *parent);

    VogTVWallNormalTitleItem *m_title = nullptr;
    QGraphicsPixmapItem *m_closeButton = nullptr;
    QGraphicsPixmapItem *m_maxButton = nullptr;
    QGraphicsPixmapItem *m_volumeButton = nullptr;
    VogGUI::StructScaleRect m_rect;
    VogGUI::StructScaleRect m_restoreRect;
    // The first rectangle is also the one to restore to: there is nothing older.
    bool m_hasRect = false;
    double m_tolerance = 0.0;
    QString m_text;
    bool m_maximized = false;
    bool m_fitted = false;
    bool m_audioOn = false;
    bool m_showNum = false;
    bool m_audioSupported = false;
    QPointer<QGraphicsWidget> m_followed;
};

} // namespace UICommonMdl
