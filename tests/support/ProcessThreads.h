#pragma once

// The threads of this process as the kernel lists them in /proc/self/task. The list settles only
// after the event that changes it: a thread that a join (pthread_join, std::thread::join,
// QThread::wait) has returned from can stay listed for a moment, since the kernel wakes the joiner
// before it takes the thread off the list. So a test compares the ids listed now with those listed
// before, never their numbers (threads of earlier work may still be leaving), and waits, with a
// bound, for the threads it saw come to go.
//
//     const ProcessThreads::Ids before = ProcessThreads::Listed();
//     ... work that starts threads and joins them ...
//     EXPECT_TRUE(ProcessThreads::GoneSince(before)) << ProcessThreads::Since(before).size() << " left";
//
// (A Qt Test function waits with QTRY_VERIFY(ProcessThreads::Since(before).empty()), which runs
// the event loop meanwhile.) Threads of a name are counted the same way, with a bounded wait:
//
//     QTRY_COMPARE_WITH_TIMEOUT(ProcessThreads::Named(ProcessThreads::kQtNetwork), 1, 10000);

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace ProcessThreads {

using Ids = std::set<long>;

// The ids of the threads listed now.
inline Ids Listed()
{
    Ids ids;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ids.insert(std::strtol(entry->d_name, nullptr, 10));
        }
        closedir(tasks);
    }
    return ids;
}

// The threads listed now that 'before' did not list.
inline Ids Since(const Ids &before)
{
    Ids added;
    for (long id : Listed()) {
        if (!before.count(id))
            added.insert(id);
    }
    return added;
}

// Waits until no thread is listed that 'before' did not list, for at most 'bound'; whether none is.
inline bool GoneSince(const Ids &before, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!Since(before).empty()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The name Qt gives the network thread an access manager starts at its first request
// ("QNetworkAccessManager thread"), cut to the kernel's 15 characters.
constexpr char kQtNetwork[] = "QNetworkAccessM";

// How many threads of this process carry the name (whole, as /proc/self/task/<id>/comm has it).
inline int Named(const std::string &name)
{
    int count = 0;
    for (long id : Listed()) {
        std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

} // namespace ProcessThreads
