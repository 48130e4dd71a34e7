#pragma once

#include <QSlider>

// A horizontal slider that jumps to where it is clicked, not a page step towards it.
class VideoPlayDlgSlider : public QSlider
{
    Q_OBJECT
public:
    explicit VideoPlayDlgSlider(QWidget *parent = nullptr);

    // The value under x on a slider 'width' pixels wide (truncated; x outside is taken at the edge).
    static int ValueAt(int minimum, int maximum, int x, int width);

signals:
    void mySliderClicked(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
