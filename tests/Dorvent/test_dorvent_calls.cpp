// An intercom host drives libDorvent.so over the SDK stand-in: group calls and video talks
// placed, answered, held and ended, the operations' bad input, binding and detaching.

#include "IntercomHost.h"

#include <cstdio>
#include <functional>
#include <regex>
#include <set>

using Calvoro::CCalvoroDelegate;

namespace {

// The delegate's own refusal: bad arguments, ids it has no session for, and operations on an
// unbound engine give this. An SDK error such as -20 is a different number, so the tests can tell
// who refused.
constexpr int kInvalid = -107001;

// Builds the journal text of one call-module call. The comparison is character by character, so
// args must look as the journal prints them: texts in quotes, enums as numbers, pointers through
// Pointer, and a comma and a space between.
std::string Call(const std::string &operation, const std::string &args)
{
    return "Vantel::IVantelCallModule::" + operation + "(" + args + ")";
}

// Builds the journal text of a JSON request. The params are pasted in as raw text, so their keys
// must stand in the order the engine's JSON is printed in, without spaces.
std::string JsonRequest(const std::string &method, const std::string &params)
{
    return "Vantel::IVantelGeneralModule::SendJsonRequest({\"method\":\"" + method + "\",\"params\":" + params
        + "}, 14, null)";
}

// A non-null callback for AllOperations, since a null one is refused for its own sake. Inside the
// TEST_F bodies the plain name Media finds the fixture's static member first, so changing this
// function does not change what those tests pass.
int Media(int, int, const char *, int, char *, int, void *) { return 0; }

// One delegate operation with its arguments already bound, so that a loop can run many of them and
// compare a single int each.
struct Operation
{
    // Printed when an expectation fails; without it a failure inside the loop would not say which
    // operation it was.
    const char *name;
    // Takes the delegate as a parameter instead of capturing one, so AllOperations can build its
    // list without knowing the fixture.
    std::function<int(CCalvoroDelegate &)> call;
};

// Every int operation of the delegate, with arguments that would do for these ids.
std::vector<Operation> AllOperations(int sessionId, int audioSessionId, int videoSessionId)
{
    using namespace Vantel;
    // The lambdas below capture this reference by value, because they run after the function has
    // returned and its locals are gone.
    const vbl::DRef<Calvoro::InviteCallInfo> invite(new Calvoro::InviteCallInfo(VANTEL_CALL_TYPE_VOICE, "group-3"));
    const vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite(new Calvoro::InviteVtCallInfo(VANTEL_CALL_TYPE_VIDEO, "4711"));
    // An object with a method and not a null value: SendVtCallMsg refuses null by itself, which
    // would hide whether the detached engine was the reason.
    vbl::Json::Value message(vbl::Json::objectValue);
    message["method"] = "InstantMessage.expressNotice";
    return {
        { "StartCall",
            [](CCalvoroDelegate &d) { return d.StartCall("group-3", VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 3); } },
        { "StopCall", [=](CCalvoroDelegate &d) { return d.StopCall(sessionId); } },
        { "CeaseCall", [=](CCalvoroDelegate &d) { return d.CeaseCall(sessionId); } },
        { "DemandCall", [=](CCalvoroDelegate &d) { return d.DemandCall(sessionId); } },
        { "InviteCall", [=](CCalvoroDelegate &d) { return d.InviteCall(invite, &Media, nullptr, 3); } },
        { "ByeCall", [=](CCalvoroDelegate &d) { return d.ByeCall(sessionId); } },
        { "SendVtCallMsg", [=](CCalvoroDelegate &d) { return d.SendVtCallMsg(message); } },
        { "StartVtCall",
            [](CCalvoroDelegate &d) {
                // The operation needs somewhere to write the video id. Only the returned int is
                // compared, so the value is dropped.
                int v = 0;
                return d.StartVtCall("user-3", v, VANTEL_CALL_TYPE_VIDEO, &Media, nullptr, 3);
            } },
        { "ModifyCallStatus",
            [=](CCalvoroDelegate &d) { return d.ModifyCallStatus(sessionId, VANTEL_CALL_STATUS_HOLD); } },
        { "StopVtCall", [=](CCalvoroDelegate &d) { return d.StopVtCall(audioSessionId, videoSessionId, 0, 0); } },
        { "ReleaseVtCall", [=](CCalvoroDelegate &d) { return d.ReleaseVtCall(audioSessionId); } },
        { "DemandVtCall",
            [=](CCalvoroDelegate &d) {
                int v = 0;
                return d.DemandVtCall(audioSessionId, v);
            } },
        { "InviteVtCall",
            [=](CCalvoroDelegate &d) {
                int v = 0;
                return d.InviteVtCall(vtInvite, v, &Media, nullptr, 3);
            } },
        { "ByeVtCall", [=](CCalvoroDelegate &d) { return d.ByeVtCall(audioSessionId); } },
        { "ModifyVtCallStatus",
            [=](CCalvoroDelegate &d) { return d.ModifyVtCallStatus(audioSessionId, VANTEL_CALL_STATUS_HOLD); } },
        { "RejectVtCall", [](CCalvoroDelegate &d) { return d.RejectVtCall("user-3", 1, 0, 0); } },
        { "CancelVtCall", [](CCalvoroDelegate &d) { return d.CancelVtCall("user-3", 0, 0, 1, 0); } },
    };
}

// Checks that notes came on the engine's own thread. The worker id is itself taken from a note, so
// the first check alone would also pass if everything ran on the SDK's thread; the other two rule
// out that thread and the test's. An empty list passes, so callers check the number of notes as
// well.
void ExpectOnWorker(const std::vector<Note> &notes, std::thread::id worker, Vantel::IVantelEntity *entity)
{
    for (const Note &note : notes) {
        EXPECT_EQ(note.thread, worker) << note.slot;
        EXPECT_NE(note.thread, std::this_thread::get_id()) << note.slot;
        EXPECT_NE(note.thread, Vantel::sim::ServiceThreadId(entity)) << note.slot;
    }
}

} // namespace

// Reads the library's dynamic symbols and checks both directions: each defined symbol must belong
// to one of the five public classes, and each of those classes must export at least one member.
TEST(DorventLibrary, exportsOnlyTheDelegateTheListenerAndTheRecords)
{
    // The demangled names (-C) are what the pattern below can read, and --defined-only leaves out
    // symbols the library merely imports, such as those of the C++ runtime.
    FILE *nm = popen((std::string("nm -D -C --defined-only '") + DORVENT_LIBRARY + "'").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    // After the class name only "::" or the end may follow, so a longer name that starts like a
    // public class does not slip through. "vtable for Calvoro::ICallStreamListener" matches; a
    // std:: template instance emitted into the library does not.
    const std::regex allowed("^((vtable|typeinfo|typeinfo name|VTT) for )?Calvoro::"
                             "(CCalvoroDelegate|ICallStreamListener|InviteCallInfo|InviteVtCallInfo|CallConnectInfo)"
                             "(::.*)?$");
    std::set<std::string> classes;
    char line[4096];
    int symbols = 0;
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        // For a line of nothing but a newline the search gives npos, and npos + 1 is 0, so the
        // whole text is erased.
        text.erase(text.find_last_not_of("\r\n") + 1);
        // "<address> <type> <name>"
        const std::size_t first = text.find(' ');
        // Takes all after the second space, because demangled names hold spaces of their own. In
        // "0a10 V vtable for Calvoro::InviteCallInfo" the spaces are at 4 and 6, so the name
        // starts at 7.
        const std::string name = text.substr(text.find(' ', first + 1) + 1);
        ++symbols;
        EXPECT_TRUE(std::regex_match(name, allowed)) << name;
        std::smatch match;
        // Only members count here: a name such as "vtable for Calvoro::..." does not start with
        // Calvoro, so a class that exported just its vtable would be missing from the set.
        if (std::regex_search(name, match, std::regex("^Calvoro::(\\w+)::")))
            classes.insert(match[1]);
    }
    // The exit status is not zero when nm is not found or cannot read the library, which popen
    // itself does not report.
    EXPECT_EQ(pclose(nm), 0);
    EXPECT_GT(symbols, 0);
    EXPECT_EQ(classes,
        (std::set<std::string> {
            "CCalvoroDelegate", "CallConnectInfo", "ICallStreamListener", "InviteCallInfo", "InviteVtCallInfo" }));
}

// Follows one group call through its whole life and compares both ends: the notes the listeners
// got and the calls the SDK received. A second call is then ended from the platform's side.
TEST_F(IntercomHost, groupCallIsStartedHeldAndEndedOnTheWorkerThread)
{
    Bind();
    // Two numbered listeners next to the fixture's probe, which Bind registers under -1. Calls are
    // placed with number 7, so mine should hear them and other, under 8, should hear nothing.
    RecordingListener &mine = NewListener(), &other = NewListener();
    ASSERT_EQ(delegate.AddListen(&mine, 7), 0);
    ASSERT_EQ(delegate.AddListen(&other, 8), 0);
    // Drops what binding wrote to the journal, so the exact comparison further down starts with
    // StartCall.
    vbl::sim::ClearJournal();

    Vantel::sim::ScriptNextAnswer(entity, Vantel::VANTEL_CMD_START_CALL, 0, 1, 5004, 5006);
    const int id = StartGroupCall("group-7", 7);
    ASSERT_TRUE(mine.WaitNotes(1));
    // The order of the note: result 0, session id, the three scripted values, then the number the
    // call was placed with. The probe gets 7 here too, although it listens under -1.
    const std::vector<long long> started { 0, id, 1, 5004, 5006, 7 };
    for (RecordingListener *listener : { &probe, &mine }) {
        ASSERT_EQ(listener->Notes().size(), 1u);
        EXPECT_EQ(listener->Notes()[0].slot, "OnStartCallResult");
        EXPECT_EQ(listener->Notes()[0].ints, started);
        EXPECT_EQ(listener->Notes()[0].texts, std::vector<std::string> { "group-7" });
    }
    const std::thread::id worker = probe.Notes()[0].thread;
    ExpectOnWorker(mine.Notes(), worker, entity);

    // Hold the talk right, give it back, hold the call, say bye and end it.
    EXPECT_EQ(delegate.DemandCall(id), id);
    // Waits for the answer before the next step. Results for a session the engine no longer has
    // are ignored, so an answer still on its way when StopCall runs could be lost and the slot
    // list below would be short.
    ASSERT_TRUE(probe.WaitNotes(2));
    EXPECT_EQ(delegate.CeaseCall(id), id);
    ASSERT_TRUE(probe.WaitNotes(3));
    EXPECT_EQ(delegate.ModifyCallStatus(id, Vantel::VANTEL_CALL_STATUS_HOLD), id);
    // Saying bye does not forget the session: the StopCall after it still finds the id. StopCall
    // does forget it, which is why the second one is refused.
    EXPECT_EQ(delegate.ByeCall(id), id);
    EXPECT_EQ(delegate.StopCall(id), id);
    EXPECT_EQ(delegate.StopCall(id), kInvalid);
    // The checks that follow also prove absence, such as other hearing nothing, so late notes must
    // have had their chance to arrive.
    Settle();

    const std::string sid = std::to_string(id);
    // Seven operations, six entries: the refused second StopCall leaves no trace. The hold status
    // prints as 1, and the final 0 of ByeCall is the transaction of a call for which no bye notice
    // came.
    EXPECT_EQ(SdkCalls(),
        (std::vector<std::string> {
            Call("StartCall",
                "0, \"group-7\", " + Pointer(reinterpret_cast<void *>(&IntercomHost::Media)) + ", "
                    + Pointer(&userData)),
            JsonRequest("CallManager.uTxDemand", "{\"CalledUserID\":\"group-7\",\"SessionID\":" + sid + "}"),
            JsonRequest("CallManager.uTxCeased", "{\"CalledUserID\":\"group-7\",\"SessionID\":" + sid + "}"),
            Call("ModifyCallStatus", "\"group-7\", 1, " + sid),
            Call("ByeCall", "\"group-7\", " + sid + ", 0"),
            Call("StopCall", "\"group-7\", " + sid),
        }));
    // The talk-right answers go to the listeners under -1 only.
    EXPECT_EQ(
        probe.Slots(), (std::vector<std::string> { "OnStartCallResult", "OnDemandCallResult", "OnCeaseCallResult" }));
    // The number 7 is that of the call, not the probe's -1, as in the start result.
    EXPECT_EQ(probe.Notes()[1].ints, (std::vector<long long> { 0, id, 7 }));
    EXPECT_EQ(probe.Notes()[2].texts, std::vector<std::string> { "group-7" });
    EXPECT_EQ(mine.Slots(), std::vector<std::string> { "OnStartCallResult" });
    EXPECT_TRUE(other.Notes().empty());
    ExpectOnWorker(probe.Notes(), worker, entity);

    // The platform ends another call (403 is its stop): each admitted listener hears its own state.
    const int second = StartGroupCall("group-8", 7);
    // Mine already holds one note, so two means the second start was reported. Clearing before
    // that could let the start result land among the notes checked below.
    ASSERT_TRUE(mine.WaitNotes(2));
    mine.Clear();
    probe.Clear();
    PostHead(Vantel::VANTEL_CMD_CALL_RELEASED, second);
    Settle();
    ASSERT_EQ(probe.Notes().size(), 1u);
    EXPECT_EQ(probe.Notes()[0].slot, "OnStopCallResult");
    // Unlike the start result, which carried 7 to both listeners, the stop gives the probe its own
    // -1 and mine its 7.
    EXPECT_EQ(probe.Notes()[0].ints, (std::vector<long long> { 0, -1 }));
    ASSERT_EQ(mine.Notes().size(), 1u);
    EXPECT_EQ(mine.Notes()[0].ints, (std::vector<long long> { 0, 7 }));
    EXPECT_EQ(mine.Notes()[0].texts, std::vector<std::string> { "group-8" });
    EXPECT_TRUE(other.Notes().empty());
    // The platform's release removed the session, so the host has nothing left to stop.
    EXPECT_EQ(delegate.StopCall(second), kInvalid);
}

// The video counterpart of the group call. A talk has two ids: the audio id is the return value
// and names the talk in later operations, while the video id comes back through a reference.
TEST_F(IntercomHost, videoTalkIsStartedHeldAndEnded)
{
    Bind();
    RecordingListener &mine = NewListener();
    ASSERT_EQ(delegate.AddListen(&mine, 9), 0);
    vbl::sim::ClearJournal();

    Vantel::sim::ScriptNextAnswer(entity, Vantel::VANTEL_CMD_START_VT_CALL, 0, 2, 6000, 6002);
    // Starts at -1 so that the check for a positive id proves the engine wrote it.
    int video = -1;
    const int audio = StartVideoTalk("user-9", 9, video);
    EXPECT_GT(video, 0);
    EXPECT_NE(video, audio);
    ASSERT_TRUE(mine.WaitNotes(1));
    EXPECT_EQ(mine.Notes()[0].slot, "OnStartVtCallResult");
    // Result, both session ids, the three scripted values, then the number the talk was placed
    // with.
    EXPECT_EQ(mine.Notes()[0].ints, (std::vector<long long> { 0, audio, video, 2, 6000, 6002, 9 }));
    EXPECT_EQ(mine.Notes()[0].texts, std::vector<std::string> { "user-9" });

    // DemandVtCall is given the audio id alone and fills in the video id the engine recorded at
    // the start.
    int demanded = -1;
    EXPECT_EQ(delegate.DemandVtCall(audio, demanded), audio);
    EXPECT_EQ(demanded, video);
    // Waits on the probe, not on mine: talk-right answers go only to listeners under -1, so mine
    // would wait in vain.
    ASSERT_TRUE(probe.WaitNotes(2));
    EXPECT_EQ(delegate.ReleaseVtCall(audio), audio);
    ASSERT_TRUE(probe.WaitNotes(3));
    EXPECT_EQ(delegate.ModifyVtCallStatus(audio, Vantel::VANTEL_CALL_STATUS_HOLD), audio);
    EXPECT_EQ(delegate.ByeVtCall(audio), audio);
    // For a recorded talk the 3 and 4 do not reach the SDK: the journal shows 0, 0 in their place.
    // They are passed on only for a talk that never connected, as another test here shows.
    EXPECT_EQ(delegate.StopVtCall(audio, video, 3, 4), audio);
    EXPECT_EQ(delegate.StopVtCall(audio, video, 3, 4), kInvalid);

    const std::string a = std::to_string(audio), v = std::to_string(video);
    std::vector<std::string> calls = SdkCalls();
    ASSERT_EQ(calls.size(), 6u);
    // The third argument on the way to the SDK is preceded by an address that changes from run to
    // run, so this entry is checked in pieces. A reverse search limited to position 0 is a test
    // for the beginning of the text.
    EXPECT_EQ(calls[0].rfind("Vantel::IVantelCallModule::StartVtCall(1, 0x", 0), 0u) << calls[0];
    EXPECT_NE(
        calls[0].find(", \"user-9\", " + Pointer(reinterpret_cast<void *>(&IntercomHost::Media))), std::string::npos)
        << calls[0];
    // With the unpredictable entry gone, the remaining five can be compared exactly.
    calls.erase(calls.begin());
    // The two talk-right requests spell their id keys differently.
    EXPECT_EQ(calls,
        (std::vector<std::string> {
            JsonRequest("CallManager.uTxDemand",
                "{\"CalledUserID\":\"user-9\",\"audioSessionID\":" + a + ",\"videoSessionID\":" + v + "}"),
            JsonRequest("CallManager.uTxCeased",
                "{\"CalledUserID\":\"user-9\",\"audioSessionId\":" + a + ",\"videoSessionId\":" + v + "}"),
            Call("ModifyVtCallStatus", "\"user-9\", 1, " + a + ", " + v),
            Call("ByeVtCall", "\"user-9\", " + a + ", " + v + ", 0"),
            Call("StopVtCall", "\"user-9\", " + a + ", " + v + ", 0, 0"),
        }));
    // Video talks report the talk right through the same two slots as group calls; there are no
    // separate ones.
    EXPECT_EQ(
        probe.Slots(), (std::vector<std::string> { "OnStartVtCallResult", "OnDemandCallResult", "OnCeaseCallResult" }));
    EXPECT_EQ(probe.Notes()[1].texts, std::vector<std::string> { "user-9" });
    EXPECT_EQ(probe.Notes()[1].ints.back(), 9);
}

// Plays the called side: an offer arrives as a note holding an invitation record, the host hands
// that record back to accept, and the peer ends the call.
TEST_F(IntercomHost, offeredCallsAreAnsweredAndEndedByThePeer)
{
    Bind();
    Vantel::CallInviteNotifyMsg offer;
    offer.m_cmd = Vantel::VANTEL_CMD_CALL_INVITE_NOTIFY;
    std::snprintf(offer.m_szCallerID, sizeof offer.m_szCallerID, "caller-1");
    std::snprintf(offer.m_szGroupID, sizeof offer.m_szGroupID, "group-5");
    std::snprintf(offer.m_szCallerName, sizeof offer.m_szCallerName, "Front desk");
    std::snprintf(offer.m_szMediaAddress, sizeof offer.m_szMediaAddress, "10.0.0.5");
    offer.m_nCallId = 31;
    offer.m_nCodec = 8;
    offer.m_nSampleRate = 16000;
    offer.m_nTimeout = 30;
    Post(offer);
    ASSERT_TRUE(probe.WaitNotes(1));
    // The record must come from the note, because accepting passes its fields on to the SDK, where
    // the journal check finds them again.
    const vbl::DRef<Calvoro::InviteCallInfo> invite = probe.Notes()[0].invite;
    ASSERT_TRUE(invite);

    vbl::sim::ClearJournal();
    // Holds the answer back until InviteCall has returned. An answer for a session the engine has
    // not recorded yet would be ignored, and the wait for the second note would fail.
    Vantel::sim::HoldAnswers(entity, true);
    const int id = delegate.InviteCall(invite, &Media, &userData, 12);
    Vantel::sim::HoldAnswers(entity, false);
    // For a group call 0 passes as an id. A video talk needs an audio id above 0, hence the
    // stricter check further down.
    ASSERT_GE(id, 0);
    ASSERT_TRUE(probe.WaitNotes(2));
    EXPECT_EQ(probe.Notes()[1].slot, "OnInviteCallResult");
    EXPECT_EQ(probe.Notes()[1].ints, (std::vector<long long> { 0, id, 12 }));
    // Results name the call by its group, not by caller-1 or the display name.
    EXPECT_EQ(probe.Notes()[1].texts, std::vector<std::string> { "group-5" });
    // The group is not among the arguments, so the engine has to remember it for the result and
    // stop notes.
    EXPECT_EQ(SdkCalls(),
        std::vector<std::string> { Call("InviteCall",
            "0, \"Front desk\", \"10.0.0.5\", \"caller-1\", 31, 8, 16000, 30, "
                + Pointer(reinterpret_cast<void *>(&Media)) + ", " + Pointer(&userData)) });

    Vantel::VtCallInviteNotifyMsg vtOffer;
    vtOffer.m_cmd = Vantel::VANTEL_CMD_VT_CALL_INVITE_NOTIFY;
    std::snprintf(vtOffer.m_szCallerID, sizeof vtOffer.m_szCallerID, "door-2");
    std::snprintf(vtOffer.m_szCallerNumber, sizeof vtOffer.m_szCallerNumber, "8002");
    vtOffer.m_nCallId = 41;
    vtOffer.m_nChannel = 1;
    // Among the numbers only the call id, channel and width are set, so the zeros in the expected
    // call show that each of the three lands in its own place.
    vtOffer.m_nWidth = 1280;
    Post(vtOffer);
    ASSERT_TRUE(probe.WaitNotes(3));
    const vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite = probe.Notes()[2].vtInvite;
    ASSERT_TRUE(vtInvite);

    vbl::sim::ClearJournal();
    int video = -1;
    Vantel::sim::HoldAnswers(entity, true);
    const int audio = delegate.InviteVtCall(vtInvite, video, &Media, &userData, 13);
    Vantel::sim::HoldAnswers(entity, false);
    ASSERT_GT(audio, 0);
    EXPECT_GT(video, 0);
    ASSERT_TRUE(probe.WaitNotes(4));
    EXPECT_EQ(probe.Notes()[3].slot, "OnInviteVtCallResult");
    EXPECT_EQ(probe.Notes()[3].ints, (std::vector<long long> { 0, audio, video, 13 }));
    // A video talk is named by the caller's number, not by the caller id door-2.
    EXPECT_EQ(probe.Notes()[3].texts, std::vector<std::string> { "8002" });
    EXPECT_EQ(SdkCalls(),
        std::vector<std::string> { Call("InviteVtCall",
            "1, \"8002\", \"door-2\", 41, 1, 0, 0, 0, 0, 1280, 0, " + Pointer(reinterpret_cast<void *>(&Media)) + ", "
                + Pointer(&userData)) });

    // The peers hang up.
    PostHead(Vantel::VANTEL_CMD_STOP_CALL, id);
    // The message names the talk by its audio id alone; no video id is needed to end it.
    PostHead(Vantel::VANTEL_CMD_STOP_VT_CALL, audio);
    Settle();
    // Two offers, two results and two stops make six. The stops come in the order they were
    // posted, which the indexes 4 and 5 rely on.
    EXPECT_EQ(probe.Slots().size(), 6u);
    EXPECT_EQ(probe.Notes()[4].slot, "OnStopCallResult");
    EXPECT_EQ(probe.Notes()[4].texts, std::vector<std::string> { "group-5" });
    EXPECT_EQ(probe.Notes()[5].slot, "OnStopVtCallResult");
    EXPECT_EQ(probe.Notes()[5].texts, std::vector<std::string> { "8002" });
    EXPECT_EQ(delegate.ByeCall(id), kInvalid);
    EXPECT_EQ(delegate.ByeVtCall(audio), kInvalid);
}

// Runs each refusal against a bound engine and checks three things: the code, that no output was
// written and that the SDK saw nothing.
TEST_F(IntercomHost, badArgumentsAndUnknownSessionsNeverReachTheSdk)
{
    using namespace Vantel;
    // Binding matters here: an unbound engine refuses operations with the same code, so the cases
    // would pass without testing their arguments.
    Bind();
    const vbl::DRef<Calvoro::InviteCallInfo> noInvite;
    const vbl::DRef<Calvoro::InviteVtCallInfo> noVtInvite;
    // Captured by reference in the cases, so one check after the loop covers the outputs of all
    // refused video operations.
    int video = 0;
    // No call is placed in this test, so ids such as 5 and 6 are unknown ones, while the negative
    // ids are refused whatever has been started.
    const std::vector<Operation> cases {
        { "StartCall null group",
            [](CCalvoroDelegate &d) { return d.StartCall(nullptr, VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1); } },
        { "StartCall empty group",
            [](CCalvoroDelegate &d) { return d.StartCall("", VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1); } },
        { "StartCall no callback",
            [](CCalvoroDelegate &d) { return d.StartCall("g", VANTEL_CALL_TYPE_VOICE, nullptr, nullptr, 1); } },
        { "StartVtCall null user",
            [&](CCalvoroDelegate &d) {
                return d.StartVtCall(nullptr, video, VANTEL_CALL_TYPE_VIDEO, &Media, nullptr, 1);
            } },
        { "StartVtCall empty user",
            [&](CCalvoroDelegate &d) { return d.StartVtCall("", video, VANTEL_CALL_TYPE_VIDEO, &Media, nullptr, 1); } },
        { "StartVtCall no callback",
            [&](CCalvoroDelegate &d) {
                return d.StartVtCall("u", video, VANTEL_CALL_TYPE_VIDEO, nullptr, nullptr, 1);
            } },
        { "InviteCall null record", [&](CCalvoroDelegate &d) { return d.InviteCall(noInvite, &Media, nullptr, 1); } },
        { "InviteVtCall null record",
            [&](CCalvoroDelegate &d) { return d.InviteVtCall(noVtInvite, video, &Media, nullptr, 1); } },
        { "SendVtCallMsg null value", [](CCalvoroDelegate &d) { return d.SendVtCallMsg(vbl::Json::Value()); } },
        { "StopCall negative", [](CCalvoroDelegate &d) { return d.StopCall(-1); } },
        { "StopCall never started", [](CCalvoroDelegate &d) { return d.StopCall(5); } },
        { "CeaseCall unknown", [](CCalvoroDelegate &d) { return d.CeaseCall(5); } },
        { "DemandCall negative", [](CCalvoroDelegate &d) { return d.DemandCall(-3); } },
        { "ByeCall unknown", [](CCalvoroDelegate &d) { return d.ByeCall(5); } },
        { "ModifyCallStatus unknown",
            [](CCalvoroDelegate &d) { return d.ModifyCallStatus(5, VANTEL_CALL_STATUS_HOLD); } },
        { "StopVtCall negative audio", [](CCalvoroDelegate &d) { return d.StopVtCall(-1, 2, 0, 0); } },
        { "StopVtCall negative video", [](CCalvoroDelegate &d) { return d.StopVtCall(2, -1, 0, 0); } },
        { "StopVtCall unknown", [](CCalvoroDelegate &d) { return d.StopVtCall(5, 6, 0, 0); } },
        { "ReleaseVtCall unknown", [](CCalvoroDelegate &d) { return d.ReleaseVtCall(5); } },
        { "DemandVtCall unknown", [&](CCalvoroDelegate &d) { return d.DemandVtCall(5, video); } },
        { "ByeVtCall negative", [](CCalvoroDelegate &d) { return d.ByeVtCall(-2); } },
        { "ModifyVtCallStatus unknown",
            [](CCalvoroDelegate &d) { return d.ModifyVtCallStatus(5, VANTEL_CALL_STATUS_HOLD); } },
        { "RejectVtCall call id -1", [](CCalvoroDelegate &d) { return d.RejectVtCall("door-2", -1, 0, 0); } },
        { "RejectVtCall null text", [](CCalvoroDelegate &d) { return d.RejectVtCall(nullptr, 4, 0, 0); } },
        { "CancelVtCall call id -1", [](CCalvoroDelegate &d) { return d.CancelVtCall("door-2", 0, 0, -1, 0); } },
        { "CancelVtCall empty text", [](CCalvoroDelegate &d) { return d.CancelVtCall("", 0, 0, 4, 0); } },
    };
    vbl::sim::ClearJournal();
    for (const Operation &operation : cases)
        EXPECT_EQ(operation.call(delegate), kInvalid) << operation.name;
    EXPECT_EQ(video, 0);
    // The message after << is evaluated only when the check fails, that is when the list is not
    // empty, so front() has an element to read.
    EXPECT_TRUE(SdkCalls().empty()) << SdkCalls().front();
}

// Covers the opposite of the bad arguments: requests that do reach the SDK and are turned down
// there, plus ids of 0. Each scripted error has its own number, so a code that reaches the caller
// can be matched to its operation.
TEST_F(IntercomHost, sdkRefusalsAndUnconnectedTalks)
{
    Bind();
    vbl::sim::ClearJournal();
    // A talk that never connected: the platform hears "invalid user", the caller a bad session.
    EXPECT_EQ(delegate.StopVtCall(0, 0, 3, 4), kInvalid);
    // Ids of 0 get past the check that stops negative ones, and here the last two arguments, 3 and
    // 4, are passed on unchanged.
    EXPECT_EQ(SdkCalls(), std::vector<std::string> { Call("StopVtCall", "\"invalid user\", 0, 0, 3, 4") });

    // Records can be built by hand; accepting does not depend on an offer having been received.
    const vbl::DRef<Calvoro::InviteCallInfo> invite(new Calvoro::InviteCallInfo(Vantel::VANTEL_CALL_TYPE_VOICE, "g-1"));
    const vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite(
        new Calvoro::InviteVtCallInfo(Vantel::VANTEL_CALL_TYPE_VIDEO, "8003"));
    int video = -1;
    Vantel::sim::FailNextCall(entity, "StartCall", -20);
    EXPECT_EQ(delegate.StartCall("g-1", Vantel::VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1), -20);
    Vantel::sim::FailNextCall(entity, "InviteCall", -30);
    EXPECT_EQ(delegate.InviteCall(invite, &Media, nullptr, 1), -30);
    Vantel::sim::FailNextCall(entity, "InviteVtCall", -40);
    // A refused InviteVtCall comes back as 0 and not as -40, so a caller has to look for an id
    // above 0 instead of a negative result.
    EXPECT_EQ(delegate.InviteVtCall(vtInvite, video, &Media, nullptr, 1), 0);
    Vantel::sim::FailNextCall(entity, "RejectVtCall", -50);
    EXPECT_EQ(delegate.RejectVtCall("door-2", 4, 1, 2), -50);
    // The scripted failure is used up by one call, so the same request now goes through and gives
    // the SDK's 0.
    EXPECT_EQ(delegate.RejectVtCall("door-2", 4, 1, 2), 0);
    Vantel::sim::FailNextCall(entity, "CancelVtCall", -60);
    EXPECT_EQ(delegate.CancelVtCall("door-2", 1, 2, 4, 5), -60);
    // An audio id of 0 records no talk, but the video id is still handed out.
    Vantel::sim::ScriptNextSessionIds(entity, 0, 77);
    EXPECT_EQ(delegate.StartVtCall("user-4", video, Vantel::VANTEL_CALL_TYPE_VIDEO, &Media, nullptr, 1), 0);
    EXPECT_EQ(video, 77);
    Settle();
    EXPECT_EQ(delegate.ByeVtCall(0), kInvalid);
    // Refusals are told through the return value only; the listeners hear nothing of them.
    EXPECT_EQ(probe.Notes().size(), 0u) << probe.Slots().front();
}

// Walks through the delegate's state before and after binding, then the rules of the listener
// registry.
TEST_F(IntercomHost, initBindsOnceAndHandsOutTheAudioCallback)
{
    EXPECT_FALSE(delegate.Init(nullptr));
    EXPECT_EQ(delegate.GetSdkCallAudioCallback(), nullptr);
    EXPECT_EQ(delegate.GetSdkCallAudioUser(), nullptr);
    ASSERT_TRUE(delegate.Init(entity));
    // Binding again to the same entity succeeds without registering twice, as the counts of 1
    // show. A second registration would bring each message in twice.
    ASSERT_TRUE(delegate.Init(entity));
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 1);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL), 1);
    EXPECT_EQ(delegate.GetSdkCallAudioCallback(), Vantel::sim::AudioCallback());
    Vantel::tagAudioUserParam *param = delegate.GetSdkCallAudioUser();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_nAudioChannel, Vantel::sim::kAudioChannel);
    EXPECT_EQ(param->m_nAudioHandle, Vantel::sim::kAudioHandle);

    RecordingListener &listener = NewListener();
    EXPECT_EQ(delegate.AddListen(&listener, -1), 0);
    // A listener can be registered once, whatever the number; a second entry under 4 is refused
    // and the first one stays.
    EXPECT_EQ(delegate.AddListen(&listener, 4), kInvalid);
    EXPECT_EQ(delegate.AddListen(nullptr, -1), kInvalid);
    // This test calls Init directly and not Bind, so the probe was not added and cannot be
    // removed.
    EXPECT_EQ(delegate.DeleteListen(&probe, -1), kInvalid);
    EXPECT_EQ(delegate.DeleteListen(nullptr, -1), kInvalid);
    // Removal goes by the listener alone: it was added under -1 and leaves under 4.
    EXPECT_EQ(delegate.DeleteListen(&listener, 4), 0);
    EXPECT_EQ(delegate.DeleteListen(&listener, -1), kInvalid);
}

TEST_F(IntercomHost, anEntityWithoutItsCallModuleIsRefused)
{
    Vantel::sim::HideModule(entity, Vantel::VANTEL_MODULE_CALL);
    EXPECT_FALSE(delegate.Init(entity));
    // A refused Init must leave nothing behind, not even in the module that was available.
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL), 0);
    EXPECT_EQ(delegate.StartCall("g", Vantel::VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1), kInvalid);
}

// The general module is optional for binding. Without it calls can be placed, but nothing is
// notified and requests that travel as JSON have no way out.
TEST_F(IntercomHost, anEntityWithoutItsGeneralModuleCallsButNeverNotifies)
{
    Vantel::sim::HideModule(entity, Vantel::VANTEL_MODULE_GENERAL);
    ASSERT_TRUE(delegate.Init(entity));
    ASSERT_EQ(delegate.AddListen(&probe, -1), 0);
    vbl::sim::ClearJournal();
    const int id = delegate.StartCall("g-2", Vantel::VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1);
    EXPECT_GE(id, 0);
    EXPECT_EQ(SdkCalls().size(), 1u);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Vantel::sim::WaitDelivered(entity); // the answer and the notice reached the engine's callback
    EXPECT_EQ(probe.BusyCount(), 0u);
    EXPECT_TRUE(probe.Notes().empty());
    // The session exists, yet giving back the talk right is a JSON request sent through the
    // general module, which is hidden here.
    EXPECT_EQ(delegate.CeaseCall(id), kInvalid);
}

// Uses three delegates on one engine: the listener is added through the copy, the call is placed
// through the original and ended through the assigned one.
TEST_F(IntercomHost, aCopiedDelegateSharesTheEngine)
{
    Bind();
    CCalvoroDelegate copy(delegate);
    CCalvoroDelegate assigned;
    assigned = copy;
    RecordingListener &listener = NewListener();
    ASSERT_EQ(copy.AddListen(&listener, 5), 0);
    EXPECT_EQ(assigned.AddListen(&listener, 5), kInvalid); // the same registry
    const int id = StartGroupCall("group-5", 5);
    ASSERT_TRUE(listener.WaitNotes(1));
    EXPECT_EQ(listener.Notes()[0].ints[1], id);
    EXPECT_EQ(assigned.StopCall(id), id);
}

TEST_F(IntercomHost, afterDetachEveryOperationFailsAndNoListenerHears)
{
    Bind();
    RecordingListener &mine = NewListener();
    ASSERT_EQ(delegate.AddListen(&mine, 6), 0);
    const int id = StartGroupCall("group-6", 6);
    int video = 0;
    const int audio = StartVideoTalk("user-6", 6, video);
    // Both start results must be in before the lists are cleared, or a late one would look like a
    // note after the detach.
    ASSERT_TRUE(mine.WaitNotes(2));
    probe.Clear();
    mine.Clear();

    EXPECT_EQ(delegate.DetachComponent(), 0);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 0);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL), 0);
    EXPECT_EQ(delegate.GetSdkCallAudioUser(), nullptr);
    vbl::sim::ClearJournal();
    // The ids belonged to live sessions a moment ago, so the refusals come from the detach and not
    // from made-up numbers.
    for (const Operation &operation : AllOperations(id, audio, video))
        EXPECT_EQ(operation.call(delegate), kInvalid) << operation.name;
    EXPECT_TRUE(SdkCalls().empty());
    PostHead(Vantel::VANTEL_CMD_STOP_CALL, id);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Vantel::sim::WaitDelivered(entity);
    EXPECT_TRUE(probe.Notes().empty());
    EXPECT_TRUE(mine.Notes().empty());
    EXPECT_EQ(probe.BusyCount(), 0u);

    // The engine can be bound again.
    Bind();
    EXPECT_GE(StartGroupCall("group-6", 6), 0);
}

TEST_F(IntercomHost, anEngineDroppedWithoutDetachLetsGoOfTheSdk)
{
    {
        CCalvoroDelegate forgetful;
        ASSERT_TRUE(forgetful.Init(entity));
        EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 1);
        // Leaves a started call and its answer behind when the delegate goes out of scope at the
        // brace.
        forgetful.StartCall("group-1", Vantel::VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1);
    }
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 0);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL), 0);
    // Messages after that reach nobody, and nothing freed is touched.
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Vantel::sim::WaitDelivered(entity);
}
