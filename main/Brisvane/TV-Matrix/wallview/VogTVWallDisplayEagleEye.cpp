/*
 * Shows a small map of the wall with a red frame around the part in view, and folds down to a
 * small button. SetRowCol and SetArea supply what paintEvent draws, the area being given as
 * fractions of the map. A click or drag on the map itself just emits SignalLocated; the frame
 * moves when SetArea is called next. Folding and unfolding resize the widget and emit
 * SignalAreaChanged.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayEagleEye.h"

#include "TV-Matrix/wallview/WallDisplayGeometry.h"
#include "TV-Matrix/wallview/WallOverviewGrid.h"
#include "TV-Matrix/wallview/WallViewSkin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace UICommonMdl {

VogTVWallDisplayEagleEye::VogTVWallDisplayEagleEye(QWidget *parent)
    : QWidget(parent)
{
    // Loaded first, since the click shapes and the widget's size are measured from these pixmaps.
    m_area = WallOverviewPixmap(QStringLiteral("EagleEyeArea.png"));
    m_shrink = WallOverviewPixmap(QStringLiteral("ShrinkEagleEye.png"));
    m_expand = WallOverviewPixmap(QStringLiteral("ExpandEagleEye.png"));
    const double wa = m_area.width();
    const double ha = m_area.height();
    const double ws = m_shrink.width();
    const double hs = m_shrink.height();
    m_areaShape << QPointF(0, 0) << QPointF(wa, 0) << QPointF(wa, ha) << QPointF(0, ha);
    m_expandTriangle << QPointF(ws, 0) << QPointF(ws, hs) << QPointF(0, hs);
    // A triangle in the bottom right corner: with a 200 x 150 area and a 20 x 20 button its points
    // are (200, 130), (200, 150) and (180, 150).
    m_shrinkCorner << QPointF(wa, ha - hs) << QPointF(wa, ha) << QPointF(wa - ws, ha);
    resize(m_expand.size());
}

void VogTVWallDisplayEagleEye::SetRowCol(int rows, int cols)
{
    m_rows = rows;
    m_cols = cols;
    update();
}

void VogTVWallDisplayEagleEye::SetArea(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    update();
}

// Painting and Locate share this rectangle, so that a click and the frame use the same scale.
QRectF VogTVWallDisplayEagleEye::Inner() const { return QRectF(rect()).adjusted(4, 4, -4, -4); }

bool VogTVWallDisplayEagleEye::Contains(const QPolygonF &polygon, const QPoint &at)
{
    return QRegion(polygon.toPolygon(), Qt::OddEvenFill).contains(at);
}

void VogTVWallDisplayEagleEye::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const auto bottomRight
        = [this](const QPixmap &pixmap) { return QPoint(width() - pixmap.width(), height() - pixmap.height()); };
    if (m_collapsed) {
        painter.drawPixmap(bottomRight(m_expand), m_expand);
        return;
    }
    painter.drawPixmap(bottomRight(m_area), m_area);
    const QRectF r = Inner();
    PaintOverviewGrid(painter, QRectF(rect()), r, m_rows, m_cols);
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    // Adding 0.5 before the cast rounds to the nearest pixel. A 200 pixel wide widget has an inner
    // width of 192, so left 0.25 and width 0.5 give x = 4 + 48 = 52 and a width of 96.
    painter.drawRect(QRect(int(r.left() + r.width() * m_left + 0.5), int(r.top() + r.height() * m_top + 0.5),
        int(r.width() * m_width + 0.5), int(r.height() * m_height + 0.5)));
    // Drawn last, so that it stays on top of the grid and the frame.
    painter.drawPixmap(bottomRight(m_shrink), m_shrink);
}

void VogTVWallDisplayEagleEye::SetCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    resize(collapsed ? m_expand.size() : m_area.size());
    update();
    // resize keeps the top left corner in place, so a listener that wants the widget held at
    // another corner has to move it now.
    emit SignalAreaChanged();
}

void VogTVWallDisplayEagleEye::Locate(const QPoint &at)
{
    const QPointF located = OverviewLocation(Inner(), QPointF(at), m_width, m_height);
    emit SignalLocated(float(located.x()), float(located.y()));
}

void VogTVWallDisplayEagleEye::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is checked first, because each click shape is in the coordinates of its own widget
    // size.
    if (m_collapsed) {
        if (Contains(m_expandTriangle, event->pos()))
            SetCollapsed(false);
        return;
    }
    if (Contains(m_shrinkCorner, event->pos()))
        SetCollapsed(true);
    else
        Locate(event->pos());
}

void VogTVWallDisplayEagleEye::mouseMoveEvent(QMouseEvent *event)
{
    if (m_collapsed)
        return;
    // Reaching the corner during a drag folds the map at once, without waiting for the release.
    if (Contains(m_shrinkCorner, event->pos()))
        SetCollapsed(true);
    else
        Locate(event->pos());
}

} // namespace UICommonMdl
