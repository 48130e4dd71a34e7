#pragma once

#include "Fluxar/FluxarTypes.h"

class ZylOpenSDK_DownloadListener;

namespace Fluxar {

class AudioTalk;
class DeviceControl;
class Download;
class IMediaObserver;
class VideoPlay;

// The media library's process-wide entry object. GetInstance hands out the object at once,
// before InitApi; InitApi may take long and is meant to be called off the GUI thread.
// Shut down with UnitApi, then ReleaseInstance.
class IFluxar
{
public:
    // Creates the process-wide object on first use; later calls return the same object until
    // ReleaseInstance. Thread-safe.
    static IFluxar *GetInstance();
    // Destroys the process-wide object (after UnitApi). Pointers taken earlier become invalid.
    static void ReleaseInstance();

    // The device map (Devices.json) that names the sources of every device and channel; read by
    // InitApi. Relative source paths start at the map's folder. Without a map no device is known.
    virtual void SetDeviceMap(const char *path) = 0;
    // The sound output device (an ALSA PCM name, "default" when empty or never set); sound
    // opened afterwards plays there. Without such a device the sound is decoded and dropped.
    virtual void SetAudioDevice(const char *pcmName) = 0;

    // Sets the library up: the consumer-cloud open-API host (8-bit text) and port, a text the
    // library passes to its cloud module (callers pass ""), and whether the library writes its
    // own log. Returns when the library is ready.
    virtual void InitApi(const char *szHost, int nPort, const char *szAppInfo, bool bLog) = 0;
    // Tears down what InitApi set up.
    virtual void UnitApi() = 0;

    // Players. A player lives until DestroyVideoPlay, which stops it and returns after its last
    // observer call has ended.
    virtual VideoPlay *CreateVideoPlay(int playMode) = 0; // EnumPlayMode
    virtual void DestroyVideoPlay(VideoPlay *play) = 0;

    // The shared two-way talk object; UnitAudioTalk ends a running talk and releases it.
    virtual AudioTalk *InitAudioTalk() = 0;
    virtual void UnitAudioTalk() = 0;
    // The shared device-control object.
    virtual DeviceControl *InitDeviceControl() = 0;
    virtual void UnitDeviceControl() = 0;

    // Recording downloads (Fluxar/Download.h). A download object reports to the listener on its
    // own thread; DestroyDownloadObj stops it and returns after its last report has ended.
    // UnitDownload stops and frees every object still alive.
    virtual Download *CreateDownloadObj(ZylOpenSDK_DownloadListener *listener) = 0;
    virtual void DestroyDownloadObj(Download *download) = 0;
    virtual void UnitDownload() = 0;

    // Media observers receive the answers below on the library's threads. After
    // RemoveMediaObserver returns, the observer is not called again.
    virtual void AddMediaObserver(IMediaObserver *observer) = 0;
    virtual void RemoveMediaObserver(IMediaObserver *observer) = 0;

    // Queries: 0 when started, negative when refused; the answer comes as a MediaParam.
    virtual int QueryRecord(const RecordParam &param) = 0; // type 1
    virtual int QueryRecordBitmap(int recordSource, const char *token, const char *deviceId, int channel, int year,
        int month)
        = 0; // type 7
    // Device information: request type 0 answers as type 110 (model, channels, state), 1 as 111
    // (for the device's web page) and 2 as 112 (for its settings); 111 and 112 carry the device
    // account and port.
    virtual int GetDeviceInfo(const char *deviceId, const char *token, int requestType) = 0;
    virtual int FrameReverseStatus(int wndId, int channel, const char *deviceId, const char *token) = 0; // type 102
    virtual int ModifyFrameReverseStatus(int channel, const char *deviceId, const char *token, int flip) = 0; // 101

    // P2P access to devices (JSON array of {"Sn","Type","Port","User","Pwd","extP2PInfo"}).
    virtual int AddDevices(const char *token, const char *devicesJson) = 0;
    // Asks for the device tunnel; once it is up (or failed) a type-4 answer carries the tunnel's
    // outcome with the function module (the third argument) and the kind passed back.
    virtual int GetNetSdkP2pPort(const char *token, const char *deviceId, int channel, int kind) = 0;
    virtual int HandleGetNetSdkP2pPortMsg(const char *token, const char *deviceId, int channel, int kind) = 0;
    virtual PortState GetDevP2pPort(const char *deviceId) = 0;
    virtual void ClearDevPort(const char *deviceId) = 0;
    virtual void ClearDevLoginInfo(const char *deviceId) = 0;
    virtual void ClearAllDevP2pPort() = 0;
    // The device's own web page through a tunnel: answered by a type-5 notification whose
    // tunnel result is the local port (above 0) of http://127.0.0.1:<port>.
    virtual int GetWebP2pPort(const char *token, const char *deviceId) = 0;
    virtual PortState GetDevWebP2pPort(const char *deviceId) = 0;
    virtual void ClearDevWebPort(const char *deviceId) = 0;

protected:
    virtual ~IFluxar() = default;
};

} // namespace Fluxar
