/*
 * Turns the subtitle packets of an opened source into plain texts. The constructor picks the
 * stream and opens its decoder; Decode then takes packets of that stream and runs ASS lines
 * through PlainText. When a step of the setup fails, the object stays usable and Decode returns an
 * empty list.
 */
#include "PosTextTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Fluxar {

namespace {

// Fields before the text in a decoder's dialogue line.
constexpr int kDialogueFields = 8;

} // namespace

PosTextTrack::PosTextTrack(AVFormatContext *format)
{
    if (!format)
        return;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (index < 0)
        return;
    const AVCodec *codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    if (!codec)
        return;
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder)
        return;
    if (avcodec_parameters_to_context(m_decoder, format->streams[index]->codecpar) < 0
        || avcodec_open2(m_decoder, codec, nullptr) < 0) {
        avcodec_free_context(&m_decoder);
        return;
    }
    m_decoder->pkt_timebase = format->streams[index]->time_base;
    // Set last, so StreamIndex stays -1 unless the decoder is open.
    m_index = index;
}

PosTextTrack::~PosTextTrack() { avcodec_free_context(&m_decoder); }

std::vector<std::string> PosTextTrack::Decode(AVPacket *packet)
{
    std::vector<std::string> texts;
    if (!m_decoder || !packet || packet->stream_index != m_index)
        return texts;
    AVSubtitle subtitle {};
    int got = 0;
    if (avcodec_decode_subtitle2(m_decoder, &subtitle, &got, packet) < 0 || !got)
        return texts;
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect *rect = subtitle.rects[i];
        std::string text;
        if (rect->type == SUBTITLE_ASS && rect->ass)
            text = PlainText(rect->ass);
        else if (rect->type == SUBTITLE_TEXT && rect->text)
            text = rect->text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty())
            texts.push_back(text);
    }
    // The rectangles belong to the caller after a decode and would leak without this; the texts
    // are copies.
    avsubtitle_free(&subtitle);
    return texts;
}

std::string PosTextTrack::PlainText(const std::string &dialogue)
{
    std::size_t start = 0;
    // Steps over eight commas, so later ones stay in the text: "0,0,Default,,0,0,0,,Tea, 2.50"
    // gives "Tea, 2.50". A line with fewer commas gives an empty text.
    for (int field = 0; field < kDialogueFields; ++field) {
        const std::size_t comma = dialogue.find(',', start);
        if (comma == std::string::npos)
            return std::string();
        start = comma + 1;
    }
    std::string text;
    // Counts open braces, so nested tags are skipped whole; a closing brace without an open one is
    // kept as text.
    int tagDepth = 0;
    for (std::size_t i = start; i < dialogue.size(); ++i) {
        const char c = dialogue[i];
        if (c == '{') {
            ++tagDepth;
        } else if (c == '}' && tagDepth > 0) {
            --tagDepth;
        } else if (tagDepth > 0) {
            continue;
        } else if (c == '\\' && i + 1 < dialogue.size()
            && (dialogue[i + 1] == 'N' || dialogue[i + 1] == 'n' || dialogue[i + 1] == 'h')) {
            // \N and \n become a line break and \h a space, each using up two characters.
            text += dialogue[i + 1] == 'h' ? ' ' : '\n';
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace Fluxar
