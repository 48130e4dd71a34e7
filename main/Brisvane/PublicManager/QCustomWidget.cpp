#include "QCustomWidget.h"

#include "CommonModule/WindowMaskRegion.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

QCustomWidget::QCustomWidget(QWidget *parent)
    : QWidget(parent)
{
    // Precise: a coarse timer may fire up to 5 % early, and the delays are meant as minimums.
    m_setMaskTimer.setTimerType(Qt::PreciseTimer);
    m_setMaskTimer.setSingleShot(true);
    m_setMaskTimer.setInterval(kSetMaskDelayMs);
    connect(&m_setMaskTimer, &QTimer::timeout, this, &QCustomWidget::onSetMaskTimeOut);
    m_clearMaskTimer.setTimerType(Qt::PreciseTimer);
    m_clearMaskTimer.setSingleShot(true);
    m_clearMaskTimer.setInterval(kClearMaskDelayMs);
    connect(&m_clearMaskTimer, &QTimer::timeout, this, &QCustomWidget::onClearMaskTimeOut);
}

QCustomWidget::~QCustomWidget() = default;

// Only the newest request takes effect: a clear still waiting when a pop-up opens again would
// otherwise wipe out the new hole, and a delayed cut waiting when the last pop-up closed would
// put an old hole back.
void QCustomWidget::SetMaskRegion(const QRegion &region, bool immediate)
{
    m_pendingRegion = region;
    m_clearMaskTimer.stop();
    if (immediate) {
        m_setMaskTimer.stop();
        UpdateMask();
    } else {
        m_setMaskTimer.start();
    }
}

void QCustomWidget::ClearMaskLater()
{
    m_setMaskTimer.stop();
    m_clearMaskTimer.start();
}

void QCustomWidget::UpdateMask()
{
    setMask(m_pendingRegion);
    RefreshNativeWindow();
}

void QCustomWidget::RemoveMask()
{
    clearMask();
    RefreshNativeWindow();
}

void QCustomWidget::onSetMaskTimeOut() { UpdateMask(); }

void QCustomWidget::onClearMaskTimeOut() { RemoveMask(); }

MaskRegionResult QCustomWidget::ApplyMaskRequest(
    WindowMaskRegion &regions, const QRect &rect, const QString &name, bool show, bool shade, int radius)
{
    const MaskRegionResult result = regions.SetMask(rect, name, show, shade, radius);
    ApplyCutOut(result, show);
    return result;
}

void QCustomWidget::ApplyCutOut(const MaskRegionResult &result, bool show)
{
    if (result.region.isEmpty())
        ClearMaskLater();
    else
        SetMaskRegion(QRegion(rect()).xored(result.region), show);
}

void QCustomWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QCustomWidget::RefreshNativeWindow()
{
    if (!isHidden()) {
        hide();
        show();
    }
    QCoreApplication::processEvents();
}
