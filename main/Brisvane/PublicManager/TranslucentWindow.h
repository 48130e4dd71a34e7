#pragma once

#include <QPixmap>

class QImage;
class QPainter;
class QRect;
class QRegion;
class QWidget;

// The windows laid over the video (pane tool bars, the 3D rectangle, the play button, the covers
// that dim a view or the main window) are top-levels with a translucent background: the video is
// drawn by the media library into native windows that ordinary child widgets cannot cover. A
// window system that blends windows shows them as drawn. A bare X server, without a compositing
// manager, shows every pixel of such a window as it stands: what was meant to be see-through
// comes out black. These helpers let an overlay draw what it means there too.
namespace TranslucentWindow {

// Whether translucent top-levels are blended with what lies beneath them on this display (on a
// platform other than X11 the window system always blends).
bool Blended();

// Without blending, the window shows (and takes the pointer) only where it draws at least half
// opaque, so that the video beneath stays visible around its buttons; with blending it keeps its
// whole rectangle. To be called again whenever what the window draws changes.
void ShapeToContent(QWidget *window);
// The same with the drawn region given (window coordinates), for a window that knows it cheaply.
void ShapeTo(QWidget *window, const QRegion &drawn);

// Where a picture is at least half opaque: the pixels a window drawing it keeps without blending,
// in the picture's coordinates.
QRegion OpaqueRegion(const QImage &picture);

// What the screen shows in a global rectangle now.
QPixmap ScreenBeneath(const QRect &globalRect);

// For a window that dims what lies beneath it: without blending it draws a picture of the screen
// beneath itself, taken just before it shows, under its dim.
class Backdrop
{
public:
    // Takes the picture under the window's rectangle unless one is held or windows are blended.
    void Take(const QWidget *window);
    void Drop() { m_picture = QPixmap(); }
    bool IsHeld() const { return !m_picture.isNull(); }
    void Paint(QPainter &painter) const;

private:
    QPixmap m_picture;
};

} // namespace TranslucentWindow
