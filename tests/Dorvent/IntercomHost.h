#pragma once

#include "RecordingListener.h"

#include <CalvoroDelegate.h>
#include <Harlo/Harlo.h>
#include <Harlo/Sim.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// An intercom host as the library expects one: it runs an SDK entity (the stand-in, started, so
// its service thread delivers) and hands it to its delegate. The probe listener, registered with
// -1, tells when the worker has caught up.
class IntercomHost : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A listener that outlives the test body: the worker may still be delivering the last
    // marker when the body ends, and TearDown detaches before the fixture goes.
    RecordingListener &NewListener() { return m_listeners.emplace_back(); }

    // Init and the probe's registration.
    void Bind();
    // Posts a marker notice and waits until the probe has heard it: everything posted before
    // has been handled by then, for every listener.
    void Settle();

    // Starts a call whose result follows its session record into the queue, and waits for the
    // probe to hear the result.
    int StartGroupCall(const char *groupId, long userValue);
    int StartVideoTalk(const char *userId, long userValue, int &videoSessionId);

    template <typename Message> void Post(Message message, int moduleId = Vantel::VANTEL_MODULE_CALL)
    {
        ASSERT_TRUE(Vantel::sim::PostTypedMessage(entity, moduleId, message));
    }
    void PostJson(int cmd, const std::string &json, int retVal = 0);
    void PostHead(int cmd, int sequence, int retVal = 0);

    // Journal texts of the call and general modules' operations.
    static std::vector<std::string> SdkCalls();
    static std::string Pointer(const void *p) { return vbl::sim::PointerArg(p); }

    static int Media(int, int, const char *, int, char *, int, void *) { return 0; }

    Vantel::IVantelEntity *entity = nullptr;
    Calvoro::CCalvoroDelegate delegate;
    RecordingListener probe;
    int userData = 0;

private:
    std::deque<RecordingListener> m_listeners;
};
