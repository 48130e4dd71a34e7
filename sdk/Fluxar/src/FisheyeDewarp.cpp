/*
 * Unrolls a round fish-eye picture into a panorama through a table of source pixel indexes. Apply
 * rebuilds the table when the picture size changes, then copies pixel by pixel into a second
 * buffer and swaps it in.
 */
#include "FisheyeDewarp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Fluxar {

void FisheyeDewarp::BuildMap(int width, int height)
{
    m_width = width;
    m_height = height;
    m_map.resize(std::size_t(width) * std::size_t(height));
    const double cx = width / 2.0, cy = height / 2.0, radius = std::min(width, height) / 2.0;
    for (int x = 0; x < width; ++x) {
        const double angle = 2.0 * M_PI * (x + 0.5) / width;
        const double c = std::cos(angle), s = std::sin(angle);
        for (int y = 0; y < height; ++y) {
            // The halves aim at pixel centres. For 100 x 100, row 0 gives rho 49.75 and row 99
            // gives 0.25; column 0 of row 0 reads source pixel (99, 51).
            const double rho = radius * (1.0 - (y + 0.5) / height);
            const int sx = std::clamp(int(std::floor(cx + rho * c)), 0, width - 1);
            const int sy = std::clamp(int(std::floor(cy + rho * s)), 0, height - 1);
            m_map[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                = std::uint32_t(sy) * std::uint32_t(width) + std::uint32_t(sx);
        }
    }
}

void FisheyeDewarp::Apply(BgraPicture *picture)
{
    if (picture->width <= 0 || picture->height <= 0)
        return;
    if (picture->width != m_width || picture->height != m_height)
        BuildMap(picture->width, picture->height);
    // Source pixels are read in scattered order, so the result needs its own buffer. The swap
    // below leaves the old pixels' memory here for the next picture.
    m_buffer.resize(picture->pixels.size());
    const auto *src = reinterpret_cast<const std::uint32_t *>(picture->pixels.data());
    auto *dst = reinterpret_cast<std::uint32_t *>(m_buffer.data());
    for (std::size_t i = 0; i < m_map.size(); ++i)
        dst[i] = src[m_map[i]];
    picture->pixels.swap(m_buffer);
}

} // namespace Fluxar
