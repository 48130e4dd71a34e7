#pragma once

// Control surface of the media library stand-in, for tests only. Every call the library
// receives is also appended to the shared call journal (vbl/CallJournal.h).

#include "vbl/CallJournal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fluxar {

class VideoPlay;

namespace sim {

struct InitApiArgs
{
    std::string host;
    int port = 0;
    std::string appInfo;
    bool log = false;
};

// While held, InitApi blocks (on the caller's thread) until released, so a test can observe
// the state before the library reports ready. Releasing wakes every waiting InitApi.
void HoldInitApi(bool hold);
// True while some InitApi call is blocked by HoldInitApi.
bool InitApiWaiting();

bool InstanceExists();
bool IsApiInitialised();
InitApiArgs LastInitApiArgs();

// Devices read from the device map by the last InitApi, and the map's fault ("" when none).
int DeviceCount();
std::string DeviceMapError();

// The last device list handed to IFluxar::AddDevices, as the library received it: the
// consumer-cloud token and the JSON text.
struct AddedDevices
{
    std::string token;
    std::string devices;
};
AddedDevices LastAddedDevices();

// How long a device takes to answer a talk request (0). A StopTalk meanwhile withdraws the
// request: no answer follows it.
void SetTalkDelay(int milliseconds);

// How long a player waits for its first picture before it reports "open timeout" (10 s).
void SetOpenTimeout(int milliseconds);
// Players show pictures at their pace (true, the default) or as fast as they decode (for
// benchmarks and quick tests).
void SetPacing(bool paced);
// Players put their pictures through the X connection as if the server offered no shared memory
// (true), or through shared memory where the server offers it (false, the default).
void DrawThroughConnection(bool through);

// The consumer-cloud token the record services take (record queries and month bitmaps), as the
// cloud knows it after a refresh: a query with another token fails (count -1; a bitmap without
// marks). Empty, the default: any token.
void SetRecordToken(const std::string &token);

// A scripted outcome for the next opens of a device channel (channel -1: every channel).
struct Outcome
{
    std::string errorText; // non-empty: the open fails with this code after the delay
    int errorNo = 0;
    int delayMs = 0; // before the source is opened
    int dropAfterFrames = 0; // > 0: the stream drops after that many pictures (a live one reports
                             // type 1, a playback is closed by the library: type 13)
    int times = -1; // how many opens it serves; -1 for all
};
void ScriptOutcome(const std::string &deviceId, int channel, const Outcome &outcome);

// Counters and pictures of a player (by its object handle).
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra; // width * height * 4 bytes
};
std::uint64_t FramesDecoded(int handle);
std::uint64_t FramesDrawn(int handle); // pictures made for the window (or kept without one)
// Of those, the pictures put into a window (none while the player has no window to draw into).
std::uint64_t FramesPainted(int handle);
// Of those, the pictures of a player at its own pace (SetPacing) drawn no later than one picture's
// interval after they were due: on screen before the next one is due.
std::uint64_t FramesOnTime(int handle);
std::uint64_t AudioFramesDecoded(int handle);
// Wall time of the picture shown in epoch milliseconds (GetFrameTime to the millisecond); -1 before.
std::int64_t FrameTimeMs(int handle);
// The last picture made for the window (the shown region, scaled to the window; the decoded
// size without a window). False before the first.
bool LastPicture(int handle, Picture *picture);
// Players alive (created and not destroyed).
int LivePlayers();

// PTZ cameras and device links.
// How long an asynchronous tunnel request (GetNetSdkP2pPort) reports state 2 before its port is
// usable (200 ms); the synchronous request returns with a usable port at once.
void SetTunnelDelay(int milliseconds);
// The next reads of a device's tunnel (GetDevP2pPort) answer this state instead ("times" reads;
// -1 for all until Reset).
void ScriptTunnelState(const std::string &deviceId, int port, int state, int times = 1);
// The next logins of a device answer this code ("times" logins).
void ScriptLoginResult(const std::string &deviceId, int result, int times = 1);
// The device's tunnel goes stale: its next device command answers 0x10002008.
void MakeTunnelStale(const std::string &deviceId);
// The next consumer-cloud PTZ requests fail with this error code ("times" requests).
void ScriptCloudError(const std::string &errorCode, int times = 1);
// Devices logged in through the device-control object now.
int LoggedInDevices();

// A PTZ camera as it stands: its viewport's place (0..1 each way, 0.5 centred), the share of the
// source picture it covers (0.5 at start, smaller when zoomed in), its lens steps, and whether a
// move or zoom is running.
struct CameraState
{
    double x = 0.5;
    double y = 0.5;
    double scale = 0.5;
    int focus = 0;
    int iris = 0;
    bool moving = false;
};
CameraState CameraPosition(const std::string &deviceId, int channel);

// PTZ presets: the views a PTZ channel keeps under numbers 1..255 (device commands 10 go to, 11
// set, 12 clear; PtzQueryPrepoint lists them; the consumer cloud's PtzPrepointLocation goes to
// one). A channel starts with the "presets" its device map entry lists.
struct CameraPreset
{
    int number = 0;
    std::string name;
    double x = 0.5;
    double y = 0.5;
    double scale = 0.5;
};
std::vector<CameraPreset> CameraPresets(const std::string &deviceId, int channel);
// The device's next 'times' preset commands of this code (10, 11 or 12) are refused.
void RefusePresetCommand(const std::string &deviceId, int command, int times = 1);

// PTZ cruises: camera tours 0..7 over stored presets (device command 36 appends a preset, 38
// empties the cruise, 13 with 76 starts and with 96 stops it). A running cruise holds each preset
// for kCruiseDwellMs, in order, round and round; one cruise runs at a time per channel.
constexpr int kCruiseDwellMs = 2000;
std::vector<int> CruisePresets(const std::string &deviceId, int channel, int cruise);
// The running cruise's number, -1 when none runs.
int RunningCruise(const std::string &deviceId, int channel);

// Device settings (DeviceControl::SetNTPInfo, SetRemoteDeviceTimeSync, SetEncodeInfo), kept per
// device for as long as the process runs (until Reset), and shown on the device's web page.
struct DeviceSettings
{
    bool ntpEnable = false;
    std::string ntpAddress;
    int ntpPort = 123;
    int ntpUpdatePeriod = 60;
    int ntpTolerance = 0;
    bool timeSyncEnable = false;
    int timeSyncUpdatePeriod = 1440;
    int compression = 7;
    int bitRate = 2048;
};
DeviceSettings StoredDeviceSettings(const std::string &deviceId);
// The next 'times' calls of that settings call ("SetNTPInfo", "SetRemoteDeviceTimeSync" or
// "SetEncodeInfo") for the device are refused with the error code (GetNetSdkLastError).
void ScriptSettingFailure(const std::string &deviceId, const std::string &call, int errorCode, int times = 1);
// Error codes of refused settings calls the device itself gives.
constexpr int kErrorNotLoggedIn = 28;
constexpr int kErrorBadParameter = 7;
// The library answers nothing about the device from now on: no device information of request
// types 1 and 2, no tunnel notice (as when the cloud does not reach it); false answers again.
void SilenceDevice(const std::string &deviceId, bool silent = true);

// Recording downloads. A scripted transfer for the next downloads of a device channel (channel
// -1: every channel); shares are of the task's expected size.
struct DownloadScript
{
    int bytesPerSecond = 0; // > 0: the file grows at about this pace; 0: as fast as it is written
    int cutAtPercent = -1; // >= 0: the source closes once the file holds this share
    int stallAtPercent = -1; // >= 0: the source stops sending there (0: before its first byte) and
                             // the transfer waits, until
    int stallReportMs = -1; // stopped, or (>= 0) until the library gives up after this long
    int times = -1; // how many downloads it serves; -1 for all
};
void ScriptDownload(const std::string &deviceId, int channel, const DownloadScript &script);
// Download objects alive (created and not destroyed), and those of them whose thread still runs.
int LiveDownloads();
int RunningDownloads();

// Releases the hold, clears scripts and settings, and destroys the process-wide object.
void Reset();

} // namespace sim
} // namespace Fluxar
