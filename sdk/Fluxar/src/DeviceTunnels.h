#pragma once

#include "Fluxar/FluxarObserver.h"
#include "ObserverList.h"

#include <memory>
#include <string>

namespace Fluxar {

using MediaObservers = std::shared_ptr<ObserverList<IMediaObserver>>;

// What the device configuration asks of the library: device information with the device's
// account (answers 111 and 112), the device tunnel's notice (4) and the tunnel to the device's web
// page (5). Answers come on the library's delayed-answer thread once their tunnel is up.
namespace DeviceTunnels {

// The device, its account and port as the map knows them (count 1), or count -1.
void FillDeviceInfo(const std::string &deviceId, IMediaObserver::MediaParam *answer);
// Request type 1 or 2 of GetDeviceInfo.
void AnswerDeviceInfo(const MediaObservers &media, const std::string &deviceId, int requestType);
// After GetNetSdkP2pPort asked for the tunnel (requested: its answer, 0 or -1).
void AnswerDeviceTunnel(
    const MediaObservers &media, const std::string &deviceId, int requested, int functionModule, int kind);
int RequestWebTunnel(const MediaObservers &media, const std::string &deviceId);

// The AddDevices text for the call journal: the device passwords left out.
std::string JournalText(const char *devicesJson);

void Silence(const std::string &deviceId, bool silent);
void Reset();

} // namespace DeviceTunnels

} // namespace Fluxar
