// The component framework stand-in: registry and lookup, reference counts, packets, timer,
// per-thread errors, log capture and folder removal.

#include <Brask/CComponentHelper.h>
#include <Brask/CFile.h>
#include <Brask/CPacket.h>
#include <Brask/CTimer.h>
#include <Brask/Error.h>
#include <Brask/IClient.h>
#include <Brask/IFactoryUnknown.h>
#include <Brask/IUnknown.h>
#include <Brask/Log.h>
#include <Brask/Sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Tarvex;

namespace {

// A component whose end can be observed from outside: destroy() counts in an int that belongs to
// the creator and then deletes the object. That int has to outlive the instance, so the last
// release must come while the factory holding it still exists.
class Counter : public Component::IUnknown
{
public:
    explicit Counter(int *destroyed)
        : m_destroyed(destroyed)
    {
    }
    void destroy() override
    {
        // Counting comes first because m_destroyed is a member and may not be read once the object
        // has been deleted.
        ++*m_destroyed;
        delete this;
    }
    Brask::CVersion getVersion() override { return Brask::CVersion("Test::Counter", 1, 2, 3, "rev", "date"); }

private:
    int *m_destroyed;
};

// Ties a registration to a scope: the constructor registers the object under its name and the
// destructor takes it out again. The name is kept as a bare pointer, so it must outlive the
// factory, as a string literal does.
class CounterFactory : public Component::IFactoryUnknown
{
public:
    explicit CounterFactory(const char *name)
        : m_name(name)
    {
        // The result is stored rather than asserted here, so that a test can also check a refused
        // registration.
        registered = Component::registerFactory(name, this);
    }
    // This runs even for a factory whose registration was refused, so the pointer goes along with
    // the name to say which object is leaving.
    ~CounterFactory() override { Component::unregisterFactory(m_name, this); }
    Component::IUnknown *create() override { return new Counter(&destroyed); }

    bool registered = false;
    int destroyed = 0;

private:
    const char *m_name;
};

TEST(BraskComponents, lookupFindsRegisteredFactoriesOnly)
{
    Component::IClient *client = nullptr;
    {
        CounterFactory factory("Test::Counter");
        ASSERT_TRUE(factory.registered);
        // Same name, different object: the first holder keeps the entry. Locals are destroyed in
        // reverse order, so the twin unregisters while the first factory still holds the name.
        CounterFactory twin("Test::Counter");
        EXPECT_FALSE(twin.registered);
        const auto names = Brask::Sim::registeredComponents();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Test::Counter"), 1);

        // The lookup answers twice, with the factory as its result and with a client through the
        // last argument. The test owns a reference to that client and gives it back at the end of
        // the block.
        Component::IFactoryUnknown *found = Component::Detail::CComponentHelper::getComponentFactory(
            "Test::Counter", Component::ClassID::local, Component::ServerInfo::none, client);
        ASSERT_EQ(found, &factory);
        ASSERT_NE(client, nullptr);
        EXPECT_STREQ(found->getType(), "Local");

        Component::IUnknown *instance = Component::makeComponentInstance(found->create());
        EXPECT_EQ(instance->referenceCount(), 1);
        instance->setAsCurrentUser(client);
        EXPECT_EQ(instance->currentUser(), client->id());
        EXPECT_EQ(instance->getVersion().name(), "Test::Counter");
        // The count goes from 1 to 2 here, so the first release leaves 1 and destroys nothing. The
        // second brings it to 0 and runs destroy(), which raises the factory's count to 1.
        instance->addRef();
        instance->release();
        EXPECT_EQ(factory.destroyed, 0);
        instance->release();
        EXPECT_EQ(factory.destroyed, 1);
        client->release();
    }
    // The twin's destructor must not have removed the first factory's entry, and the first
    // one's destructor removed it.
    client = nullptr;
    // The client was set to null beforehand, so the check that follows shows that a failed lookup
    // hands out no client.
    EXPECT_EQ(Component::Detail::CComponentHelper::getComponentFactory(
                  "Test::Counter", Component::ClassID::local, Component::ServerInfo::none, client),
        nullptr);
    EXPECT_EQ(client, nullptr);
    // A null name counts as not found.
    EXPECT_EQ(Component::Detail::CComponentHelper::getComponentFactory(
                  nullptr, Component::ClassID::local, Component::ServerInfo::none, client),
        nullptr);
}

TEST(BraskPacket, holdsCopiesAndResizes)
{
    Memory::CPacket empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.getBuffer(), nullptr);

    Memory::CPacket packet(5, 0);
    ASSERT_TRUE(packet.valid());
    EXPECT_EQ(packet.size(), 5u);
    // A vector built from a size alone holds zeros, so this checks that all five bytes start as
    // zero.
    EXPECT_EQ(std::vector<unsigned char>(packet.getBuffer(), packet.getBuffer() + 5), std::vector<unsigned char>(5));
    std::memcpy(packet.getBuffer(), "hello", 5);

    Memory::CPacket copy;
    copy = packet;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(copy.getBuffer()), copy.size()), "hello");
    // Changing the source after the assignment shows that the copy has a buffer of its own.
    packet.getBuffer()[0] = 'j';
    EXPECT_EQ(copy.getBuffer()[0], 'h');

    ASSERT_TRUE(copy.resize(7));
    // Growing from 5 to 7 keeps the old bytes and adds two zeros. The expected string needs its
    // explicit length, or it would end at the first zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(copy.getBuffer()), 7), std::string("hello\0\0", 7));
    ASSERT_TRUE(copy.resize(2));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(copy.getBuffer()), copy.size()), "he");
}

TEST(BraskTimer, callsBackOnItsOwnThreadUntilStopped)
{
    // Guards values and callbackThread, which the callback writes on the timer's thread and the
    // test reads on its own.
    std::mutex mutex;
    std::condition_variable called;
    std::vector<unsigned long> values;
    std::thread::id callbackThread;
    Brask::CTimer timer("test timer");
    EXPECT_FALSE(timer.isStarted());
    ASSERT_TRUE(timer.start(
        [&](unsigned long value) {
            std::lock_guard<std::mutex> lock(mutex);
            values.push_back(value);
            callbackThread = std::this_thread::get_id();
            called.notify_all();
        },
        0, 5, 42, 60000));
    EXPECT_TRUE(timer.isStarted());
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Three calls prove that the timer repeats. The predicate also counts calls made before
        // the wait began, and the ten seconds are only an upper limit.
        ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(10), [&] { return values.size() >= 3; }));
    }
    // The mutex has been released by now. A callback still waiting for it could not finish if this
    // thread held it while waiting for the timer to end.
    timer.stop(true);
    EXPECT_FALSE(timer.isStarted());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    for (unsigned long v : values)
        EXPECT_EQ(v, 42u);
}

TEST(BraskTimer, aPeriodOfZeroCallsOnce)
{
    std::mutex mutex;
    std::condition_variable called;
    int count = 0;
    Brask::CTimer timer("once");
    timer.start(
        [&](unsigned long) {
            std::lock_guard<std::mutex> lock(mutex);
            ++count;
            called.notify_all();
        },
        1, 0, 0);
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(10), [&] { return count == 1; }));
    lock.unlock();
    // The schedule has ended by itself once the only call returned.
    for (int i = 0; i < 1000 && timer.isStarted(); ++i)
        std::this_thread::yield();
    EXPECT_FALSE(timer.isStarted());
}

TEST(BraskErrors, lastErrorBelongsToTheThreadAndTextsAreShared)
{
    Brask::setLastError(0x1234);
    // Starts at a value other than 0, so that the 0 expected below can only come from the other
    // thread's call.
    unsigned int seenElsewhere = 1;
    std::thread([&] { seenElsewhere = Brask::getLastError(); }).join();
    EXPECT_EQ(seenElsewhere, 0u);
    EXPECT_EQ(Brask::getLastError(), 0x1234u);

    // The setting thread has ended before the text is read here, so unlike the last error the text
    // is not kept per thread.
    std::thread([] { Brask::setErrMsg(0x130B0001, "text from another thread"); }).join();
    EXPECT_STREQ(Brask::getErrMsg(0x130B0001), "text from another thread");
    EXPECT_STREQ(Brask::getErrMsg(0x7777), "");
}

TEST(BraskLog, captureSeesFormattedLines)
{
    Brask::Sim::LogRecorder log;
    Brask_logFilter(3, "Unknown", "src/file.cpp", "Ns::Class::f", 12, "Unknown", "value:%d, text:%s\n", 7, "x");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].function, "Ns::Class::f");
    EXPECT_EQ(lines[0].line, 12);
    EXPECT_EQ(lines[0].text, "value:7, text:x\n");
}

TEST(BraskFile, removesAFolderTreeWithoutFollowingLinks)
{
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart, and the removal below clears what an
    // earlier process with the same id may have left.
    const fs::path base = fs::temp_directory_path() / ("brask_test_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path outside = base / "outside";
    const fs::path tree = base / "tree";
    fs::create_directories(outside);
    fs::create_directories(tree / "a" / "b");
    std::ofstream(outside / "keep.txt") << "keep";
    std::ofstream(tree / "a" / "b" / "file.txt") << "x";
    // The link leads out of the tree. If the removal followed it, keep.txt would be lost, which
    // the check near the end would show.
    fs::create_directory_symlink(outside, tree / "link");

    // With true the folder itself stays and only its content goes; with false, as below, the
    // folder goes as well.
    EXPECT_TRUE(Brask::CFile::removeDirectoryRecursively(tree.c_str(), true));
    EXPECT_TRUE(fs::exists(tree));
    EXPECT_TRUE(fs::is_empty(tree));
    EXPECT_TRUE(Brask::CFile::removeDirectoryRecursively(tree.c_str(), false));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(Brask::CFile::removeDirectoryRecursively((base / "missing").c_str(), false));
    fs::remove_all(base);
}

} // namespace
