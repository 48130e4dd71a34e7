/*
 * Carries out the consumer cloud's PTZ requests on the shared PtzCamera and reports how each went
 * to the observers. A request is journaled, checked by CloudFault and, if nothing stands against
 * it, applied to the camera at once; its answer is then posted to a worker thread. The return
 * value tells only whether an answer will follow: 0 when one is posted, even for a failed request,
 * and -1 for an operation that is not known, which gets none.
 */
#include "Fluxar/PtzControlDll.h"

#include "DeviceLinks.h"
#include "MediaContext.h"
#include "ObserverList.h"
#include "PtzCamera.h"
#include "vbl/CallJournal.h"
#include "vbl/DTaskThread.h"

#include <cstdlib>

namespace Fluxar {

struct PtzControlDll::Private
{
    ObserverList<IPtzControlObserver> observers;
    vbl::DTaskThread answers;

    void Answer(PtzControlParam param)
    {
        // Started by the first answer: every video view holds an object, most of them never steer
        // a camera, and a thread apiece would wait for nothing.
        answers.Start();
        // The parameter is copied into the task because the request may have returned before it
        // runs. Private is reached through a plain pointer, so it has to outlive the posted work.
        answers.Post([this, param] {
            observers.Notify([&](IPtzControlObserver *observer) { observer->OnPtzControlObserverNotify(param); });
        });
    }
};

PtzControlDll::PtzControlDll()
    : d(std::make_shared<Private>())
{
}

PtzControlDll::PtzControlDll(int)
    : PtzControlDll()
{
}

PtzControlDll::~PtzControlDll()
{
    // Both steps come before d is released, since a posted answer still uses Private.
    d->observers.Close();
    d->answers.Stop();
}

void PtzControlDll::AddPtzControlObserver(IPtzControlObserver *observer) { d->observers.Add(observer); }

void PtzControlDll::RemovePtzControlObserver(IPtzControlObserver *observer) { d->observers.Remove(observer); }

namespace {

// The channel a consumer-cloud request names, or the error code the cloud gives for it.
std::string CloudFault(const std::string &deviceId, int channel)
{
    // A scripted error is taken before the device is looked up, so even a request for an unknown
    // device uses one up.
    const std::string scripted = DeviceLinks::Instance().TakeCloudError();
    if (!scripted.empty())
        return scripted;
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map->Device(deviceId);
    const ChannelEntry *entry = device ? device->Channel(channel) : nullptr;
    if (!device)
        return "DV1002";
    if (!device->online)
        return "DV1007";
    // A channel that is missing or has no PTZ gives the same code as an unknown device. An empty
    // string means the request may go on.
    return entry && entry->ptz ? std::string() : "DV1002";
}

// An empty fault becomes result 0, any other text result -1 with that text as the error code. The
// kind tells observers which request is answered: 0 a move, 2 a zoom, 3 a rectangle, 4 a preset.
PtzControlParam Answer(int kind, const std::string &deviceId, const std::string &operation, const std::string &fault)
{
    PtzControlParam answer;
    answer.kind = kind;
    answer.result = fault.empty() ? 0 : -1;
    answer.strErrorCode = fault;
    answer.strDeviceId = deviceId;
    answer.strOperation = operation;
    return answer;
}

} // namespace

int PtzControlDll::PtzControl(const PtzParam &param)
{
    vbl::sim::RecordCall("Fluxar::PtzControlDll::PtzControl",
        param.deviceId + ", " + std::to_string(param.channel) + ", " + param.operation + ", " + std::to_string(param.x)
            + ", " + std::to_string(param.y) + ", " + param.duration);
    if (param.operation != "move")
        return -1;
    const std::string fault = CloudFault(param.deviceId, param.channel);
    if (fault.empty()) {
        // The duration arrives as text; one that is not a number reads as 0 and therefore stops
        // the move, just as a zero speed on both axes does.
        const int duration = std::atoi(param.duration.c_str());
        PtzCamera &camera = PtzCamera::Instance();
        if ((param.x == 0 && param.y == 0) || duration <= 0)
            camera.StopMove(param.deviceId, param.channel);
        else
            camera.StartMove(param.deviceId, param.channel, param.x, param.y, duration);
    }
    d->Answer(Answer(0, param.deviceId, param.operation, fault));
    return 0;
}

int PtzControlDll::PtzMoveControl(const PtzMoveParam &param)
{
    vbl::sim::RecordCall("Fluxar::PtzControlDll::PtzMoveControl",
        param.deviceId + ", " + std::to_string(param.channel) + ", " + std::to_string(param.operation) + ", "
            + std::to_string(param.duration));
    // 8 zooms in, 9 zooms out and 10 stops the zoom, whatever the duration says.
    if (param.operation < 8 || param.operation > 10)
        return -1;
    const std::string fault = CloudFault(param.deviceId, param.channel);
    if (fault.empty()) {
        PtzCamera &camera = PtzCamera::Instance();
        if (param.operation == 10)
            camera.StopZoom(param.deviceId, param.channel);
        else
            camera.StartZoom(param.deviceId, param.channel, param.operation == 8 ? 1 : -1, param.duration);
    }
    d->Answer(Answer(2, param.deviceId, std::to_string(param.operation), fault));
    return 0;
}

// PTZ presets: the cloud turns the camera to a stored view; an unknown number fails.
int PtzControlDll::PtzPrepointLocation(const PtzPrepointLocationParam &param)
{
    vbl::sim::RecordCall("Fluxar::PtzControlDll::PtzPrepointLocation",
        param.deviceId + ", " + std::to_string(param.channel) + ", " + param.presetIndex + ", " + param.token + ", "
            + std::to_string(param.accessSource));
    std::string fault = CloudFault(param.deviceId, param.channel);
    const std::string &index = param.presetIndex;
    // At most three digits are let through, which keeps atoi within range; whether the number is a
    // stored preset is left to GoToPreset. So "7" and "007" both mean preset 7, while "", "-1" and
    // "1000" fail here.
    const bool digits
        = !index.empty() && index.size() <= 3 && index.find_first_not_of("0123456789") == std::string::npos;
    // The camera is tried only when CloudFault found nothing, so an earlier error code is not
    // replaced.
    if (fault.empty()
        && (!digits || !PtzCamera::Instance().GoToPreset(param.deviceId, param.channel, std::atoi(index.c_str()))))
        fault = "PT1002";
    d->Answer(Answer(4, param.deviceId, "preset", fault));
    return 0;
}

int PtzControlDll::Ptz3DLocation(const Ptz3DLocateParam &param)
{
    vbl::sim::RecordCall("Fluxar::PtzControlDll::Ptz3DLocation",
        param.deviceId + ", " + std::to_string(param.channel) + ", " + std::to_string(param.x1) + ", "
            + std::to_string(param.y1) + ", " + std::to_string(param.x2) + ", " + std::to_string(param.y2));
    std::string fault = CloudFault(param.deviceId, param.channel);
    const long long w = param.x2 - param.x1, h = param.y2 - param.y1;
    if (fault.empty() && (w == 0 || h == 0))
        fault = "PT1001"; // an empty rectangle frames nothing
    if (fault.empty()) {
        // Corners in a 0..8192 space of the picture; a rectangle drawn upwards zooms out.
        const double ratio = (8192.0 * 8192.0) / double(w < 0 ? -w : w) / double(h < 0 ? -h : h);
        // The sum of two corners over 16384 is their middle as a share of the picture, and 0.5
        // less makes it relative to the centre. Corners 2048,2048 and 6144,6144 give centre 0,0
        // and a ratio of 4, the picture's area over the rectangle's. Only the vertical direction
        // sets the sign.
        PtzCamera::Instance().Locate(param.deviceId, param.channel, (param.x1 + param.x2) / 16384.0 - 0.5,
            (param.y1 + param.y2) / 16384.0 - 0.5, h > 0 ? ratio : -ratio);
    }
    d->Answer(Answer(3, param.deviceId, "3d", fault));
    return 0;
}

} // namespace Fluxar
