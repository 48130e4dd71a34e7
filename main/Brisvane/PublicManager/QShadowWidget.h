#pragma once

#include "PublicManager/QCustomWidget.h"
#include "PublicManager/TranslucentWindow.h"

class WindowMaskRegion;

// The translucent black layer over a video view (or the video-wall page) while a page pop-up asks
// for shade; the pop-ups' rectangles are cut out of it like out of the view. Where the display
// does not blend windows it draws the view beneath it, dimmed, itself.
class QShadowWidget : public QCustomWidget
{
    Q_OBJECT
public:
    // alpha: 0..255 opacity of the black; the views use 125.
    explicit QShadowWidget(double alpha, QWidget *parent = nullptr);
    ~QShadowWidget() override;

    // Applies one "SetMask" request to the layer.
    void SetMask(const QRect &rect, const QString &name, bool show, bool shade, int radius);

    bool IsShade() const { return m_bShade; }

public slots:
    void UpdateMask() override;
    void RemoveMask() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Shown or hidden as the shade flag says; the picture beneath goes with the shade.
    void ShowByShade();

    TranslucentWindow::Backdrop m_backdrop;
    WindowMaskRegion *m_pMaskRegion = nullptr;
    bool m_bShade = false;
};
