#pragma once

#include <QSlider>

// A slider that can tell which value lies under a point: a press on the groove jumps there and a
// hover can show the value under the pointer.
class QSliderX : public QSlider
{
    Q_OBJECT
public:
    explicit QSliderX(QWidget *parent = nullptr);
    ~QSliderX() override;

    // The value a press at p would give, p taken as where the handle's centre should go.
    int ValueAt(const QPoint &p) const;
    // Whether p lies on the handle at the current value (edges included).
    bool IsOnHandle(const QPoint &p) const;
    // p's x for a horizontal slider, its y otherwise.
    int PickCoordinate(const QPoint &p) const;
    // The value for a position along the groove.
    int ValueFromPixel(int pos) const;
    // The handle's rectangle at the current value, as the style draws it.
    QRect HandleRect() const;
};
