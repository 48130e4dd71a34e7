/*
 * A checkable button painted as a sliding switch. The checked state picks the track's colour and
 * the side on which the knob rests, and a disabled switch is drawn paler.
 */
#include "VogGUI/VogSwitchButton.h"

#include <QPainter>

namespace VogGUI {

VogSwitchButton::VogSwitchButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VogSwitchButton::sizeHint() const { return QSize(36, 18); }

void VogSwitchButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor trackColour = isChecked() ? QColor(0x2b, 0x58, 0xf9) : QColor(0xc4, 0xc9, 0xd2);
    if (!isEnabled())
        trackColour = trackColour.lighter(130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);

    const qreal margin = 2.0;
    const qreal knob = track.height() - 2 * margin;
    // At the hinted size of 36 by 18 the track runs from 0.5 to 35.5 and is 17 high, so the knob
    // is 13 wide and starts at 20.5 when checked and at 2.5 otherwise.
    const qreal x = isChecked() ? track.right() - margin - knob : track.left() + margin;
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xf2, 0xf3, 0xf5));
    painter.drawEllipse(QRectF(x, track.top() + margin, knob, knob));
}

} // namespace VogGUI
