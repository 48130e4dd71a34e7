#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwsContext;

namespace Fluxar {

// Brings a decoded picture to B G R X of the size it is shown at. A picture at least twice that
// size is first halved (whole halvings, averaging 2 x 2 samples of each plane), which is cheap;
// one swscale pass does the rest and the colour conversion. Its converter is set up once per
// change of size or format. One per thread (or under its owner's lock).
class PictureScaler
{
public:
    // Room a destination needs past its last pixel: the converter writes whole blocks of pixels.
    static constexpr std::size_t kSlack = 64;

    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Scales the planes (FFmpeg pixel format, size srcWidth x srcHeight) to width x height at
    // out, rows of width * 4 bytes, with kSlack bytes of room after the last. False when the
    // format cannot be converted.
    bool Scale(const std::uint8_t *const planes[4], const int strides[4], int format, int srcWidth, int srcHeight,
        std::uint8_t *out, int width, int height);

private:
    SwsContext *m_context = nullptr;
    int m_setUp[5] = {}; // what m_context converts: source size, format, destination size
    std::vector<std::uint8_t> m_halves[2]; // the planes halved, alternately
};

} // namespace Fluxar
