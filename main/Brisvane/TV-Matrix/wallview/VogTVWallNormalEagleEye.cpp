/*
 * Draws a small overview of the zoomed wall and turns clicks on it into scrolling of the view. The
 * collapsed flag picks both the polygon the item occupies and the branch that painting and mouse
 * release take. Painting maps the visible part of the scene into the map, and a click goes the
 * opposite way, from map to scene. Both work with the first view of the scene and do without it
 * when there is none.
 */
#include "TV-Matrix/wallview/VogTVWallNormalEagleEye.h"

#include "TV-Matrix/wallview/WallOverviewGrid.h"
#include "TV-Matrix/wallview/WallViewSkin.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

namespace UICommonMdl {

VogTVWallNormalEagleEye::VogTVWallNormalEagleEye(QGraphicsItem *parent)
    : QGraphicsPolygonItem(parent)
{
    m_area = WallOverviewPixmap(QStringLiteral("EagleEyeArea.png"));
    m_shrink = WallOverviewPixmap(QStringLiteral("ShrinkEagleEye.png"));
    m_expand = WallOverviewPixmap(QStringLiteral("ExpandEagleEye.png"));
    const double wa = m_area.width();
    const double ha = m_area.height();
    const double ws = m_shrink.width();
    const double hs = m_shrink.height();
    // The polygons are sized by the pictures. With a 200 by 150 map and a 20 by 20 shrink picture,
    // the collapsed shape is the lower right triangle of a 20 by 20 square, and the shrink corner
    // is the triangle (200,130), (200,150), (180,150) of the map.
    m_expanded << QPointF(0, 0) << QPointF(wa, 0) << QPointF(wa, ha) << QPointF(0, ha);
    m_collapsedShape << QPointF(ws, 0) << QPointF(ws, hs) << QPointF(0, hs);
    m_shrinkCorner << QPointF(wa, ha - hs) << QPointF(wa, ha) << QPointF(wa - ws, ha);
    // No outline: the shape and the bounding rectangle are the polygon itself.
    setPen(Qt::NoPen);
    setPolygon(m_collapsedShape);
    setFlags(ItemIsSelectable | ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    setZValue(kZValue);
}

void VogTVWallNormalEagleEye::SetRowCol(int rows, int cols)
{
    m_rows = rows;
    m_cols = cols;
    update();
}

void VogTVWallNormalEagleEye::SetCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    // The polygon is replaced before the signal is sent, so a listener that asks for the bounding
    // rectangle gets the new size.
    setPolygon(collapsed ? m_collapsedShape : m_expanded);
    emit SignalAreaChanged();
}

void VogTVWallNormalEagleEye::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (m_area.isNull())
        return;
    const QRectF bounds = boundingRect();
    if (m_collapsed) {
        // Aligned to the bottom right corner, because the expand picture may differ in size from
        // the shrink picture that shaped the polygon.
        painter->drawPixmap(QPointF(bounds.right() - m_expand.width(), bounds.bottom() - m_expand.height()), m_expand);
        return;
    }
    PaintExpanded(painter);
}

void VogTVWallNormalEagleEye::PaintExpanded(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    painter->drawPixmap(bounds.topLeft(), m_area);
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    if (!views.isEmpty()) {
        const QGraphicsView *view = views.first();
        PaintOverviewGrid(*painter, bounds, bounds.adjusted(4, 4, -4, -4), m_rows, m_cols);
        // The part of the wall the view shows, in the map's frame.
        const QTransform transform = view->transform();
        // The size of the whole wall in zoomed pixels; at zoom 2 a scene of 1000 by 500 gives 2000
        // by 1000. Its position is not subtracted below, so the mapping counts on a scene
        // rectangle that starts at (0,0).
        const QRectF wall = transform.mapRect(scene()->sceneRect());
        if (wall.width() > 0 && wall.height() > 0) {
            const QRectF frame = bounds.adjusted(2, 2, -1, -1);
            const QWidget *viewport = view->viewport();
            const auto toFrame = [&](const QPointF &scenePoint) {
                const QPointF p = transform.map(scenePoint);
                return QPointF(frame.left() + frame.width() * p.x() / wall.width(),
                    frame.top() + frame.height() * p.y() / wall.height());
            };
            // With that wall, a viewport whose top left corner shows scene point (250,125) maps to
            // (500,250), so the red frame starts a quarter of the way across and down.
            const QPointF topLeft = toFrame(view->mapToScene(QPoint(0, 0)));
            const QPointF bottomRight = toFrame(view->mapToScene(QPoint(viewport->width(), viewport->height())));
            painter->setPen(QPen(Qt::red, 2));
            painter->drawRect(QRectF(topLeft, bottomRight).adjusted(1, 1, 0, 0));
        }
    }
    painter->drawPixmap(QPointF(bounds.right() - m_shrink.width(), bounds.bottom() - m_shrink.height()), m_shrink);
}

void VogTVWallNormalEagleEye::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taken so that the release comes here; a click on the map leaves the wall's selection alone.
    event->accept();
}

void VogTVWallNormalEagleEye::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    if (m_collapsed) {
        if (m_collapsedShape.containsPoint(p, Qt::OddEvenFill))
            SetCollapsed(false);
        return;
    }
    // Tested before centring, since the corner lies inside the map and a click there would
    // otherwise scroll the view too.
    if (m_shrinkCorner.containsPoint(p, Qt::OddEvenFill)) {
        SetCollapsed(true);
        return;
    }
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    const QRectF bounds = boundingRect();
    if (views.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    QGraphicsView *view = views.first();
    const QTransform transform = view->transform();
    // Both factors are divisors below.
    if (transform.m11() == 0 || transform.m22() == 0)
        return;
    const QRectF wall = transform.mapRect(scene()->sceneRect());
    // Turns the click into a share of the wall and divides the zoom out again, as centerOn takes
    // scene coordinates. On a map 200 wide, a click at 50 with a scene 1000 wide and zoom 2 gives
    // 50 * 2000 / 200 / 2 = 250.
    view->centerOn(p.x() * wall.width() / bounds.width() / transform.m11(),
        p.y() * wall.height() / bounds.height() / transform.m22());
}

} // namespace UICommonMdl
