/*
 * Gathers the queued and default box answers, the shown boxes and the notices behind State(), with
 * one mutex beside them.
 */
#pragma once

#include "VogGUI/Sim.h"

#include <QMutex>
#include <QQueue>

namespace VogGUI {
namespace sim {

struct KitState
{
    QMutex mutex;
    QQueue<int> queuedAnswers;
    int defaultAnswer = 0;
    QList<ShownBox> boxes;
    QList<QPair<QString, QString>> notifications;
    QList<FileNotice> fileNotifications;
};

KitState &State();

} // namespace sim
} // namespace VogGUI
