#pragma once

#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

namespace UICommonMdl {

// The overview map of the multi-document wall view, in the facade's bottom-right corner: a
// corner button while collapsed; expanded, the wall's monitor grid with a red frame around the
// part the zoomed view shows. A click or a drag on the expanded map asks to show the wall there.
class VogTVWallDisplayEagleEye : public QWidget
{
    Q_OBJECT
public:
    explicit VogTVWallDisplayEagleEye(QWidget *parent = nullptr);

    void SetRowCol(int rows, int cols);
    void SetArea(float left, float top, float width, float height);
    QRectF Area() const { return QRectF(m_left, m_top, m_width, m_height); }
    bool IsCollapsed() const { return m_collapsed; }

signals:
    // Collapsed or expanded: the map has another size.
    void SignalAreaChanged();
    // Show the wall with its visible part's top-left corner at these fractions of the wall.
    void SignalLocated(float fX, float fY);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void SetCollapsed(bool collapsed);
    void Locate(const QPoint &at);
    QRectF Inner() const;
    static bool Contains(const QPolygonF &polygon, const QPoint &at);

    QPixmap m_area;
    QPixmap m_shrink;
    QPixmap m_expand;
    QPolygonF m_areaShape;
    QPolygonF m_expandTriangle;
    QPolygonF m_shrinkCorner;
    bool m_collapsed = true;
    int m_rows = 1;
    int m_cols = 1;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
};

} // namespace UICommonMdl
