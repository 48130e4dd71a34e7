/*
 * Carries a page's mask request through to the shape of the widget's window. SetPageMask converts
 * the rectangle, ApplyMaskRequest passes it to the rectangle set, and ApplyCutOut turns the answer
 * into a new region or a clear, which ends in UpdateMask or RemoveMask at once or by timer. The
 * shade layer gets the same request and follows the same path with a set of its own.
 * CreateMaskHost has to run first, since requests are dropped until then.
 */
#include "QCustomWidget.h"

#include "Browser/PageCall.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "PublicManager/QShadowWidget.h"
#include "vbl/DPrintLog.h"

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

// The shade layer goes with the child objects; the rectangle set has no such owner.
QCustomWidget::~QCustomWidget() { delete m_pMaskRegion; }

void QCustomWidget::CreateMaskHost()
{
    // A second set would leak the first and forget its rectangles.
    if (m_pMaskRegion)
        return;
    m_pMaskRegion = new WindowMaskRegion();
    m_pShadowWidget = new QShadowWidget(125.0, this);
    m_pShadowWidget->hide();
}

void QCustomWidget::TakeMaskCall(const QJsonObject &params)
{
    const double zoom = UserSettings::Instance()->GetWebInfo().zoomFactor;
    // The cast drops the fraction: at zoom 1.25 a left of 101 gives 126.25 and becomes 126.
    const auto scaled
        = [&params, zoom](const char *name) { return static_cast<int>(PageCall::NumberOf(params, name) * zoom); };
    const QRect rect(scaled("left"), scaled("top"), scaled("width"), scaled("height"));
    const int radius = PageCall::NumberOf(params, "round") != 0 ? 2 : 0;
    SetPageMask(rect, PageCall::TextOf(params, "name"), PageCall::BoolOf(params, "show"),
        PageCall::BoolOf(params, "shade"), radius);
}

void QCustomWidget::SetPageMask(const QRect &rect, const QString &name, bool show, bool shade, int radius)
{
    if (!m_pMaskRegion || (!show && !HasMask()))
        return;
    // The widget's own mask needs its own coordinates: for a view at (200, 50) in its parent, a
    // rectangle at (260, 90) is cut at (60, 40). The shade layer covers the parent and takes the
    // rectangle as it came.
    const QPoint topLeft = parentWidget() ? mapFrom(parentWidget(), rect.topLeft()) : rect.topLeft();
    ApplyMaskRequest(*m_pMaskRegion, QRect(topLeft, rect.size()), name, show, shade, radius);
    VBL_PROGRESS(
        " SetMask iLeft[%d], iTop[%d], iWidth[%d], iHeight[%d] ", rect.left(), rect.top(), rect.width(), rect.height());
    // The shade layer is a window of its own over the widget's parent.
    m_pShadowWidget->move(ShadeOrigin());
    m_pShadowWidget->SetMask(rect, name, show, shade, radius);
}

QPoint QCustomWidget::ShadeOrigin() const
{
    return parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, 0));
}

void QCustomWidget::FitShadeToParent()
{
    if (!m_pShadowWidget)
        return;
    m_pShadowWidget->resize(parentWidget() ? parentWidget()->size() : size());
    m_pShadowWidget->move(ShadeOrigin());
}

bool QCustomWidget::HasMask() const { return m_pMaskRegion && m_pMaskRegion->HasMask(); }

void QCustomWidget::ClearMasksAndHide()
{
    if (!m_pMaskRegion)
        return;
    // Both RemoveMask calls can show their window again, so each hide() has to come after them.
    RemoveMask();
    m_pMaskRegion->ClearMasks();
    m_pShadowWidget->RemoveMask();
    m_pShadowWidget->hide();
    hide();
}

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

// The call is virtual, so in the shade layer the timer also updates the layer's visibility.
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
    // Other pending events and timers can run inside this call, so callers must have their state
    // in order before they get here.
    QCoreApplication::processEvents();
}
