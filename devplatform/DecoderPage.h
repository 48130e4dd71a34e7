#pragma once

#include <string>

namespace devplatform {

// The page "/sim/decoders": the simulated decoders as the device map describes them and as their
// memory (DecoderState.json beside the map) holds them: outputs, walls drawn as grids of their
// screens with the outputs bound to each, each screen's split mode, power and windows with the
// sources they show, the walls' schemes, and whether the screens show their ids. Read from the
// files at every request; accounts are never shown.
class DecoderPage
{
public:
    // 'mapPath': the device map; an empty path gives a page that says there is none.
    explicit DecoderPage(std::string mapPath);

    std::string Render() const;

private:
    std::string m_mapPath;
};

} // namespace devplatform
