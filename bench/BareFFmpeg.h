#pragma once
// FFmpeg used directly, as the baselines of the media benchmarks use it: one decoding thread, as
// the media library's players decode.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace bench {

// Opens the clip, decodes its first picture and closes it again.
inline bool BareFirstPicture(const std::string &path)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool decoded = false;
    if (decoder) {
        decoder->thread_count = 1;
        avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
        if (avcodec_open2(decoder, codec, nullptr) == 0) {
            AVPacket *packet = av_packet_alloc();
            AVFrame *frame = av_frame_alloc();
            while (!decoded && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                    decoded = avcodec_receive_frame(decoder, frame) == 0;
                av_packet_unref(packet);
            }
            av_frame_free(&frame);
            av_packet_free(&packet);
        }
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    return decoded;
}

} // namespace bench
