#include "AlarmManage/AlarmLink/AlarmRecordRules.h"

#include "VideoWnd/RecordStore.h"

AlarmRecordRules::Span AlarmRecordRules::SearchWindow(const QDateTime &alarm, int seconds, int recordSource)
{
    if (recordSource == 1)
        return { alarm.addSecs(-kCloudLeadSeconds), alarm.addSecs(kCloudTrailSeconds) };
    return { alarm.addSecs(-seconds), alarm.addSecs(seconds) };
}

bool AlarmRecordRules::PlaybackWindow(qint64 searchBegin, int recordSource, int seconds,
    const std::vector<Fluxar::RecordInfo> &records, qint64 *begin, qint64 *end)
{
    // Both searches put the begin at the alarm less its seconds.
    qint64 from = searchBegin + (recordSource == 1 ? kCloudLeadSeconds - seconds : 0);
    const qint64 to = from + 2 * qint64(seconds);
    bool held = false;
    qint64 next = -1;
    for (const Fluxar::RecordInfo &record : records) {
        const qint64 b = RecordStore::Seconds(record.beginTime);
        const qint64 e = RecordStore::Seconds(record.endTime);
        if (b < 0 || e < b)
            continue;
        if (b <= from && from <= e)
            held = true;
        else if (b >= from && (next < 0 || b < next))
            next = b;
    }
    if (!held) {
        if (next < 0)
            return false;
        from = next;
    }
    // A recording that starts only at or after the end has nothing of the alarm's window.
    if (from >= to)
        return false;
    *begin = from;
    *end = to;
    return true;
}

PlaybackRules::StartCall AlarmRecordRules::ChooseStartCall(const PlayWndInfo &info)
{
    if (info.recordSource == 1)
        return PlaybackRules::CloudByFile;
    if (info.accessSource == 2)
        return PlaybackRules::TimeWithoutList;
    // These two recorders announce playback by file name but serve it only by time.
    if (info.devAbility.contains(QLatin1String("PlaybackByFilename"))
        && !info.deviceModel.contains(QLatin1String("Quor-NVR6204TK"))
        && !info.deviceModel.contains(QLatin1String("Quor-NVR6208TK")))
        return PlaybackRules::DeviceByFile;
    return PlaybackRules::TimeWithoutList;
}
