#pragma once

#include <QGraphicsScene>

namespace UICommonMdl {

// The scene of the graphics-view wall view: the wall's grid of rows and columns (the physical
// monitors), drawn as a dashed background under the screens.
class VogTVWallNormalScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit VogTVWallNormalScene(QObject *parent = nullptr);

    // Drawn anew at the next repaint; a grid without rows or columns draws no lines.
    void SetRowCol(int rows, int cols);
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // The wheel zooms the view; nothing in the scene scrolls.
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    int m_rows = 1;
    int m_cols = 1;
};

} // namespace UICommonMdl
