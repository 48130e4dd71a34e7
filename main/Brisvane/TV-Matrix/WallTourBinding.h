#pragma once

#include "KeltoLogic/KeltoLogicTypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <vector>

// One screen of the wall view as it stood when a tour task started.
struct WallScreenWindows
{
    int screenIndex = -1; // the screen's position in the view
    int windowCount = 0;
    QList<QVariant> windowData; // per window, in the view's order: the wall module's window id
    // The screen's id for the wall module as the view gave it then: a stop addresses the windows
    // that were given lists even when the view shows another wall by then.
    QString screenIdText;
};

// The screens of the view by the id the view gave each screen when it was added.
using WallScreenSnapshot = QMap<int, WallScreenWindows>;

// What one tour task puts on one screen: per window position (0-based) the sources the decoder
// cycles in that window.
struct ScreenTourBinding
{
    int screenId = -1;
    QMap<int, std::vector<KeltoLogic::VideoWallSource_t>> windows;
};

// One tour task laid onto the wall: per screen id, its windows' sources. Empty texts and no
// screens for a task the configuration does not hold.
struct WallTourBinding
{
    QString taskId;
    QString taskName;
    QMap<int, ScreenTourBinding> screens;
};
