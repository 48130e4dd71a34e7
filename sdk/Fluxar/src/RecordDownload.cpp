/*
 * Simulates downloading recordings by copying the video packets of local files into one target
 * file on a thread per download. StartDownload checks the task, takes a matching script and starts
 * Run; Run calls Copy, which calls Written after each video packet to report bytes, keep the
 * scripted speed and act out scripted failures. The listener gets states and byte counts, the
 * observers only the start. Stopping goes through m_stop and m_wake, and a process-wide registry
 * tracks which objects exist, which are running and which scripts wait. An object downloads once
 * at most.
 */
#include "RecordDownload.h"

#include "MediaDevices.h"
#include "MediaContext.h"
#include "RecordFolder.h"
#include "StreamRecorder.h"
#include "ZylOpenSDK/ZylOpenSDK_DownloadListener.h"
#include "vbl/CallJournal.h"
#include "vbl/DPrintLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace Fluxar {

namespace {

// The report types and codes of the two modes.
struct Codes
{
    // The report type comes first, then the codes for start, success and failure: a download by
    // file starts with "4" and ends with "5" or "3".
    int type;
    const char *start;
    const char *finished;
    const char *failed;
};
constexpr Codes kByFile { 0, "4", "5", "3" };
constexpr Codes kByTime { 1, "1", "2", "0" };
constexpr int kServiceType = 99;
constexpr const char *kReady = "2";
constexpr const char *kGaveUp = "-1000";

// Mode 1 is by time; any other value counts as by file, and Run and Copy test the mode the same
// way.
const Codes &CodesOf(const DownloadTask &task) { return task.mode == 1 ? kByTime : kByFile; }

// One mutex guards all three collections. It must not be held while a download is deleted, because
// the destructor waits for a thread that takes this mutex at its end.
struct Registry
{
    std::mutex mutex;
    std::set<RecordDownload *> alive;
    std::set<RecordDownload *> running;
    std::map<std::pair<std::string, int>, sim::DownloadScript> scripts;
};

// Never destroyed: objects may be destroyed from static destructors.
Registry &Objects()
{
    static Registry *registry = new Registry;
    return *registry;
}

sim::DownloadScript TakeScript(const std::string &deviceId, int channel)
{
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // A script for the exact channel goes before one for channel -1, which fits any channel of the
    // device.
    for (const int key : { channel, -1 }) {
        auto it = registry.scripts.find({ deviceId, key });
        if (it == registry.scripts.end())
            continue;
        sim::DownloadScript script = it->second;
        // A positive count is used up by one per download and the script goes at zero, so times 2
        // serves two downloads. A count of zero or less is never lowered, and the script stays
        // until replaced or reset.
        if (it->second.times > 0 && --it->second.times == 0)
            registry.scripts.erase(it);
        return script;
    }
    return sim::DownloadScript();
}

// One recording opened for reading its video packets.
class SegmentInput
{
public:
    // Closing is harmless when nothing was opened, as FFmpeg accepts a null context here.
    ~SegmentInput() { avformat_close_input(&m_format); }

    bool Open(const std::string &path)
    {
        if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0)
            return false;
        // An MP4 names its streams in its header; only a file that does not is probed further.
        m_video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_video < 0 || m_format->streams[m_video]->codecpar->width <= 0) {
            if (avformat_find_stream_info(m_format, nullptr) < 0)
                return false;
            m_video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        }
        return m_video >= 0;
    }

    // Valid only after Open has returned true; before that there is no context or stream index to
    // use.
    AVStream *Stream() const { return m_format->streams[m_video]; }
    int VideoIndex() const { return m_video; }
    AVFormatContext *Format() const { return m_format; }

    // Seconds from the stream's first picture to the packet's.
    double Offset(const AVPacket *packet) const
    {
        const AVStream *stream = Stream();
        // A packet without a presentation time is placed by its decoding time instead.
        const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return double(at - start) * av_q2d(stream->time_base);
    }

    // To the key frame at or before 'seconds' from the stream's first picture.
    void SeekBack(double seconds)
    {
        const AVStream *stream = Stream();
        const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // Seconds become ticks of the stream: with a time base of 1/90000, 10 seconds lie 900000
        // ticks after the start time.
        const std::int64_t target = start + std::int64_t(seconds / av_q2d(stream->time_base));
        av_seek_frame(m_format, m_video, target, AVSEEK_FLAG_BACKWARD);
    }

private:
    AVFormatContext *m_format = nullptr;
    int m_video = -1;
};

// Decides whether a recording's packets can follow those already in the target file, whose format
// is set by the first recording.
bool SameStream(const AVCodecParameters *a, const AVCodecParameters *b)
{
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height;
}

} // namespace

RecordDownload *RecordDownload::Create(ZylOpenSDK_DownloadListener *listener)
{
    auto *download = new RecordDownload(listener);
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.alive.insert(download);
    return download;
}

bool RecordDownload::Destroy(Download *download)
{
    Registry &registry = Objects();
    RecordDownload *own = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        // The pointer is looked up by its value alone and not followed, so null or an object
        // already destroyed gives false. A linear search is used because the set holds
        // RecordDownload pointers and the argument is a Download pointer.
        auto it = std::find(registry.alive.begin(), registry.alive.end(), download);
        if (it == registry.alive.end())
            return false;
        own = *it;
        registry.alive.erase(it);
    }
    // Deleted after the lock is released: the destructor joins the thread, and Run needs the
    // registry's mutex to finish.
    delete own;
    return true;
}

void RecordDownload::DestroyAll()
{
    std::set<RecordDownload *> alive;
    {
        Registry &registry = Objects();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Emptying the set under the lock makes this call the sole owner of the objects, so a
        // Destroy of one of them from now on returns false. Deleting them then happens without the
        // lock, as in Destroy.
        alive.swap(registry.alive);
    }
    for (RecordDownload *download : alive)
        delete download;
}

int RecordDownload::Alive()
{
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return int(registry.alive.size());
}

RecordDownload::RecordDownload(ZylOpenSDK_DownloadListener *listener)
    : m_listener(listener)
{
}

// Stops the download and waits for its thread, so no callback comes after this returns. It must
// not run on the download's own thread, which cannot join itself.
RecordDownload::~RecordDownload()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int RecordDownload::StartDownload(const DownloadTask &task)
{
    vbl::sim::RecordCall("Fluxar::Download::StartDownload",
        std::to_string(task.mode) + ", " + std::to_string(task.index) + ", " + task.deviceId + ", "
            + std::to_string(task.channel) + ", " + std::to_string(task.begin) + ", " + std::to_string(task.end));
    // The size must be positive because Written measures the scripted percentages against it.
    if (task.path.empty() || task.size <= 0 || task.begin <= 0 || task.end <= task.begin)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One start per object, and none after a stop. The flag is set under the same lock, so of
        // two starts at once only one goes on.
        if (m_ran || m_stop)
            return -1;
        m_ran = true;
    }
    // Taken only once the start is accepted, so a refused start does not use up a script.
    const sim::DownloadScript script = TakeScript(task.deviceId, task.channel);
    {
        Registry &registry = Objects();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Entered before the thread exists; a very short Run could otherwise remove the object
        // first and leave it listed as running.
        registry.running.insert(this);
    }
    m_thread = std::thread([this, task, script] { Run(task, script); });
    return 0;
}

// Asks the thread to end but does not wait for it: the failure state still arrives later from that
// thread. Setting the flag under the lock keeps a waiter from missing the wake-up between its
// check and its sleep.
int RecordDownload::StopDownload()
{
    vbl::sim::RecordCall("Fluxar::Download::StopDownload");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    return 0;
}

// The flag is the caller's to set, as StartDownload leaves it alone; Run clears it when the
// download is over.
void RecordDownload::SetDownloading(bool downloading) { m_downloading = downloading; }

bool RecordDownload::IsDownloading() const { return m_downloading; }

void RecordDownload::AddDownloadObserver(IDownloadObserver *observer) { m_observers.Add(observer); }

void RecordDownload::RemoveDownloadObserver(IDownloadObserver *observer) { m_observers.Remove(observer); }

bool RecordDownload::Stopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

// True when stopped, false when the time ran out first. A time already past returns at once with
// the current state, so Written can call this even when it is behind schedule.
bool RecordDownload::WaitStopped(std::chrono::steady_clock::time_point until)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_until(lock, until, [this] { return m_stop; });
}

void RecordDownload::WaitStopped()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stop; });
}

void RecordDownload::ReportState(const DownloadTask &task, const char *code, int type)
{
    if (m_listener)
        m_listener->onDownloadState(task.index, code, type);
}

void RecordDownload::Run(DownloadTask task, sim::DownloadScript script)
{
    const Codes &codes = CodesOf(task);
    // Only a download by file announces that it is ready before the copy begins.
    if (task.mode != 1)
        ReportState(task, kReady, codes.type);
    const End end = Copy(task, script);
    switch (end) {
    case End::Finished:
        ReportState(task, codes.finished, codes.type);
        break;
    case End::SourceFailed:
        ReportState(task, codes.failed, codes.type);
        break;
    case End::Stalled:
        // A stall is reported under the service type, not the type of the download's mode.
        ReportState(task, kGaveUp, kServiceType);
        break;
    }
    // Cleared after the final report, so a listener asking from within that callback still finds
    // the flag as the caller set it. Leaving the running set comes last, so a count of zero means
    // that all final reports have been made.
    m_downloading = false;
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.running.erase(this);
}

RecordDownload::End RecordDownload::Copy(const DownloadTask &task, const sim::DownloadScript &script)
{
    MediaContext &media = MediaContext::Instance();
    const auto map = media.Devices();
    const DeviceEntry *device = map->Device(task.deviceId);
    const ChannelEntry *channel = device && device->online ? device->Channel(task.channel) : nullptr;
    // An unknown or offline device, a missing channel, one without recordings and a refused token
    // all end the same way, before any start is reported.
    if (!channel || channel->records.empty() || !media.AcceptsRecordToken(task.token)) {
        VBL_WARNING("download %d: no recordings of %s channel %d", task.index, task.deviceId.c_str(), task.channel);
        return End::SourceFailed;
    }

    // By file the recording that begins at the task's begin; by time the range across the
    // recordings it meets, gaps left out.
    const RecordFolder folder(channel->records);
    std::vector<Segment> segments;
    std::int64_t rangeBegin = task.begin;
    std::int64_t rangeEnd = task.end;
    if (task.mode == 1) {
        segments = folder.Between(task.begin, task.end);
    } else {
        for (const Segment &segment : folder.Between(task.begin, task.end)) {
            // The begin must match exactly, and the recording's own end replaces the task's. A
            // task of 100 to 150 on a recording of 100 to 160 copies it all.
            if (segment.begin == task.begin) {
                segments.push_back(segment);
                rangeBegin = segment.begin;
                rangeEnd = segment.end;
                break;
            }
        }
    }
    if (segments.empty()) {
        VBL_WARNING("download %d: no recording between %d and %d", task.index, task.begin, task.end);
        return End::SourceFailed;
    }

    // A source that never sends its first byte.
    if (script.stallAtPercent == 0) {
        if (script.stallReportMs < 0) {
            WaitStopped();
            return End::SourceFailed;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.stallReportMs);
        return WaitStopped(until) ? End::SourceFailed : End::Stalled;
    }

    StreamRecorder recorder;
    AVRational timeBase { 1, 1 };
    AVCodecParameters *format = nullptr;
    AVPacket *packet = av_packet_alloc();
    End end = End::Finished;
    bool failed = false;
    for (std::size_t i = 0; i < segments.size() && !failed; ++i) {
        const Segment &segment = segments[i];
        SegmentInput input;
        if (!input.Open(segment.path)) {
            VBL_WARNING("download %d: recording %s cannot be read", task.index, segment.path.c_str());
            end = End::SourceFailed;
            failed = true;
            break;
        }
        AVStream *stream = input.Stream();
        // The target is made only once a recording could be opened. The first one sets its format
        // and time base for all that follow.
        if (!recorder.IsOpen()) {
            if (!recorder.Open(task.path, stream->codecpar, stream->time_base)) {
                VBL_WARNING("download %d: the target file cannot be made", task.index);
                end = End::SourceFailed;
                failed = true;
                break;
            }
            timeBase = stream->time_base;
            format = avcodec_parameters_alloc();
            // A copy is kept for comparing later recordings, because the stream's own parameters
            // go when this input is closed at the end of the loop pass.
            avcodec_parameters_copy(format, stream->codecpar);
            // The start of the clock for the scripted speed, taken here so that opening the files
            // does not count.
            m_begun = std::chrono::steady_clock::now();
            m_reported = 0;
            ReportState(task, CodesOf(task).start, CodesOf(task).type);
            const DownloadNotify started { 0, 0, task.index, -1 };
            m_observers.Notify([&](IDownloadObserver *observer) { observer->OnDownloadNotify(started); });
        } else if (!SameStream(format, stream->codecpar)) {
            // A recording of another picture size cannot join the file without re-encoding.
            VBL_WARNING("download %d: recording %s left out, its picture differs", task.index, segment.path.c_str());
            continue;
        } else {
            recorder.StartNextPiece();
        }

        // A recording the range covers to its end is copied whole: its end is known to the second only.
        const double from = double(std::max<std::int64_t>(rangeBegin - segment.begin, 0));
        const double to = rangeEnd >= segment.end ? 1e300 : double(rangeEnd - segment.begin);
        // The seek lands on a key frame, as decoding cannot begin elsewhere, so the copy may start
        // a little before the range does.
        if (from > 0)
            input.SeekBack(from);
        while (av_read_frame(input.Format(), packet) >= 0) {
            const bool video = packet->stream_index == input.VideoIndex();
            if (video && input.Offset(packet) >= to) {
                av_packet_unref(packet);
                break;
            }
            if (video) {
                // Recordings may count time in different units, so times are converted to those of
                // the first: 9000 ticks of 1/90000 become 100 of 1/1000.
                av_packet_rescale_ts(packet, stream->time_base, timeBase);
                if (!recorder.Write(packet)) {
                    VBL_WARNING("download %d: writing the file failed", task.index);
                    end = End::SourceFailed;
                    failed = true;
                }
            }
            // Released before Written is called, which may wait for a long time. Packets of other
            // streams are dropped here without being written or counted.
            av_packet_unref(packet);
            if (failed || (video && !Written(task, script, recorder, false, &end))) {
                // Also set when Written ends the copy by a stop, cut or stall, so that the outer
                // loop opens no further recording.
                failed = true;
                break;
            }
        }
    }
    av_packet_free(&packet);
    avcodec_parameters_free(&format);
    // Nothing was opened, so there is no file to complete and no start was reported.
    if (!recorder.IsOpen())
        return End::SourceFailed;
    // The file is closed after a broken-off copy too. A failed close changes the result only when
    // nothing went wrong before, so a stall stays a stall.
    if (!recorder.Close() && !failed) {
        VBL_WARNING("download %d: the file could not be completed", task.index);
        end = End::SourceFailed;
    }
    // Reports the bytes not yet announced, before Run sends the final state. With a null end it
    // does nothing else, so it cannot wait or change the result.
    Written(task, script, recorder, true, nullptr);
    return end;
}

bool RecordDownload::Written(
    const DownloadTask &task, const sim::DownloadScript &script, StreamRecorder &recorder, bool flush, End *end)
{
    const std::int64_t bytes = recorder.BytesWritten();
    // Multiplying avoids rounding: with a size of 1000000 and a cut at 50 percent, the cut comes
    // once 500000 bytes are written. At 0 percent it comes with the first packet; a negative value
    // turns it off.
    const bool cut = script.cutAtPercent >= 0 && bytes * 100 >= task.size * script.cutAtPercent;
    // A stall at 0 percent has already been handled in Copy, before the first byte.
    const bool stall = script.stallAtPercent > 0 && bytes * 100 >= task.size * script.stallAtPercent;
    const bool stopped = Stopped();
    // What was written before the transfer ends or halts is reported first.
    flush = flush || cut || stall || stopped;
    // The block size counts in units of 1024 bytes and is at least one of them: 64 means a report
    // once 65536 new bytes are waiting.
    const std::int64_t block = std::int64_t(std::max(task.blockSize, 1)) * 1024;
    if (m_listener && bytes > m_reported && (flush || bytes - m_reported >= block)) {
        while (bytes > m_reported) {
            // The listener takes an int, so a very large amount goes out in pieces of at most
            // 1073741824 bytes.
            const int length = int(std::min<std::int64_t>(bytes - m_reported, 1 << 30));
            m_listener->onDataReceived(task.index, length);
            m_reported += length;
        }
    }
    if (!end)
        return true;
    // A stop goes before a scripted cut, and a cut before a stall, when several apply to the same
    // packet.
    if (stopped) {
        *end = End::SourceFailed;
        return false;
    }
    if (cut) {
        VBL_PROGRESS("download %d: the source closed", task.index);
        *end = End::SourceFailed;
        return false;
    }
    if (stall) {
        if (script.stallReportMs < 0) {
            WaitStopped();
            *end = End::SourceFailed;
        } else {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.stallReportMs);
            *end = WaitStopped(until) ? End::SourceFailed : End::Stalled;
        }
        return false;
    }
    if (script.bytesPerSecond > 0) {
        // The due time is reckoned from the start of the copy, not from the last packet, so delays
        // do not add up. At 1000000 bytes per second, 3000000 bytes are due 3 seconds after the
        // start.
        const auto due = m_begun + std::chrono::microseconds(bytes * 1000000 / script.bytesPerSecond);
        if (WaitStopped(due)) {
            *end = End::SourceFailed;
            return false;
        }
    }
    return true;
}

namespace sim {

void ScriptDownload(const std::string &deviceId, int channel, const DownloadScript &script)
{
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Replaces a script still waiting for the same device and channel. Downloads already started
    // keep the copy they took.
    registry.scripts[{ deviceId, channel }] = script;
}

int LiveDownloads() { return RecordDownload::Alive(); }

int RunningDownloads()
{
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return int(registry.running.size());
}

} // namespace sim

// Downloads are destroyed first, which waits for their threads; the scripts are dropped after
// that.
void RecordDownload::Reset()
{
    DestroyAll();
    Registry &registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.scripts.clear();
}

} // namespace Fluxar
