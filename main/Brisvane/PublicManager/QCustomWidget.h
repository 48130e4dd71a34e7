#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>

class QJsonObject;
class QRect;
class QShadowWidget;
class WindowMaskRegion;
struct MaskRegionResult;

// Base of the widgets into which native video is drawn (every video view, the video-wall page).
// Page pop-ups above such a widget would be hidden by the video, so the widget cuts their
// rectangles out of its own region: a new cut at once or 300 ms later, a full clear 180 ms later.
class QCustomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomWidget(QWidget *parent = nullptr);
    ~QCustomWidget() override;

    // Keeps the region as the pending mask; applies it now (UpdateMask) or 300 ms later.
    void SetMaskRegion(const QRegion &region, bool immediate);
    // Removes the mask (RemoveMask) 180 ms later.
    void ClearMaskLater();

    QRegion PendingMaskRegion() const { return m_pendingRegion; }

    // The page's "SetMask" for a widget that hosts masks (CreateMaskHost): the rectangle in page
    // coordinates ("left", "top", "width", "height", scaled by the page zoom), "name", "show",
    // "shade" and "round". A hide request while nothing is cut out changes nothing.
    void TakeMaskCall(const QJsonObject &params);
    // The same request with the rectangle in the parent's coordinates already scaled.
    void SetPageMask(const QRect &rect, const QString &name, bool show, bool shade, int radius);
    bool HasMask() const;
    // Drops every cut-out and the shade layer, and hides the widget.
    void ClearMasksAndHide();

    static constexpr int kSetMaskDelayMs = 300;
    static constexpr int kClearMaskDelayMs = 180;

public slots:
    // Applies the pending region as the widget's mask and refreshes the native window.
    virtual void UpdateMask();
    // Clears the widget's mask and refreshes the native window.
    virtual void RemoveMask();

protected slots:
    void onSetMaskTimeOut();
    void onClearMaskTimeOut();

protected:
    // Makes the rectangle set and the shade layer of the page's pop-ups; widgets without them
    // ignore "SetMask".
    void CreateMaskHost();
    // The "SetMask" cut-out: hands the request to the rectangle set, then applies its answer
    // (ApplyCutOut). Returns what the set answered.
    MaskRegionResult ApplyMaskRequest(
        WindowMaskRegion &regions, const QRect &rect, const QString &name, bool show, bool shade, int radius);
    // Cuts the union out of the widget (at once when the pop-up shows, 300 ms later when one of
    // several closed) or clears the mask 180 ms later when no rectangle is left.
    void ApplyCutOut(const MaskRegionResult &result, bool show);
    // The shade layer covers the widget's parent (the page area): the parent's size, at the
    // parent's top-left corner on the screen (the widget's own without a parent).
    void FitShadeToParent();

    void paintEvent(QPaintEvent *event) override;

private:
    QPoint ShadeOrigin() const;
    // Hides and shows the widget so the window system takes the new shape, unless its owner
    // keeps it hidden.
    void RefreshNativeWindow();

    WindowMaskRegion *m_pMaskRegion = nullptr;
    QShadowWidget *m_pShadowWidget = nullptr; // a child
    QRegion m_pendingRegion;
    QTimer m_setMaskTimer;
    QTimer m_clearMaskTimer;
};
