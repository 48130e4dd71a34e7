/*
 * Answers the configuration side's questions about a device by building a MediaParam and posting
 * it to DelayedTasks, which hands it to the media observers later. Deliver is the common last
 * step: it drops the answer if the device is silenced by then. Device data comes from the current
 * map in MediaContext, device tunnel ports from DeviceLinks, and web page ports from
 * DeviceWebPages. The set of silenced devices is shared between callers and the delayed tasks,
 * hence its own mutex.
 */
#include "DeviceTunnels.h"

#include "DelayedTasks.h"
#include "DeviceLinks.h"
#include "MediaDevices.h"
#include "DeviceWebPages.h"
#include "MediaContext.h"

#include <json/json.h>

#include <mutex>
#include <set>

namespace Fluxar {

namespace {

std::mutex g_mutex;
std::set<std::string> g_silent;

bool IsSilent(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_silent.count(deviceId) > 0;
}

void Deliver(const MediaObservers &media, int delayMs, IMediaObserver::MediaParam answer)
{
    // The silence test runs when the task does, not when it is posted, so silencing a device also
    // holds back an answer already on its way. The captured shared pointer keeps the observer list
    // alive until then.
    DelayedTasks::Instance().Post(delayMs, [media, answer] {
        if (!IsSilent(answer.deviceId))
            media->Notify([&](IMediaObserver *observer) { observer->OnMediaObserverNotify(answer); });
    });
}

// Whether the device is in the map and reachable.
bool Reachable(const std::string &deviceId)
{
    // The map pointer may be null, which counts as no device known.
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map ? map->Device(deviceId) : nullptr;
    return device && device->online;
}

} // namespace

void DeviceTunnels::FillDeviceInfo(const std::string &deviceId, IMediaObserver::MediaParam *answer)
{
    answer->deviceId = deviceId;
    // Set first, so an unknown device leaves with -1 and the account fields untouched.
    answer->count = -1;
    const auto map = MediaContext::Instance().Devices();
    if (const DeviceEntry *device = map ? map->Device(deviceId) : nullptr) {
        answer->user = device->user;
        answer->password = device->password;
        answer->port = device->port;
        answer->channelCount = int(device->channels.size());
        answer->online = device->online;
        answer->count = 1;
    }
}

void DeviceTunnels::AnswerDeviceInfo(const MediaObservers &media, const std::string &deviceId, int requestType)
{
    IMediaObserver::MediaParam answer;
    answer.type = requestType == 1 ? Media_DeviceInfoForWeb : Media_DeviceInfoForSettings;
    FillDeviceInfo(deviceId, &answer);
    Deliver(media, 0, answer);
}

void DeviceTunnels::AnswerDeviceTunnel(
    const MediaObservers &media, const std::string &deviceId, int requested, int functionModule, int kind)
{
    IMediaObserver::MediaParam answer;
    answer.type = Media_DeviceTunnel;
    answer.deviceId = deviceId;
    answer.functionModule = functionModule;
    answer.requestKind = kind;
    if (requested < 0) {
        answer.tunnelResult = -1;
        Deliver(media, 0, answer);
        return;
    }
    // Told once the tunnel is up: its port as it stands then (gone when cleared meanwhile).
    DelayedTasks::Instance().Post(DeviceLinks::Instance().TunnelDelayMs(), [media, answer]() mutable {
        // Read only now, so a port cleared during the delay is not announced; the lambda is
        // mutable for this.
        answer.tunnelResult = DeviceLinks::Instance().TunnelPort(answer.deviceId);
        Deliver(media, 0, answer);
    });
}

int DeviceTunnels::RequestWebTunnel(const MediaObservers &media, const std::string &deviceId)
{
    IMediaObserver::MediaParam answer;
    answer.type = Media_WebTunnel;
    answer.deviceId = deviceId;
    // Unlike the device tunnel's port, this one is fixed before the delay: the page is already
    // being served when the notice goes out.
    answer.tunnelResult = Reachable(deviceId) ? DeviceWebPages::Instance().Open(deviceId) : -1;
    Deliver(media, answer.tunnelResult > 0 ? DeviceLinks::Instance().TunnelDelayMs() : 0, answer);
    // A failure is told twice: -1 to the caller, and an undelayed answer with -1 to the observers.
    return answer.tunnelResult > 0 ? 0 : -1;
}

std::string DeviceTunnels::JournalText(const char *devicesJson)
{
    Json::Value devices;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = devicesJson ? devicesJson : "";
    std::string errors;
    // Text that is no JSON array is replaced as a whole, since no password could be picked out of
    // it.
    if (!reader->parse(text.data(), text.data() + text.size(), &devices, &errors) || !devices.isArray())
        return "(not a device list)";
    for (Json::Value &device : devices) {
        if (device.isObject() && device.isMember("Pwd"))
            device.removeMember("Pwd");
    }
    Json::StreamWriterBuilder writer;
    // An empty indentation puts the list on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, devices);
}

void DeviceTunnels::Silence(const std::string &deviceId, bool silent)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (silent)
        g_silent.insert(deviceId);
    else
        g_silent.erase(deviceId);
}

void DeviceTunnels::Reset()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_silent.clear();
    }
    DelayedTasks::Instance().Clear();
    DeviceWebPages::Instance().CloseAll();
}

namespace sim {
void SilenceDevice(const std::string &deviceId, bool silent) { DeviceTunnels::Silence(deviceId, silent); }
} // namespace sim

} // namespace Fluxar
