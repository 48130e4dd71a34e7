#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace Fluxar {

// One opened source (file, http(s) or rtsp) with the decoders of its first video and audio
// streams. Blocking calls return early when the interrupt function answers true.
class MediaInput
{
public:
    using Interrupt = int (*)(void *opaque);

    // Outcome of Open, as the library's error codes name them.
    enum Result
    {
        Ok,
        Unreachable,
        Undecodable,
        Interrupted
    };

    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    Result Open(const std::string &url, Interrupt interrupt, void *opaque, int timeoutMs);
    void Close();
    // Makes the audio decoder (when the source has sound); false without sound.
    bool OpenAudio();

    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;

    // The address without an account ("scheme://host/..."), for notices and logs.
    static std::string PublicUrl(const std::string &url);
    // The address with the account put in, for rtsp sources that do not carry one.
    static std::string WithAccount(const std::string &url, const std::string &user, const std::string &password);
    // The largest picture the library decodes. The video decoder refuses a picture of more pixels
    // before it allocates it; a picture past the side limit ends the stream.
    static constexpr int kMaxSide = 8192;
    static bool FitsLimit(int width, int height);
    // After a decoding error of the video decoder, once a picture was decoded: whether the decoder
    // refused the next picture's size (it then holds no usable size, or one past the limit).
    bool PictureSizeRefused() const;
};

} // namespace Fluxar
