#pragma once

#include <QMetaType>
#include <QString>

// What a tour task announces when it starts: the live page lays its panes out for the window
// count, the video wall starts the named wall tour.
struct PlanOrTaskMessage
{
    int kind = 0; // 1: a task has started (the only value sent)
    int windowsum = 0; // windows of the task
    QString name; // the task's id in message mode; empty in pane mode
};

Q_DECLARE_METATYPE(PlanOrTaskMessage)
