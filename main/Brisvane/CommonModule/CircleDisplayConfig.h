#pragma once

#include "CommonModule/ChannelPlayParams.h"

#include <QList>
#include <QMap>
#include <QString>

// The video-tour configuration as the platform's tour page sends it: tasks say which channels each
// window shows in turn, plans run tasks one after another or in daily time windows. Records are
// held by value, so deleting the configuration deletes everything in it.

// One channel of one window of a task.
struct CircleDisplayChannel_t
{
    int sort = -1; // position in its window, 0-based
    int stayTime = 0; // seconds before the next channel, 0 .. a year (TourStay)
    ChannelPlayParams_t channel;
};

struct CircleDisplayTaskInfo_t
{
    QString id;
    QString name;
    QString reservedText1; // the parser leaves the reserved fields empty
    QString reservedText2;
    int reservedCount1 = 0;
    int windowCount = 0; // windows the task drives, at most the live view's 64 panes
    int reservedCount2 = 0;
    qint64 updateTime = 0;
    qint64 createTime = 0;
    // Window index (0-based) to its channels in showing order.
    QMap<int, QList<CircleDisplayChannel_t>> windows;
};

struct CirclePlanStep_t
{
    QString taskId;
    QString reservedText; // left empty
    QString startTime; // daily window of a timing plan; empty for an immediate plan
    QString endTime;
    int stayTime = 0; // minutes the task runs in an immediate plan, 0 .. a year; 0 for a timing plan
    int index = 0; // 0-based
};

struct CircleDisplayPlanInfo_t
{
    static constexpr const char *TimingPlan = "timingPlan";
    static constexpr const char *ImmediatePlan = "immediatePlan";

    QString id; // decimal text of the platform's numeric id
    QString kind; // TimingPlan or ImmediatePlan
    QString name;
    int remaining = 0; // "isRemaining": the tour engine attaches the plan's task to a timing plan
    QString taskId;
    qint64 updateTime = 0;
    qint64 createTime = 0;
    QMap<int, CirclePlanStep_t> steps; // step index (0-based) to step
};

struct CircleDisplayConfig_t
{
    QMap<QString, CircleDisplayPlanInfo_t> plans; // by plan id
    QMap<QString, CircleDisplayTaskInfo_t> tasks; // by task id
};
