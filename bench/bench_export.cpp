// Saving a file that the platform sends as Base64 text inside JSON (a report workbook, a page
// download), next to the least such a save can cost: QByteArray::fromBase64 of the same text
// and one write of the result. The reply arrives in network-sized chunks and is decoded into the
// file as it comes, as the export workers do; it should take at most 1.5 times the baseline, and
// hold at most a tenth of the file's size in memory on top of what the process had (it never
// holds the reply).

#include "BenchRatio.h"
#include "CommonExportManager/JsonFileReply.h"
#include "platform/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr qint64 kFileBytes = qint64(64) << 20;
constexpr int kChunkBytes = 256 * 1024; // what one write callback of a transfer brings, at most
constexpr double kTimeLimit = 1.5;
constexpr double kMemoryLimit = 0.1;

struct Fixture
{
    QByteArray file; // the file the platform sends
    QByteArray base64; // its Base64 text
    QByteArray reply; // the JSON reply that carries it
    QTemporaryDir dir;

    Fixture()
    {
        file.resize(int(kFileBytes));
        quint32 x = 2463534242u;
        for (int i = 0; i < file.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            file[i] = char(x);
        }
        base64 = file.toBase64();
        reply = R"({"code":200,"success":true,"msg":"success","data":")" + base64 + R"("})";
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

// The worker's way: decode each chunk as it comes and write what it gives.
bool SaveReply(const QByteArray &reply, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    JsonFileReply reader;
    QByteArray bytes;
    for (int at = 0; at < reply.size(); at += kChunkBytes) {
        bool restart = false;
        bytes.resize(0);
        reader.Feed(reply.constData() + at, qMin(kChunkBytes, reply.size() - at), bytes, restart);
        if (restart && !(out.resize(0) && out.seek(0)))
            return false;
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return reader.Finish() == JsonFileReply::Ok;
}

// The least a save costs: decode the text, write the bytes.
bool SaveBaseline(const QByteArray &base64, const QString &path)
{
    const QByteArray bytes = QByteArray::fromBase64(base64);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

void BM_SaveBase64JsonReply(benchmark::State &state)
{
    Fixture &data = Data();
    const QString path = data.dir.filePath("reply.bin");
    for (auto _ : state) {
        if (!SaveReply(data.reply, path))
            state.SkipWithError("the reply was not saved");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_FromBase64AndWrite(benchmark::State &state)
{
    Fixture &data = Data();
    const QString path = data.dir.filePath("baseline.bin");
    for (auto _ : state) {
        if (!SaveBaseline(data.base64, path))
            state.SkipWithError("the baseline was not saved");
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

BENCHMARK(BM_SaveBase64JsonReply)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_FromBase64AndWrite)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);

// The most the process holds above 'before' while the work runs, sampled on a thread of its own
// (outside the timed runs, so its polling costs them nothing).
template <class Work> qint64 PeakGrowth(Work work)
{
    const qint64 before = platform::ProcessWorkingSetBytes();
    std::atomic<bool> done { false };
    std::atomic<qint64> peak { before };
    std::thread sampler([&]() {
        while (!done.load()) {
            const qint64 now = platform::ProcessWorkingSetBytes();
            qint64 seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max<qint64>(peak.load(), platform::ProcessWorkingSetBytes()) - before;
}

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "saving a 64 MiB file sent as Base64 JSON, against fromBase64 and one write",
        "BM_SaveBase64JsonReply", "BM_FromBase64AndWrite", kTimeLimit);

    Fixture &data = Data();
    const qint64 growth = PeakGrowth([&data]() { SaveReply(data.reply, data.dir.filePath("peak.bin")); });
    const double memory = double(growth) / double(kFileBytes);
    std::printf("peak memory of that save: %.2fx the file (%.1f MiB; reply %.1f MiB) (limit %.2fx) %s\n", memory,
        double(growth) / (1 << 20), double(data.reply.size()) / (1 << 20), kMemoryLimit,
        growth >= 0 && memory <= kMemoryLimit ? "ok" : "OVER THE LIMIT");
    return 0;
}
