#pragma once

// What the user sees on a real X server, against what a widget paints: for tests of widgets laid
// over the page or over native video windows, where a missed repaint leaves stale pixels.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>

// The screen's pixel at a global position; invalid when the screen cannot be read.
inline QColor ScreenPixel(const QPoint &global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Share of the view's own picture of an area (view coordinates) that the screen shows where that
// area lies: near 1 when the user sees it, low when something else covers it or stale pixels stay
// there.
inline double ShareOnScreen(QWidget *view, const QRect &viewArea)
{
    const QRect area = viewArea & view->rect();
    if (area.isEmpty())
        return 0;
    const QImage own = view->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = view->mapToGlobal(area.topLeft());
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (own.isNull() || own.size() != shown.size())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y);
            const QRgb b = shown.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8)
                ++same;
        }
    }
    return double(same) / (qint64(own.width()) * own.height());
}

// The same for one of the view's parts, where that part lies.
inline double ShareOnScreen(QWidget *view, QWidget *part) { return ShareOnScreen(view, part->geometry()); }
