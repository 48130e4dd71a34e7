#pragma once

#include "Fluxar/FluxarObserver.h"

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
    int index = 0; // place among the segments overlapping the local day it begins on
};

// The recordings folder of a channel.
class RecordFolder
{
public:
    explicit RecordFolder(std::string folder);

    // Segments overlapping [begin, end), in time order.
    std::vector<Segment> Between(std::int64_t begin, std::int64_t end) const;
    // Segments of the whole folder, in time order. Files that cannot be read as video are left
    // out (with one log line each), and so are those named after a time later than now.
    std::vector<Segment> All() const;

    // How the library reports a segment of a device channel.
    static RecordInfo Info(const Segment &segment, const std::string &deviceId, int channel);

    // "yyyy-MM-dd HH:mm:ss" of local time, and back (-1 when malformed).
    static std::string TimeText(std::int64_t seconds);
    static std::int64_t ParseTimeText(const std::string &text);
    // The file a segment starting at that time has in the folder.
    static std::string SegmentPath(const std::string &folder, std::int64_t begin);
    // Start time of a segment file name, -1 when the name does not follow the pattern.
    static std::int64_t ParseSegmentName(const std::string &name);
    // Local midnight that starts the day of the given time, and the one after it.
    static std::int64_t DayStart(std::int64_t seconds);
    static std::int64_t NextDayStart(std::int64_t seconds);

private:
    std::string m_folder;
};

} // namespace Fluxar
