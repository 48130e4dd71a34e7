#pragma once

#include <QList>
#include <QMetaType>
#include <QtGlobal>

// A stretch of time on a time axis, in milliseconds since the epoch. begin <= end for every
// interval the axis keeps; a point in time is an interval with begin == end.
struct Interval
{
    qint64 begin = 0;
    qint64 end = 0;

    Interval() = default;
    Interval(qint64 from, qint64 to)
        : begin(from)
        , end(to)
    {
    }
    bool operator==(const Interval &other) const { return begin == other.begin && end == other.end; }
    bool operator!=(const Interval &other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(Interval)

// One entry of a summary list (the day's events condensed by kind): where it lies, its kind and
// how many events it stands for. The axis draws it as a mark along its top edge.
struct SummaryInterval
{
    qint64 begin = 0;
    qint64 end = 0;
    int type = 0;
    int count = 0;
};
Q_DECLARE_METATYPE(SummaryInterval)
