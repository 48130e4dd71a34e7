/*
 * Opens a media source through FFmpeg and prepares its decoders. Open drops the previous source,
 * connects with options chosen by the address scheme, probes the streams and makes the video
 * decoder; the audio decoder waits for OpenAudio. Picture sizes are limited during probing, before
 * the decoder is made and inside the decoder itself. The object owns the format and codec contexts
 * until Close. Two helpers take an account out of an address or put one in.
 */
#include "MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <unistd.h>
#include <vector>

namespace Fluxar {

namespace {

const char *const kCaFile = "/etc/ssl/certs/ca-certificates.crt";

// Searching backwards from position 0 tests the start alone and does not scan the rest of the
// text.
bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// The pixel count of the largest picture; FFmpeg refuses a larger one before allocating it.
constexpr std::int64_t kMaxPixels = std::int64_t(MediaInput::kMaxSide) * MediaInput::kMaxSide;

AVCodecContext *OpenDecoder(AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // Frame threading would delay the output by a picture for each extra thread.
    context->thread_count = 1;
    context->max_pixels = kMaxPixels;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

std::string PercentEncoded(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte from 0x80 up would otherwise be negative for isalnum and
    // for the table index. '@' (0x40) becomes "%40".
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

MediaInput::~MediaInput() { Close(); }

// May be called repeatedly: the FFmpeg calls set the pointers to null and accept a null context.
void MediaInput::Close()
{
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format)
        avformat_close_input(&format);
    videoIndex = audioIndex = -1;
}

MediaInput::Result MediaInput::Open(const std::string &url, Interrupt interrupt, void *opaque, int timeoutMs)
{
    Close();
    format = avformat_alloc_context();
    if (!format)
        return Unreachable;
    // Set before opening, since connecting can already block.
    format->interrupt_callback.callback = interrupt;
    format->interrupt_callback.opaque = opaque;
    AVDictionary *options = nullptr;
    // FFmpeg takes microseconds: 10000 ms gives "10000000". The value is widened first because an
    // int product would overflow above 2147483 ms.
    const std::string microseconds = std::to_string(static_cast<long long>(timeoutMs) * 1000);
    if (StartsWith(url, "https://")) {
        // FFmpeg leaves peer verification off; a camera source over TLS is checked like any other.
        av_dict_set(&options, "tls_verify", "1", 0);
        if (access(kCaFile, R_OK) == 0)
            av_dict_set(&options, "ca_file", kCaFile, 0);
    }
    if (StartsWith(url, "http://") || StartsWith(url, "https://"))
        av_dict_set(&options, "rw_timeout", microseconds.c_str(), 0);
    if (StartsWith(url, "rtsp://")) {
        av_dict_set(&options, "timeout", microseconds.c_str(), 0);
        // Media travels inside the RTSP connection instead of over separate UDP ports.
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
    }
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    // Holds the options FFmpeg did not consume, so it is freed after success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        format = nullptr; // freed by avformat_open_input
        if (opened == AVERROR_EXIT)
            return Interrupted;
        return opened == AVERROR_INVALIDDATA ? Undecodable : Unreachable;
    }
    // The probing decoders keep the same pixel limit as the player's.
    std::vector<AVDictionary *> probing(format->nb_streams, nullptr);
    for (AVDictionary *&streamOptions : probing)
        av_dict_set_int(&streamOptions, "max_pixels", kMaxPixels, 0);
    const int found = avformat_find_stream_info(format, probing.empty() ? nullptr : probing.data());
    for (AVDictionary *&streamOptions : probing)
        av_dict_free(&streamOptions);
    // Other probing errors do not end the open; the stream checks below decide.
    if (found == AVERROR_EXIT)
        return Interrupted;
    videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        return Undecodable;
    const AVCodecParameters *parameters = format->streams[videoIndex]->codecpar;
    // The side limit is stricter than the pixel limit: 16384 x 4096 has exactly as many pixels as
    // 8192 x 8192 but is refused here. A size still unknown (0) passes.
    if (!FitsLimit(parameters->width, parameters->height))
        return Undecodable;
    video = OpenDecoder(format->streams[videoIndex]);
    return video ? Ok : Undecodable;
}

bool MediaInput::FitsLimit(int width, int height) { return width <= kMaxSide && height <= kMaxSide; }

bool MediaInput::PictureSizeRefused() const
{
    return video && (video->width <= 0 || video->height <= 0 || !FitsLimit(video->width, video->height));
}

// Needs a successful Open first. A decoder that could not be made leaves audio null, so the next
// call tries again.
bool MediaInput::OpenAudio()
{
    if (audio)
        return true;
    if (!format || audioIndex < 0)
        return false;
    audio = OpenDecoder(format->streams[audioIndex]);
    return audio != nullptr;
}

std::string MediaInput::PublicUrl(const std::string &url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const std::size_t hostStart = scheme + 3;
    const std::size_t pathStart = url.find_first_of("/?#", hostStart);
    // Taking the last '@' before the path removes a password that contains one, and leaves an '@'
    // in the path alone: "u:p@q@host/a@b" becomes "host/a@b".
    const std::size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

std::string MediaInput::WithAccount(const std::string &url, const std::string &user, const std::string &password)
{
    // An address that PublicUrl would change already carries an account, which is kept.
    if (!StartsWith(url, "rtsp://") || user.empty() || PublicUrl(url) != url)
        return url;
    return "rtsp://" + PercentEncoded(user) + ":" + PercentEncoded(password) + "@" + url.substr(7);
}

} // namespace Fluxar
