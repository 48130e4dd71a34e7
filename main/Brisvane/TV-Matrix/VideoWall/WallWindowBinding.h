#pragma once

#include "KeltoLogic/KeltoLogicTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

// What is bound to one window of the wall whose scene the wall manager loaded last. A binding is
// identified by its device id, screen id and window id together.
struct WallWindowBinding
{
    // Where a window's tour stands: which of its tour sources it shows (-1: not known). Reset
    // together with the tour list.
    struct TourState
    {
        int iShownIndex = -1;
    };

    std::int64_t iDeviceId = 0;
    QString strScreenId;
    int iWindowId = -1;
    bool bTourRunning = false;
    KeltoLogic::VideoWallSource_t stuSource;
    std::vector<KeltoLogic::VideoWallSource_t> vecTourSources;
    int iWorkMode = 1; // 1 real time, 2 playback
    bool bAudio = false;
    TourState stuTourState;

    bool Matches(std::int64_t deviceId, const QString &screenId, int windowId) const
    {
        return iDeviceId == deviceId && iWindowId == windowId && strScreenId == screenId;
    }
};
