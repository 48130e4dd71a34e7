#pragma once

#include "AudioSink.h"
#include "FisheyeDewarp.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "MediaDevices.h"
#include "ObserverList.h"
#include "PictureFile.h"
#include "PictureOverlay.h"
#include "PictureScaler.h"
#include "RecordFolder.h"
#include "SessionThreads.h"
#include "XWindowPainter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace Fluxar {

class MediaInput;
class PosTextTrack;
class StreamRecorder;

// A player: each start runs a session on the player's own thread that opens the source,
// demuxes, decodes, scales and draws, and reports through the video observers.
class Player : public VideoPlay
{
    using Clock = std::chrono::steady_clock;

public:
    Player(int handle, int playMode);
    ~Player() override;

    int InitVideoPlay(WindowHandle window) override;
    int setHwnd(WindowHandle window) override;
    void AddVideoObserver(IVideoObserver *observer) override;
    void RemoveVideoObserver(IVideoObserver *observer) override;
    int RegisterDrawFun(DrawCallback draw, DrawTextCallback drawText, void *user) override;
    int EnablePosInfo(bool enable, PosInfoCallback callback, void *userData, void *user) override;

    int StartRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool flag) override;
    int StartPreRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool flag) override;
    int StartPlayPreVideo() override;
    int StartPlaybackByTime(int recordSource, const char *token, const char *deviceId, int channel, std::int64_t begin,
        std::int64_t end) override;
    int StartPlaybackByTime(int recordSource, const char *token, const char *deviceId, int channel, std::int64_t begin,
        std::int64_t end, const std::vector<RecordInfo> &list) override;
    int StartPlaybackByFile(int recordSource, const char *token, const char *deviceId, std::int64_t begin,
        std::int64_t end, const std::vector<RecordInfo> &list) override;
    int StopPlay() override;
    int Pause() override;
    int Resume() override;
    int Seek(int seconds) override;
    int SetPlaySpeed(float speed) override;

    int GetVideoState() override;
    int GetPlayMode() override { return m_playMode; }
    int GetObjectHandle() override { return m_handle; }
    std::int64_t GetFrameTime() override;
    std::int64_t GetRealPlayFrameTime() override { return GetFrameTime(); }
    bool IsPlayByTime() override;
    std::int64_t GetRecordBeginTime() override;
    std::int64_t GetCurRecordBeginPlayTime() override;
    bool GetCurrentRecordInfo(RecordInfo &info, int &index) override;
    double GetFrameRate() override;
    bool GetPictureSize(long *width, long *height) override;

    bool SetDisplayRegion(const RECT *region, WindowHandle window, bool enable) override;
    int SetColor(int brightness, int contrast, int saturation, int hue) override;
    int SetOSDInfo(const char *fontFile, const char *text, int red, int green, int blue, int alpha, int size) override;
    int SetOSDOpenStatue(bool open) override;
    int SetIvsOpenStatue(bool open) override;
    int SetHardDecoding(bool hard) override;
    bool StartFisheyeEx(int type) override;
    bool CloseFisheye() override;
    bool SetFisheyeParams(int mount, int showMode, int width, int height, int lens1, int lens2, int lens3, int lens4,
        int lens5, const Subordinate_CamConfigParam_Base *config) override;

    int SnapShot(const char *path, int format) override;
    int StartRecord(const char *path) override;
    int StopRecord() override;

    int OpenAudio() override;
    int CloseAudio() override;
    bool IsOpenAudio() override;

    // A file played from its start (the file player of sdk/Zentor): a playback whose times count
    // from the file's start; at its end the last picture stays until a seek plays on.
    int StartFile(const std::string &path);
    bool FileEnded() const { return m_fileEnded.load(); }

    // Stops the session and waits for its thread; no observer call runs after it returns.
    void Shutdown();
    // True on the player's own session thread (inside its observer calls).
    bool OnOwnThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    // For the test surface.
    std::uint64_t FramesDecoded() const { return m_framesDecoded; }
    std::uint64_t FramesDrawn() const { return m_framesDrawn; }
    std::uint64_t FramesPainted() const { return m_framesPainted; }
    std::uint64_t FramesOnTime() const { return m_framesOnTime; }
    std::uint64_t AudioFramesDecoded() const { return m_audioFrames; }
    std::int64_t FrameTimeMs();
    bool LastPicture(BgraPicture *picture);

private:
    enum class Kind
    {
        Live,
        PreOpen,
        Playback
    };
    struct Session
    {
        Kind kind = Kind::Live;
        std::string deviceId;
        std::string token; // consumer-cloud token of the start
        int channel = 0;
        int definitionMode = 0;
        std::int64_t begin = 0; // playback range, epoch seconds
        std::int64_t end = 0;
        bool byTime = true;
        bool byList = false; // only the listed recordings are played
        std::vector<RecordInfo> list;
        std::string file; // StartFile
    };
    // What the picture path reads once per frame.
    struct View
    {
        WindowHandle window = 0;
        bool regionOn = false;
        RECT region;
        int colour[4] = { 64, 64, 64, 64 };
        bool fisheye = false;
        bool shown = true; // false while a pre-opened stream waits for StartPlayPreVideo
        OsdText osd;
        std::vector<PlayWndDrawFuncParam> lines; // the text callback's last answer
        DrawTextCallback drawText = nullptr;
        DrawCallback draw = nullptr;
        void *drawUser = nullptr;
    };

    int Start(const Session &session);
    int StartLive(
        const char *call, bool preOpen, const char *token, const char *deviceId, int channel, int definitionMode);
    void Run(Session session);
    void RunFile(const Session &session);
    enum class SourceEnd
    {
        Ended,
        Stopped,
        Failed,
        SeekOut,
        Dropped
    };
    SourceEnd PlaySource(const Session &session, const std::string &url, std::int64_t sourceBegin,
        std::int64_t startOffset, std::int64_t stopAt, bool loop);
    void FirstPicture(const Session &session);
    void Fail(const Session &session, const std::string &errorText, int errorNo, const std::string &url);
    void Notify(Param param);
    // Keeps the picture and, unless it came too late to be worth showing (draw false), draws it.
    void Present(const Session &session, AVFrame *frame, bool draw);
    // The shown part of a frame (PTZ viewport, display region, flip) scaled to width x height
    // (its own size for 0 x 0). Callers hold m_mutex or run on the session thread.
    bool Compose(const AVFrame *frame, const View &view, int width, int height, BgraPicture *out, PictureScaler &scaler);
    // Whether the channel's picture is shown flipped (asked of the context only after a change).
    bool Flipped();
    // Dewarp (fish-eye mode) and text on a composed picture; the dewarp belongs to the caller's
    // thread or lock as the scaler does.
    static void Finish(const View &view, FisheyeDewarp *dewarp, BgraPicture *picture);
    struct DrawCallbacks
    {
        DrawCallback draw;
        DrawTextCallback drawText;
        void *user;
    };
    // The draw callbacks as registered now (the caller holds m_drawCalls while it calls them).
    DrawCallbacks RegisteredCallbacks();
    // The lines of the text callback registered now for the next picture, kept for the pictures
    // made from the last one; none without a callback (on the session thread, outside m_mutex).
    std::vector<PlayWndDrawFuncParam> AskLines(WindowHandle window);
    // The drawing callback registered now, once for the picture about to be drawn.
    void CallDraw();
    void DecodeAudio(MediaInput &input, AVPacket *packet);
    // Lets the sound output go (under m_mutex); it stops on its own thread.
    void ReleaseSink();
    void AdjustColour(AVFrame *frame, const int colour[4]);
    bool WaitUntil(Clock::time_point when);
    void ShowKeptPicture();
    bool Stopping() const { return m_stop.load(); }
    static int InterruptCallback(void *opaque);

    const int m_handle;
    const int m_playMode;
    // Shared with notices posted to the library's thread, which may run after the player is gone.
    std::shared_ptr<ObserverList<IVideoObserver>> m_observers = std::make_shared<ObserverList<IVideoObserver>>();

    // Held while a draw callback runs, taken before m_mutex: RegisterDrawFun returns once a call
    // of the former callbacks has ended, and none starts after it. A callback may register again.
    std::recursive_mutex m_drawCalls;
    std::mutex m_mutex; // guards everything below up to the session thread
    std::condition_variable m_wake;
    View m_view;
    int m_state = Video_State_Idle;
    std::int64_t m_frameTime = -1;
    std::int64_t m_frameTimeMs = -1; // the same in milliseconds
    std::int64_t m_recordBegin = 0;
    std::int64_t m_segmentBegin = 0;
    std::string m_segmentPath;
    int m_segmentIndex = -1;
    std::vector<Segment> m_segments;
    bool m_byTime = false;
    bool m_paused = false;
    float m_speed = 1.0f;
    std::int64_t m_seekTo = -1; // epoch seconds requested by Seek
    bool m_audioWanted = false;
    std::shared_ptr<AudioSink> m_sink; // while the sound is open
    std::vector<SessionThreads::Done> m_sinksClosing; // of sinks let go, waited for by Shutdown
    bool m_hasAudio = false;
    bool m_fisheyeChannel = false;
    bool m_ptzChannel = false; // set by the session before its first picture
    std::string m_deviceId;
    int m_channel = 0;
    AVFrame *m_lastFrame = nullptr;
    BgraPicture m_lastDrawn;
    std::unique_ptr<StreamRecorder> m_recorder;
    AVCodecParameters *m_streamParams = nullptr; // of the open source, for recordings
    int m_timeBaseNum = 1;
    int m_timeBaseDen = 1;
    double m_kbps = 0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;

    std::unique_ptr<SessionThreads::Done> m_session; // the running session's end
    std::atomic<std::thread::id> m_threadId {};
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_waitingFirst { false };
    std::atomic<bool> m_timedOut { false };
    std::atomic<bool> m_fileEnded { false };
    Clock::time_point m_openDeadline;
    std::atomic<std::uint64_t> m_framesDecoded { 0 };
    std::atomic<std::uint64_t> m_framesDrawn { 0 };
    std::atomic<std::uint64_t> m_framesPainted { 0 }; // of those, the pictures put into a window
    std::atomic<std::uint64_t> m_framesOnTime { 0 };
    std::atomic<std::uint64_t> m_audioFrames { 0 };
    PictureScaler m_scaler; // session thread only
    PictureScaler m_snapScaler; // under m_mutex
    XWindowPainter m_painter; // its own lock
    std::atomic<std::uint64_t> m_flip { 0 }; // the flip state seen (bit 0) and its generation (above)
    FisheyeDewarp m_dewarp; // session thread only
    FisheyeDewarp m_snapDewarp; // under m_mutex
    SwrContext *m_resampler = nullptr; // session thread only
    AVFrame *m_audioFrame = nullptr; // session thread only
    std::vector<std::int16_t> m_audioSamples; // session thread only
    BgraPicture m_drawBuffer; // session thread only
    bool m_seekLanding = false; // session thread: a seek left the source, the next one shows its landing
    bool m_rebase = true; // session thread: pacing starts again from the next picture
    Clock::time_point m_paceStart;
    // Session thread: when the picture being presented was due, and how long it may be late
    // (one picture's interval) to count as on time; no due time when the player is not paced.
    Clock::time_point m_due {};
    Clock::duration m_dueSlack {};
    Clock::time_point m_lastShown {}; // session thread: when a picture was last drawn
    double m_pacePts = 0;
    float m_speedSeen = 1.0f;
    int m_dropAfter = 0; // session thread: a scripted drop after that many pictures
    Clock::time_point m_rateStart;
    std::uint64_t m_rateBytes = 0;

    // Point-of-sale text: the callback given by EnablePosInfo (under m_mutex).
    struct PosInfoTarget
    {
        PosInfoCallback callback = nullptr;
        void *userData = nullptr;
        void *user = nullptr;
    };
    PosInfoTarget m_posInfo;
    void DeliverPosInfo(PosTextTrack &track, AVPacket *packet);
};

} // namespace Fluxar
