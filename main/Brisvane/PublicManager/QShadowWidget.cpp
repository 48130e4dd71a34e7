#include "QShadowWidget.h"

#include "CommonModule/WindowMaskRegion.h"

QShadowWidget::QShadowWidget(double alpha, QWidget *parent)
    : QCustomWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Style sheets take the alpha of a colour only through rgba(), as a whole number 0..255.
    setStyleSheet(QString("QWidget{background-color: rgba(0, 0, 0, %1);}").arg(qBound(0, qRound(alpha), 255)));
    m_pMaskRegion = new WindowMaskRegion;
}

QShadowWidget::~QShadowWidget() { delete m_pMaskRegion; }

void QShadowWidget::SetMask(const QRect &rect, const QString &name, bool show, bool shade, int radius)
{
    const MaskRegionResult result = m_pMaskRegion->SetMask(rect, name, show, shade, radius);
    // Set before the cut-out, which may update the mask (and so the layer's visibility) at once.
    m_bShade = result.shade;
    ApplyCutOut(result, show);
}

void QShadowWidget::UpdateMask()
{
    QCustomWidget::UpdateMask();
    setVisible(m_bShade);
}

void QShadowWidget::RemoveMask()
{
    QCustomWidget::RemoveMask();
    m_pMaskRegion->ClearMasks();
    setVisible(m_bShade);
}
