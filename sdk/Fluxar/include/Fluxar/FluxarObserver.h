#pragma once

// Observer interfaces of the media library. Their callbacks run on the library's own threads;
// the records they carry are valid only during the call.

#include "Fluxar/FluxarTypes.h"

#include <string>
#include <vector>

// Notification of a player.
struct Param
{
    int reserved = 0;
    int type = -1; // 0 live-stream status, 1 live stream closed, 2/3/13 instant-replay playback, 15 encoding change
    int state = -1; // type 0: 3 playing, 4 open failed, 5 pre-open complete, 6 pre-open failed
    int handle = 0; // object handle of the player concerned
    std::string errorText; // error code text of a failure
    int errorNo = 0;
    int isPreOpen = 0; // 1 when it concerns the pane's pre-opened player
    std::string streamUrl; // never carries the account
    int width = 0; // type 15: the new picture size
    int height = 0;
};

// Notification of two-way talk.
struct TalkParam
{
    int type = -1;
    int result = -1; // 0 talk established
    int handle = 0; // object handle of the player whose pane talks
};

namespace Fluxar {

// One recording as the library describes it.
struct RecordInfo
{
    std::string text; // reported with the recording, passed back unchanged
    std::string beginTime; // local time, "yyyy-MM-dd HH:mm:ss"
    std::string endTime;
    std::string deviceId;
    int channel = 0;
    std::string lastText; // passed back unchanged
    unsigned long long size = 0; // bytes
    int index = 0; // place among the recordings of the day it begins on, from 0
};

// Stream state of a player.
class IVideoObserver
{
public:
    virtual ~IVideoObserver() = default;
    virtual void OnVideoObserverNotify(const Param &param) = 0;
};

// Two-way talk state.
class ITalkObserver
{
public:
    virtual ~ITalkObserver() = default;
    virtual void OnTalkObserverNotify(const TalkParam &param) = 0;
};

// Answers to asynchronous queries (record searches, device information, ...).
class IMediaObserver
{
public:
    struct MediaParam
    {
        int count = -1; // records found (type 1); below 1 when none were found or the query failed
        std::string errorText; // type 1: the code of a failed query ("DV1007" device off line), else empty
        int type = -1; // kind of answer (MediaType_e)
        std::string deviceId;
        int channel = 0;
        int wndId = 0; // pane index given with the query
        std::string user; // types 111 and 112: the device account
        std::string password;
        std::vector<RecordInfo> records;
        std::string beginTime; // the query's begin and end texts
        std::string endTime;
        int action = 0; // the query's nQueryKind
        int anchorTime = 0; // the query's nQueryTime
        int recordSource = 0;
        int requesterCode = 1; // the query's nQueryMode
        std::string monthBitmap; // type 7: one character per day, '1' for a day with records
        int year = 0;
        int month = 0;
        int sequence = -1;
        std::string flipState = "normal";
        int port = 0;
        std::string model; // type 110: device model from the device map
        int channelCount = 0; // type 110
        bool online = false; // type 110
        // Types 4 and 5: the tunnel's outcome, its local port when above 0.
        int tunnelResult = 0;
        // Type 4: the function module and the integer given with the request, passed back.
        int functionModule = 0;
        int requestKind = 0;
    };

    virtual ~IMediaObserver() = default;
    virtual void OnMediaObserverNotify(const MediaParam &param) = 0;
};

// Answers to PTZ requests of PtzControlDll.
class IPtzControlObserver
{
public:
    virtual ~IPtzControlObserver() = default;
    virtual void OnPtzControlObserverNotify(const PtzControlParam &param) = 0;
};

} // namespace Fluxar
