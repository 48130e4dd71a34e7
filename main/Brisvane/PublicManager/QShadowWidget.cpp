#include "QShadowWidget.h"

#include "CommonModule/WindowMaskRegion.h"

#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>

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
    ShowByShade();
}

void QShadowWidget::RemoveMask()
{
    QCustomWidget::RemoveMask();
    m_pMaskRegion->ClearMasks();
    ShowByShade();
}

void QShadowWidget::ShowByShade()
{
    setVisible(m_bShade);
    if (!m_bShade)
        m_backdrop.Drop();
}

void QShadowWidget::showEvent(QShowEvent *event)
{
    // Every mask update hides the layer and shows it again: the picture is taken only at the
    // first show of a shade, while the screen still shows the view undimmed.
    if (!event->spontaneous())
        m_backdrop.Take(this);
    QCustomWidget::showEvent(event);
}

void QShadowWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    m_backdrop.Paint(painter);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
