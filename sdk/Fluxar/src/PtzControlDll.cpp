#include "Fluxar/PtzControlDll.h"

#include "MediaContext.h"
#include "ObserverList.h"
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
        answers.Post([this, param] {
            observers.Notify([&](IPtzControlObserver *observer) { observer->OnPtzControlObserverNotify(param); });
        });
    }
};

PtzControlDll::PtzControlDll()
    : d(std::make_shared<Private>())
{
    d->answers.Start();
}

PtzControlDll::PtzControlDll(int)
    : PtzControlDll()
{
}

PtzControlDll::~PtzControlDll()
{
    d->observers.Close();
    d->answers.Stop();
}

void PtzControlDll::AddPtzControlObserver(IPtzControlObserver *observer) { d->observers.Add(observer); }

void PtzControlDll::RemovePtzControlObserver(IPtzControlObserver *observer) { d->observers.Remove(observer); }

int PtzControlDll::PtzControl(const PtzParam &param)
{
    vbl::sim::RecordCall("Fluxar::PtzControlDll::PtzControl",
        param.deviceId + ", " + std::to_string(param.channel) + ", " + param.operation);
    PtzControlParam answer;
    answer.deviceId = param.deviceId;
    answer.channel = param.channel;
    answer.operation = param.operation;
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map->Device(param.deviceId);
    const ChannelEntry *channel = device ? device->Channel(param.channel) : nullptr;
    if (param.operation != "move") {
        return -1;
    }
    if (!device || !device->online || !channel || !channel->ptz) {
        answer.result = -1;
        answer.errorText = !device ? "DV1002" : !device->online ? "DV1007" : "DV1002";
        d->Answer(answer);
        return 0;
    }
    const int duration = std::atoi(param.duration.c_str());
    if ((param.x == 0 && param.y == 0) || duration <= 0)
        MediaContext::Instance().StopMove(param.deviceId, param.channel);
    else
        MediaContext::Instance().StartMove(param.deviceId, param.channel, param.x, param.y, duration);
    answer.result = 0;
    d->Answer(answer);
    return 0;
}

int PtzControlDll::PtzMoveControl(const PtzParam &param) { return PtzControl(param); }

int PtzControlDll::PtzPrepointLocation(const PtzParam &, int)
{
    return -1; // presets come with the PTZ work
}

int PtzControlDll::Ptz3DLocation(const PTZ3DLocationParam &) { return -1; }

} // namespace Fluxar
