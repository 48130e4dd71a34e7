#pragma once

// Comparing wall rectangles in the wall view's tests: edges within a millionth, the operable flag
// exactly, and a readable text for failure messages.

#include "VogGUI/StructScaleRect.h"

#include <QByteArray>
#include <QtGlobal>

inline bool Same(const VogGUI::StructScaleRect &a, const VogGUI::StructScaleRect &b)
{
    return qAbs(a.dLeft - b.dLeft) < 1e-6 && qAbs(a.dTop - b.dTop) < 1e-6 && qAbs(a.dRight - b.dRight) < 1e-6
        && qAbs(a.dBottom - b.dBottom) < 1e-6 && a.iOperable == b.iOperable;
}

inline QByteArray Text(const VogGUI::StructScaleRect &r)
{
    return QByteArray::number(r.dLeft) + ", " + QByteArray::number(r.dTop) + ", " + QByteArray::number(r.dRight) + ", "
        + QByteArray::number(r.dBottom) + ", " + QByteArray::number(r.iOperable);
}
