// Arbitrary bytes through the decoders' memory reader (DecoderState.json): a file is taken whole or
// refused whole with a reason, never crashes the library that reads it, keeps every wall within
// the form's limits, and what it takes it writes back in a form that reads back the same.

#include "DeviceMap/DecoderState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Devices::DecoderState state;
    const bool taken = state.Parse(std::string(reinterpret_cast<const char *>(data), size));
    if (taken != state.Error().empty())
        std::abort();
    if (!taken) {
        if (!state.Decoders().empty())
            std::abort();
        return 0;
    }
    for (const Devices::DecoderMemory &decoder : state.Decoders()) {
        if (decoder.address.empty() || decoder.port < 0 || decoder.port > 65535)
            std::abort();
        for (const Devices::WallEntry &wall : decoder.walls) {
            if (!Devices::CheckWall(wall, nullptr))
                std::abort();
        }
    }
    const std::string written = state.Render();
    Devices::DecoderState again;
    if (!again.Parse(written) || again.Render() != written)
        std::abort();
    return 0;
}
