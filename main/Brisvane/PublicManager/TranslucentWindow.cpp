#include "PublicManager/TranslucentWindow.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QX11Info>

namespace TranslucentWindow {

bool Blended()
{
    if (!QX11Info::isPlatformX11())
        return true;
    return QX11Info::isCompositingManagerRunning(QX11Info::appScreen());
}

QRegion OpaqueRegion(const QImage &picture)
{
    if (picture.isNull())
        return QRegion();
    if (!picture.hasAlphaChannel())
        return QRegion(picture.rect());
    return QRegion(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither)));
}

namespace {

// Where a widget and its shown children draw at least half opaque, in the widget's coordinates.
// Each is rendered alone: rendering a top-level with its children leaves the children out.
QRegion DrawnRegion(QWidget *widget)
{
    QRegion drawn;
    if (!widget->size().isEmpty()) {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        drawn = OpaqueRegion(image);
    }
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden())
            drawn += DrawnRegion(child).translated(child->pos());
    }
    return drawn;
}

} // namespace

void ShapeToContent(QWidget *window)
{
    // Rendering delivers the window's pending resize first, whose handler shapes it again.
    static QSet<const QWidget *> shaping;
    if (!window || shaping.contains(window))
        return;
    if (Blended()) {
        window->clearMask();
        return;
    }
    shaping.insert(window);
    const QRegion drawn = DrawnRegion(window);
    shaping.remove(window);
    ShapeTo(window, drawn);
}

void ShapeTo(QWidget *window, const QRegion &drawn)
{
    if (!window)
        return;
    if (Blended()) {
        window->clearMask();
        return;
    }
    // An empty mask would mean no mask at all, the whole black rectangle: a window that draws
    // nothing gets a shape that lies outside it.
    window->setMask(drawn.isEmpty() ? QRegion(-1, -1, 1, 1) : drawn);
}

QPixmap ScreenBeneath(const QRect &globalRect)
{
    QScreen *screen = QGuiApplication::screenAt(globalRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || globalRect.isEmpty())
        return QPixmap();
    const QPoint origin = screen->geometry().topLeft();
    return screen->grabWindow(
        0, globalRect.x() - origin.x(), globalRect.y() - origin.y(), globalRect.width(), globalRect.height());
}

void Backdrop::Take(const QWidget *window)
{
    if (IsHeld() || !window || Blended())
        return;
    m_picture = ScreenBeneath(window->geometry());
}

void Backdrop::Paint(QPainter &painter) const
{
    if (IsHeld())
        painter.drawPixmap(0, 0, m_picture);
}

} // namespace TranslucentWindow
