// Arbitrary bytes through the simulated devices' map reader: a map is either taken whole or
// refused whole with a reason, and never crashes a library that reads it.

#include "DeviceMap/DeviceMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Devices::DeviceMap map;
    const bool taken = map.Parse(std::string(reinterpret_cast<const char *>(data), size), "/base");
    if (taken != map.Error().empty())
        std::abort();
    if (!taken && !map.Devices().empty())
        std::abort();
    for (const Devices::DeviceEntry &device : map.Devices()) {
        if (device.deviceId.empty() || map.Device(device.deviceId) == nullptr)
            std::abort();
        for (const Devices::ChannelEntry &channel : device.channels) {
            // Relative sources start at the map's folder; addresses stay as they are.
            if (!channel.live.empty() && channel.live.front() != '/' && channel.live.find("://") == std::string::npos)
                std::abort();
        }
        if (!device.decoder)
            continue;
        // Counts stay within what a decoder can have, and walls keep their cells in order.
        const Devices::DecoderEntry &decoder = *device.decoder;
        const int most = Devices::DecoderEntry::kMaxChannels;
        if (decoder.videoInputs < 0 || decoder.videoInputs > most || decoder.alarmInputs < 0
            || decoder.alarmInputs > most || decoder.alarmOutputs < 0 || decoder.alarmOutputs > most
            || int(decoder.outputs.size()) > most || int(decoder.present.size()) > most)
            std::abort();
        for (const Devices::WallEntry &wall : decoder.walls) {
            for (const Devices::WallScreen &screen : wall.screens) {
                if (screen.left > screen.right || screen.top > screen.bottom || screen.unitWidth < 1
                    || screen.unitHeight < 1)
                    std::abort();
            }
        }
    }
    return 0;
}
