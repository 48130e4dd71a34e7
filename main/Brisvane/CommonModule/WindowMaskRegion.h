#pragma once

#include <QMap>
#include <QRect>
#include <QRegion>
#include <QString>

// One named rectangle that a page pop-up needs kept free of native video.
struct MaskRect
{
    QRect rect;
    bool shade = true; // the pop-up wants the rest of the video area dimmed
};

// The cut-out of all held rectangles and whether any of them asks for shade.
struct MaskRegionResult
{
    QRegion region;
    bool shade = false;
};

// The named rectangles that page pop-ups ("SetMask") have asked one widget to keep free, turned
// into one region. Owned by each video view and by the video-wall widget; GUI thread only.
class WindowMaskRegion
{
public:
    WindowMaskRegion();
    ~WindowMaskRegion();

    // Stores (show true) or removes (show false) the rectangle held under the name, then returns
    // the union of every held rectangle shaped with this call's radius. The radius is not kept.
    MaskRegionResult SetMask(const QRect &rect, const QString &name, bool show, bool shade, int radius);
    void ClearMasks();
    bool HasMask() const;

    // The rectangle with its corners cut by the ellipse that runs through the points lying
    // radius pixels from each corner along the edges. Radius 0, and a rectangle too small for the
    // radius (a half side of at most half the radius), give the plain rectangle.
    static QRegion RoundedRegion(const QRect &rect, int radius);
    // The bounding box of that ellipse; false (box untouched) when the plain rectangle is used.
    static bool RoundedEllipseBox(const QRect &rect, int radius, QRect *box);

private:
    WindowMaskRegion(const WindowMaskRegion &) = delete;
    WindowMaskRegion &operator=(const WindowMaskRegion &) = delete;

    QMap<QString, MaskRect> m_masks;
};
