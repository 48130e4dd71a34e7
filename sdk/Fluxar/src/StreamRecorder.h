#pragma once

#include <cstdint>
#include <string>

struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;
struct AVRational;

namespace Fluxar {

// Local recording of a stream: copies the video packets, from the first key frame on, into an
// MP4 file without decoding them again. A download joins several recordings of one channel into
// one file the same way, one piece after the other.
class StreamRecorder
{
public:
    StreamRecorder() = default;
    ~StreamRecorder();
    StreamRecorder(const StreamRecorder &) = delete;
    StreamRecorder &operator=(const StreamRecorder &) = delete;

    // Creates the file for a stream of these parameters; false when it cannot be made.
    bool Open(const std::string &path, const AVCodecParameters *parameters, AVRational timeBase);
    // Adds a packet of the stream (timestamps in the stream's time base); false on a write fault.
    bool Write(const AVPacket *packet);
    // Finishes the file; false when it could not be completed.
    bool Close();
    bool IsOpen() const { return m_format != nullptr; }
    // The next packets belong to another piece of the stream (a later recording, timestamps of
    // its own): its first key frame follows the last packet written at once, so the file plays
    // the pieces one after the other without the time between them.
    void StartNextPiece();
    // Bytes of the file so far: what the muxer has been given, the header included.
    std::int64_t BytesWritten() const;

private:
    AVFormatContext *m_format = nullptr;
    std::int64_t m_firstDts = 0;
    std::int64_t m_lastDts = 0;
    std::int64_t m_lastDuration = 1;
    std::int64_t m_closedBytes = 0;
    bool m_started = false;
    bool m_nextPiece = false;
    int m_inNum = 1;
    int m_inDen = 1;
};

} // namespace Fluxar
