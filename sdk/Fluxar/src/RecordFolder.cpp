/*
 * Turns a directory of MP4 recordings into a time-ordered list of segments. All takes each start
 * time from the file name, adds the length that libavformat reports, then sorts and numbers the
 * result; Between filters that list. Every call scans the directory again, and only the lengths
 * are remembered, in a table shared by all folders under a mutex. The static helpers convert
 * between epoch seconds and local time, so names, texts and day limits all follow the time zone of
 * the process.
 */
#include "RecordFolder.h"

#include "vbl/DPrintLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace Fluxar {

namespace {

// With tm_isdst at -1, mktime works out itself whether summer time applies. It also carries fields
// that are out of range, which NextDayStart relies on: January 32 becomes February 1.
std::int64_t LocalEpoch(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Length of a segment in seconds, read once per file and size.
std::int64_t Duration(const std::string &path, long long size)
{
    // The mutex guards only the table and is not held while a file is opened, so a slow file does
    // not block other callers. Two threads may then read the same file at once, and each stores
    // its result. The size is part of the key, so a file that has grown is read again. A failure
    // is stored as 0, which keeps the warning to one per path and size in the usual case.
    static std::mutex mutex;
    static std::map<std::pair<std::string, long long>, std::int64_t> known;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = known.find({ path, size });
        if (it != known.end())
            return it->second;
    }
    std::int64_t seconds = 0;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) == 0) {
        if (format->duration <= 0)
            avformat_find_stream_info(format, nullptr);
        // The duration is in microseconds and is rounded to the nearest second: 59,600,000 gives
        // 60.
        if (format->duration > 0)
            seconds = (format->duration + AV_TIME_BASE / 2) / AV_TIME_BASE;
        avformat_close_input(&format);
    }
    if (seconds <= 0)
        VBL_WARNING("recording %s cannot be read; it is left out", path.c_str());
    std::lock_guard<std::mutex> lock(mutex);
    known[{ path, size }] = seconds;
    return seconds;
}

} // namespace

RecordFolder::RecordFolder(std::string folder)
    : m_folder(std::move(folder))
{
}

std::vector<Segment> RecordFolder::All() const
{
    std::vector<Segment> segments;
    if (m_folder.empty())
        return segments;
    DIR *dir = opendir(m_folder.c_str());
    if (!dir)
        return segments;
    // A file named after a time still to come holds no recording yet: a recorder cannot have made it.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::int64_t begin = ParseSegmentName(name);
        if (begin < 0 || begin > now)
            continue;
        Segment segment;
        segment.path = m_folder + "/" + name;
        struct stat info
        {
        };
        // A directory or other special file with a fitting name is passed over here.
        if (stat(segment.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        segment.size = info.st_size;
        segment.begin = begin;
        segment.end = begin + Duration(segment.path, segment.size);
        if (segment.end > segment.begin)
            segments.push_back(segment);
    }
    closedir(dir);
    // readdir promises no order, and the index loop below looks backwards through earlier
    // segments, so the sort has to come first.
    std::sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) { return a.begin < b.begin; });
    // The index counts the earlier segments a query of that day lists: those reaching into it.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // With segments 23:50-00:10, 00:10-01:00 and 01:00-02:00, the last one gets index 2,
        // because both earlier ones end after its midnight. The count stops at the first earlier
        // segment that ended by midnight.
        const std::int64_t dayStart = DayStart(segments[i].begin);
        int index = 0;
        for (std::size_t j = i; j > 0 && segments[j - 1].end > dayStart; --j)
            ++index;
        segments[i].index = index;
    }
    return segments;
}

// Both limits are half-open: a segment that ends exactly at begin, or starts exactly at end, is
// dropped. The index stays as All set it and is not renumbered for the range.
std::vector<Segment> RecordFolder::Between(std::int64_t begin, std::int64_t end) const
{
    std::vector<Segment> segments = All();
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                       [&](const Segment &s) { return s.end <= begin || s.begin >= end; }),
        segments.end());
    return segments;
}

RecordInfo RecordFolder::Info(const Segment &segment, const std::string &deviceId, int channel)
{
    RecordInfo info;
    info.beginTime = TimeText(segment.begin);
    info.endTime = TimeText(segment.end);
    info.deviceId = deviceId;
    info.channel = channel;
    info.size = static_cast<unsigned long long>(segment.size);
    info.index = segment.index;
    return info;
}

std::int64_t RecordFolder::DayStart(std::int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm tm {};
    localtime_r(&when, &tm);
    return LocalEpoch(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0);
}

std::int64_t RecordFolder::NextDayStart(std::int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm tm {};
    localtime_r(&when, &tm);
    // Adding a day to the date instead of 86400 seconds stays right on days of 23 or 25 hours,
    // when the clocks change.
    return LocalEpoch(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + 1, 0, 0, 0);
}

std::string RecordFolder::TimeText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm {};
    localtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
        tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::int64_t RecordFolder::ParseTimeText(const std::string &text)
{
    int y, mo, d, h, mi, s;
    char tail;
    // The extra %c catches trailing text: it would make the count 7, so exactly 6 means that
    // nothing follows the seconds.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return -1;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return -1;
    return LocalEpoch(y, mo, d, h, mi, s);
}

std::string RecordFolder::SegmentPath(const std::string &folder, std::int64_t begin)
{
    const std::time_t t = static_cast<std::time_t>(begin);
    std::tm tm {};
    localtime_r(&t, &tm);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.mp4", &tm);
    return folder + "/" + name;
}

std::int64_t RecordFolder::ParseSegmentName(const std::string &name)
{
    // The length is tested first because the fixed positions below depend on it: 15 characters of
    // date and time plus 4 of extension, as in 20240131-235959.mp4. The digit check then ensures
    // that stoi gets nothing but digits.
    if (name.size() != 19 || name.compare(15, 4, ".mp4") != 0 || name[8] != '-')
        return -1;
    for (std::size_t i = 0; i < 15; ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9'))
            return -1;
    }
    const auto num = [&](std::size_t at, std::size_t n) { return std::stoi(name.substr(at, n)); };
    const int mo = num(4, 2), d = num(6, 2), h = num(9, 2), mi = num(11, 2), s = num(13, 2);
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return -1;
    return LocalEpoch(num(0, 4), mo, d, h, mi, s);
}

} // namespace Fluxar
