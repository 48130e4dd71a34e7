#pragma once

#include <QtGlobal>

class CircleDisplayTask;

// One step of a tour plan: what runs, and for how long.
struct CirclePlanEntry
{
    enum Kind
    {
        Nothing = 0, // no task runs (a timed plan's gap without a remaining task)
        PlanTask = 1, // a task of the plan runs
        RemainingTask = 2 // the timed plan's remaining task runs in the gap
    };

    int kind = Nothing;
    CircleDisplayTask *task = nullptr; // not owned; null for Nothing
    qint64 duration = 0; // milliseconds
};
