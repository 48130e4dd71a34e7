// Counted references, the message queue and its typed handlers, the re-entrant mutex and the
// tolerant JSON readers of the base library.

#include "vbl/DMessageQueueTpl.h"
#include "vbl/DMutex.h"
#include "vbl/DMutexGuard.h"
#include "vbl/DRef.h"
#include "vbl/Json.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

namespace {

constexpr std::chrono::seconds kWaitLimit { 20 };

// Counts the messages alive, so dropped ones can be seen to be freed.
std::atomic<int> g_liveMessages { 0 };

class CountedMessage : public vbl::DMessage
{
public:
    CountedMessage(int type, int value)
        : vbl::DMessage(type)
        , value(value)
    {
        ++g_liveMessages;
    }
    CountedMessage(const CountedMessage &other)
        : vbl::DRefObj(other)
        , vbl::DMessage(other)
        , value(other.value)
    {
        ++g_liveMessages;
    }
    ~CountedMessage() override { --g_liveMessages; }
    const int value;
};

// Handles type 1 (records the value, may block on the gate) and type 2 (runs a hook); type 3
// is accepted and ignored.
class Recorder : public vbl::DMessageQueueTpl<Recorder>
{
public:
    Recorder(int maximum, std::atomic<bool> *destroyed = nullptr)
        : vbl::DMessageQueueTpl<Recorder>(1, maximum)
        , m_destroyed(destroyed)
    {
        RegisterHandler(1, &Recorder::OnValue);
        RegisterHandler(2, &Recorder::OnHook);
        RegisterHandler(3, nullptr);
    }
    ~Recorder() override
    {
        Stop();
        if (m_destroyed)
            *m_destroyed = true;
    }

    void Block()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocked = true;
    }
    void Unblock()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocked = false;
        }
        m_changed.notify_all();
    }
    bool WaitValues(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWaitLimit, [&] { return m_values.size() >= count; });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWaitLimit, [&] { return m_entered; });
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }

    std::function<void()> hook;

private:
    void OnValue(vbl::DMessage *message)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_blocked; });
        m_values.push_back(static_cast<CountedMessage *>(message)->value);
        m_changed.notify_all();
    }
    void OnHook(vbl::DMessage *) { hook(); }

    std::atomic<bool> *m_destroyed;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_blocked = false;
    bool m_entered = false;
    std::vector<int> m_values;
};

struct CapturedLog
{
    CapturedLog()
    {
        vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line.text);
        });
    }
    ~CapturedLog() { vbl::sim::SetLogCapture({}); }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST(DRefTest, countsHoldersAndDeletesWithTheLast)
{
    {
        vbl::DRef<CountedMessage> first(new CountedMessage(1, 1));
        EXPECT_EQ(first->RefCount(), 1);
        vbl::DRef<CountedMessage> copy(first);
        vbl::DRef<vbl::DMessage> base(copy);
        EXPECT_EQ(first->RefCount(), 3);
        vbl::DRef<CountedMessage> moved(std::move(copy));
        EXPECT_FALSE(copy);
        EXPECT_EQ(first->RefCount(), 3);
        // A copied object starts without holders of its own.
        vbl::DRef<CountedMessage> other(new CountedMessage(*first));
        EXPECT_EQ(other->RefCount(), 1);
        EXPECT_EQ(g_liveMessages, 2);
        first = other;
        EXPECT_EQ(moved->RefCount(), 2);
        moved.reset();
        base = nullptr;
        EXPECT_EQ(g_liveMessages, 1);
        EXPECT_TRUE(other->TryAddRef());
        other->Release();
    }
    EXPECT_EQ(g_liveMessages, 0);
    CountedMessage unheld(1, 1);
    EXPECT_FALSE(unheld.TryAddRef());
}

TEST(DMutexTest, theHolderMayLockAgainOthersWait)
{
    vbl::DMutex mutex;
    vbl::DMutexGuard outer(mutex);
    {
        vbl::DMutexGuard inner(mutex);
        EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryLock(); }).get());
    }
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryLock(); }).get());
}

TEST(DMessageQueueTest, handlesInOrderAndDropsBeyondItsMaximumOrWhenStopped)
{
    CapturedLog log;
    vbl::DRef<Recorder> queue(new Recorder(4));
    EXPECT_FALSE(queue->PushMsg(new CountedMessage(1, 0))); // not started
    EXPECT_EQ(g_liveMessages, 0);
    ASSERT_TRUE(queue->Start());
    queue->Block();
    ASSERT_TRUE(queue->PushMsg(new CountedMessage(1, 1)));
    ASSERT_TRUE(queue->WaitEntered()); // the worker holds message 1; four places are free
    for (int value = 2; value <= 5; ++value)
        EXPECT_TRUE(queue->PushMsg(new CountedMessage(value == 3 ? 3 : 1, value)));
    EXPECT_FALSE(queue->PushMsg(new CountedMessage(1, 6)));
    EXPECT_FALSE(queue->PushMsg(new CountedMessage(99, 7)));
    EXPECT_EQ(queue->WaitingCount(), 4u);
    queue->Unblock();
    // Type 3 is ignored; nothing else is lost or reordered.
    ASSERT_TRUE(queue->WaitValues(4));
    EXPECT_EQ(queue->Values(), (std::vector<int> { 1, 2, 4, 5 }));

    queue->Stop();
    EXPECT_FALSE(queue->IsRunning());
    EXPECT_FALSE(queue->PushMsg(new CountedMessage(1, 8)));
    queue = nullptr;
    EXPECT_EQ(g_liveMessages, 0);

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "message 1 dropped: the queue is stopped");
    EXPECT_EQ(lines[1], "message 1 dropped: the queue is full (4 waiting)");
    EXPECT_EQ(lines[2], "message 99 dropped: the queue is full (4 waiting)");
    EXPECT_EQ(lines[3], "message 1 dropped: the queue is stopped");
}

TEST(DMessageQueueTest, aHandlerMayStopItsQueueAndDropTheLastReference)
{
    std::atomic<bool> destroyed { false };
    auto *raw = new Recorder(8, &destroyed);
    vbl::DRef<Recorder> queue(raw);
    std::promise<void> done;
    raw->hook = [&] {
        raw->Stop();
        queue = nullptr; // the worker still holds it until this handler returns
        EXPECT_FALSE(destroyed);
        done.set_value();
    };
    ASSERT_TRUE(raw->Start());
    ASSERT_TRUE(raw->PushMsg(new CountedMessage(2, 0)));
    ASSERT_EQ(done.get_future().wait_for(kWaitLimit), std::future_status::ready);
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (!destroyed && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_TRUE(destroyed);
}

struct JsonCase
{
    const char *json;
    const char *key;
    std::string text;
    std::int64_t number;
    std::uint32_t unsignedNumber;
};

TEST(JsonTest, readsMissingAndMistypedMembersAsEmptyOrZero)
{
    const JsonCase cases[] = {
        { R"({"a":"text"})", "a", "text", 0, 0 },
        { R"({"a":"42"})", "a", "42", 42, 42 },
        { R"({"a":-7})", "a", "-7", -7, 0 },
        { R"({"a":4294967295})", "a", "4294967295", 4294967295LL, 4294967295u },
        { R"({"a":4294967296})", "a", "4294967296", 4294967296LL, 0 },
        { R"({"a":true})", "a", "true", 0, 0 },
        { R"({"a":{"b":1}})", "a", "", 0, 0 },
        { R"({"a":[1]})", "a", "", 0, 0 },
        { R"({"a":"12x"})", "a", "12x", 0, 0 },
        { R"({"a":null})", "a", "", 0, 0 },
        { R"({"b":1})", "a", "", 0, 0 },
        { R"([1,2])", "a", "", 0, 0 },
        { R"("a")", "a", "", 0, 0 },
        { "{broken", "a", "", 0, 0 },
    };
    for (const JsonCase &c : cases) {
        SCOPED_TRACE(c.json);
        vbl::Json::Value value;
        vbl::Json::Parse(c.json, value);
        EXPECT_EQ(vbl::Json::TextMember(value, c.key), c.text);
        EXPECT_EQ(vbl::Json::IntMember(value, c.key), c.number);
        EXPECT_EQ(vbl::Json::UIntMember(value, c.key), c.unsignedNumber);
    }
    vbl::Json::Value value;
    EXPECT_FALSE(vbl::Json::Parse("{broken", value));
    EXPECT_TRUE(value.isNull());
    ASSERT_TRUE(vbl::Json::Parse(R"({"b":[1,"x"],"a":{"c":null}})", value));
    EXPECT_EQ(vbl::Json::Write(value), R"({"a":{"c":null},"b":[1,"x"]})");
}

} // namespace
