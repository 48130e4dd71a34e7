#pragma once

#include <QRectF>
#include <QString>

// One day cell of the calendar strip; its rectangle is in the strip's coordinates and stays empty
// until the strip lays its cells out.
struct CalendarBarItem
{
    QString text;
    QRectF rect;
};
