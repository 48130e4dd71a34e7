#pragma once

#include "PictureFile.h"

#include <cstdint>
#include <vector>

namespace Fluxar {

// Software dewarp of a fish-eye picture into a panorama of the same size: the circle inscribed
// in the picture is unrolled around its centre, the rim at the top row and the centre at the
// bottom row; column x looks at the angle 2 * pi * (x + 0.5) / width, clockwise from the right
// (the picture's y axis points down). The sampling map is kept for the last size used, so one
// instance belongs to one thread (or is used under its owner's lock).
class FisheyeDewarp
{
public:
    // Replaces the picture by its panorama (nearest sample).
    void Apply(BgraPicture *picture);

private:
    void BuildMap(int width, int height);

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_map; // source pixel index of each panorama pixel
    std::vector<std::uint8_t> m_buffer;
};

} // namespace Fluxar
