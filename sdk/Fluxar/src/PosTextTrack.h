#pragma once

#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace Fluxar {

// The text track of a source (a subtitle stream: mov_text, SRT, ASS...) that carries what a cash
// register rings up, decoded into plain texts with line breaks.
class PosTextTrack
{
public:
    // Takes the first subtitle stream of the opened source; none when it has no decodable one.
    explicit PosTextTrack(AVFormatContext *format);
    ~PosTextTrack();
    PosTextTrack(const PosTextTrack &) = delete;
    PosTextTrack &operator=(const PosTextTrack &) = delete;

    // -1 without a track.
    int StreamIndex() const { return m_index; }
    // The non-empty texts of one packet of the track.
    std::vector<std::string> Decode(AVPacket *packet);
    // The text of one dialogue line as the decoders give it ("ReadOrder,Layer,Style,Name,
    // MarginL,MarginR,MarginV,Effect,Text"), without its fields and override tags.
    static std::string PlainText(const std::string &dialogue);

private:
    AVCodecContext *m_decoder = nullptr;
    int m_index = -1;
};

} // namespace Fluxar
