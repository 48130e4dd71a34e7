/*
 * Copies encoded packets into an MP4 file through libavformat, shifting their timestamps so that
 * the file starts at zero and joined pieces follow on without a gap. Open must succeed before
 * Write, and Close writes the trailer that completes the file; the destructor and a repeated Open
 * close it too.
 */
#include "StreamRecorder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace Fluxar {

StreamRecorder::~StreamRecorder() { Close(); }

bool StreamRecorder::Open(const std::string &path, const AVCodecParameters *parameters, AVRational timeBase)
{
    Close();
    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0 || !format)
        return false;
    AVStream *stream = avformat_new_stream(format, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
        avformat_free_context(format);
        return false;
    }
    stream->codecpar->codec_tag = 0;
    stream->time_base = timeBase;
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(format);
        return false;
    }
    if (avformat_write_header(format, nullptr) < 0) {
        avio_closep(&format->pb);
        avformat_free_context(format);
        return false;
    }
    m_format = format;
    m_started = false;
    m_nextPiece = false;
    m_lastDuration = 1;
    m_closedBytes = 0;
    m_inNum = timeBase.num;
    m_inDen = timeBase.den;
    return true;
}

bool StreamRecorder::Write(const AVPacket *packet)
{
    if (!m_format)
        return false;
    if (!m_started) {
        if (!(packet->flags & AV_PKT_FLAG_KEY) || packet->dts == AV_NOPTS_VALUE)
            return true;
        m_started = true;
        m_firstDts = packet->dts;
        // Starting at -1 lets the first packet keep its decode time of 0 in the check below.
        m_lastDts = -1;
    } else if (m_nextPiece) {
        if (!(packet->flags & AV_PKT_FLAG_KEY) || packet->dts == AV_NOPTS_VALUE)
            return true;
        m_nextPiece = false;
        // If the last packet was at 900 with duration 40 and the new piece starts at 5000, the
        // offset becomes 4060 and its key frame lands at 940.
        m_firstDts = packet->dts - (m_lastDts + m_lastDuration);
    }
    AVPacket *copy = av_packet_clone(packet);
    if (!copy)
        return false;
    const AVRational in { m_inNum, m_inDen };
    copy->stream_index = 0;
    copy->dts = packet->dts == AV_NOPTS_VALUE ? m_lastDts + 1 : packet->dts - m_firstDts;
    copy->pts = packet->pts == AV_NOPTS_VALUE ? copy->dts : packet->pts - m_firstDts;
    // The muxer needs rising decode times and no presentation time before its decode time, so
    // stray values are pushed forward.
    if (copy->dts <= m_lastDts)
        copy->dts = m_lastDts + 1;
    if (copy->pts < copy->dts)
        copy->pts = copy->dts;
    m_lastDts = copy->dts;
    if (packet->duration > 0)
        m_lastDuration = packet->duration;
    // Writing the header may change the stream's time base, so the one now in the stream is used.
    av_packet_rescale_ts(copy, in, m_format->streams[0]->time_base);
    copy->pos = -1;
    const int result = av_interleaved_write_frame(m_format, copy);
    av_packet_free(&copy);
    return result >= 0;
}

void StreamRecorder::StartNextPiece()
{
    if (m_started)
        m_nextPiece = true;
}

std::int64_t StreamRecorder::BytesWritten() const
{
    return m_format && m_format->pb ? avio_tell(m_format->pb) : m_closedBytes;
}

bool StreamRecorder::Close()
{
    if (!m_format)
        return true;
    const bool trailer = av_write_trailer(m_format) >= 0;
    // The size is taken before avio_closep clears pb; BytesWritten reports it afterwards.
    m_closedBytes = avio_tell(m_format->pb);
    const bool closed = avio_closep(&m_format->pb) >= 0;
    avformat_free_context(m_format);
    m_format = nullptr;
    return trailer && closed;
}

} // namespace Fluxar
