#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One plan or task of the client's tour configuration as the video-wall page lists it, and the
// item the wall tour manager runs.
struct TourWallInfo_t
{
    enum Kind
    {
        ImmediatePlan = 0,
        TimingPlan = 1,
        Task = 2,
        Nothing = 3 // the running item when no tour runs; never in the page's list
    };

    QString id; // the plan's or task's "id": the key the tour engine starts it by
    QString name; // for display
    int kind = ImmediatePlan;
};

Q_DECLARE_METATYPE(TourWallInfo_t)
Q_DECLARE_METATYPE(QVector<TourWallInfo_t>)
