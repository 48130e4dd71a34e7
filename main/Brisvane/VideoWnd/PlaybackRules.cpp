/*
 * Decides how a pane's playback is started, when it must be reopened and where a skip lands,
 * without touching a player. The answers come from the pane's play record and its stored
 * recordings; carrying them out is left to the caller.
 */
#include "VideoWnd/PlaybackRules.h"

#include "VideoWnd/RecordStore.h"

// The tests are in order of priority: cloud recordings win over the access source, which wins over
// the device's abilities.
PlaybackRules::StartCall PlaybackRules::ChooseStartCall(const PlayWndInfo &info)
{
    if (info.recordSource == 1)
        return CloudByFile;
    if (info.accessSource == 3 || info.accessSource == 2)
        return TimeWithList;
    // These two recorders announce playback by file name but serve it only by time.
    if (info.devAbility.contains(QLatin1String("PlaybackByFilename"))
        && !info.deviceModel.contains(QLatin1String("Quor-NVR6204TK"))
        && !info.deviceModel.contains(QLatin1String("Quor-NVR6208TK")))
        return DeviceByFile;
    return TimeWithoutList;
}

bool PlaybackRules::ReopensPlayback(qint64 indicatorMs, qint64 nowMs)
{
    return nowMs - indicatorMs >= kReplayAgeSeconds * 1000;
}

// Times are in seconds. Away from a record's edge the answer is an offset from its start: begin
// 1000, frame 1500 and a skip of 30 give SeekBy 530. Near the edge it is an absolute time to open.
PlaybackRules::Skip PlaybackRules::SkipByFile(
    const PlayWndInfo &info, qint64 frame, qint64 recordBegin, qint64 recordEnd, int index, int seconds)
{
    Skip skip;
    const QDate day = RecordStore::DayOf(static_cast<int>(recordBegin));
    const auto stored = info.recordMap.constFind(day);
    if (stored == info.recordMap.constEnd())
        return skip;
    QVector<Fluxar::RecordInfo> list = *stored;
    const qint64 pos = frame - recordBegin;
    const qint64 target = frame + seconds;
    const QDate frameDay = RecordStore::DayOf(static_cast<int>(frame));
    const auto begin = [](const Fluxar::RecordInfo &r) { return qint64(RecordStore::Seconds(r.beginTime)); };
    const auto end = [](const Fluxar::RecordInfo &r) { return qint64(RecordStore::Seconds(r.endTime)); };
    const auto openAt = [&skip](qint64 at) {
        skip.kind = Skip::OpenAt;
        skip.value = at;
        return skip;
    };
    const bool targetStored = RecordStore::FindRecordAt(&info, static_cast<int>(target)) == 0;

    if (seconds >= 1) {
        const qint64 left = recordEnd - frame;
        if (left < 0 || left >= kEdgeSeconds) {
            skip.kind = Skip::SeekBy;
            skip.value = seconds + pos;
            return skip;
        }
        int next = index + 1;
        // After the day's last record the search continues in the next day's list. Without one,
        // noRecords is set, yet a stored target can still be opened.
        if (index == list.size() - 1) {
            next = 0;
            const auto after = info.recordMap.constFind(frameDay.addDays(1));
            if (after != info.recordMap.constEnd())
                list = *after;
            else
                skip.noRecords = true;
        }
        if (targetStored)
            return openAt(target);
        for (int i = qMax(0, next); i < list.size(); ++i) {
            // A gap is jumped: for target 5000, a record from 5200 to 5600 opens at 5200.
            if (end(list[i]) > target)
                return openAt(target <= begin(list[i]) ? begin(list[i]) : target);
        }
        skip.noRecords = true;
        return skip;
    }

    if (pos < 0 || pos >= kEdgeSeconds) {
        skip.kind = Skip::SeekBy;
        skip.value = seconds + pos;
        return skip;
    }
    int previous = index - 1;
    if (index == 0) {
        const auto before = info.recordMap.constFind(frameDay.addDays(-1));
        if (before != info.recordMap.constEnd()) {
            list = *before;
            previous = list.size() - 1;
        } else {
            skip.noRecords = true;
        }
    }
    if (targetStored)
        return openAt(target);
    const qint64 wanted = kEdgeSeconds - pos;
    qint64 rest = wanted;
    // Walks back, using up the remaining seconds: with 20 left, a record of 8 leaves 12, and an
    // earlier one of 60 opens 12 before its end.
    for (int i = qMin(previous, list.size() - 1); i >= 0; --i) {
        const qint64 length = end(list[i]) - begin(list[i]);
        if (begin(list[i]) < target && end(list[i]) < target && rest >= 0 && length > rest)
            return openAt(end(list[i]) - rest);
        rest -= length;
    }
    if (rest == wanted) {
        skip.noRecords = true;
        return skip;
    }
    // The records ran out first, so playback starts at the oldest one in the list.
    return openAt(list.isEmpty() ? target : begin(list.first()));
}
