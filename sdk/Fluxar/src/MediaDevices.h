#pragma once

// The media library reads the simulated devices' map through the shared reader.
#include "DeviceMap/DeviceMap.h"

namespace Fluxar {
using Devices::ChannelEntry;
using Devices::DeviceEntry;
using Devices::DeviceMap;
using Devices::PresetEntry;
} // namespace Fluxar
