/*
 * Plays one live stream or a range of recordings. Start ends any earlier session, resets the
 * shared fields and hands Run to a session thread; Run picks the sources and gives each to
 * PlaySource, which reads, decodes and paces, passing pictures to Present and sound to
 * DecodeAudio. The public calls come from other threads and mostly just set fields under m_mutex,
 * which the session thread reads at its next step; m_wake cuts its waits short for a stop, a seek
 * or a resume. Results reach the caller through the observers, and callbacks run without m_mutex
 * held.
 */
#include "Player.h"

#include "AnswerThread.h"
#include "MediaContext.h"
#include "MediaInput.h"
#include "PosTextTrack.h"
#include "PtzCamera.h"
#include "StreamRecorder.h"
#include "vbl/DPrintLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace Fluxar {

namespace {

using Clock = std::chrono::steady_clock;

// Error codes the views look up in their error table.
const char *const kNotInMap = "DV1002";
const char *const kOffline = "DV1007";
// Sent both for a live channel without an address and for a source that fails to open for a reason
// other than a timeout or undecodable content.
const char *const kUnreachable = "504000";
// Covers several cases: a source that ends without one picture, too many decode faults before the
// first one, a picture past the size limit, and a listed recording that the folder does not have.
const char *const kUndecodable = "400000";
const char *const kOpenTimeout = "open timeout";
const char *const kNoRecords = "OP1019";
const char *const kTokenExpired = "TK1003";

// Playback speeds a player accepts.
constexpr float kMinSpeed = 0.25f;
constexpr float kMaxSpeed = 8.0f;

// Decode faults tolerated before the first picture before the source counts as undecodable.
constexpr int kMaxDecodeFaults = 50;

// A pane that cannot keep up still shows a picture this often.
constexpr std::chrono::milliseconds kShowAtLeastEvery(250);

// Anything without a scheme separator counts as a local file; Run lets such a live source loop,
// while a remote one ends when its stream ends.
bool IsRemote(const std::string &url) { return url.find("://") != std::string::npos; }

// Building a std::string from a null pointer is undefined, so a null argument becomes an empty
// string here.
std::string Text(const char *text) { return text ? text : ""; }

} // namespace

Player::Player(int handle, int playMode)
    : m_handle(handle)
    , m_playMode(playMode)
{
    // Allocated once and kept for the player's whole life: its data[0] being null is how the other
    // methods tell that no picture is kept.
    m_lastFrame = av_frame_alloc();
    MediaContext::Instance().AddPlayer(handle, this);
}

Player::~Player()
{
    // The order matters: the player leaves the registry first, then Shutdown waits for the session
    // thread, and only then are the frames and the resampler that thread works with freed. The
    // audio frame and resampler may still be null, which these free functions accept.
    MediaContext::Instance().RemovePlayer(m_handle);
    Shutdown();
    av_frame_free(&m_lastFrame);
    av_frame_free(&m_audioFrame);
    avcodec_parameters_free(&m_streamParams);
    swr_free(&m_resampler);
}

// ---- set-up ---------------------------------------------------------------------------------

int Player::InitVideoPlay(WindowHandle window) { return setHwnd(window); }

int Player::setHwnd(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view.window = window;
    m_painter.SetWindow(window);
    return 0;
}

void Player::AddVideoObserver(IVideoObserver *observer) { m_observers->Add(observer); }

void Player::RemoveVideoObserver(IVideoObserver *observer) { m_observers->Remove(observer); }

int Player::RegisterDrawFun(DrawCallback draw, DrawTextCallback drawText, void *user)
{
    // AskLines and CallDraw hold m_drawCalls while a callback runs, so once this returns no former
    // callback is still running on another thread and its user data may go. The mutex is recursive
    // so that a callback can register anew from inside itself. It is taken before m_mutex, here
    // and wherever both are held.
    std::lock_guard<std::recursive_mutex> calls(m_drawCalls);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view.draw = draw;
    m_view.drawText = drawText;
    m_view.drawUser = user;
    m_view.lines.clear(); // the lines of a former callback go with it
    return 0;
}

int Player::EnablePosInfo(bool enable, PosInfoCallback callback, void *userData, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Switching on without a callback is the same as switching off: an empty target is what
    // DeliverPosInfo takes as nobody listening.
    m_posInfo = enable && callback ? PosInfoTarget { callback, userData, user } : PosInfoTarget {};
    return 0;
}

void Player::DeliverPosInfo(PosTextTrack &track, AVPacket *packet)
{
    // The target is copied under the lock and called after it is released, so that the callback
    // can call the player, whose methods take the same non-recursive mutex.
    PosInfoTarget target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        target = m_posInfo;
    }
    // The track is decoded only while someone listens, so that a later listener starts fresh.
    if (!target.callback)
        return;
    for (const std::string &text : track.Decode(packet))
        target.callback(target.userData, target.user, text.c_str(), int(text.size()));
}

// ---- starting and stopping ------------------------------------------------------------------

int Player::Start(const Session &session)
{
    // Shutdown waits for the session thread to end, so a start from that very thread, for example
    // out of a notification, would wait for itself forever and is refused. A session needs a
    // device or a file.
    if ((session.deviceId.empty() && session.file.empty()) || OnOwnThread())
        return -1;
    Shutdown();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = Video_State_Opening;
        m_frameTime = -1;
        m_frameTimeMs = -1;
        m_paused = false;
        m_speed = 1.0f;
        m_seekTo = -1;
        m_byTime = session.kind == Kind::Playback && session.byTime;
        m_recordBegin = session.kind == Kind::Playback ? session.begin : 0;
        m_segmentBegin = 0;
        m_segmentIndex = -1;
        m_segments.clear();
        m_hasAudio = false;
        m_deviceId = session.deviceId;
        m_channel = session.channel;
        m_view.shown = session.kind != Kind::PreOpen;
        m_view.fisheye = false; // dewarping is asked for again on each stream
        m_kbps = 0;
        m_rateBytes = 0;
        m_rateStart = Clock::now();
        // Drops the former session's picture, so that SnapShot fails until the new session has
        // decoded one of its own.
        av_frame_unref(m_lastFrame);
    }
    // Cleared only now that Shutdown has seen the earlier thread end; cleared sooner, that thread
    // could miss its stop and play on beside the new one.
    m_stop = false;
    m_timedOut = false;
    m_waitingFirst = true;
    // One deadline spans everything up to the first picture: the connection, the probing and the
    // first decoding. InterruptCallback checks it inside blocking reads, PlaySource between
    // packets.
    m_openDeadline = Clock::now() + std::chrono::milliseconds(MediaContext::Instance().OpenTimeoutMs());
    m_observers->Open();
    m_session = std::make_unique<SessionThreads::Done>();
    // The session is captured by value because Start returns while Run is still working. A return
    // of 0 therefore means only that the thread was handed its work; whether the source opens is
    // told by a notification.
    SessionThreads::Instance().Run(
        [this, session] {
            m_threadId = std::this_thread::get_id();
            Run(session);
            m_threadId = std::thread::id();
        },
        *m_session);
    return 0;
}

int Player::StartLive(
    const char *call, bool preOpen, const char *token, const char *deviceId, int channel, int definitionMode)
{
    vbl::sim::RecordCall(call, Text(deviceId) + ", " + std::to_string(channel) + ", " + std::to_string(definitionMode));
    Session session;
    session.kind = preOpen ? Kind::PreOpen : Kind::Live;
    session.token = Text(token);
    session.deviceId = Text(deviceId);
    session.channel = channel;
    session.definitionMode = definitionMode;
    return Start(session);
}

// The access flag selects cloud paths of real devices; the map's sources need none. The token is
// checked only against the map's tokens the cloud no longer takes.
int Player::StartRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool)
{
    return StartLive("Fluxar::VideoPlay::StartRealPlay", false, token, deviceId, channel, definitionMode);
}

int Player::StartPreRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool)
{
    return StartLive("Fluxar::VideoPlay::StartPreRealPlay", true, token, deviceId, channel, definitionMode);
}

int Player::StartPlayPreVideo()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works only once the hidden stream has given its first picture; before that, or when it
        // is already shown, the call is refused and changes nothing.
        if (m_state != Video_State_PreOpened)
            return -1;
        m_view.shown = true;
        m_state = Video_State_Playing;
        ShowKeptPicture();
    }
    // Like every start, this one answers on the library's thread, never inside the caller's call.
    Param param;
    param.type = Notify_LiveStatus;
    param.state = NotifyState_Playing;
    param.handle = m_handle;
    // The posted answer holds the observer list itself rather than the player, so the list is
    // still there if the answer runs after the player is gone.
    std::shared_ptr<ObserverList<IVideoObserver>> observers = m_observers;
    const std::uint64_t session = observers->Generation();
    AnswerThread().Post([observers, session, param] {
        observers->NotifyIn(session, [&](IVideoObserver *observer) { observer->OnVideoObserverNotify(param); });
    });
    return 0;
}

// Tour pre-open: the picture decoded while hidden is the pane's first, drawn at once rather
// than when the next one is due (caller holds m_mutex; the session thread draws without it).
void Player::ShowKeptPicture()
{
    if (!m_lastFrame->data[0])
        return;
    int width = 0, height = 0;
    if (m_painter.Size(&width, &height)) {
        BgraPicture picture;
        // Uses the scaler and dewarp kept for work under m_mutex. The session thread runs m_scaler
        // and m_dewarp without the lock, so sharing those here would let two threads write the
        // same buffers.
        if (!Compose(m_lastFrame, m_view, width, height, &picture, m_snapScaler))
            return;
        Finish(m_view, &m_snapDewarp, &picture);
        const XWindowPainter::Result drawn = m_painter.Draw(picture.pixels.data(), width, height);
        if (drawn == XWindowPainter::Result::Dropped)
            return;
        m_framesPainted += drawn == XWindowPainter::Result::Drawn;
        m_lastDrawn = std::move(picture);
    }
    // Also reached when the painter has no size to give: the picture then counts as drawn but not
    // as painted.
    ++m_framesDrawn;
}

int Player::StartPlaybackByTime(
    int recordSource, const char *token, const char *deviceId, int channel, std::int64_t begin, std::int64_t end)
{
    return StartPlaybackByTime(recordSource, token, deviceId, channel, begin, end, {});
}

int Player::StartPlaybackByTime(int recordSource, const char *token, const char *deviceId, int channel,
    std::int64_t begin, std::int64_t end, const std::vector<RecordInfo> &list)
{
    // The journal names the list's length: the form without a list passes none.
    vbl::sim::RecordCall("Fluxar::VideoPlay::StartPlaybackByTime",
        "source " + std::to_string(recordSource) + ", " + Text(deviceId) + ", " + std::to_string(channel) + ", "
            + std::to_string(begin) + ", " + std::to_string(end) + ", list " + std::to_string(list.size()));
    if (end <= begin)
        return -1;
    Session session;
    session.kind = Kind::Playback;
    session.token = Text(token);
    session.deviceId = Text(deviceId);
    session.channel = channel;
    session.begin = begin;
    session.end = end;
    session.list = list;
    // An empty list here means no choice was made, and all recordings the folder has in the range
    // are played.
    session.byList = !list.empty();
    return Start(session);
}

int Player::StartPlaybackByFile(int recordSource, const char *token, const char *deviceId, std::int64_t begin,
    std::int64_t end, const std::vector<RecordInfo> &list)
{
    vbl::sim::RecordCall("Fluxar::VideoPlay::StartPlaybackByFile",
        "source " + std::to_string(recordSource) + ", " + Text(deviceId) + ", " + std::to_string(begin) + ", "
            + std::to_string(end) + ", list " + std::to_string(list.size()));
    if (end <= begin)
        return -1;
    Session session;
    session.kind = Kind::Playback;
    session.byTime = false;
    // Set even for an empty list, unlike playback by time: nothing is then selected and the
    // playback fails with the no-records code.
    session.byList = true;
    session.token = Text(token);
    session.deviceId = Text(deviceId);
    // The first entry decides the channel for the whole playback; the folder searched is that
    // channel's, whatever the later entries carry.
    session.channel = list.empty() ? 0 : list.front().channel;
    session.begin = begin;
    session.end = end;
    session.list = list;
    return Start(session);
}

int Player::StopPlay()
{
    vbl::sim::RecordCall("Fluxar::VideoPlay::StopPlay", std::to_string(m_handle));
    // Blocks only while a notification is being delivered on another thread.
    m_observers->Close();
    // The flag is set before the lock is taken, and FirstPicture tests it under the same lock.
    // Either it sees the stop, or its Playing state is written first and overwritten with Idle
    // below. Passing through the lock before notifying also means a waiter that read the flag as
    // false is already waiting when the wake-up comes.
    m_stop = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = Video_State_Idle;
        m_audioWanted = false;
        ReleaseSink();
    }
    m_wake.notify_all();
    return 0;
}

void Player::Shutdown()
{
    StopPlay();
    if (m_session) {
        // StopPlay only asks for the end; this waits for it. After this line no session thread
        // touches the player's frames, buffers or recorder.
        m_session->Wait();
        m_session.reset();
    }
    std::vector<SessionThreads::Done> sinks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recorder) {
            m_recorder->Close();
            m_recorder.reset();
        }
        // Moved to a local list so that the waits below run without the lock, since a sound device
        // may take a while to finish.
        sinks.swap(m_sinksClosing);
    }
    // The sound outputs stop within a device wait; none outlives the player.
    for (SessionThreads::Done &done : sinks)
        done.Wait();
}

int Player::Pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != Video_State_Playing)
        return -1;
    // Nothing is woken: the session thread sees the flag when its next picture is due and holds
    // that picture back until Resume, a seek or a stop.
    m_paused = true;
    return 0;
}

int Player::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != Video_State_Playing)
            return -1;
        m_paused = false;
    }
    m_wake.notify_all();
    return 0;
}

// Only notes the target as an absolute time in seconds; the session thread carries it out, and a
// later call replaces a target not yet taken. With a playback begun at 1000 and its current
// recording at 1200, an offset of 30 means 1030 by time and 1230 by file. A value of -1 in
// m_seekTo means no seek is pending, hence the refusal of negative offsets.
int Player::Seek(int seconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_playMode != PlayMode_Playback || m_state != Video_State_Playing || seconds < 0)
            return -1;
        // By time the offset counts from the playback's begin, by file from the current recording's.
        m_seekTo = (m_byTime ? m_recordBegin : m_segmentBegin) + seconds;
    }
    m_wake.notify_all();
    return 0;
}

int Player::SetPlaySpeed(float speed)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(speed >= kMinSpeed && speed <= kMaxSpeed))
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A wait already under way keeps its old due time; the next picture notices the changed
        // speed and restarts the pacing from itself.
        m_speed = speed;
    }
    m_wake.notify_all();
    return 0;
}

// ---- state ----------------------------------------------------------------------------------

int Player::GetVideoState()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

// In seconds, and -1 until the session has a picture to show. For playback it is the time within
// the recordings, otherwise the wall clock when the picture was handled.
std::int64_t Player::GetFrameTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameTime;
}

std::int64_t Player::FrameTimeMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameTimeMs;
}

bool Player::IsPlayByTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_byTime;
}

std::int64_t Player::GetRecordBeginTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recordBegin;
}

std::int64_t Player::GetCurRecordBeginPlayTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_segmentBegin;
}

bool Player::GetCurrentRecordInfo(RecordInfo &info, int &index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_segmentIndex < 0 || m_segmentIndex >= int(m_segments.size()))
        return false;
    info = RecordFolder::Info(m_segments[std::size_t(m_segmentIndex)], m_deviceId, m_channel);
    index = info.index;
    return true;
}

// Despite the name this is the bit rate of the video packets in kilobits a second. PlaySource
// measures it over stretches of at least one second, so it is 0 until the first stretch is
// complete.
double Player::GetFrameRate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kbps;
}

// The size the views work with, known once a picture has been decoded. A PTZ channel shows a part
// of its frame, so it reports half each way: a 1920 x 1080 frame gives 960 x 540.
bool Player::GetPictureSize(long *width, long *height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pictureWidth <= 0 || !width || !height)
        return false;
    const bool ptz = [&] {
        auto map = MediaContext::Instance().Devices();
        const DeviceEntry *device = map->Device(m_deviceId);
        const ChannelEntry *channel = device ? device->Channel(m_channel) : nullptr;
        return channel && channel->ptz;
    }();
    *width = ptz ? m_pictureWidth / 2 : m_pictureWidth;
    *height = ptz ? m_pictureHeight / 2 : m_pictureHeight;
    return true;
}

// ---- picture settings -----------------------------------------------------------------------

bool Player::SetDisplayRegion(const RECT *region, WindowHandle, bool enable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A region that is refused leaves the one in force untouched, while enabling with a null
    // region switches it off. Right and bottom are exclusive, and whether the region fits the
    // picture is checked only when Compose cuts it out.
    if (enable && region) {
        if (region->right <= region->left || region->bottom <= region->top || region->left < 0 || region->top < 0)
            return false;
        m_view.region = *region;
        m_view.regionOn = true;
    } else {
        m_view.regionOn = false;
    }
    return true;
}

int Player::SetColor(int brightness, int contrast, int saturation, int hue)
{
    // Colour adjustment: tests read the values the views send from the journal.
    vbl::sim::RecordCall("Fluxar::VideoPlay::SetColor", std::to_string(brightness) + ", " + std::to_string(contrast)
            + ", " + std::to_string(saturation) + ", " + std::to_string(hue));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each value runs from 0 to 128 with 64 as neutral: Present leaves the frame alone when all
    // four are 64.
    const int values[4] = { brightness, contrast, saturation, hue };
    for (int i = 0; i < 4; ++i)
        m_view.colour[i] = std::clamp(values[i], 0, 128);
    return 0;
}

int Player::SetOSDInfo(const char *fontFile, const char *text, int red, int green, int blue, int alpha, int size)
{
    // The font file is looked up before the lock: loading it can take a moment.
    const std::string family = PictureOverlay::FontFamily(Text(fontFile));
    std::lock_guard<std::mutex> lock(m_mutex);
    OsdText &osd = m_view.osd;
    osd.text = Text(text);
    osd.family = family;
    osd.red = red;
    osd.green = green;
    osd.blue = blue;
    osd.alpha = alpha;
    osd.size = size;
    return 0;
}

int Player::SetOSDOpenStatue(bool open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view.osd.on = open;
    return 0;
}

int Player::SetIvsOpenStatue(bool) { return 0; }

int Player::SetHardDecoding(bool)
{
    // Decoding stays on the processor; the request is accepted.
    return 0;
}

bool Player::StartFisheyeEx(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (type != Fish_Type_Software || !m_fisheyeChannel || m_state != Video_State_Playing)
        return false;
    m_view.fisheye = true;
    return true;
}

bool Player::CloseFisheye()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = m_view.fisheye;
    m_view.fisheye = false;
    return was;
}

bool Player::SetFisheyeParams(int mount, int showMode, int width, int height, int lens1, int lens2, int lens3,
    int lens4, int lens5, const Subordinate_CamConfigParam_Base *)
{
    // The lens values only tune the dewarp of a real lens; the journal keeps them for the callers' tests.
    vbl::sim::RecordCall("Fluxar::VideoPlay::SetFisheyeParams",
        std::to_string(mount) + ", " + std::to_string(showMode) + ", " + std::to_string(lens1) + ", "
            + std::to_string(lens2) + ", " + std::to_string(lens3) + ", " + std::to_string(lens4) + ", "
            + std::to_string(lens5));
    // The values are only judged, not kept: the answer says whether they would be acceptable for a
    // playing fisheye channel.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fisheyeChannel && m_state == Video_State_Playing && mount >= 0 && showMode >= 0 && width > 0 && height > 0;
}

// ---- files ----------------------------------------------------------------------------------

int Player::SnapShot(const char *path, int format)
{
    vbl::sim::RecordCall("Fluxar::VideoPlay::SnapShot", std::to_string(format));
    if (!path || !*path || (format != PictureFormat_Jpeg && format != PictureFormat_Bmp))
        return -1;
    // Composed under the lock at the source's own size, then written to disk after the lock is
    // released, so that a slow disk does not hold up the session thread.
    BgraPicture picture;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_lastFrame->data[0] || !Compose(m_lastFrame, m_view, 0, 0, &picture, m_snapScaler))
            return -1;
        Finish(m_view, &m_snapDewarp, &picture);
    }
    return format == PictureFormat_Jpeg ? PictureFile::WriteJpeg(path, picture) : PictureFile::WriteBmp(path, picture);
}

int Player::StartRecord(const char *path)
{
    vbl::sim::RecordCall("Fluxar::VideoPlay::StartRecord");
    if (!path || !*path)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The stream parameters and time base come from PlaySource once a source is open. One
    // recording runs at a time, and its packets are written by the session thread as it reads
    // them.
    if (m_recorder || m_state != Video_State_Playing || !m_streamParams)
        return -1;
    auto recorder = std::make_unique<StreamRecorder>();
    if (!recorder->Open(path, m_streamParams, AVRational { m_timeBaseNum, m_timeBaseDen }))
        return -1;
    m_recorder = std::move(recorder);
    return 0;
}

int Player::StopRecord()
{
    vbl::sim::RecordCall("Fluxar::VideoPlay::StopRecord");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Also the answer after a write fault, since PlaySource closes and drops the recorder itself
    // in that case.
    if (!m_recorder)
        return -1;
    const bool closed = m_recorder->Close();
    m_recorder.reset();
    return closed ? 0 : -1;
}

// ---- sound ----------------------------------------------------------------------------------

int Player::OpenAudio()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Whether there is sound is known only once the source is open. A second call while sound is
    // on keeps the existing output.
    if (m_state != Video_State_Playing || !m_hasAudio)
        return -1;
    m_audioWanted = true;
    // The device opens on the sink's own thread: a sound server may take its time to answer.
    if (!m_sink)
        m_sink = std::make_shared<AudioSink>(MediaContext::Instance().AudioDevice());
    return 0;
}

int Player::CloseAudio()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audioWanted = false;
    ReleaseSink();
    return 0;
}

void Player::ReleaseSink()
{
    if (!m_sink)
        return;
    // Outputs that closed already need no waiting: sound switched on and off often keeps no list.
    m_sinksClosing.erase(std::remove_if(m_sinksClosing.begin(), m_sinksClosing.end(),
                             [](const SessionThreads::Done &done) { return done.IsDone(); }),
        m_sinksClosing.end());
    // The caller holds m_mutex. The end signal is taken from the sink before the reference is
    // dropped, so that Shutdown can wait for outputs already given up; DecodeAudio may hold its
    // own reference a little longer.
    m_sinksClosing.push_back(m_sink->Finished());
    m_sink.reset();
}

bool Player::IsOpenAudio()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audioWanted;
}

bool Player::LastPicture(BgraPicture *picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With a window the answer is exactly what was last drawn, at the pane's size; otherwise the
    // kept frame is composed again at its source size.
    if (m_view.window && !m_lastDrawn.pixels.empty()) {
        *picture = m_lastDrawn;
        return true;
    }
    if (!m_lastFrame->data[0] || !Compose(m_lastFrame, m_view, 0, 0, picture, m_snapScaler))
        return false;
    Finish(m_view, &m_snapDewarp, picture);
    return true;
}

// ---- the session thread ---------------------------------------------------------------------

int Player::InterruptCallback(void *opaque)
{
    // FFmpeg polls this during blocking input, and a non-zero answer makes the call fail at once.
    // It is what lets a stop or the deadline end a read that gets no data.
    Player *player = static_cast<Player *>(opaque);
    if (player->m_stop)
        return 1;
    // The deadline counts only until the first picture. m_timedOut records the cause, because the
    // interrupted call itself returns just an error and PlaySource must choose between timeout and
    // unreachable.
    if (player->m_waitingFirst && Clock::now() > player->m_openDeadline) {
        player->m_timedOut = true;
        return 1;
    }
    return 0;
}

// Sleeps until the given time, a stop or a pending seek. False means a stop and nothing else, so a
// caller that got true must look at m_seekTo itself to learn whether it was woken early.
bool Player::WaitUntil(Clock::time_point when)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_until(lock, when, [&] { return m_stop.load() || m_seekTo >= 0; });
    return !m_stop;
}

void Player::Notify(Param param)
{
    // Call this without m_mutex held: an observer may ask the player for its state, and those
    // methods lock the same non-recursive mutex.
    param.handle = m_handle;
    m_observers->Notify([&](IVideoObserver *observer) { observer->OnVideoObserverNotify(param); });
}

void Player::Fail(const Session &session, const std::string &errorText, int errorNo, const std::string &url)
{
    if (m_stop)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Idle is set before the notification goes out, so an observer that asks for the state or
        // starts again from another thread does not find the failed session still opening.
        m_state = Video_State_Idle;
    }
    Param param;
    param.type = session.kind == Kind::Playback ? Notify_PlaybackStatus : Notify_LiveStatus;
    param.state = session.kind == Kind::PreOpen ? NotifyState_PreOpenFailed : NotifyState_OpenFailed;
    param.isPreOpen = session.kind == Kind::PreOpen ? 1 : 0;
    param.errorText = errorText;
    param.errorNo = errorNo;
    param.streamUrl = MediaInput::PublicUrl(url);
    VBL_WARNING("player %d, device %s channel %d: %s (%s)", m_handle, session.deviceId.c_str(), session.channel,
        errorText.c_str(), param.streamUrl.c_str());
    Notify(param);
}

void Player::FirstPicture(const Session &session)
{
    m_waitingFirst = false;
    Param param;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        m_state = session.kind == Kind::PreOpen ? Video_State_PreOpened : Video_State_Playing;
    }
    param.type = session.kind == Kind::Playback ? Notify_PlaybackStatus : Notify_LiveStatus;
    param.state = session.kind == Kind::PreOpen ? NotifyState_PreOpened : NotifyState_Playing;
    param.isPreOpen = session.kind == Kind::PreOpen ? 1 : 0;
    Notify(param);
}

void Player::Run(Session session)
{
    if (!session.file.empty())
        return RunFile(session);
    MediaContext &context = MediaContext::Instance();
    // The shared pointer keeps this map alive for the whole of Run, so the device and channel
    // pointers taken from it stay valid even if the context switches to another map.
    const std::shared_ptr<const DeviceMap> map = context.Devices();
    // The cloud checks the token before it looks for the device.
    if (map->RejectsToken(session.token))
        return Fail(session, kTokenExpired, 0, "");
    const DeviceEntry *device = map->Device(session.deviceId);
    const ChannelEntry *channel = device ? device->Channel(session.channel) : nullptr;
    if (!device || !channel)
        return Fail(session, kNotInMap, 0, "");
    if (!device->online)
        return Fail(session, kOffline, 0, "");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fisheyeChannel = channel->fisheye;
        m_ptzChannel = channel->ptz;
    }
    // The outcome set for this channel is applied in steps: first its delay, which a stop cuts
    // short, then its error text if there is one, and otherwise the picture count after which
    // PlaySource reports a drop.
    const sim::Outcome outcome = context.TakeOutcome(session.deviceId, session.channel);
    if (outcome.delayMs > 0 && !WaitUntil(Clock::now() + std::chrono::milliseconds(outcome.delayMs)))
        return;
    if (!outcome.errorText.empty())
        return Fail(session, outcome.errorText, outcome.errorNo, "");
    m_dropAfter = outcome.dropAfterFrames;

    if (session.kind != Kind::Playback) {
        // The sub stream is used only when definition mode 1 asks for it and the channel has one;
        // otherwise the main stream is played.
        std::string url = session.definitionMode == 1 && !channel->liveSub.empty() ? channel->liveSub : channel->live;
        if (url.empty())
            return Fail(session, kUnreachable, 0, "");
        url = MediaInput::WithAccount(url, device->user, device->password);
        const SourceEnd end = PlaySource(session, url, 0, 0, std::numeric_limits<std::int64_t>::max(), !IsRemote(url));
        // A stopped source needs no notice and a failed one has already sent its own, so only a
        // source that ended or dropped is reported as closed.
        if (end == SourceEnd::Ended || end == SourceEnd::Dropped) {
            bool hidden;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = Video_State_Idle;
                hidden = !m_view.shown; // a pre-open swapped in (StartPlayPreVideo) plays live
            }
            Param param;
            param.type = Notify_LiveClosed;
            param.isPreOpen = session.kind == Kind::PreOpen && hidden ? 1 : 0;
            param.streamUrl = MediaInput::PublicUrl(url);
            Notify(param);
        }
        return;
    }

    std::vector<Segment> segments = RecordFolder(channel->records).Between(session.begin, session.end);
    if (session.byList) {
        // The caller's recordings, as far as they reach into the range; one the folder cannot
        // offer (gone, or not readable as video) fails the playback.
        std::vector<Segment> listed;
        for (const RecordInfo &record : session.list) {
            const std::int64_t recordBegin = RecordFolder::ParseTimeText(record.beginTime);
            const std::int64_t recordEnd = RecordFolder::ParseTimeText(record.endTime);
            // The range is half open: with 1000 to 2000 asked for, a recording that ends at 1000
            // or begins at 2000 is left out without failing the playback.
            if (recordBegin < 0 || recordEnd <= session.begin || recordBegin >= session.end)
                continue;
            const auto found = std::find_if(
                segments.begin(), segments.end(), [&](const Segment &segment) { return segment.begin == recordBegin; });
            if (found == segments.end())
                return Fail(session, kUndecodable, 0, RecordFolder::SegmentPath(channel->records, recordBegin));
            listed.push_back(*found);
        }
        // Sorting puts the recordings in playing order and brings equal begins side by side, which
        // std::unique needs to find them; a recording listed twice is then played once.
        std::sort(listed.begin(), listed.end(), [](const Segment &a, const Segment &b) { return a.begin < b.begin; });
        listed.erase(std::unique(listed.begin(), listed.end(),
                         [](const Segment &a, const Segment &b) { return a.begin == b.begin; }),
            listed.end());
        segments.swap(listed);
    }
    if (segments.empty())
        return Fail(session, kNoRecords, 0, "");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy for GetCurrentRecordInfo, which reads it under the lock; this thread goes on with
        // its own list without locking.
        m_segments = segments;
    }
    std::int64_t from = session.begin;
    std::size_t index = 0;
    while (index < segments.size()) {
        const Segment &segment = segments[index];
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_segmentIndex = int(index);
            m_segmentBegin = segment.begin;
        }
        // The offset into the recording is how far the wanted time lies past its begin. Wanting
        // 1000 in one that begins at 900 skips 100 seconds; in one that begins at 1100 the offset
        // is 0 and it plays from the start.
        const SourceEnd end = PlaySource(
            session, segment.path, segment.begin, std::max<std::int64_t>(0, from - segment.begin), session.end, false);
        if (end == SourceEnd::Stopped || end == SourceEnd::Failed)
            return;
        if (end == SourceEnd::Dropped) {
            // The device went away under the playback: the library closes it.
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = Video_State_Idle;
            }
            Param param;
            param.type = Notify_PlaybackClosed;
            Notify(param);
            return;
        }
        if (end == SourceEnd::SeekOut) {
            std::lock_guard<std::mutex> lock(m_mutex);
            from = m_seekTo;
            m_seekTo = -1;
            m_seekLanding = true;
            // Finds the recording for the target by passing those that end at or before it. With
            // 1000 to 1100 and 1200 to 1300, a seek to 1150 falls in the gap and lands at the
            // start of the second. A target past them all stays on the last one.
            index = 0;
            while (index + 1 < segments.size() && segments[index].end <= from)
                ++index;
            continue;
        }
        ++index;
        if (index < segments.size())
            from = segments[index].begin;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = Video_State_Idle;
    }
    Param param;
    param.type = Notify_PlaybackEnd;
    Notify(param);
}

// Plays one source until something ends it and tells Run what that was. Failed has already been
// notified; Ended and Dropped are left for Run to report; SeekOut leaves m_seekTo set so that Run
// can find the right recording. The begin, offset and stop times are in seconds, while the
// timestamps inside are in the stream's own units.
Player::SourceEnd Player::PlaySource(const Session &session, const std::string &url, std::int64_t sourceBegin,
    std::int64_t startOffset, std::int64_t stopAt, bool loop)
{
    MediaContext &context = MediaContext::Instance();
    MediaInput input;
    const MediaInput::Result opened = input.Open(url, &Player::InterruptCallback, this, context.OpenTimeoutMs());
    // Tested before the result, because a stop interrupts the open and would otherwise be reported
    // as an unreachable source.
    if (m_stop)
        return SourceEnd::Stopped;
    if (opened != MediaInput::Ok) {
        const char *code = opened == MediaInput::Undecodable ? kUndecodable : m_timedOut ? kOpenTimeout : kUnreachable;
        Fail(session, code, 0, url);
        return SourceEnd::Failed;
    }
    // Each source has its own sound format: the resampler is made again from its first samples.
    swr_free(&m_resampler);
    AVStream *stream = input.format->streams[input.videoIndex];
    const AVRational timeBase = stream->time_base;
    const double unit = av_q2d(timeBase);
    const std::int64_t startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied into the player because the input lives only as long as this call, while
        // StartRecord reads the parameters from another thread under the same lock.
        avcodec_parameters_free(&m_streamParams);
        m_streamParams = avcodec_parameters_alloc();
        avcodec_parameters_copy(m_streamParams, stream->codecpar);
        m_timeBaseNum = timeBase.num;
        m_timeBaseDen = timeBase.den;
        m_hasAudio = input.audioIndex >= 0;
    }
    PosTextTrack posText(input.format); // point-of-sale text of the source
    std::int64_t skipBefore = std::numeric_limits<std::int64_t>::min();
    bool landing = m_seekLanding; // the next picture shown is where a seek landed
    m_seekLanding = false;
    // The backward flag goes to a key frame at or before the target, since decoding can only begin
    // there, and the pictures up to the target are decoded but not shown. In units of 1/1000
    // second an offset of 10 is 10000 past the start; with a key frame at 8000, the two seconds
    // between are skipped. The decoder is flushed because its reference pictures belong to the old
    // position, and pacing restarts at the landing.
    const auto seekInside = [&](std::int64_t offsetSeconds) {
        const std::int64_t target = startPts + std::int64_t(double(offsetSeconds) / unit);
        av_seek_frame(input.format, input.videoIndex, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(input.video);
        skipBefore = target;
        m_rebase = true;
        landing = true;
    };
    if (startOffset > 0)
        seekInside(startOffset);

    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    std::int64_t loopOffset = 0; // added to the timestamps of a looping file, so its time runs on
    std::int64_t lastPts = startPts;
    std::int64_t frameStep = 1;
    std::uint64_t sourceFrames = 0;
    int decodeFaults = 0;
    const int dropAfter = m_dropAfter;
    // A picture past the size limit ends the stream: one the decoder refused before allocating it
    // (noticed once this source has shown a picture), or one it decoded all the same.
    bool pictureSeen = false;
    bool oversize = false;

    bool landed = false; // the picture shown is where a seek landed
    // Handles one decoded picture and tells whether to go on. False stands for a stop, the end of
    // the wanted range or an oversize picture; the callers of drain tell these apart by m_stop and
    // oversize.
    const auto handleFrame = [&]() -> bool {
        if (!MediaInput::FitsLimit(frame->width, frame->height)) {
            oversize = true;
            return false;
        }
        pictureSeen = true;
        ++m_framesDecoded;
        ++sourceFrames;
        std::int64_t pts = frame->best_effort_timestamp;
        // A picture without a timestamp is placed one step after the last. After 0 and 40 the step
        // is 40, so the next one without a time gets 80.
        if (pts == AV_NOPTS_VALUE)
            pts = lastPts + frameStep;
        if (pts > lastPts)
            frameStep = std::max<std::int64_t>(1, pts - lastPts);
        lastPts = pts;
        if (pts < skipBefore)
            return true;
        const double seconds = double(pts - startPts) * unit;
        // The end is exclusive and compared in whole seconds: in a source beginning at 1000 with
        // the end at 1010, a picture at 9.96 seconds still plays and the one at 10.0 ends the
        // source.
        if (session.kind == Kind::Playback && sourceBegin + std::int64_t(seconds) >= stopAt)
            return false;
        // Pace the pictures by their timestamps.
        m_due = Clock::time_point {};
        if (context.Paced()) {
            float speed;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                speed = m_speed;
            }
            const Clock::time_point now = Clock::now();
            // Due times are counted from one anchor, a picture's time paired with the clock. The
            // anchor moves to the current picture after a seek, a pause or a change of speed, so
            // that time spent there is not made up by rushing.
            if (m_rebase || m_speedSeen != speed) {
                m_paceStart = now;
                m_pacePts = seconds;
                m_speedSeen = speed;
                m_rebase = false;
            }
            // With the anchor at 10 seconds and speed 2, a picture at 14 seconds is due 2 seconds
            // after the anchor's clock time.
            const auto due = m_paceStart
                + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>((seconds - m_pacePts) / double(speed)));
            m_due = due;
            // A picture may be late by one picture's duration at the current speed: a step of 40
            // milliseconds at speed 2 allows 20.
            m_dueSlack = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(double(frameStep) * unit / double(speed)));
            if (due > now && !WaitUntil(due))
                return false;
            // When more than a second behind, the next picture becomes the new anchor instead of
            // all later ones chasing the old schedule. The clock was read before the wait, so a
            // picture that waited for its time never counts as behind.
            if (now - due > std::chrono::seconds(1))
                m_rebase = true;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A paused player holds this picture back (checked under the lock Pause takes, so no
            // picture follows a Pause that returned); only the picture a seek lands on is shown.
            if (m_paused && !landing) {
                // Waiting releases the mutex, so the calls that end the pause can get in. A seek
                // ends it as well, although the player stays paused, so that its landing picture
                // can be shown.
                m_wake.wait(lock, [&] { return m_stop.load() || !m_paused || m_seekTo >= 0; });
                m_rebase = true;
                m_due = Clock::time_point {}; // held back on purpose, never late
            }
            if (m_stop)
                return false;
            if (m_seekTo >= 0)
                return true; // a seek came while this picture waited: it is not shown
            landed = landing;
            landing = false;
            // The time is published only for a picture that passed the pause and seek checks. A
            // source beginning at 1000 with a picture at 2.75 seconds gives 1002 in seconds and
            // 1002750 in milliseconds.
            if (session.kind == Kind::Playback) {
                m_frameTime = sourceBegin + std::int64_t(seconds);
                m_frameTimeMs = sourceBegin * 1000 + std::llround(seconds * 1000.0);
            } else {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                m_frameTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
                m_frameTime = m_frameTimeMs / 1000;
            }
        }
        // A pane that fell behind does not show the pictures already past their time (they are
        // decoded all the same: the next ones are made from them), so that it catches up rather
        // than lagging; one a quarter second is shown even so, for a pane that cannot keep up.
        const Clock::time_point now = Clock::now();
        const bool late = m_due != Clock::time_point {} && now - m_due > m_dueSlack && !landed && !m_waitingFirst
            && now - m_lastShown < kShowAtLeastEvery;
        // The picture is kept (and drawn) before the views hear that the stream plays.
        Present(session, frame.get(), !late);
        if (m_waitingFirst)
            FirstPicture(session);
        return true;
    };
    // Needing more input and reaching the end are normal decoder answers. Other errors count as a
    // refused size only after this source has shown a picture, and are otherwise left to the fault
    // count.
    const auto refused = [&](int result) {
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF && pictureSeen
            && input.PictureSizeRefused())
            oversize = true;
        return oversize;
    };
    // Takes out every picture the decoder has ready. With flush, a null packet makes it release
    // those it still held back at the end of the file; it then accepts no packets until its
    // buffers are flushed, which the loop does before reading on.
    const auto drain = [&](bool flush) -> bool {
        if (flush)
            avcodec_send_packet(input.video, nullptr);
        int received;
        while ((received = avcodec_receive_frame(input.video, frame.get())) == 0) {
            const bool go = handleFrame();
            av_frame_unref(frame.get());
            if (!go)
                return false;
        }
        return !refused(received);
    };
    const auto endOversize = [&]() {
        VBL_WARNING("player %d: a picture past %d pixels a side ends the stream", m_handle, MediaInput::kMaxSide);
        Fail(session, kUndecodable, 0, url);
        return SourceEnd::Failed;
    };

    while (!m_stop) {
        // Needed besides InterruptCallback: a source that keeps delivering packets but no picture
        // may never block long enough for the callback to end it.
        if (m_waitingFirst && Clock::now() > m_openDeadline) {
            Fail(session, kOpenTimeout, 0, url);
            return SourceEnd::Failed;
        }
        std::int64_t seekTo;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            seekTo = m_seekTo;
        }
        if (seekTo >= 0) {
            // The length is cut to whole seconds. For a source at 1000 lasting 60.5 seconds,
            // targets from 1000 to 1059 are handled here and 1060 goes to Run. An unknown duration
            // gives length 0, so then each seek goes to Run.
            const std::int64_t length = input.format->duration > 0 ? input.format->duration / AV_TIME_BASE : 0;
            if (seekTo < sourceBegin || seekTo >= sourceBegin + length)
                return SourceEnd::SeekOut;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seekTo = -1;
            }
            seekInside(seekTo - sourceBegin);
        }
        const int read = av_read_frame(input.format, packet.get());
        if (read < 0) {
            // The causes are told apart in this order because a stop and the deadline also show up
            // as read errors; only afterwards are the decoder's last pictures played out.
            if (m_stop)
                return SourceEnd::Stopped;
            if (m_timedOut) {
                Fail(session, kOpenTimeout, 0, url);
                return SourceEnd::Failed;
            }
            if (!drain(true))
                return m_stop ? SourceEnd::Stopped : oversize ? endOversize() : SourceEnd::Ended;
            if (sourceFrames == 0) {
                Fail(session, kUndecodable, 0, url);
                return SourceEnd::Failed;
            }
            // A file with its last picture at 960 and a step of 40 gets an offset of 1000, so its
            // second round starts at 1000 and the pacing sees no gap or jump back.
            if (read == AVERROR_EOF && loop) {
                // The last picture's time already carries this loop's offset: the next loop
                // starts one picture after it (adding the offset again made every loop wait
                // out all the loops before it).
                loopOffset = lastPts + frameStep - startPts;
                av_seek_frame(input.format, input.videoIndex, startPts, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(input.video);
                // Counted afresh for each round: one that gives no picture at all then fails as
                // undecodable instead of rewinding without end.
                sourceFrames = 0;
                continue;
            }
            return SourceEnd::Ended;
        }
        if (packet->stream_index == input.videoIndex) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_rateBytes += std::uint64_t(packet->size);
                const double elapsed = std::chrono::duration<double>(Clock::now() - m_rateStart).count();
                // For example, 250000 bytes in exactly one second give 2000 kilobits a second.
                if (elapsed >= 1.0) {
                    m_kbps = double(m_rateBytes) * 8.0 / 1000.0 / elapsed;
                    m_rateBytes = 0;
                    m_rateStart = Clock::now();
                }
            }
            // Shifted before both the recorder and the decoder get the packet, so a recording made
            // across a loop also has timestamps that run on.
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts += loopOffset;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts += loopOffset;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The lock keeps StopRecord from dropping the recorder in mid-write. A fault ends
                // only the recording; the picture plays on.
                if (m_recorder && !m_recorder->Write(packet.get())) {
                    VBL_WARNING("player %d: the recording stopped on a write fault", m_handle);
                    m_recorder->Close();
                    m_recorder.reset();
                }
            }
            const int sent = avcodec_send_packet(input.video, packet.get());
            av_packet_unref(packet.get());
            if (refused(sent))
                return endOversize();
            // Faults count only while the source has given no picture, and the fifty-first fails
            // it. Later faults are passed over, as a damaged packet in a running stream need not
            // end it.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sourceFrames == 0 && ++decodeFaults > kMaxDecodeFaults) {
                Fail(session, kUndecodable, 0, url);
                return SourceEnd::Failed;
            }
            if (!drain(false))
                return m_stop ? SourceEnd::Stopped : oversize ? endOversize() : SourceEnd::Ended;
            if (dropAfter > 0 && m_framesDecoded >= std::uint64_t(dropAfter))
                return SourceEnd::Dropped;
        } else if (packet->stream_index == input.audioIndex) {
            DecodeAudio(input, packet.get());
            av_packet_unref(packet.get());
        } else if (packet->stream_index == posText.StreamIndex() && session.kind == Kind::Live) {
            DeliverPosInfo(posText, packet.get());
            av_packet_unref(packet.get());
        } else {
            av_packet_unref(packet.get());
        }
    }
    return SourceEnd::Stopped;
}

void Player::DecodeAudio(MediaInput &input, AVPacket *packet)
{
    // A reference of its own keeps the output alive while samples are written without the lock,
    // even if CloseAudio releases it meanwhile. Packets that arrive while sound is off are dropped
    // undecoded.
    std::shared_ptr<AudioSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_audioWanted)
            return;
        sink = m_sink;
    }
    if (!input.OpenAudio())
        return;
    if (!m_audioFrame)
        m_audioFrame = av_frame_alloc();
    if (avcodec_send_packet(input.audio, packet) < 0)
        return;
    while (avcodec_receive_frame(input.audio, m_audioFrame) == 0) {
        // Sound is brought to what the output takes (48 kHz stereo 16-bit).
        if (!m_resampler) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, AudioSink::kRate, &m_audioFrame->ch_layout,
                AVSampleFormat(m_audioFrame->format), m_audioFrame->sample_rate, 0, nullptr);
            // A resampler that could not be set up is freed again, so the next sound packet makes
            // a new attempt.
            if (!m_resampler || swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                av_frame_unref(m_audioFrame);
                return;
            }
        }
        // An upper bound that includes samples the resampler still holds from before. It counts
        // samples per channel, so the buffer is that many times the channel count, and the number
        // actually converted is what goes to the sink.
        const int capacity = swr_get_out_samples(m_resampler, m_audioFrame->nb_samples);
        m_audioSamples.resize(std::size_t(std::max(capacity, 0)) * AudioSink::kChannels);
        std::uint8_t *out[1] = { reinterpret_cast<std::uint8_t *>(m_audioSamples.data()) };
        const int converted = swr_convert(m_resampler, out, capacity,
            const_cast<const std::uint8_t **>(m_audioFrame->extended_data), m_audioFrame->nb_samples);
        if (converted >= 0) {
            ++m_audioFrames;
            if (sink)
                sink->Write(m_audioSamples.data(), converted);
        }
        av_frame_unref(m_audioFrame);
    }
}

void Player::AdjustColour(AVFrame *frame, const int colour[4])
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    // Only planar 8-bit YUV is adjusted; other formats pass unchanged. The frame is made writable
    // first because the decoder may still use its buffers as references, and changing those would
    // spoil the pictures predicted from them.
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_RGB) || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)
        || desc->comp[0].depth != 8 || desc->nb_components < 3 || av_frame_make_writable(frame) < 0)
        return;
    // Contrast scales around the black level 16 and brightness shifts by twice its distance from
    // 64. With contrast 128, a sample of 116 becomes 100 * 2 + 16 = 216; with brightness 80, 32
    // more is added and the clamp stops it at 248.
    const int brightness = (colour[0] - 64) * 2, contrast = colour[1], saturation = colour[2];
    std::uint8_t lut[256];
    for (int v = 0; v < 256; ++v)
        lut[v] = std::uint8_t(std::clamp((v - 16) * contrast / 64 + 16 + brightness, 0, 255));
    for (int y = 0; y < frame->height; ++y) {
        std::uint8_t *row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
            row[x] = lut[row[x]];
    }
    // Hue turns the chroma pair around its centre 128, and saturation scales it. A hue of 96 is a
    // quarter turn: at saturation 64, the pair 148 and 128 becomes 128 and 148.
    const double angle = double(colour[3] - 64) / 64.0 * M_PI;
    const double cs = std::cos(angle) * saturation / 64.0, sn = std::sin(angle) * saturation / 64.0;
    const int cw = AV_CEIL_RSHIFT(frame->width, desc->log2_chroma_w);
    const int ch = AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h);
    for (int y = 0; y < ch; ++y) {
        std::uint8_t *u = frame->data[1] + std::ptrdiff_t(y) * frame->linesize[1];
        std::uint8_t *v = frame->data[2] + std::ptrdiff_t(y) * frame->linesize[2];
        for (int x = 0; x < cw; ++x) {
            const double du = u[x] - 128.0, dv = v[x] - 128.0;
            u[x] = std::uint8_t(std::clamp(int(std::lround(128.0 + du * cs - dv * sn)), 0, 255));
            v[x] = std::uint8_t(std::clamp(int(std::lround(128.0 + du * sn + dv * cs)), 0, 255));
        }
    }
}

bool Player::Flipped()
{
    // The flip state is asked of the shared context only after it changed somewhere, not for
    // every picture of every player.
    MediaContext &context = MediaContext::Instance();
    // Read before the flip state is asked for: if that changes in between, the older number is the
    // one remembered and the next picture asks again.
    const std::uint64_t generation = context.FlipGeneration();
    const std::uint64_t seen = m_flip.load();
    if (seen >> 1 == generation)
        return seen & 1;
    const bool flipped = context.Flipped(m_deviceId, m_channel);
    // State and generation share one value, so another thread never sees a mix of old and new.
    // Generation 5 with the picture flipped is stored as 11.
    m_flip = generation << 1 | (flipped ? 1 : 0);
    return flipped;
}

// Cuts the visible part out of a frame, scales it to B G R X and mirrors it if asked. A width or
// height of 0 means the size of the cut part. The scaler must belong to the caller: m_scaler on
// the session thread, m_snapScaler under m_mutex.
bool Player::Compose(
    const AVFrame *frame, const View &view, int width, int height, BgraPicture *out, PictureScaler &scaler)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!desc || frame->width <= 0 || frame->height <= 0)
        return false;
    // The picture: the whole frame, or the half-size view of a PTZ channel.
    long left = 0, top = 0, right = frame->width, bottom = frame->height;
    // The position says how far the view has moved through the room left over. For a frame 1920
    // wide, scale 0.5 gives a view of 960, and position 1 puts it at 960 to 1920.
    if (m_ptzChannel) {
        double x, y, scale;
        PtzCamera::Instance().Viewport(m_deviceId, m_channel, &x, &y, &scale);
        const long w = std::max(2L, std::lround(frame->width * scale));
        const long h = std::max(2L, std::lround(frame->height * scale));
        left = long(std::lround(x * double(frame->width - w)));
        top = long(std::lround(y * double(frame->height - h)));
        right = left + w;
        bottom = top + h;
    }
    // The region counts from the corner of the view, not of the frame. With the view starting at
    // 960, a region from 100 to 300 covers 1060 to 1260. Its far edges are clipped to the picture,
    // and a region wholly outside leaves no size and is refused below.
    if (view.regionOn) {
        const long l = left + view.region.left, t = top + view.region.top;
        right = std::min(right, left + view.region.right);
        bottom = std::min(bottom, top + view.region.bottom);
        left = l;
        top = t;
    }
    // Chroma planes are subsampled: start on a whole chroma sample.
    left &= ~((1L << desc->log2_chroma_w) - 1);
    top &= ~((1L << desc->log2_chroma_h) - 1);
    // Measured after the rounding, so a start moved from 101 to 100 makes the source one pixel
    // wider instead of shifting its far edge.
    const int srcW = int(right - left), srcH = int(bottom - top);
    if (srcW <= 0 || srcH <= 0)
        return false;
    if (width <= 0 || height <= 0) {
        width = srcW;
        height = srcH;
    }
    const std::uint8_t *src[4] = {};
    int stride[4] = {};
    // Moves each plane's pointer to the first visible sample. Where U and V share a plane, as in
    // NV12, the step is 2 bytes: a left edge of 100 is chroma sample 50, which is byte 100 of the
    // row.
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        int step = 1;
        bool chroma = false;
        for (int c = 0; c < desc->nb_components; ++c) {
            if (desc->comp[c].plane == plane) {
                step = desc->comp[c].step;
                chroma = (c == 1 || c == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
                break;
            }
        }
        const long x = chroma ? left >> desc->log2_chroma_w : left;
        const long y = chroma ? top >> desc->log2_chroma_h : top;
        src[plane] = frame->data[plane] + y * frame->linesize[plane] + x * step;
        stride[plane] = frame->linesize[plane];
    }
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // The converter writes whole blocks of pixels: room past the last row while it runs.
    out->pixels.resize(PictureScaler::Room(width, height));
    const bool scaled = scaler.Scale(src, stride, frame->format, srcW, srcH, out->pixels.data(), width, height);
    out->pixels.resize(bytes);
    if (!scaled)
        return false;
    out->width = width;
    out->height = height;
    if (Flipped()) {
        // A pixel is four bytes, so reversing each row as 32-bit words mirrors the picture while
        // the colour bytes keep their order.
        auto *pixels = reinterpret_cast<std::uint32_t *>(out->pixels.data());
        for (int y = 0; y < height; ++y)
            std::reverse(pixels + std::ptrdiff_t(y) * width, pixels + std::ptrdiff_t(y + 1) * width);
    }
    return true;
}

void Player::Present(const Session &session, AVFrame *frame, bool draw)
{
    (void)session;
    View view;
    {
        // One copy of the settings serves the whole picture, so a change made meanwhile applies
        // from the next one and the slow work below runs without the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        view = m_view;
    }
    if (view.colour[0] != 64 || view.colour[1] != 64 || view.colour[2] != 64 || view.colour[3] != 64)
        AdjustColour(frame, view.colour);
    bool sizeChanged = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stored width of 0 means no picture came before, so the first one is not announced as a
        // change.
        sizeChanged = m_pictureWidth && (m_pictureWidth != frame->width || m_pictureHeight != frame->height);
        m_pictureWidth = frame->width;
        m_pictureHeight = frame->height;
        // The kept frame is released before it is filled again, as av_frame_ref expects an empty
        // target. Reference counting shares the picture data without copying it. Late and hidden
        // pictures are kept too, for snapshots and for StartPlayPreVideo.
        av_frame_unref(m_lastFrame);
        av_frame_ref(m_lastFrame, frame);
    }
    if (sizeChanged) {
        // The scaler is set up again for the new size; the views hear of it.
        Param param;
        param.type = Notify_EncodingChange;
        param.width = frame->width;
        param.height = frame->height;
        Notify(param);
    }
    // Asked here even for a hidden picture, so that showing the kept one later asks the server nothing.
    int width = 0, height = 0;
    const bool drawable = view.window && m_painter.Size(&width, &height);
    if (!view.shown || !draw)
        return;
    view.lines = AskLines(view.window);
    if (drawable) {
        // The server has not yet taken the pictures before: this one is not made nor shown.
        if (m_painter.Busy())
            return;
        CallDraw();
        if (Compose(frame, view, width, height, &m_drawBuffer, m_scaler)) {
            Finish(view, &m_dewarp, &m_drawBuffer);
            // Both pictures before are still with the server: this one is not shown.
            const XWindowPainter::Result drawn = m_painter.Draw(m_drawBuffer.pixels.data(), width, height);
            if (drawn == XWindowPainter::Result::Dropped)
                return;
            m_framesPainted += drawn == XWindowPainter::Result::Drawn;
            std::lock_guard<std::mutex> lock(m_mutex);
            // The two buffers trade places, so the drawn picture becomes readable for LastPicture
            // under the lock without a copy, and the old one's memory serves the next picture.
            std::swap(m_lastDrawn, m_drawBuffer);
        }
    }
    ++m_framesDrawn;
    const Clock::time_point now = Clock::now();
    m_lastShown = now;
    if (m_due != Clock::time_point {} && now - m_due <= m_dueSlack)
        ++m_framesOnTime;
}

Player::DrawCallbacks Player::RegisteredCallbacks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return { m_view.draw, m_view.drawText, m_view.drawUser };
}

std::vector<PlayWndDrawFuncParam> Player::AskLines(WindowHandle window)
{
    // Held to the end, so that RegisterDrawFun on another thread cannot clear the lines and then
    // have a former callback's lines stored again.
    std::lock_guard<std::recursive_mutex> calls(m_drawCalls);
    const DrawCallbacks registered = RegisteredCallbacks();
    std::vector<PlayWndDrawFuncParam> lines;
    if (!registered.drawText)
        return lines;
    lines.resize(2);
    for (int kind = 1; kind <= 2; ++kind) {
        PlayWndDrawFuncParam &line = lines[std::size_t(kind - 1)];
        line.kind = kind;
        registered.drawText(m_handle, window, line, registered.user);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept for the pictures composed outside this thread, such as snapshots, which are then
    // painted with the same lines without asking the callback.
    m_view.lines = lines;
    return lines;
}

void Player::CallDraw()
{
    std::lock_guard<std::recursive_mutex> calls(m_drawCalls);
    const DrawCallbacks registered = RegisteredCallbacks();
    if (registered.draw)
        registered.draw(m_handle, nullptr, nullptr, registered.user);
}

void Player::Finish(const View &view, FisheyeDewarp *dewarp, BgraPicture *picture)
{
    // Dewarping comes before the text, which would otherwise be bent along with the picture.
    if (view.fisheye)
        dewarp->Apply(picture);
    PictureOverlay::Paint(picture, view.osd, view.lines);
}

} // namespace Fluxar
