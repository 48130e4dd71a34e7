#pragma once

#include "VideoWnd/PlayWndInfo.h"

#include <QtGlobal>

// The decisions of the playback view that depend only on a pane's record and its record store:
// which start call plays a pane back, whether a reopen plays back or goes live, and where a
// 15-second skip by file lands. GUI thread only (it reads the pane's record).
class PlaybackRules
{
public:
    // The player call that starts a playback, in the order the rows are tried.
    enum StartCall
    {
        CloudByFile, // StartPlaybackByFile with record source 1
        TimeWithList, // StartPlaybackByTime with the stored records (gateway channels)
        DeviceByFile, // StartPlaybackByFile with record source 0
        TimeWithoutList, // StartPlaybackByTime, the form without a list
    };
    static StartCall ChooseStartCall(const PlayWndInfo &info);

    // A reopen plays back from the row's indicator when it lies this far or farther behind now.
    static constexpr qint64 kReplayAgeSeconds = 360;
    static bool ReopensPlayback(qint64 indicatorMs, qint64 nowMs);

    // A skip closer than this to the start or the end of a recording leaves the recording.
    static constexpr int kEdgeSeconds = 15;

    // What a skip by file does.
    struct Skip
    {
        enum Kind
        {
            None, // nothing to do
            SeekBy, // Seek with 'value' seconds from the current recording's begin
            OpenAt, // a new playback from 'value' (epoch seconds) to now
        };
        Kind kind = None;
        qint64 value = 0;
        // "Sorry, no records found" is shown (once, whatever the number of misses in one skip).
        bool noRecords = false;
    };
    // frame: the picture shown; recordBegin/recordEnd and index: the current recording and its
    // place in its day; seconds: the signed skip. Times are epoch seconds.
    static Skip SkipByFile(
        const PlayWndInfo &info, qint64 frame, qint64 recordBegin, qint64 recordEnd, int index, int seconds);
};
