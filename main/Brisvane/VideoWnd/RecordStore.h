#pragma once

#include "VideoWnd/PlayWndInfo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <string>

// The recordings a playback pane knows of, by day, and the rules by which answers of the media
// library's record queries reach it. Works on the pane's PlayWndInfo; GUI thread only.
class RecordStore
{
public:
    using MediaParam = Fluxar::IMediaObserver::MediaParam;

    // What becomes of an answer of a record query.
    enum Verdict
    {
        Accepted,
        NotPending, // no query of that number is waited for by the pane
        OtherRequester, // not a query of a playback view (or a ticket-link query outside its dialog)
        NoPane, // the pane has no play record
        Stale, // the records belong to a device or channel the pane no longer shows
    };

    // Runs the acceptance chain for an answer. A pending number is used up by its answer, so the
    // list stays as long as the queries in flight; two quick queries are both waited for.
    static Verdict Accept(PlayWndInfo *info, const MediaParam &answer, int module);

    // Keeps the answer's records as the day of its begin time, replacing that day's older list.
    // Of more than two days, the one farthest from the new day on the other side is dropped.
    // Returns the number of days stored before the answer.
    static int StoreAnswer(PlayWndInfo &info, const MediaParam &answer);

    // 0 when a stored record of the day of time contains it (both ends included); -1 when that
    // day is not stored; -2 when no record of the day contains it; -3 without a play record.
    static int FindRecordAt(const PlayWndInfo *info, int time);
    // 0 with out = the first record's begin of the day of time (00:00:00 when that record began
    // the day before); -1 when the day is not stored or empty; -2 without a play record.
    static int GetDayFirstRecordTime(const PlayWndInfo *info, int time, int &out);
    // The record containing from and every later stored record; empty when none contains from.
    static QList<Fluxar::RecordInfo> CollectRecordsFrom(const PlayWndInfo *info, const QDateTime &from);

    // Seconds since the epoch of a local "yyyy-MM-dd HH:mm:ss" text; -1 when it is not one.
    static int Seconds(const std::string &text);
    // The local day of a "yyyy-MM-dd HH:mm:ss" text; invalid when it is not one.
    static QDate Day(const std::string &text);
    static QDate DayOf(int time);
};
