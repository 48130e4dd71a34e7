// The platform's notices and results as an intercom host hears them through libDorvent.so:
// which listener hears what, the mapped fields, what is ignored, and listeners that call back
// into the delegate from a notification.

#include "IntercomHost.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

using Calvoro::CCalvoroDelegate;

namespace {

// What the delegate returns when it refuses an operation itself, here mostly because the session
// is gone.
constexpr int kInvalid = -107001;
// The two commands below carry JSON, and the method named in that JSON decides which slot is
// called. They are kept apart because each has its own set of methods in the cases below.
constexpr int SCS = Vantel::VANTEL_CMD_SCS_MESSAGE_NOTIFY;
constexpr int INFO = Vantel::VANTEL_CMD_VT_CALL_INFO;

// Waits for a condition that another thread makes true; a safety limit only.
bool Eventually(const std::function<bool()> &condition)
{
    // A steady clock, so that a change of the system time can neither cut the wait short nor
    // stretch it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        // Looked at only after the condition has failed, so a condition that is already true
        // succeeds however late the thread gets here.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// One row of the notice table: how to post the message and the single note it must lead to.
struct NoticeCase
{
    const char *name;
    // Posts through the fixture, which the lambda captures by reference, so a row must not outlive
    // its test.
    std::function<void()> post;
    std::string slot;
    std::vector<long long> ints;
    std::vector<std::string> texts;
};

} // namespace

// Runs the table of notices one at a time. The odd rows fix how JSON is read: a number given for a
// text becomes its digits (12 gives "12"), while a missing member or an object gives an empty
// text.
TEST_F(IntercomHost, everyNoticeReachesItsSlotWithTheMappedFields)
{
    Bind();
    const std::vector<NoticeCase> cases {
        { "talk granted",
            [&] {
                PostJson(SCS,
                    R"({"method":"CallManager.dTxGranted","params":{"CalledUserID":"group-1","TransmitParty":"user-2"}})");
            },
            "OnTalkGranted", {}, { "group-1", "user-2" } },
        { "talk ceased, a number and a missing member",
            [&] { PostJson(SCS, R"({"method":"CallManager.dTxCeased","params":{"CalledUserID":12}})"); },
            "OnTalkCeased", {}, { "12", "" } },
        { "talk interrupted, an object for a text",
            [&] {
                PostJson(SCS,
                    R"({"method":"CallManager.dTxInterrupt","params":{"CalledUserID":"g","TransmitParty":{"a":1}}})");
            },
            "OnTalkInterrupted", {}, { "g", "" } },
        { "bye",
            [&] {
                // The transaction number 5 does not show up in the note; the engine keeps it for a
                // later ByeCall.
                PostJson(SCS,
                    R"({"method":"Scs.NotifyBye","params":{"GroupID":"group-1","CallerID":"caller-3","TransID":5}})");
            },
            "OnCallBye", {}, { "group-1", "caller-3" } },
        { "publish progress",
            [&] {
                // The message id is a number in the JSON and a text in the note, and the rate is
                // reported as an int. The receivers are handed over as a JSON array, which is
                // looked into after the loop's common checks.
                PostJson(SCS,
                    R"({"method":"InstantMessage.publishInProgress","params":{"msgID":42,"publishState":{"progressRate":55,"receiver":[{"number":"8001"},{"number":"8002"}]}}})");
            },
            "OnPublishProgress", { 55 }, { "42" } },
        { "publish progress, mistyped members",
            [&] {
                // Wrong types do not suppress the notice: the id "x" is no number and is reported
                // as "0", and a publishState that is no object gives rate 0 and an empty receiver
                // list.
                PostJson(
                    SCS, R"({"method":"InstantMessage.publishInProgress","params":{"msgID":"x","publishState":3}})");
            },
            "OnPublishProgress", { 0 }, { "0" } },
        { "publish started",
            [&] { PostJson(INFO, R"({"method":"InstantMessage.startPublish","result":0,"id":"m-1"})"); },
            "OnPublishStarted", { 0 }, { "m-1" } },
        { "express notice, empty id",
            [&] { PostJson(INFO, R"({"method":"InstantMessage.expressNotice","result":3,"id":"","msgId":"m-2"})", 3); },
            "OnExpressNotice", { 3 }, { "m-2" } },
        { "publish stopped, no id", [&] { PostJson(INFO, R"({"method":"InstantMessage.stopPublish","msgId":"m-3"})"); },
            "OnPublishStopped", { 0 }, { "m-3" } },
        { "talk cancelled",
            [&] {
                Vantel::CancelVtCallMsg message;
                message.m_cmd = Vantel::VANTEL_CMD_VT_CALL_CANCEL;
                message.m_nCallId = 41;
                message.m_nReason = 2;
                std::strcpy(message.m_szCallerID, "door-2");
                Post(message);
            },
            "OnVtCallCancelled", { 41, 2 }, { "door-2" } },
        { "ringing",
            [&] {
                Vantel::RingResponseMsg message;
                message.m_cmd = Vantel::VANTEL_CMD_VT_CALL_RING;
                message.m_nCallId = 41;
                message.m_nRingState = 1;
                message.m_nTimeout = 30;
                Post(message);
            },
            "OnVtCallRing", { 41, 1, 30 }, {} },
    };
    for (const NoticeCase &notice : cases) {
        SCOPED_TRACE(notice.name);
        // Starts each row with an empty list, so the count of one and index 0 speak about this
        // notice only.
        probe.Clear();
        notice.post();
        // Settling, instead of waiting for one note, also gives a wrong second note the time to
        // show up.
        Settle();
        ASSERT_EQ(probe.Notes().size(), 1u);
        const Note note = probe.Notes()[0];
        EXPECT_EQ(note.slot, notice.slot);
        EXPECT_EQ(note.ints, notice.ints);
        EXPECT_EQ(note.texts, notice.texts);
        // Only this slot carries JSON. The rate tells its two rows apart: 55 is the complete
        // message, 0 the mistyped one.
        if (notice.slot == "OnPublishProgress") {
            ASSERT_TRUE(note.json.isArray());
            if (notice.ints[0] == 55) {
                ASSERT_EQ(note.json.size(), 2u);
                EXPECT_EQ(note.json[1]["number"].asString(), "8002");
            } else {
                EXPECT_EQ(note.json.size(), 0u);
            }
        }
    }
}

// Posts one offer of each kind to two listeners and checks every mapped field. The numbers within
// an offer all differ, so two swapped fields cannot go unnoticed.
TEST_F(IntercomHost, eachListenerGetsItsOwnInvitationWithTheMappedFields)
{
    Bind();
    RecordingListener &second = NewListener();
    ASSERT_EQ(delegate.AddListen(&second, -1), 0);

    Vantel::CallInviteNotifyMsg offer;
    offer.m_cmd = Vantel::VANTEL_CMD_CALL_INVITE_NOTIFY;
    std::memset(offer.m_szCallerID, 'c', sizeof offer.m_szCallerID); // fills the field, no terminator
    std::strcpy(offer.m_szGroupID, "group-5");
    std::strcpy(offer.m_szGroupName, "Shop 5");
    std::strcpy(offer.m_szCallerName, "Front desk");
    std::strcpy(offer.m_szMediaAddress, "10.0.0.5");
    offer.m_nPriority = 2;
    offer.m_nAudioPort = 7000;
    offer.m_nVideoPort = 7002;
    offer.m_nCallId = 31;
    offer.m_eCallType = Vantel::VANTEL_CALL_TYPE_BROADCAST;
    offer.m_nCodec = 8;
    offer.m_nSampleRate = 16000;
    offer.m_nTimeout = 30;
    Post(offer);

    Vantel::VtCallInviteNotifyMsg vtOffer;
    vtOffer.m_cmd = Vantel::VANTEL_CMD_VT_CALL_INVITE_NOTIFY;
    std::strcpy(vtOffer.m_szCallerID, "door-2");
    std::strcpy(vtOffer.m_szCallerNumber, "8002");
    std::strcpy(vtOffer.m_szCallerName, "Back door");
    std::memset(vtOffer.m_szDeviceInfo, 'd', sizeof vtOffer.m_szDeviceInfo);
    vtOffer.m_nPriority = 1;
    vtOffer.m_nAudioPort = 7100;
    vtOffer.m_nVideoPort = 7102;
    vtOffer.m_nCallId = 41;
    vtOffer.m_nChannel = 3;
    vtOffer.m_eCallType = Vantel::VANTEL_CALL_TYPE_VIDEO;
    vtOffer.m_nCodec = 96;
    vtOffer.m_nWidth = 1280;
    vtOffer.m_nHeight = 720;
    vtOffer.m_nTimeout = 45;
    Post(vtOffer);
    Settle();

    ASSERT_EQ(probe.Slots(), (std::vector<std::string> { "OnCallInvite", "OnVtCallInvite" }));
    ASSERT_EQ(second.Slots(), probe.Slots());
    const vbl::DRef<Calvoro::InviteCallInfo> invite = probe.Notes()[0].invite;
    ASSERT_TRUE(invite);
    // The listeners get separate records with the same content, so one that changes or keeps its
    // record does not affect the other.
    EXPECT_NE(invite.get(), second.Notes()[0].invite.get());
    EXPECT_EQ(invite->callType, Vantel::VANTEL_CALL_TYPE_BROADCAST);
    EXPECT_EQ(invite->text1, "group-5");
    EXPECT_EQ(invite->text2, "Shop 5");
    // The field was filled to its last byte. The text ends at 63 characters and does not run on
    // into the field behind it.
    EXPECT_EQ(invite->text3, std::string(63, 'c'));
    EXPECT_EQ(invite->text4, "Front desk");
    EXPECT_EQ(invite->text5, "10.0.0.5");
    // The order is call id, priority, audio port, video port, codec, sample rate, timeout. These
    // members have no telling names, so this list is the place to look them up.
    EXPECT_EQ((std::vector<int> { invite->value1, invite->value2, invite->value3, invite->value4, invite->value5,
                  invite->value6, invite->value7 }),
        (std::vector<int> { 31, 2, 7000, 7002, 8, 16000, 30 }));

    const vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite = probe.Notes()[1].vtInvite;
    ASSERT_TRUE(vtInvite);
    EXPECT_NE(vtInvite.get(), second.Notes()[1].vtInvite.get());
    // Here text1 is the caller's number and text2 the caller id. The results of an accepted video
    // talk use text1 as its name.
    EXPECT_EQ(vtInvite->text1, "8002");
    EXPECT_EQ(vtInvite->text2, "door-2");
    EXPECT_EQ(vtInvite->text3, std::string(63, 'd'));
    EXPECT_EQ(vtInvite->text4, "Back door");
    // Compared with the group record, the channel comes in as value2 and moves the priority to
    // value3: 41, 3, 1. Width and height take the place of the sample rate.
    EXPECT_EQ((std::vector<int> { vtInvite->value1, vtInvite->value2, vtInvite->value3, vtInvite->value4,
                  vtInvite->value5, vtInvite->value6, vtInvite->value7, vtInvite->value8, vtInvite->value9 }),
        (std::vector<int> { 41, 3, 1, 7100, 7102, 96, 1280, 720, 45 }));

    // A listener's record is its own to change; copies are independent.
    Calvoro::InviteCallInfo copy(*invite);
    copy.text1 = "changed";
    EXPECT_EQ(invite->text1, "group-5");
    EXPECT_EQ(second.Notes()[0].invite->text1, "group-5");
}

// Three endings that are easy to confuse: a start that fails later, a talk that ends silently and
// a rejection that changes nothing.
TEST_F(IntercomHost, resultsFollowTheSessionAndTheCallbackState)
{
    Bind();
    RecordingListener &mine = NewListener(), &other = NewListener();
    ASSERT_EQ(delegate.AddListen(&mine, 7), 0);
    ASSERT_EQ(delegate.AddListen(&other, 8), 0);

    // A failed start removes the session and is still reported, with the platform's code.
    Vantel::sim::ScriptNextAnswer(entity, Vantel::VANTEL_CMD_START_CALL, 5);
    // The SDK accepted the request, so an id is returned. The failure arrives only with the
    // answer, and its code 5 takes the first place in the note.
    const int failed = StartGroupCall("group-7", 7);
    ASSERT_TRUE(mine.WaitNotes(1));
    EXPECT_EQ(mine.Notes()[0].slot, "OnStartCallResult");
    EXPECT_EQ(mine.Notes()[0].ints[0], 5);
    EXPECT_EQ(probe.Notes()[0].ints[0], 5);
    EXPECT_EQ(delegate.StopCall(failed), kInvalid);

    // An answered talk whose video id is 0 ends without a word.
    const vbl::DRef<Calvoro::InviteVtCallInfo> vtInvite(
        new Calvoro::InviteVtCallInfo(Vantel::VANTEL_CALL_TYPE_VIDEO, "8009"));
    // Gives the next talk the audio id 301 and the video id 0; the audio id alone is enough for
    // the talk to be recorded.
    Vantel::sim::ScriptNextSessionIds(entity, 301, 0);
    int video = -1;
    // Keeps the answer from overtaking InviteVtCall, which has to record session 301 first.
    Vantel::sim::HoldAnswers(entity, true);
    EXPECT_EQ(delegate.InviteVtCall(vtInvite, video, &Media, nullptr, 7), 301);
    Vantel::sim::HoldAnswers(entity, false);
    EXPECT_EQ(video, 0);
    ASSERT_TRUE(mine.WaitNotes(2));
    EXPECT_EQ(mine.Notes()[1].slot, "OnInviteVtCallResult");
    PostHead(Vantel::VANTEL_CMD_STOP_VT_CALL, 301);
    // 406 gets no copy and reaches nobody; the call it names stays.
    const int kept = StartGroupCall("group-8", 7);
    PostHead(Vantel::VANTEL_CMD_CALL_REJECTED, kept);
    Settle();
    // Nobody was told, but the talk is gone all the same.
    EXPECT_EQ(delegate.ByeVtCall(301), kInvalid);
    // The rejected call is still known, so the silence about 406 did not come from a removed
    // session.
    EXPECT_EQ(delegate.ByeCall(kept), kept);
    // Exactly three notes: neither the stop of 301 nor the rejection added one.
    EXPECT_EQ(
        mine.Slots(), (std::vector<std::string> { "OnStartCallResult", "OnInviteVtCallResult", "OnStartCallResult" }));
    EXPECT_EQ(probe.Slots(), mine.Slots());
    EXPECT_TRUE(other.Notes().empty());
}

TEST_F(IntercomHost, unknownAndMalformedMessagesAreIgnored)
{
    Bind();
    // A live call whose id the messages below carry, so they are ignored for their command and not
    // because the session is unknown.
    const int id = StartGroupCall("group-2", 2);
    probe.Clear();
    for (int cmd : { 406, 4242, 3009, 3024, 8001, 8002, 8006, 0, -1 })
        PostHead(cmd, id);
    // In turn: JSON cut short, an array instead of an object, an empty text, an unknown method,
    // and a method that is an array instead of a text. Each goes out under both JSON commands.
    for (const char *json : { "{", "[1,2]", "", R"({"method":"CallManager.unknown","params":{}})",
             R"({"method":["CallManager.dTxGranted"]})" }) {
        PostJson(SCS, json);
        PostJson(INFO, json);
    }
    // Results for sessions the engine never recorded.
    Vantel::StartCallMsg start;
    start.m_cmd = Vantel::VANTEL_CMD_START_CALL;
    // The sequence is what ties a result to its session, and no call here has 999.
    start.m_sequence = 999;
    Post(start);
    PostHead(Vantel::VANTEL_CMD_STOP_CALL, 999);
    Vantel::GeneralJsonTransportMsg reply;
    reply.m_cmd = Vantel::VANTEL_CMD_JSON_TRANSPORT;
    reply.m_sequence = 999;
    reply.m_strJson = R"({"method":"CallManager.uTxDemand"})";
    Post(reply, Vantel::VANTEL_MODULE_GENERAL);
    // A reply about a live call whose method is no talk-right request.
    reply.m_sequence = id;
    reply.m_strJson = R"({"method":"CallManager.other"})";
    Post(reply, Vantel::VANTEL_MODULE_GENERAL);
    Settle();
    EXPECT_TRUE(probe.Notes().empty()) << probe.Slots().front();
    // None of the messages may have harmed the live call, so it still accepts a bye.
    EXPECT_EQ(delegate.ByeCall(id), id);
}

TEST_F(IntercomHost, aByeNoticeGivesItsTransactionToTheNextByeEvenWithoutListeners)
{
    Bind();
    RecordingListener &mine = NewListener();
    ASSERT_EQ(delegate.AddListen(&mine, 7), 0);
    const int id = StartGroupCall("group-7", 7);
    // A second call that serves only as a signal. With the probe removed, the bye notice makes no
    // note to wait for, but the end of this call is reported to mine.
    const int marker = StartGroupCall("group-x", 7);
    ASSERT_TRUE(mine.WaitNotes(2));
    ASSERT_EQ(delegate.DeleteListen(&probe, -1), 0);

    // The transaction is sent as the text "77" and appears as the number 77 in the ByeCall below.
    PostJson(SCS, R"({"method":"Scs.NotifyBye","params":{"GroupID":"group-7","CallerID":"c-1","TransID":"77"}})");
    PostHead(Vantel::VANTEL_CMD_STOP_CALL, marker); // reaches mine after the notice was handled
    ASSERT_TRUE(mine.WaitNotes(3));
    vbl::sim::ClearJournal();
    EXPECT_EQ(delegate.ByeCall(id), id);
    // The session outlives its bye, so the talk right can still be given back.
    EXPECT_EQ(delegate.CeaseCall(id), id);
    const std::string sid = std::to_string(id);
    // ByeCall takes no transaction from its caller. The engine puts in the 77 from the notice,
    // where a call without one sends 0.
    EXPECT_EQ(SdkCalls(),
        (std::vector<std::string> { "Vantel::IVantelCallModule::ByeCall(\"group-7\", " + sid + ", 77)",
            "Vantel::IVantelGeneralModule::SendJsonRequest({\"method\":\"CallManager.uTxCeased\",\"params\":{"
            "\"CalledUserID\":\"group-7\",\"SessionID\":"
                + sid + "}}, 14, null)" }));
}

TEST_F(IntercomHost, listenersMayChangeTheRegistryFromANotification)
{
    Bind();
    RecordingListener &first = NewListener(), &second = NewListener(), &added = NewListener();
    ASSERT_EQ(delegate.AddListen(&first, -1), 0);
    ASSERT_EQ(delegate.AddListen(&second, -1), 0);
    // Whichever runs first removes the other, which is then skipped; the one added is heard
    // from the next notice on.
    first.onBusy = [&] {
        // Both calls run on the engine's worker, in the middle of the round that hands out this
        // very notice.
        delegate.DeleteListen(&second, -1);
        delegate.AddListen(&added, -1);
    };
    second.onBusy = [&] {
        delegate.DeleteListen(&first, -1);
        delegate.AddListen(&added, -1);
    };
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Settle();
    // The test does not fix which of the two goes first, so it checks the sum: one ran, and the
    // other had been removed before its turn.
    EXPECT_EQ(first.BusyCount() + second.BusyCount(), 1u);
    EXPECT_EQ(added.BusyCount(), 0u);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Settle();
    EXPECT_EQ(added.BusyCount(), 1u);
    // The survivor heard both notices and the removed one neither, which gives 2 + 0. On the
    // second notice its attempts to remove and add again are refused and change nothing.
    EXPECT_EQ(first.BusyCount() + second.BusyCount(), 2u);
}

TEST_F(IntercomHost, detachFromANotificationReturnsAndTheEngineCanBindAgain)
{
    Bind();
    RecordingListener &detacher = NewListener();
    // Starts at a value DetachComponent does not return here, so reading 0 later proves that the
    // call came back from inside the notification.
    int detached = 1;
    int startedAfter = 0;
    detacher.onBusy = [&] {
        // This runs on the worker itself, so the detach cannot wait for the current notification
        // to end: it would be waiting for itself.
        detached = delegate.DetachComponent();
        startedAfter = delegate.StartCall("g", Vantel::VANTEL_CALL_TYPE_VOICE, &Media, nullptr, 1);
    };
    ASSERT_EQ(delegate.AddListen(&detacher, -1), 0);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    ASSERT_TRUE(detacher.WaitBusy(1));
    EXPECT_EQ(detached, 0);
    EXPECT_EQ(startedAfter, kInvalid);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 0);
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL), 0);

    probe.Clear();
    Bind();
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Settle();
    // The detach emptied the registry. After the new binding the detacher is not called again, so
    // its count stays at 1.
    EXPECT_EQ(detacher.BusyCount(), 1u);
}

TEST_F(IntercomHost, aListenerMayDropTheLastDelegate)
{
    // Allocated on the heap so that the callback can delete it, and separate from the fixture's
    // delegate so that no other one keeps its engine alive.
    auto *last = new CCalvoroDelegate;
    ASSERT_TRUE(last->Init(entity));
    RecordingListener &dropper = NewListener();
    dropper.onBusy = [&] {
        // Destroys the last owner while the engine is still in the middle of calling this
        // listener, so the engine has to survive until the callback returns.
        delete last;
        last = nullptr;
    };
    ASSERT_EQ(last->AddListen(&dropper, -1), 0);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    ASSERT_TRUE(dropper.WaitBusy(1));
    // The engine goes once its notification is over, and lets go of the SDK then (the general
    // module last); the stand-in's removal has returned once a later delivery there went through.
    EXPECT_TRUE(Eventually([&] { return Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_GENERAL) == 0; }));
    EXPECT_EQ(Vantel::sim::RegistrationCount(entity, Vantel::VANTEL_MODULE_CALL), 0);
    // Posted to the general module as well as the call module, so both former registrations are
    // tried before the count is compared.
    ASSERT_TRUE(Vantel::sim::PostModuleMessage(entity, Vantel::VANTEL_MODULE_GENERAL, Vantel::VANTEL_CMD_VT_CALL_BUSY));
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Vantel::sim::WaitDelivered(entity);
    EXPECT_EQ(dropper.BusyCount(), 1u);
}

TEST_F(IntercomHost, aListenerRemovedOnAnotherThreadIsNotCalledAgain)
{
    Bind();
    RecordingListener &leaving = NewListener();
    ASSERT_EQ(delegate.AddListen(&leaving, -1), 0);
    // Enough notices to make it likely that the worker is still handing them out when the listener
    // is removed, yet below the 1024 the queue holds, so none is dropped.
    for (int i = 0; i < 300; ++i)
        PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    ASSERT_TRUE(leaving.WaitBusy(1));
    // Once this has returned the listener may be destroyed by its owner. A call still running must
    // be over by then, or the count read next would not be final.
    ASSERT_EQ(delegate.DeleteListen(&leaving, -1), 0);
    const std::size_t heard = leaving.BusyCount();
    // Waiting for the probe's 300 makes sure that the rest of the notices, which the removed
    // listener must not hear, were really handed out.
    ASSERT_TRUE(probe.WaitBusy(300));
    Settle();
    EXPECT_EQ(leaving.BusyCount(), heard);
    EXPECT_EQ(probe.BusyCount(), 300u);
}

TEST_F(IntercomHost, aFullQueueDropsTheRestAndNeverHoldsUpTheSdkThread)
{
    Bind();
    RecordingListener &blocker = NewListener();
    // Guards entered and released, which the worker and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    blocker.onBusy = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        // Only the first notice blocks. The later ones find the flag set and return at once, so
        // the queue can drain.
        if (entered)
            return;
        entered = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the test see entered and set released. The
        // predicate covers wake-ups without a cause.
        changed.wait(lock, [&] { return released; });
    };
    ASSERT_EQ(delegate.AddListen(&blocker, -1), 0);
    PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The worker must have taken the first notice out of the queue before the flood starts.
        // Otherwise that notice would still occupy a place and the total would come out one lower.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    // The worker is held in a notification: 1024 notices wait, the rest are dropped, and the
    // SDK's thread delivers all of them without waiting.
    for (int i = 0; i < 1100; ++i)
        PostHead(Vantel::VANTEL_CMD_VT_CALL_BUSY, 0);
    Vantel::sim::WaitDelivered(entity);
    {
        // Set under the mutex, so the worker cannot check the flag, miss the change and then go to
        // sleep for good.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    // The one held notice and the 1024 waiting ones make 1025. Of the 1100 posted during the
    // block, 76 are lost.
    ASSERT_TRUE(probe.WaitBusy(1025));
    Settle();
    // Checked again after settling, so that a notice beyond the limit would be seen.
    EXPECT_EQ(probe.BusyCount(), 1025u);
}
