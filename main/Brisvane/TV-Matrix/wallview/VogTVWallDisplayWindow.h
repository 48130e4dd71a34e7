#pragma once

#include "VogGUI/StructScaleRect.h"

#include <QMdiSubWindow>
#include <QString>
#include <QVariant>

class QToolButton;

namespace UICommonMdl {

class VogTVWallDisplayScreen;
class VogTVWallDisplayTitleItem;
class VogTVWallDisplayVideo;

// One decoding window of the multi-document wall view: a frameless sub-window of its screen with
// a title bar (title, self-adaption, maximise and close buttons; a volume button kept apart), an
// optional video area and a rectangle relative to the screen. The screen moves and resizes it;
// the sub-window's own moving and resizing never act.
class VogTVWallDisplayWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    VogTVWallDisplayWindow(VogTVWallDisplayScreen *screen, bool showTitle, double tolerance);

    VogTVWallDisplayScreen *Screen() const { return m_screen; }
    VogTVWallDisplayTitleItem *TitleItem() const { return m_titleItem; }
    VogTVWallDisplayVideo *Video() const { return m_video; }
    VogTVWallDisplayVideo *CreateVideo();
    void DestroyVideo();

    // Stores the rectangle and lays the window out from it, unless it is the current one within
    // the tolerance; then SignalGeoChanged.
    void SetRect(const VogGUI::StructScaleRect &rect, bool maximised, bool fitted);
    VogGUI::StructScaleRect Rect() const { return m_rect; }
    VogGUI::StructScaleRect PreviousRect() const { return m_previousRect; }
    bool IsOperable() const { return m_rect.iOperable != 0; }
    // Puts the window at its rectangle on the screen's current size.
    void LayOut();
    void Maximize();
    void RestoreRect();
    void SelfAdapt();
    bool IsMaximised() const { return m_maximised; }
    bool IsFitted() const { return m_fitted; }

    void SetData(const QVariant &data) { m_data = data; }
    QVariant Data() const { return m_data; }
    void SetZOrder(int z) { m_zOrder = z; }
    int ZOrder() const { return m_zOrder; }
    void SetText(const QString &text);
    QString Text() const { return m_text; }
    void SetTitle(const QString &title);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetVolumeState(bool on);
    bool VolumeState() const { return m_volumeOn; }

    QToolButton *VolumeButton() const { return m_volumeBtn; }
    QToolButton *SelfAdaptionButton() const { return m_selfAdaptBtn; }
    QToolButton *MaxButton() const { return m_maxBtn; }
    QToolButton *CloseButton() const { return m_closeBtn; }

signals:
    void SignalCloseBtnClicked();
    void SignalVolemeBtnClicked();
    void SignalGeoChanged(VogGUI::StructScaleRect struScale);
    void SignalDoubleClickedSelectedChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void OnShowMaxOrNormal();
    void OnWindowSelfAdaptionBtnClicked();

private:
    QToolButton *MakeButton(const char *name, const QString &tip);
    void UpdateButtonTips();
    // The video area's place: under the title while the title shows.
    void PlaceVideo();
    void UpdateTitleVisibility();

    VogTVWallDisplayScreen *m_screen = nullptr;
    VogTVWallDisplayTitleItem *m_titleItem = nullptr;
    VogTVWallDisplayVideo *m_video = nullptr;
    QVariant m_data;
    int m_zOrder = 0;
    VogGUI::StructScaleRect m_rect { 0, 0, 0, 0, 1 };
    VogGUI::StructScaleRect m_previousRect { 0, 0, 0, 0, 1 };
    double m_tolerance = 0.001;
    QString m_text;
    bool m_selected = false;
    bool m_volumeOn = false;
    bool m_fitted = false;
    bool m_maximised = false;
    QToolButton *m_volumeBtn = nullptr;
    QToolButton *m_selfAdaptBtn = nullptr;
    QToolButton *m_maxBtn = nullptr;
    QToolButton *m_closeBtn = nullptr;
    bool m_showTitle = false;
};

} // namespace UICommonMdl
