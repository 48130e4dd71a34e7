#pragma once

// The TV-wall module's records as Qt value types: the wall widgets re-emit the module's answers
// from its thread as queued signals that carry them by value.

#include "KeltoLogic/KeltoLogicTypes.h"

#include <QMetaType>

#include <string>
#include <vector>

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallSingleWall_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallLayoutStatus_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallScene_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallWindow_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallSource_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallRect_t)
Q_DECLARE_METATYPE(KeltoLogic::VideoWallZOrder_t)

// Registers them under the names the wall widgets' signals use ("KeltoLogic::VideoWallSource_t",
// "std::vector<KeltoLogic::VideoWallScene_t>", ..., and the 64-bit device id as "int64_t"). Any
// number of calls; from the GUI thread before the first connection that needs them.
void RegisterVideoWallMetaTypes();
