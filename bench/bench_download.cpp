// A recording download by time through the media library, against FFmpeg used directly in the same
// run: processor time of the whole process to copy the video packets of 20 recording segments
// (with gaps between them) into one MP4 file, against a bare libavformat remux of the same packets
// of the same files into a file (limit 1.3x). The download runs on the library's own thread, so
// both sides count the processor time of every thread. The two alternate in rounds, so that both
// meet the machine in the same state.

#include "BenchRatio.h"
#include "BenchRounds.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessCpu.h"
#include "ZylOpenSDK/ZylOpenSDK_DownloadListener.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::ProcessCpuSeconds;

constexpr int kSegments = 20;
constexpr int kSegmentSeconds = 3;
constexpr int kGapSeconds = 2;

// The segments and the device map, made once in a temporary folder.
struct Recordings
{
    std::string folder;
    std::vector<std::string> paths;
    std::time_t begin = 0;
    std::time_t end = 0;
    bool ok = false;

    static Recordings &Get()
    {
        static Recordings recordings;
        return recordings;
    }

private:
    Recordings()
    {
        char pattern[] = "/tmp/fluxar-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        std::system(("mkdir -p '" + folder + "/rec'").c_str());
        const std::string clip = folder + "/clip.mp4";
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=640x360:r=25:d="
                 + std::to_string(kSegmentSeconds) + " -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '" + clip
                 + "'")
                             .c_str())
            == 0;
        begin = std::time(nullptr) - 7200;
        for (int k = 0; k < kSegments && ok; ++k) {
            const std::time_t at = begin + k * (kSegmentSeconds + kGapSeconds);
            std::tm tm {};
            localtime_r(&at, &tm);
            char name[32];
            std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.mp4", &tm);
            paths.push_back(folder + "/rec/" + name);
            ok = std::system(("cp '" + clip + "' '" + paths.back() + "'").c_str()) == 0;
            end = at + kSegmentSeconds;
        }
        std::ofstream(folder + "/Devices.json")
            << R"({"devices":[{"deviceId":"BENCH","channels":[{"channel":0,"live":"none.mp4","records":"rec"}]}]})";
    }
};

// The same packets copied with libavformat alone: every segment's video packets, one after the
// other on one time line, into one MP4 file.
bool BareRemux(const std::vector<std::string> &inputs, const std::string &output)
{
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", output.c_str()) < 0)
        return false;
    AVStream *target = nullptr;
    AVRational timeBase { 1, 1 };
    std::int64_t offset = 0;
    std::int64_t next = 0;
    AVPacket *packet = av_packet_alloc();
    bool ok = true;
    for (const std::string &path : inputs) {
        AVFormatContext *in = nullptr;
        if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) {
            ok = false;
            break;
        }
        const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVStream *source = in->streams[video];
        if (!target) {
            target = avformat_new_stream(out, nullptr);
            avcodec_parameters_copy(target->codecpar, source->codecpar);
            target->codecpar->codec_tag = 0;
            target->time_base = source->time_base;
            timeBase = source->time_base;
            avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE);
            ok = avformat_write_header(out, nullptr) >= 0;
        }
        bool first = true;
        while (ok && av_read_frame(in, packet) >= 0) {
            if (packet->stream_index == video) {
                av_packet_rescale_ts(packet, source->time_base, timeBase);
                if (first) {
                    offset = next - packet->dts;
                    first = false;
                }
                packet->dts += offset;
                packet->pts += offset;
                next = packet->dts + (packet->duration > 0 ? packet->duration : 1);
                packet->stream_index = 0;
                packet->pos = -1;
                av_packet_rescale_ts(packet, timeBase, target->time_base);
                ok = av_interleaved_write_frame(out, packet) >= 0;
            }
            av_packet_unref(packet);
        }
        avformat_close_input(&in);
    }
    av_packet_free(&packet);
    if (target)
        ok = av_write_trailer(out) >= 0 && ok;
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// Wakes the benchmark when a download ends.
class Ended : public ZylOpenSDK_DownloadListener
{
public:
    void onDataReceived(int, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes += length;
    }
    void onDownloadState(int, const char *code, int type) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (type != 1 || std::string(code) != "1") {
            m_finished = type == 1 && std::string(code) == "2";
            m_ended = true;
            m_changed.notify_all();
        }
    }
    // True when the download finished well.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_ended; });
        const bool finished = m_finished;
        m_ended = m_finished = false;
        return finished;
    }
    long long Bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    bool m_finished = false;
    long long m_bytes = 0;
};

void BM_DownloadRounds(benchmark::State &state)
{
    const Recordings &recordings = Recordings::Get();
    if (!recordings.ok)
        return state.SkipWithError("no recordings");
    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap((recordings.folder + "/Devices.json").c_str());
    library->InitApi("", 0, "", false);
    Fluxar::DownloadTask task;
    task.mode = 1;
    task.recordSource = 0;
    task.index = 1;
    task.size = 1 << 30;
    task.path = recordings.folder + "/download.mp4";
    task.deviceId = "BENCH";
    task.begin = int(recordings.begin);
    task.end = int(recordings.end);
    Ended ended;
    const std::string bare = recordings.folder + "/bare.mp4";
    bench::AlternatingRounds(
        state, ProcessCpuSeconds,
        [&] {
            Fluxar::Download *download = library->CreateDownloadObj(&ended);
            const bool finished = download->StartDownload(task) == 0 && ended.Wait();
            library->DestroyDownloadObj(download);
            return finished;
        },
        [&] { return BareRemux(recordings.paths, bare); });
    Fluxar::sim::Reset();
}

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_DownloadRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(reporter,
        "Download of 20 recordings by time / bare libavformat remux of the same packets (alternating rounds)",
        "BM_DownloadRounds", 1.3);
    if (Recordings::Get().folder.rfind("/tmp/fluxar-bench-", 0) == 0)
        std::system(("rm -rf '" + Recordings::Get().folder + "'").c_str());
    return 0;
}
