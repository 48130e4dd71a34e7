#pragma once

#include "Fluxar/FluxarObserver.h"
#include "Fluxar/FluxarTypes.h"

#include <cstdint>
#include <vector>

namespace Fluxar {

// One player: live or recorded video of a device channel, decoded on the player's own thread
// and drawn into a native window. Starts return at once (negative when refused outright); what
// becomes of the stream arrives through the video observers, on the player's thread.
class VideoPlay
{
public:
    virtual ~VideoPlay() = default;

    // The window to draw into (0: decode only and keep the last picture).
    virtual int InitVideoPlay(WindowHandle window) = 0;
    virtual int setHwnd(WindowHandle window) = 0;
    virtual void AddVideoObserver(IVideoObserver *observer) = 0;
    // After it returns the observer is not called again.
    virtual void RemoveVideoObserver(IVideoObserver *observer) = 0;
    virtual int RegisterDrawFun(DrawCallback draw, DrawTextCallback drawText, void *user) = 0;
    virtual int EnablePosInfo(bool enable, PosInfoCallback callback, void *userData, void *user) = 0;

    // Live: definition mode 0 main stream, 1 sub stream (falls back to the main stream).
    virtual int StartRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool flag) = 0;
    // Opens in the background up to the first picture (state 5); StartPlayPreVideo shows it.
    virtual int StartPreRealPlay(const char *token, const char *deviceId, int channel, int definitionMode, bool flag)
        = 0;
    virtual int StartPlayPreVideo() = 0;
    // Playback of the recordings between two epoch times, across segments.
    virtual int StartPlaybackByTime(
        int recordSource, const char *token, const char *deviceId, int channel, std::int64_t begin, std::int64_t end)
        = 0;
    virtual int StartPlaybackByTime(int recordSource, const char *token, const char *deviceId, int channel,
        std::int64_t begin, std::int64_t end, const std::vector<RecordInfo> &list)
        = 0;
    virtual int StartPlaybackByFile(int recordSource, const char *token, const char *deviceId, std::int64_t begin,
        std::int64_t end, const std::vector<RecordInfo> &list)
        = 0;
    // Returns at once; no observer call follows.
    virtual int StopPlay() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    // Playback: jump to the playback's begin time plus the given seconds.
    virtual int Seek(int seconds) = 0;
    virtual int SetPlaySpeed(float speed) = 0;

    virtual int GetVideoState() = 0; // Video_State_e
    virtual int GetPlayMode() = 0; // EnumPlayMode
    virtual int GetObjectHandle() = 0;
    // Epoch seconds of the picture shown; -1 before the first one.
    virtual std::int64_t GetFrameTime() = 0;
    virtual std::int64_t GetRealPlayFrameTime() = 0;
    virtual bool IsPlayByTime() = 0;
    virtual std::int64_t GetRecordBeginTime() = 0;
    virtual std::int64_t GetCurRecordBeginPlayTime() = 0;
    virtual bool GetCurrentRecordInfo(RecordInfo &info, int &index) = 0;
    // Received bit rate in kbit/s.
    virtual double GetFrameRate() = 0;
    virtual bool GetPictureSize(long *width, long *height) = 0;

    // Picture.
    virtual bool SetDisplayRegion(const RECT *region, WindowHandle window, bool enable) = 0;
    virtual int SetColor(int brightness, int contrast, int saturation, int hue) = 0; // 64 neutral, 0..128
    virtual int SetOSDInfo(const char *fontFile, const char *text, int red, int green, int blue, int alpha, int size)
        = 0;
    virtual int SetOSDOpenStatue(bool open) = 0;
    virtual int SetIvsOpenStatue(bool open) = 0;
    virtual int SetHardDecoding(bool hard) = 0;
    virtual bool StartFisheyeEx(int type) = 0; // Fish_Type_e; false unless the channel is a fish-eye
    virtual bool CloseFisheye() = 0;
    virtual bool SetFisheyeParams(int mount, int showMode, int width, int height, int lens1, int lens2, int lens3,
        int lens4, int lens5, const Subordinate_CamConfigParam_Base *config)
        = 0;

    // Files: 0 written or started, non-zero otherwise.
    virtual int SnapShot(const char *path, int format) = 0; // PictureFormat_e
    virtual int StartRecord(const char *path) = 0; // MP4, from the next key frame
    virtual int StopRecord() = 0;

    // Sound of the stream: 0 on success.
    virtual int OpenAudio() = 0;
    virtual int CloseAudio() = 0;
    virtual bool IsOpenAudio() = 0;
};

} // namespace Fluxar
