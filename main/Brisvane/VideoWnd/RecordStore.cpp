/*
 * Filters the answers to record queries, files them by local day and answers time lookups from
 * them. Everything lives in the PlayWndInfo passed in: Accept takes from its queryList,
 * StoreAnswer fills its recordMap, and the lookups only read that map. Record times arrive as text
 * and are parsed again for each comparison, so the lookups work on local days and epoch seconds.
 */
#include "VideoWnd/RecordStore.h"

#include <algorithm>

namespace {
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QDateTime ParseTime(const std::string &text)
{
    return QDateTime::fromString(QString::fromStdString(text), kTimeFormat);
}
} // namespace

RecordStore::Verdict RecordStore::Accept(PlayWndInfo *info, const MediaParam &answer, int module)
{
    // removeOne comes before the other checks, so an answer turned down further on has used up its
    // number too.
    if (!info || !info->queryList.removeOne(answer.sequence))
        return NotPending;
    const int code = answer.requesterCode;
    if (code != 1 && code != 5 && code != 20 && code != 30)
        return OtherRequester;
    if (code == 5 && module != 8)
        return OtherRequester;
    // An answer without records passes, and only the first record is compared with the pane.
    if (answer.count > 0 && !answer.records.empty()) {
        const Fluxar::RecordInfo &first = answer.records.front();
        if (QString::fromStdString(first.deviceId) != info->deviceId || first.channel != info->channel)
            return Stale;
    }
    return Accepted;
}

int RecordStore::StoreAnswer(PlayWndInfo &info, const MediaParam &answer)
{
    const int before = info.recordMap.size();
    const QDate day = Day(answer.beginTime);
    if (!day.isValid())
        return before;
    QVector<Fluxar::RecordInfo> records(static_cast<int>(answer.records.size()));
    std::copy(answer.records.begin(), answer.records.end(), records.begin());
    info.recordMap[day] = records;
    // With days 10 and 11 stored, a new day 12 drops 10, while a new day 9 is now the first key
    // and drops 11. The new day itself always stays.
    if (info.recordMap.size() > 2) {
        // The key is copied: QMap::remove keeps comparing with it after freeing the node it came from.
        const QDate farthest = day <= info.recordMap.firstKey() ? info.recordMap.lastKey() : info.recordMap.firstKey();
        info.recordMap.remove(farthest);
    }
    return before;
}

int RecordStore::FindRecordAt(const PlayWndInfo *info, int time)
{
    if (!info)
        return -3;
    const auto day = info->recordMap.constFind(DayOf(time));
    if (day == info->recordMap.constEnd())
        return -1;
    for (const Fluxar::RecordInfo &record : *day) {
        if (Seconds(record.beginTime) <= time && time <= Seconds(record.endTime))
            return 0;
    }
    return -2;
}

int RecordStore::GetDayFirstRecordTime(const PlayWndInfo *info, int time, int &out)
{
    if (!info)
        return -2;
    const QDate date = DayOf(time);
    const auto day = info->recordMap.constFind(date);
    if (day == info->recordMap.constEnd() || day->isEmpty())
        return -1;
    const Fluxar::RecordInfo &first = day->first();
    // A first record that began before midnight is reported as 00:00:00 of the day asked for.
    if (Day(first.beginTime) == date)
        out = Seconds(first.beginTime);
    else
        out = static_cast<int>(QDateTime(date, QTime(0, 0)).toSecsSinceEpoch());
    return 0;
}

QList<Fluxar::RecordInfo> RecordStore::CollectRecordsFrom(const PlayWndInfo *info, const QDateTime &from)
{
    QList<Fluxar::RecordInfo> out;
    if (!info)
        return out;
    const qint64 time = from.toSecsSinceEpoch();
    for (const QVector<Fluxar::RecordInfo> &day : info->recordMap) {
        for (const Fluxar::RecordInfo &record : day) {
            // The empty list doubles as the "not found yet" flag: after the first hit the times
            // are no longer tested. This relies on QMap iterating in ascending day order.
            if (out.isEmpty() && (Seconds(record.beginTime) > time || time > Seconds(record.endTime)))
                continue;
            out.append(record);
        }
    }
    return out;
}

int RecordStore::Seconds(const std::string &text)
{
    const QDateTime time = ParseTime(text);
    return time.isValid() ? static_cast<int>(time.toSecsSinceEpoch()) : -1;
}

QDate RecordStore::Day(const std::string &text) { return ParseTime(text).date(); }

QDate RecordStore::DayOf(int time) { return QDateTime::fromSecsSinceEpoch(time).date(); }
