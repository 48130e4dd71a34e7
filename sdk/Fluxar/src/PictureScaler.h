#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVPixFmtDescriptor;
struct SwsContext;

namespace Fluxar {

// Brings a decoded picture to B G R X of the size it is shown at. A picture at least twice that
// size is first halved (whole halvings, averaging 2 x 2 samples of each plane), which is cheap;
// what is left of a reduction is done on the planes as well (bilinear), and one swscale pass then
// only converts the colours. A picture enlarged, or of a format other than planar 8-bit, is scaled
// by swscale alone. Its converter is set up once per change of size or format. One per thread
// (or under its owner's lock).
class PictureScaler
{
public:
    // Room a destination needs past its last pixel: the converter writes whole blocks of pixels.
    static constexpr std::size_t kSlack = 64;

    // The bytes a destination of width x height needs: an odd height may be converted with one
    // more row, and the converter writes whole blocks.
    static std::size_t Room(int width, int height)
    {
        return std::size_t(width) * 4 * std::size_t(height + (height & 1)) + kSlack;
    }

    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Scales the planes (FFmpeg pixel format, size srcWidth x srcHeight) to width x height at
    // out, rows of width * 4 bytes, with Room(width, height) bytes there. False when the format
    // cannot be converted.
    bool Scale(const std::uint8_t *const planes[4], const int strides[4], int format, int srcWidth, int srcHeight,
        std::uint8_t *out, int width, int height);

private:
    // Brings the planes (srcWidth x srcHeight) to width x height, rows rounded up to even, into
    // m_sized; src and stride then point there.
    void Resize(const AVPixFmtDescriptor *desc, int planeCount, const std::uint8_t *src[4], int stride[4], int srcWidth,
        int srcHeight, int width, int height);

    SwsContext *m_context = nullptr;
    int m_setUp[5] = {}; // what m_context converts: source size, format, destination size
    std::vector<std::uint8_t> m_halves[2]; // the planes halved, alternately
    std::vector<std::uint8_t> m_sized; // the planes at the destination's size
    std::vector<std::uint8_t> m_blended; // one source row blended from the two around it
    std::vector<int> m_columns, m_rows; // the first source sample of each destination one
    std::vector<std::int16_t> m_columnWeights, m_rowWeights; // the second's weight, in 256ths
};

} // namespace Fluxar
