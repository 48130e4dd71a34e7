#pragma once

#include <QPushButton>

class QMouseEvent;

// A push button that also reports the pointer entering, leaving, pressing, releasing and dragging.
// Its look comes from the style sheet alone, so it paints and sizes as a plain push button.
class CPixmapButtonEx : public QPushButton
{
    Q_OBJECT
public:
    explicit CPixmapButtonEx(QWidget *parent = nullptr);

signals:
    void sgnRightClicked(QMouseEvent *event);
    void sgnLeftClicked(QMouseEvent *event);
    void sgnReleased();
    void sgnEnter();
    void sgnLeave();
    void sgnMove(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
