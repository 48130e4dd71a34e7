#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fluxar {

// One recording segment: a file named yyyyMMdd-HHmmss.mp4 (local start time).
struct Segment
{
    std::string path;
    std::int64_t begin = 0; // epoch seconds
    std::int64_t end = 0;
    long long size = 0;
};

// The recordings folder of a channel.
class RecordFolder
{
public:
    explicit RecordFolder(std::string folder);

    // Segments overlapping [begin, end), in time order.
    std::vector<Segment> Between(std::int64_t begin, std::int64_t end) const;
    // Segments of the whole folder, in time order.
    std::vector<Segment> All() const;

    // "yyyy-MM-dd HH:mm:ss" of local time, and back (-1 when malformed).
    static std::string TimeText(std::int64_t seconds);
    static std::int64_t ParseTimeText(const std::string &text);
    // Start time of a segment file name, -1 when the name does not follow the pattern.
    static std::int64_t ParseSegmentName(const std::string &name);

private:
    std::string m_folder;
};

} // namespace Fluxar
