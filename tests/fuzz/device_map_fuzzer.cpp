// Arbitrary bytes through the media library's device-map parser: a map is either taken whole or
// refused whole with a reason, and never crashes the library.

#include "DeviceMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fluxar::DeviceMap map;
    const bool taken = map.Parse(std::string(reinterpret_cast<const char *>(data), size), "/base");
    if (taken != map.Error().empty())
        std::abort();
    if (!taken && !map.Devices().empty())
        std::abort();
    for (const Fluxar::DeviceEntry &device : map.Devices()) {
        if (device.deviceId.empty() || map.Device(device.deviceId) == nullptr)
            std::abort();
        for (const Fluxar::ChannelEntry &channel : device.channels) {
            // Relative sources start at the map's folder; addresses stay as they are.
            if (!channel.live.empty() && channel.live.front() != '/' && channel.live.find("://") == std::string::npos)
                std::abort();
        }
    }
    return 0;
}
