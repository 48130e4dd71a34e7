#pragma once

#include <QMetaType>

// Where a window's pre-play run stands: which channel of the window's list it has pre-opened or is
// trying, and whether the pane has it ready. Passed by value in queued and direct signals.
struct PreparePlayResult_t
{
    int window = -1; // the pane; filled only in the notification
    int index = -1; // position in the window's channel list of the channel tried now
    bool prepared = false; // the pane reported that channel ready
    bool idle = false; // no run in progress; filled only by PreparePlayManager::GetPrepareResult
};

Q_DECLARE_METATYPE(PreparePlayResult_t)
