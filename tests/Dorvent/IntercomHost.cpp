/*
 * Runs a delegate against a simulated SDK entity and keeps the test thread in step with the thread
 * that delivers notices. SetUp starts the entity; Bind must come next, since the waits here depend
 * on the probe it registers. The other helpers post messages or start calls, and where they wait,
 * they compare the probe's counts before and after.
 */
#include "IntercomHost.h"

void IntercomHost::SetUp()
{
    entity = Vantel::VantelFactory::CreateSDKEntity();
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->Start(0), 0);
    // Cleared after Start, so the journal begins empty for the test body.
    vbl::sim::ClearJournal();
}

void IntercomHost::TearDown()
{
    delegate.DetachComponent();
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
}

void IntercomHost::Bind()
{
    ASSERT_TRUE(delegate.Init(entity));
    ASSERT_EQ(delegate.AddListen(&probe, -1), 0);
}

void IntercomHost::Settle()
{
    // Read before posting: were the marker heard first, the count would already include it and the
    // wait would want one too many. With 2 heard, this waits for 3.
    const std::size_t heard = probe.MarkerCount();
    Vantel::RingResponseMsg marker;
    marker.m_cmd = Vantel::VANTEL_CMD_VT_CALL_RING;
    marker.m_nCallId = RecordingListener::kMarkerCallId;
    Post(marker);
    ASSERT_TRUE(probe.WaitMarkers(heard + 1));
}

int IntercomHost::StartGroupCall(const char *groupId, long userValue)
{
    const std::size_t heard = probe.Notes().size();
    // Answers stay held until StartCall has returned, which puts the result behind the session
    // record. The wait below accepts a note from any slot, so call Settle first if earlier notices
    // may still be queued.
    Vantel::sim::HoldAnswers(entity, true);
    const int sessionId = delegate.StartCall(groupId, Vantel::VANTEL_CALL_TYPE_VOICE, &Media, &userData, userValue);
    Vantel::sim::HoldAnswers(entity, false);
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_GE(sessionId, 0);
    EXPECT_TRUE(probe.WaitNotes(heard + 1));
    return sessionId;
}

int IntercomHost::StartVideoTalk(const char *userId, long userValue, int &videoSessionId)
{
    const std::size_t heard = probe.Notes().size();
    Vantel::sim::HoldAnswers(entity, true);
    const int audioSessionId
        = delegate.StartVtCall(userId, videoSessionId, Vantel::VANTEL_CALL_TYPE_VIDEO, &Media, &userData, userValue);
    Vantel::sim::HoldAnswers(entity, false);
    EXPECT_GT(audioSessionId, 0);
    EXPECT_TRUE(probe.WaitNotes(heard + 1));
    return audioSessionId;
}

void IntercomHost::PostJson(int cmd, const std::string &json, int retVal)
{
    // Post deduces the message type from its argument, so each type needs its own local and its
    // own call.
    if (cmd == Vantel::VANTEL_CMD_VT_CALL_INFO) {
        Vantel::VtCallInfoMsg message;
        message.m_cmd = cmd;
        message.m_retVal = retVal;
        message.m_strJson = json;
        Post(message);
    } else {
        Vantel::SCSMessageNotifyMsg message;
        message.m_cmd = cmd;
        message.m_retVal = retVal;
        message.m_strJson = json;
        Post(message);
    }
}

void IntercomHost::PostHead(int cmd, int sequence, int retVal)
{
    // The simulator takes retVal before sequence, the reverse of this helper's parameters.
    ASSERT_TRUE(Vantel::sim::PostModuleMessage(entity, Vantel::VANTEL_MODULE_CALL, cmd, retVal, sequence));
}

std::vector<std::string> IntercomHost::SdkCalls()
{
    std::vector<std::string> calls;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal()) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (entry.call.rfind("Vantel::IVantelCallModule::", 0) == 0
            || entry.call.rfind("Vantel::IVantelGeneralModule::", 0) == 0)
            calls.push_back(entry.ToString());
    }
    return calls;
}
