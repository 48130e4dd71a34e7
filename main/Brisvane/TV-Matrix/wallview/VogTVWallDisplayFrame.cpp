#include "TV-Matrix/wallview/VogTVWallDisplayFrame.h"

#include <QPainter>

namespace UICommonMdl {

VogTVWallDisplayFrame::VogTVWallDisplayFrame(int kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    // The frame only shows the drag: the mouse keeps going to the screen under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void VogTVWallDisplayFrame::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (m_kind == Draw)
        painter.fillRect(rect(), QColor(31, 38, 50));
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace UICommonMdl
