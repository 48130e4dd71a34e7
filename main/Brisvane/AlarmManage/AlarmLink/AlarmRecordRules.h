#pragma once

#include "VideoWnd/PlayWndInfo.h"
#include "VideoWnd/PlaybackRules.h"

#include <QDateTime>
#include <QtGlobal>

#include <vector>

// The decisions of the alarm record view that depend only on numbers and a pane's record: where
// the recordings of an alarm are searched, which part of an answer is played, and by which start
// call. Times are seconds since the epoch unless they are date-times.
class AlarmRecordRules
{
public:
    // Cloud recordings are searched from an hour before the alarm to a minute after it.
    static constexpr int kCloudLeadSeconds = 3600;
    static constexpr int kCloudTrailSeconds = 60;

    struct Span
    {
        QDateTime begin;
        QDateTime end;
    };
    // The search around an alarm at 'alarm' with 'seconds' on each side: the alarm's own window for
    // the device's recordings (record source 0), the cloud's wider one otherwise.
    static Span SearchWindow(const QDateTime &alarm, int seconds, int recordSource);

    // The playback of an answer to that search: from the alarm less 'seconds' to the alarm plus
    // 'seconds' (searchBegin is the search's begin). A begin that no recording of the answer
    // holds moves to the first recording that starts after it. False when nothing of the answer
    // lies at or after the begin and before the end.
    static bool PlaybackWindow(qint64 searchBegin, int recordSource, int seconds,
        const std::vector<Fluxar::RecordInfo> &records, qint64 *begin, qint64 *end);

    // Cloud recordings by file; a device reached by access source 2 by time; a device that plays
    // by file name (all but two recorder models that announce it) by file; any other by time.
    static PlaybackRules::StartCall ChooseStartCall(const PlayWndInfo &info);

private:
    AlarmRecordRules() = delete;
};
