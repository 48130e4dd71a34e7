#pragma once

// DecoderState.json beside the device map: the simulated decoders' memory, what a real decoder
// keeps across restarts (its walls with their windows, sources, split modes, screen power and
// schemes, and whether it shows its screen ids), by address and port:
//   {"decoders": [{"address", "port", "screenIds", "walls": [<the walls' form, WallEntry.h>]}]}
// Only the logic library writes it; the local platform and the tests read it. It never holds an
// account or a credential text.

#include "DeviceMap/WallEntry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Devices {

struct DecoderMemory
{
    std::string address;
    int port = 0;
    bool screenIds = false;
    std::vector<WallEntry> walls;
};

class DecoderState
{
public:
    static constexpr int kMaxDecoders = 1024;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // Parses a state text; on a fault the state stays empty and Error() names it.
    bool Parse(const std::string &text);
    // Reads a file; a missing file is an empty state without a fault.
    bool Load(const std::string &path);
    std::string Render() const;
    // Writes the state beside the target and renames it over the target, so a reader never sees
    // half a file; false with the reason when it cannot.
    bool Save(const std::string &path, std::string *error = nullptr) const;

    std::vector<DecoderMemory> &Decoders() { return m_decoders; }
    const std::vector<DecoderMemory> &Decoders() const { return m_decoders; }
    const DecoderMemory *Find(const std::string &address, int port) const;
    DecoderMemory *Find(const std::string &address, int port);
    const std::string &Error() const { return m_error; }

private:
    std::vector<DecoderMemory> m_decoders;
    std::string m_error;
};

} // namespace Devices
