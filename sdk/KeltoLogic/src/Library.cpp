/*
 * Carries module messages to their observers on one library thread, letting queued scripted
 * answers alter, delay or drop them on the way. Request and Notify first take a script for the
 * message's code and end in Deliver, which logs the message and then calls the observers;
 * PostToObservers reaches Deliver without consulting scripts. The library mutex guards the
 * scripts, the log and the flags, and is released before any observer runs.
 */
#include "Library.h"

#include "vbl/CallJournal.h"
#include "vbl/DPrintLog.h"

namespace KeltoLogicDetail {

using KeltoLogic::sim::kRefusedAfterUnInstance;
using KeltoLogic::sim::ScriptedAnswer;
using KeltoLogic::sim::SentMessage;

Library &TheLibrary()
{
    static Library *library = new Library;
    return *library;
}

bool Received(const std::string &call, const std::string &args)
{
    vbl::sim::RecordCall(call, args);
    Library &library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (!library.released)
        return true;
    // The real library's modules are gone with it: a call now would use freed memory.
    vbl::sim::RecordCall(kRefusedAfterUnInstance, call);
    return false;
}

// The module number is checked here because Deliver would still log a message with an unknown
// number, yet hand it to nobody.
bool PostToObservers(int moduleId, const LogicMessage &message, bool response)
{
    if (moduleId != KeltoLogic::LOGIC_MODULE_ORGANIZATION && moduleId != KeltoLogic::LOGIC_MODULE_VIDEOWALL
        && moduleId != KeltoLogic::LOGIC_MODULE_ACCESS_CONTROL)
        return false;
    Library &library = TheLibrary();
    return library.thread.Post([moduleId, message, response] { TheLibrary().Deliver(moduleId, message, response); });
}

// Scripts of a code are used up first in, first out, one per call. A drained queue stays in the
// map, hence the test for empty before front().
std::optional<ScriptedAnswer> Library::TakeScript(int code)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = scripts.find(code);
    if (found == scripts.end() || found->second.empty())
        return std::nullopt;
    ScriptedAnswer answer = found->second.front();
    found->second.pop_front();
    return answer;
}

bool Library::Schedule(int delayMs, std::function<void()> task)
{
    if (delayMs <= 0)
        return thread.Post(std::move(task));
    // The timer only posts the task, so delayed work also runs on the library thread. True then
    // means the timer took it; the later Post result is not reported.
    return timer.After(delayMs, [task] { TheLibrary().thread.Post(task); });
}

void Library::Deliver(int moduleId, const LogicMessage &message, bool response)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Logged in a scope of its own: callbacks may call Received, which locks this same
        // non-recursive mutex.
        sent.push_back(SentMessage { moduleId, response, message.code, message.result, message.id });
        while (sent.size() > kMaxSentMessages)
            sent.pop_front();
    }
    if (moduleId == KeltoLogic::LOGIC_MODULE_ORGANIZATION)
        organization.Observers().Deliver(message, response);
    else if (moduleId == KeltoLogic::LOGIC_MODULE_VIDEOWALL)
        wall.Observers().Deliver(message, response);
    else if (moduleId == KeltoLogic::LOGIC_MODULE_ACCESS_CONTROL)
        accessControl.Observers().Deliver(message, response);
}

void Library::Notify(int moduleId, LogicMessage message)
{
    const std::optional<ScriptedAnswer> script = TakeScript(message.code);
    if (script && script->drop)
        return;
    if (script)
        message.result = script->result;
    if (script && script->delayMs > 0) {
        // Goes to Deliver, not back to Notify, so that the delayed event does not use up a second
        // script.
        Schedule(script->delayMs, [moduleId, message] { TheLibrary().Deliver(moduleId, message, false); });
        return;
    }
    Deliver(moduleId, message, false);
}

bool Library::Request(int moduleId, const LogicMessage &answer, std::function<bool(LogicMessage &)> change,
    std::function<void(LogicMessage &)> refused)
{
    const std::optional<ScriptedAnswer> script = TakeScript(answer.code);
    if (script && script->drop)
        return thread.IsRunning();
    auto run = [moduleId, answer, change, refused, script] {
        LogicMessage message = answer;
        // A scripted refusal skips the change, and its result is set after 'refused' has run so
        // that it wins. A scripted OK still runs the change, which can fail.
        if (script && script->result != KeltoLogic::LOGIC_RESULT_OK) {
            if (refused)
                refused(message);
            message.result = script->result;
        } else if (!change(message))
            message.result = KeltoLogic::LOGIC_RESULT_FAILED;
        TheLibrary().Deliver(moduleId, message, true);
    };
    return Schedule(script ? script->delayMs : 0, run);
}

void Library::ScheduleStateFlush()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stateFlushPending)
            return;
        // Set before scheduling, so changes at 0, 100 and 200 ms share the flush due at 300 ms. If
        // scheduling fails the flag is taken back, or no later flush could be scheduled.
        stateFlushPending = true;
    }
    if (!Schedule(kStateFlushDelayMs, [] { TheLibrary().FlushState(); })) {
        std::lock_guard<std::mutex> lock(mutex);
        stateFlushPending = false;
    }
}

int Library::TourSecondMs()
{
    std::lock_guard<std::mutex> lock(mutex);
    return tourSecondMs;
}

void Library::FlushState()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared before writing, so a change made during the write schedules another flush.
        stateFlushPending = false;
    }
    std::string error;
    if (!decoders.Flush(&error))
        VBL_WARNING("decoder state not written: %s", error.c_str());
}

} // namespace KeltoLogicDetail
