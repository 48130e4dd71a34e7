#pragma once

#include "CAccessControlLogic.h"
#include "COrganizationLogic.h"
#include "CVideoWallLogic.h"
#include "DecoderBank.h"
#include "DelayedTasks.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "vbl/DTaskThread.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace KeltoLogicDetail {

using KeltoLogic::LogicMessage;

// Library-wide state. Never destroyed: module objects outlive UnInstance, so observers that are
// destroyed late can still unregister.
struct Library
{
    static constexpr int kStateFlushDelayMs = 300;
    static constexpr std::size_t kMaxSentMessages = 10000;
    static constexpr int kTourSecondMs = 1000;

    std::mutex mutex;
    KeltoLogic::KeltoLogic *instance = nullptr;
    bool released = false; // UnInstance ran and no Instance since
    bool initialised = false;
    std::string name;
    const Vantel::IVantelEntity *entity = nullptr;
    std::string mapPath;
    bool stateFlushPending = false;
    int tourSecondMs = kTourSecondMs; // how long a second of a tour's stay lasts
    std::map<int, std::deque<KeltoLogic::sim::ScriptedAnswer>> scripts;
    std::deque<KeltoLogic::sim::SentMessage> sent;

    vbl::DTaskThread thread;
    DelayedTasks timer;
    DecoderBank decoders;
    COrganizationLogic organization;
    CVideoWallLogic wall;
    CAccessControlLogic accessControl;

    // The next scripted answer of a code, if one is waiting.
    std::optional<KeltoLogic::sim::ScriptedAnswer> TakeScript(int code);
    // Runs a task on the library thread, at once or after a delay; false when it is not running.
    bool Schedule(int delayMs, std::function<void()> task);
    // Hands a message to the module's observers now. Library thread only.
    void Deliver(int moduleId, const LogicMessage &message, bool response);
    // An event the module reports by itself, as the script for its code says. Library thread only.
    void Notify(int moduleId, LogicMessage message);
    // Runs a change on the library thread and then sends its one answer; the script for the
    // answer's code, taken now, may refuse, hold back or drop it. The change fills the answer and
    // returns false to refuse (result 1). False when the library is not running.
    // 'refused', when given, fills in what a scripted refusal still tells, changing nothing.
    bool Request(int moduleId, const LogicMessage &answer, std::function<bool(LogicMessage &)> change,
        std::function<void(LogicMessage &)> refused = nullptr);
    // Writes the decoders' memory a short while after it changed, once for a burst of changes.
    void ScheduleStateFlush();
    void FlushState();
    int TourSecondMs();
};

Library &TheLibrary();

// Journals a call to a module; false (and a refusal journalled as well) once the library was
// released by UnInstance.
bool Received(const std::string &call, const std::string &args = std::string());

// Queues a message for the observers of a module on the library thread; false when the library
// is not running or the module number is unknown.
bool PostToObservers(int moduleId, const LogicMessage &message, bool response);

} // namespace KeltoLogicDetail
