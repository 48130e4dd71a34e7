/*
 * Turns a left click into a value by its share of the slider's width, sets and reports it, then
 * passes the press on to QSlider.
 */
#include "UICommonModule/QCommonVideoPlayDlg/VideoPlayDlgSlider.h"

#include <QDebug>
#include <QMouseEvent>

VideoPlayDlgSlider::VideoPlayDlgSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

int VideoPlayDlgSlider::ValueAt(int minimum, int maximum, int x, int width)
{
    if (width <= 0)
        return minimum;
    const qint64 clamped = qBound(0, x, width);
    // The 64-bit product cannot overflow: 0 to 200 with x 50 of 100 gives 100.
    return minimum + int(qint64(maximum - minimum) * clamped / width);
}

void VideoPlayDlgSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int value = ValueAt(minimum(), maximum(), event->pos().x(), width());
        qDebug() << "video slider clicked at" << value;
        setValue(value);
        emit mySliderClicked(value);
    }
    QSlider::mousePressEvent(event);
}
