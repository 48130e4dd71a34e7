/*
 * Provides the native surface a window's video is shown on and paints a fill with optional centred
 * text. The native window is placed again after each move or resize of the widget; when only a
 * parent moves, the owner must call Place.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"

#include "VideoWnd/NativeVideoSurface.h"

#include <QPainter>

namespace UICommonMdl {

VogTVWallDisplayVideo::VogTVWallDisplayVideo(QWidget *parent)
    : QWidget(parent)
{
    NativeVideoSurface::Prepare(this);
}

void VogTVWallDisplayVideo::SetText(const QString &text)
{
    m_text = text;
    update();
}

std::uintptr_t VogTVWallDisplayVideo::Handle() { return NativeVideoSurface::Handle(this); }

void VogTVWallDisplayVideo::Place() { NativeVideoSurface::Place(this); }

void VogTVWallDisplayVideo::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(33, 34, 37));
    if (m_text.isEmpty())
        return;
    QFont font = painter.font();
    // Text is a tenth of the height, 24 pixels at 240; the minimum of 1 keeps the size valid in a
    // very low area.
    font.setPixelSize(qMax(1, height() / 10));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, ElidedLines(painter.fontMetrics(), m_text, width()));
}

void VogTVWallDisplayVideo::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void VogTVWallDisplayVideo::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Place();
}

void VogTVWallDisplayVideo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Place();
}

} // namespace UICommonMdl
