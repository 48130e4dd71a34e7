#pragma once

#include <QGraphicsPolygonItem>
#include <QObject>
#include <QPixmap>
#include <QPolygonF>

namespace UICommonMdl {

// The overview map in the bottom-right corner of the graphics-view wall view: collapsed to a
// small corner button, or expanded to a map of the wall's grid with a red frame around the part
// the zoomed view shows. It keeps its size while the view zooms; a click on the expanded map
// centres the view there.
class VogTVWallNormalEagleEye : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT
public:
    static constexpr double kZValue = 6500;

    explicit VogTVWallNormalEagleEye(QGraphicsItem *parent = nullptr);

    void SetRowCol(int rows, int cols);
    bool IsCollapsed() const { return m_collapsed; }
    // Collapses or expands; SignalAreaChanged only when that changes anything.
    void SetCollapsed(bool collapsed);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

signals:
    void SignalAreaChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void PaintExpanded(QPainter *painter);

    QPixmap m_area;
    QPixmap m_shrink;
    QPixmap m_expand;
    QPolygonF m_expanded;
    QPolygonF m_collapsedShape;
    QPolygonF m_shrinkCorner;
    bool m_collapsed = true;
    int m_rows = 1;
    int m_cols = 1;
};

} // namespace UICommonMdl
