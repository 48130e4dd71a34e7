// Saving a file that the platform sends as Base64 text inside JSON (a report workbook, a page
// download), next to the least such a save can cost: a streaming Base64 decode of the bare text
// (no JSON around it) by OpenSSL, in the same network-sized chunks, into one buffer that is
// written out as each chunk fills it. The reply is decoded into the file as it comes, as the
// export workers do; it should take at most 1.5 times the baseline, and hold at most a tenth of
// the file's size in memory on top of what the process had (it never holds the reply). The two
// run in alternating rounds on the thread's processor time (the writes' system time included),
// the process kept to one processor.

#include "BenchRatio.h"
#include "BenchRounds.h"
#include "CommonExportManager/JsonFileReply.h"
#include "ProcessCpu.h"
#include "platform/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kFileBytes = qint64(64) << 20;
// What one write callback of a transfer brings, at most: the client's transfers read 32 KiB from
// the socket at once.
constexpr int kChunkBytes = 32 * 1024;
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

// The least a save costs: each chunk of the text decoded as it comes, in whole groups of four
// characters straight from the chunk (a group the chunk cuts is joined with the next chunk's
// first characters), into one buffer that is written out. OpenSSL's block decode is the bare
// decode: its EVP_DecodeUpdate runs the same decode on 64 characters at a time after copying each
// character aside, and costs more than the whole save under test.
bool SaveBaseline(const QByteArray &base64, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    std::vector<unsigned char> buffer(kChunkBytes / 4 * 3 + 3);
    unsigned char group[4];
    int held = 0; // characters of a group begun in the chunk before
    const auto *text = reinterpret_cast<const unsigned char *>(base64.constData());
    for (int at = 0; at < base64.size(); at += kChunkBytes) {
        const unsigned char *p = text + at;
        int size = qMin(kChunkBytes, base64.size() - at);
        const bool last = at + size == base64.size();
        int length = 0;
        for (; held && held < 4 && size; --size)
            group[held++] = *p++;
        if (held == 4) {
            length = EVP_DecodeBlock(buffer.data(), group, 4);
            held = 0;
        }
        const int whole = size / 4 * 4;
        const int decoded = whole ? EVP_DecodeBlock(buffer.data() + qMax(length, 0), p, whole) : 0;
        if (length < 0 || decoded < 0)
            return false;
        length += decoded;
        for (; held + whole < size; ++held)
            group[held] = p[whole + held];
        // The block decode gives a zero byte for each '=' of the last group.
        if (last)
            length -= int(std::count(base64.end() - qMin(2, base64.size()), base64.end(), '='));
        if (out.write(reinterpret_cast<const char *>(buffer.data()), length) != length)
            return false;
    }
    return held == 0;
}

// The saved file is the file sent, to the byte.
bool Saved(const QString &path, const QByteArray &file)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) && in.readAll() == file;
}

void BM_SaveRounds(benchmark::State &state)
{
    Fixture &data = Data();
    const QString replyPath = data.dir.filePath("reply.bin");
    const QString baselinePath = data.dir.filePath("baseline.bin");
    // Each side once off the record, and checked: a fast save of the wrong bytes says nothing.
    if (!SaveReply(data.reply, replyPath) || !Saved(replyPath, data.file))
        return state.SkipWithError("the reply was not saved as the file sent");
    if (!SaveBaseline(data.base64, baselinePath) || !Saved(baselinePath, data.file))
        return state.SkipWithError("the baseline did not save the file sent");
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds, [&] { return SaveReply(data.reply, replyPath); },
        [&] { return SaveBaseline(data.base64, baselinePath); });
    state.SetBytesProcessed(state.iterations() * kFileBytes * 2);
}

// Rounds of about a tenth of a second; enough that a few caught by a busy moment leave the median
// alone.
BENCHMARK(BM_SaveRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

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
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the save and its baseline may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(reporter,
        "saving a 64 MiB file sent as Base64 JSON / OpenSSL's streaming decode of the bare text, written as it "
        "fills (CPU time, alternating rounds)",
        "BM_SaveRounds", kTimeLimit);

    Fixture &data = Data();
    const qint64 growth = PeakGrowth([&data]() { SaveReply(data.reply, data.dir.filePath("peak.bin")); });
    const double memory = double(growth) / double(kFileBytes);
    std::printf("peak memory of that save: %.2fx the file (%.1f MiB; reply %.1f MiB) (limit %.2fx) %s\n", memory,
        double(growth) / (1 << 20), double(data.reply.size()) / (1 << 20), kMemoryLimit,
        growth >= 0 && memory <= kMemoryLimit ? "ok" : "OVER THE LIMIT");
    return 0;
}
