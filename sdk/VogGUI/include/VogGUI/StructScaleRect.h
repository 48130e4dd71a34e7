#pragma once

#include <QMetaType>

namespace VogGUI {

// A rectangle relative to its parent (a screen relative to the whole wall, a window relative to
// its screen): the four edges as fractions 0..1 of the parent's width or height (right and bottom
// are edges, not sizes), and whether the user may move, resize and close it through its own
// controls.
struct StructScaleRect
{
    double dLeft = 0.0;
    double dTop = 0.0;
    double dRight = 0.0;
    double dBottom = 0.0;
    int iOperable = 1;

    StructScaleRect() = default;
    StructScaleRect(double left, double top, double right, double bottom, int operable)
        : dLeft(left)
        , dTop(top)
        , dRight(right)
        , dBottom(bottom)
        , iOperable(operable)
    {
    }
};

} // namespace VogGUI

Q_DECLARE_METATYPE(VogGUI::StructScaleRect)
