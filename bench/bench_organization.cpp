// Reading an organisation of 100,000 nodes (100 shops of 200 devices with four channels each) the
// way a tree builds itself from the logic library: every group, every device's record, type and
// online state, every channel's record. The baseline is the least such reads can cost: the same
// records copied out of plain hash maps under a lock, as a thread-safe store must, filled on the
// reading thread itself. The library builds its store on its own thread (another allocation arena)
// and is read through its interface: it may take two and a half times that. The two alternate in
// rounds on the benchmark's thread, timed by its processor time.
//
// A rename over the same organisation, as the tree's getters see it: while the library applies it
// and writes the organisation file, another thread reads a group again and again, and the longest
// of those reads is how long the rename kept the getters waiting. It must stay within a frame
// (16 ms), whatever the file's rendering costs.
#include "BenchOrganization.h"
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"

#include "KeltoLogic/KeltoLogic.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kShops = 100;
constexpr int kDevicesPerShop = 200;
constexpr int kChannelsPerDevice = 4;
constexpr double kRatioLimit = 2.5;
constexpr double kFrameNs = 16e6;

struct Organization
{
    std::vector<std::int64_t> groups, devices, channels;
};

// Writes the organisation file and the ids it holds.
std::string MakeFile(Organization *ids)
{
    std::string text = "<Organization>\n";
    std::int64_t next = 2;
    for (int shop = 0; shop < kShops; ++shop) {
        const std::int64_t group = next++;
        ids->groups.push_back(group);
        text += "<Group id=\"" + std::to_string(group) + "\" parent=\"1\" name=\"Shop " + std::to_string(shop)
            + "\"/>\n";
        for (int d = 0; d < kDevicesPerShop; ++d) {
            const std::int64_t device = next++;
            ids->devices.push_back(device);
            text += "<Device id=\"" + std::to_string(device) + "\" group=\"" + std::to_string(group)
                + "\" name=\"Camera " + std::to_string(d) + "\" address=\"10.0.0.1\" port=\"37777\" type=\"1\"/>\n";
            for (int c = 0; c < kChannelsPerDevice; ++c) {
                const std::int64_t channel = next++;
                ids->channels.push_back(channel);
                text += "<Channel id=\"" + std::to_string(channel) + "\" device=\"" + std::to_string(device)
                    + "\" name=\"Channel " + std::to_string(c) + "\" number=\"" + std::to_string(c)
                    + "\" kind=\"1\"/>\n";
            }
        }
    }
    return text + "</Organization>\n";
}

struct Loaded
{
    Organization ids;
    KeltoLogic::IOrganizationLogic *organization = nullptr;
    // The baseline's store: the same records, by id.
    std::mutex mutex;
    std::unordered_map<std::int64_t, KeltoLogic::GroupInfo_t> groups;
    std::unordered_map<std::int64_t, KeltoLogic::DeviceInfo_t> devices;
    std::unordered_map<std::int64_t, KeltoLogic::ChannelInfo_t> channels;
};

Loaded &TheOrganization()
{
    static Loaded *loaded = [] {
        auto *made = new Loaded;
        made->organization = bench::LoadOrganization(MakeFile(&made->ids));
        for (std::int64_t id : made->ids.groups)
            made->organization->GetGroup(id, made->groups[id]);
        for (std::int64_t id : made->ids.devices)
            made->organization->GetDeviceInfo(id, made->devices[id]);
        for (std::int64_t id : made->ids.channels)
            made->organization->GetChannelInfo(id, made->channels[id]);
        return made;
    }();
    return *loaded;
}

// Every record through the library's getters; the count of reads that answered.
std::size_t LibraryReads(Loaded &loaded)
{
    KeltoLogic::IOrganizationLogic *organization = loaded.organization;
    std::size_t read = 0;
    KeltoLogic::GroupInfo_t group;
    for (std::int64_t id : loaded.ids.groups)
        read += organization->GetGroup(id, group) == 0;
    KeltoLogic::DeviceInfo_t device;
    for (std::int64_t id : loaded.ids.devices) {
        read += organization->GetDeviceInfo(id, device) == 0;
        read += organization->GetDeviceType(id) + organization->IsDeviceOnline(id);
    }
    KeltoLogic::ChannelInfo_t channel;
    for (std::int64_t id : loaded.ids.channels)
        read += organization->GetChannelInfo(id, channel) == 0;
    return read;
}

template <class Map, class Record> bool Copy(Loaded &loaded, const Map &map, std::int64_t id, Record &record)
{
    std::lock_guard<std::mutex> lock(loaded.mutex);
    const auto found = map.find(id);
    if (found == map.end())
        return false;
    record = found->second;
    return true;
}

// One field of a record, as the type and online getters read.
int Type(Loaded &loaded, std::int64_t id)
{
    std::lock_guard<std::mutex> lock(loaded.mutex);
    const auto found = loaded.devices.find(id);
    return found == loaded.devices.end() ? -1 : found->second.iType;
}

// The same records out of the plain maps.
std::size_t PlainReads(Loaded &loaded)
{
    std::size_t read = 0;
    KeltoLogic::GroupInfo_t group;
    for (std::int64_t id : loaded.ids.groups)
        read += Copy(loaded, loaded.groups, id, group);
    KeltoLogic::DeviceInfo_t device;
    for (std::int64_t id : loaded.ids.devices) {
        read += Copy(loaded, loaded.devices, id, device);
        read += Type(loaded, id) + (Type(loaded, id) == 0);
    }
    KeltoLogic::ChannelInfo_t channel;
    for (std::int64_t id : loaded.ids.channels)
        read += Copy(loaded, loaded.channels, id, channel);
    return read;
}

void BM_GetterRounds(benchmark::State &state)
{
    Loaded &loaded = TheOrganization();
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            benchmark::DoNotOptimize(LibraryReads(loaded));
            return true;
        },
        [&] {
            benchmark::DoNotOptimize(PlainReads(loaded));
            return true;
        });
    state.counters["nodes"] = double(loaded.ids.groups.size() + loaded.ids.devices.size() + loaded.ids.channels.size());
}

// Manual time: the longest a getter waited during one rename (the rename itself, answered on the
// library's thread, includes writing the whole organisation file). A read during which a busy
// machine took the reading thread off its processor (an involuntary switch) says nothing about the
// lock and is left out; the figure is the median over the renames, as a lock held for the
// rendering would show in every one of them.
// How often the calling thread was taken off its processor against its will.
long InvoluntarySwitches()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

void BM_RenameGetterWait(benchmark::State &state)
{
    Loaded &loaded = TheOrganization();
    KeltoLogic::IOrganizationLogic *organization = loaded.organization;
    const std::int64_t group = loaded.ids.groups.front();
    int round = 0;
    std::vector<double> waits;
    for (auto _ : state) {
        std::atomic<bool> renaming { true };
        std::chrono::nanoseconds longest { 0 };
        std::thread reader([&] {
            KeltoLogic::GroupInfo_t info;
            while (renaming.load()) {
                const long preempted = InvoluntarySwitches();
                const auto start = std::chrono::steady_clock::now();
                organization->GetGroup(group, info);
                const auto took = std::chrono::steady_clock::now() - start;
                if (InvoluntarySwitches() == preempted)
                    longest = std::max(longest, took);
            }
        });
        organization->ModifyGroup(group, ("Shop " + std::to_string(++round)).c_str());
        KeltoLogic::sim::WaitDelivered();
        renaming = false;
        reader.join();
        waits.push_back(std::chrono::duration<double>(longest).count());
        state.SetIterationTime(waits.back());
    }
    state.counters["median_wait_ms"] = bench::Median(waits) * 1e3;
}

} // namespace

BENCHMARK(BM_GetterRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_RenameGetterWait)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(reporter, "Organisation getters, 100,000 nodes / plain hash maps (CPU time, alternating rounds)",
        "BM_GetterRounds", kRatioLimit);
    bench::PrintRatio("Organisation rename, 100,000 nodes: longest getter wait (median of the renames) / one frame "
                      "(16 ms)",
        reporter.Counter("BM_RenameGetterWait", "median_wait_ms") * 1e6, kFrameNs, 1.0);
    // The renames wrote the organisation file where the library was given it.
    const std::string written = KeltoLogic::sim::OrganizationPath();
    std::remove(written.c_str());
    std::remove(written.substr(0, written.rfind('/')).c_str());
    return 0;
}
