#include "WindowMaskRegion.h"

#include <QtMath>

WindowMaskRegion::WindowMaskRegion() = default;

WindowMaskRegion::~WindowMaskRegion() = default;

MaskRegionResult WindowMaskRegion::SetMask(const QRect &rect, const QString &name, bool show, bool shade, int radius)
{
    if (show)
        m_masks.insert(name, MaskRect { rect, shade });
    else
        m_masks.remove(name);

    MaskRegionResult result;
    for (auto it = m_masks.cbegin(); it != m_masks.cend(); ++it) {
        result.region += RoundedRegion(it->rect, radius);
        result.shade = result.shade || it->shade;
    }
    return result;
}

void WindowMaskRegion::ClearMasks() { m_masks.clear(); }

bool WindowMaskRegion::HasMask() const { return !m_masks.isEmpty(); }

bool WindowMaskRegion::RoundedEllipseBox(const QRect &rect, int radius, QRect *box)
{
    if (radius <= 0)
        return false;
    // 64-bit sums: a wide widget's a x b x radius terms pass 2^31 long before the ints do.
    const qint64 r = radius;
    const qint64 a = rect.width() / 2;
    const qint64 b = rect.height() / 2;
    const qint64 alongA = 2 * r * a - r * r;
    const qint64 alongB = 2 * r * b - r * r;
    // Too small for the radius: the ellipse through the corner points does not exist (the
    // formula would divide by zero or take the root of a negative sum).
    if (alongA <= 0 || alongB <= 0)
        return false;
    const qint64 sumX = a * a - 2 * r * a + r * r + (alongA * b * b) / alongB;
    const qint64 sumY = b * b - 2 * r * b + r * r + (alongB * a * a) / alongA;
    const int x = int(std::sqrt(double(sumX)));
    const int y = int(std::sqrt(double(sumY)));
    if (box)
        *box = QRect(rect.left() + int(a) - x, rect.top() + int(b) - y, 2 * x, 2 * y);
    return true;
}

QRegion WindowMaskRegion::RoundedRegion(const QRect &rect, int radius)
{
    QRect box;
    if (!RoundedEllipseBox(rect, radius, &box))
        return QRegion(rect);
    return QRegion(box, QRegion::Ellipse).intersected(QRegion(rect));
}
