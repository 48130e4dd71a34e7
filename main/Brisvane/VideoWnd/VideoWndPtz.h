#pragma once

#include <QPoint>
#include <QWidget>

// The 3D-positioning rectangle drawn over a pane while the user drags it; a frameless
// translucent tool window the size of the pane, transparent until a rectangle is drawn.
class VideoWndPtz : public QWidget
{
    Q_OBJECT
public:
    explicit VideoWndPtz(QWidget *parent);

    void SetStart(const QPoint &start);
    void SetEnd(const QPoint &end);
    void Clear();

    QPoint Start() const { return m_ptStart; }
    QPoint End() const { return m_ptEnd; }
    bool IsCleared() const { return m_bCleared; }
    // The rectangle drawn: from the start point, end − start wide and high (negative when
    // dragged up or left); null while cleared.
    QRect DrawnRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShapeToRectangle();

    QPoint m_ptStart;
    QPoint m_ptEnd;
    bool m_bCleared = false;
};
