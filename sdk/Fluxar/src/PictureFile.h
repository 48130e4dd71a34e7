#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fluxar {

// A picture in memory: 4 bytes per pixel, B G R X, rows without padding.
struct BgraPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes snapshots: JPEG through the library's MJPEG encoder, BMP uncompressed (24 bits).
class PictureFile
{
public:
    // 0 when written, -1 when the picture is empty or the file cannot be made.
    static int WriteJpeg(const std::string &path, const BgraPicture &picture);
    static int WriteBmp(const std::string &path, const BgraPicture &picture);
};

} // namespace Fluxar
