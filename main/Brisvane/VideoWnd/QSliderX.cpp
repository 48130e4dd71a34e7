/*
 * Translates between points and slider values by asking the current style where groove and handle
 * lie, so the results follow the skin and the orientation. ValueAt shifts the point by half a
 * handle, picks one axis and leaves the arithmetic to ValueFromPixel.
 */
#include "QSliderX.h"

#include <QStyle>
#include <QStyleOptionSlider>

QSliderX::QSliderX(QWidget *parent)
    : QSlider(parent)
{
}

QSliderX::~QSliderX() = default;

QRect QSliderX::HandleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int QSliderX::ValueFromPixel(int pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int start;
    int end;
    if (orientation() == Qt::Horizontal) {
        start = groove.x();
        // The handle's leading edge can't travel the whole groove: with a groove at 0..99 and a
        // handle 10 wide, end is 90. Positions outside start..end give the nearest limit.
        end = groove.right() - handle.width() + 1;
    } else {
        start = groove.y();
        end = groove.bottom() - handle.height() + 1;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - start, end - start, option.upsideDown);
}

int QSliderX::ValueAt(const QPoint &p) const
{
    const QRect handle = HandleRect();
    // Moves the point from the handle's centre to its top-left corner, the reference
    // ValueFromPixel expects.
    const QPoint q = p - handle.center() + handle.topLeft();
    return ValueFromPixel(PickCoordinate(q));
}

bool QSliderX::IsOnHandle(const QPoint &p) const { return HandleRect().contains(p); }

int QSliderX::PickCoordinate(const QPoint &p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }
