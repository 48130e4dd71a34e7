#include "CBmp.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

int CBmp::s_gridWidth = 0;
int CBmp::s_gridHeight = 0;

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr int kGreyPaletteSize = 1024;
// Far beyond any camera snapshot; keeps every size computation inside 64 bits and refuses a
// header that would make us allocate gigabytes for a file of a few bytes.
constexpr int kMaxDimension = 16384;

constexpr int kMedianRadius = 7;
constexpr int kMedianSide = 2 * kMedianRadius + 1;
constexpr int kMedianRank = kMedianSide * kMedianSide / 2 + 1; // the 113th smallest of 225

// Colours at or below this on every channel count as "no heat" and leave the picture untouched.
constexpr int kNoHeatLevel = 5;

// The renderer's results are fixed to the byte, so every single-precision product is rounded on its
// own before it is added: a fused multiply-add (which compilers form freely on CPUs that have one)
// skips that rounding and shifts pixels by one. Two floats multiply exactly in double precision, so
// rounding the double product once gives the single-precision product, and the conversion stands
// between the multiplication and the addition.
float Product(float a, float b)
{
    volatile double exact = static_cast<double>(a) * static_cast<double>(b);
    return static_cast<float>(exact);
}

bool IsSupportedBits(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Grey value to (R, G, B): black for the coolest values, then blue, cyan, green, yellow and red.
const std::array<std::array<unsigned char, 3>, 256> &Palette()
{
    static const auto palette = [] {
        std::array<std::array<unsigned char, 3>, 256> p {};
        for (int i = 0; i < 256; ++i) {
            int r = 0, g = 0, b = 0;
            if (i <= 5) {
            } else if (i <= 51) {
                g = 5 * i;
                b = 255;
            } else if (i <= 102) {
                g = 255;
                b = 255 - 5 * (i - 51);
            } else if (i <= 153) {
                r = 5 * (i - 102);
                g = 255;
            } else if (i <= 204) {
                r = 255;
                g = static_cast<int>(255 - ((i - 153) * 128.0 / 51 + 0.5));
            } else {
                r = 255;
                g = static_cast<int>(127 - ((i - 204) * 127.0 / 51 + 0.5));
            }
            p[i] = { static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b) };
        }
        return p;
    }();
    return palette;
}

// Spreads the grid's values over 0..255; a grid of one value has no contrast and becomes all 0.
void Stretch(unsigned char *grid, size_t count)
{
    std::array<bool, 256> present {};
    for (size_t i = 0; i < count; ++i)
        present[grid[i]] = true;
    int min = 0;
    while (!present[min])
        ++min;
    int max = 255;
    while (!present[max])
        --max;
    if (min == max) {
        std::memset(grid, 0, count);
        return;
    }
    const float k = static_cast<float>(255.0 / (max - min));
    std::array<unsigned char, 256> table;
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned char>(static_cast<int>(Product(v, k) + (255 - Product(max, k))));
    for (size_t i = 0; i < count; ++i)
        grid[i] = table[grid[i]];
}

// Linear interpolation with weights in 1024ths along the rows: width inW -> outW, 3 bytes a pixel.
// Output columns whose left neighbour is the last input column are 0.
void ResizeColumns(const unsigned char *in, int inW, unsigned char *out, int outW, int rows)
{
    const float scale = static_cast<float>(static_cast<double>(inW) / outW);
    for (int x = outW - 1; x >= 0; --x) {
        const int s = static_cast<int>(x * scale);
        if (s > inW - 2) {
            for (int r = 0; r < rows; ++r)
                std::memset(out + (static_cast<size_t>(r) * outW + x) * 3, 0, 3);
            continue;
        }
        const int f = static_cast<int>(Product(x * 1024, scale) - s * 1024);
        for (int r = 0; r < rows; ++r) {
            const unsigned char *left = in + (static_cast<size_t>(r) * inW + s) * 3;
            unsigned char *dst = out + (static_cast<size_t>(r) * outW + x) * 3;
            for (int b = 0; b < 3; ++b)
                dst[b] = static_cast<unsigned char>((left[b] * (1024 - f) + left[b + 3] * f) >> 10);
        }
    }
}

// The same along the columns: inH rows -> outH rows of width pixels; rows past the last pair are 0.
void ResizeRows(const unsigned char *in, int inH, unsigned char *out, int outH, int width)
{
    const float scale = static_cast<float>(static_cast<double>(inH) / outH);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int y = outH - 1; y >= 0; --y) {
        const int t = static_cast<int>(y * scale);
        if (t > inH - 2) {
            std::memset(out + y * rowBytes, 0, rowBytes);
            continue;
        }
        const int f = static_cast<int>(Product(y * 1024, scale) - t * 1024);
        const unsigned char *low = in + t * rowBytes;
        const unsigned char *high = low + rowBytes;
        unsigned char *dst = out + y * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            dst[i] = static_cast<unsigned char>((low[i] * (1024 - f) + high[i] * f) >> 10);
    }
}

// 15 x 15 median of a grey image of 3 equal bytes a pixel. A running histogram per row keeps the
// cost at 30 updates a pixel instead of sorting 225 values. Pixels without a full window (the
// 7-pixel border) keep their values. The unfiltered first bytes go to plane.
void MedianFilter(unsigned char *image, int width, int height, std::vector<unsigned char> &plane)
{
    if (width < kMedianSide || height < kMedianSide)
        return;
    const size_t pixels = static_cast<size_t>(width) * height;
    plane.resize(pixels);
    for (size_t i = 0; i < pixels; ++i)
        plane[i] = image[i * 3];

    for (int y = kMedianRadius; y < height - kMedianRadius; ++y) {
        std::array<int, 256> histogram {};
        const unsigned char *top = plane.data() + static_cast<size_t>(y - kMedianRadius) * width;
        for (int dy = 0; dy < kMedianSide; ++dy)
            for (int x = 0; x < kMedianSide; ++x)
                ++histogram[top[static_cast<size_t>(dy) * width + x]];

        int median = 0;
        int notAbove = histogram[0]; // window values <= median
        while (notAbove < kMedianRank)
            notAbove += histogram[++median];

        unsigned char *row = image + static_cast<size_t>(y) * width * 3;
        for (int x = kMedianRadius;; ++x) {
            unsigned char *pixel = row + static_cast<size_t>(x) * 3;
            pixel[0] = pixel[1] = pixel[2] = static_cast<unsigned char>(median);
            if (x + 1 >= width - kMedianRadius)
                break;
            const int leaving = x - kMedianRadius;
            const int entering = x + kMedianRadius + 1;
            for (int dy = 0; dy < kMedianSide; ++dy) {
                const unsigned char *line = top + static_cast<size_t>(dy) * width;
                const int out = line[leaving];
                const int in = line[entering];
                --histogram[out];
                ++histogram[in];
                notAbove += (in <= median) - (out <= median);
            }
            while (notAbove < kMedianRank)
                notAbove += histogram[++median];
            while (notAbove - histogram[median] >= kMedianRank)
                notAbove -= histogram[median--];
        }
    }
}

template <typename T> void Release(std::vector<T> &buffer) { std::vector<T>().swap(buffer); }

} // namespace

CBmp::CBmp(QObject *parent)
    : QObject(parent)
{
}

CBmp::~CBmp() = default;

void CBmp::SetBackgroundPath(const QString &path) { m_backgroundPath = path; }

void CBmp::SetGridSize(int width, int height)
{
    s_gridWidth = width;
    s_gridHeight = height;
}

const unsigned char *CBmp::GetImageData() const { return m_result.empty() ? nullptr : m_result.data(); }

int CBmp::GetWidth() const { return m_width; }

int CBmp::GetHeight() const { return m_height; }

int CBmp::RowStride(int width, int bits) { return ((width * bits / 8) + 3) / 4 * 4; }

QString CBmp::RenderHeatMap(unsigned char *grid)
{
    const int gw = s_gridWidth;
    const int gh = s_gridHeight;
    if (!grid || gw < 1 || gh < 1 || gw > kMaxDimension || gh > kMaxDimension)
        return QString();
    const size_t cells = static_cast<size_t>(gw) * gh;
    Stretch(grid, cells);

    // The grid's top row becomes the picture's top row, i.e. the last row of a bottom-up image.
    std::vector<unsigned char> grey(cells * 3);
    for (int j = 0; j < gh; ++j) {
        const unsigned char *src = grid + static_cast<size_t>(j) * gw;
        unsigned char *dst = grey.data() + static_cast<size_t>(gh - 1 - j) * gw * 3;
        for (int i = 0; i < gw; ++i, dst += 3)
            dst[0] = dst[1] = dst[2] = src[i];
    }

    if (!LoadBackground()) {
        // Nothing of an earlier render may survive next to the new (or no) picture size.
        Clear();
        return QString();
    }

    // Working buffers keep their memory from one render to the next: a view re-renders over
    // snapshots of one size, and fresh multi-megabyte buffers a frame cost more than the maths.
    m_scratch.resize(static_cast<size_t>(m_width) * gh * 3);
    ResizeColumns(grey.data(), gw, m_scratch.data(), m_width, gh);
    Release(grey);
    m_grey.resize(static_cast<size_t>(m_width) * m_height * 3);
    ResizeRows(m_scratch.data(), gh, m_grey.data(), m_height, m_width);

    MedianFilter(m_grey.data(), m_width, m_height, m_scratch);

    const auto &palette = Palette();
    const size_t pixels = static_cast<size_t>(m_width) * m_height;
    m_colourMap.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const auto &rgb = palette[m_grey[i * 3]];
        unsigned char *dst = m_colourMap.data() + i * 4;
        dst[0] = rgb[2];
        dst[1] = rgb[1];
        dst[2] = rgb[0];
        dst[3] = 255;
    }

    if (!Blend())
        return QString();
    return m_backgroundPath;
}

bool CBmp::LoadBackground()
{
    if (m_backgroundPath.isEmpty())
        return false;
    int width = 0, height = 0, bits = 0;
    if (!ReadBmp(m_backgroundPath.toLocal8Bit().constData(), m_background, width, height, bits) || bits != 24)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void CBmp::Clear()
{
    Release(m_background);
    Release(m_grey);
    Release(m_colourMap);
    Release(m_result);
    Release(m_scratch);
    m_width = 0;
    m_height = 0;
}

bool CBmp::SetOpacity(float opacity)
{
    if (!std::isnan(opacity))
        m_opacity = std::clamp(opacity, 0.0f, 1.0f);
    return Blend();
}

bool CBmp::Blend()
{
    const size_t pixels = static_cast<size_t>(m_width) * m_height;
    const size_t stride = static_cast<size_t>(RowStride(m_width, 24));
    if (pixels == 0 || m_colourMap.size() != pixels * 4 || m_background.size() < stride * m_height)
        return false;

    const float a = m_opacity;
    const float rest = 1 - a;
    m_result.resize(pixels * 4);
    for (int y = 0; y < m_height; ++y) {
        const unsigned char *back = m_background.data() + y * stride;
        const unsigned char *colour = m_colourMap.data() + static_cast<size_t>(y) * m_width * 4;
        unsigned char *dst = m_result.data() + static_cast<size_t>(y) * m_width * 4;
        for (int x = 0; x < m_width; ++x, back += 3, colour += 4, dst += 4) {
            if (colour[0] > kNoHeatLevel || colour[1] > kNoHeatLevel || colour[2] > kNoHeatLevel) {
                for (int c = 0; c < 3; ++c)
                    dst[c]
                        = static_cast<unsigned char>(static_cast<int>(Product(back[c], a) + Product(colour[c], rest)));
            } else {
                dst[0] = back[0];
                dst[1] = back[1];
                dst[2] = back[2];
            }
            dst[3] = 255;
        }
    }
    return true;
}

void CBmp::SaveResult(const QString &path)
{
    if (path.isEmpty() || m_result.empty() || m_width == 0 || m_height == 0)
        return;
    WriteBmp(path.toLocal8Bit().constData(), m_result.data(), m_width, m_height, 32);
}

bool CBmp::WriteBmp(const char *path, const unsigned char *buffer, int width, int height, int bits)
{
    if (!path || !buffer || width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension
        || !IsSupportedBits(bits))
        return false;
    const quint32 stride = static_cast<quint32>(RowStride(width, bits));
    const quint32 paletteSize = bits == 8 ? kGreyPaletteSize : 0;
    const quint32 imageSize = stride * static_cast<quint32>(height);

    std::array<uchar, kHeadersSize + kGreyPaletteSize> header {};
    uchar *h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(kHeadersSize + paletteSize + imageSize, h + 2);
    qToLittleEndian<quint32>(kHeadersSize + paletteSize, h + 10);
    qToLittleEndian<quint32>(kInfoHeaderSize, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    qToLittleEndian<qint32>(height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(static_cast<quint16>(bits), h + 28);
    qToLittleEndian<quint32>(imageSize, h + 34);
    for (quint32 i = 0; i < paletteSize / 4; ++i) {
        uchar *entry = h + kHeadersSize + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uchar>(i);
    }
    const qint64 headerSize = kHeadersSize + paletteSize;

    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char *>(h), headerSize) != headerSize
        || file.write(reinterpret_cast<const char *>(buffer), imageSize) != static_cast<qint64>(imageSize))
        return false;
    return file.commit();
}

bool CBmp::ReadBmp(const char *path, std::vector<unsigned char> &pixels, int &width, int &height, int &bits)
{
    // On refusal the caller is left with no pixels rather than the previous picture's.
    const auto refuse = [&pixels] {
        pixels.clear();
        return false;
    };
    if (!path)
        return refuse();
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return refuse();
    const QByteArray header = file.read(kHeadersSize);
    if (header.size() != kHeadersSize || header[0] != 'B' || header[1] != 'M')
        return refuse();
    const uchar *h = reinterpret_cast<const uchar *>(header.constData());
    const quint32 dataOffset = qFromLittleEndian<quint32>(h + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    const qint32 w = qFromLittleEndian<qint32>(h + 18);
    const qint32 hgt = qFromLittleEndian<qint32>(h + 22);
    const quint16 planes = qFromLittleEndian<quint16>(h + 26);
    const quint16 depth = qFromLittleEndian<quint16>(h + 28);
    const quint32 compression = qFromLittleEndian<quint32>(h + 30);
    // Top-down (negative height) and compressed pictures are not ours to read.
    if (infoSize < static_cast<quint32>(kInfoHeaderSize) || w < 1 || w > kMaxDimension || hgt < 1 || hgt > kMaxDimension
        || planes != 1 || !IsSupportedBits(depth) || compression != 0)
        return refuse();

    // The pixels start where the file header says, which is right after the headers (and the
    // grey palette) in the files we write, but later in files with a larger info header.
    const qint64 imageSize = static_cast<qint64>(RowStride(w, depth)) * hgt;
    if (dataOffset < kFileHeaderSize + static_cast<qint64>(infoSize)
        || static_cast<qint64>(dataOffset) + imageSize > file.size() || !file.seek(dataOffset))
        return refuse();
    pixels.resize(static_cast<size_t>(imageSize));
    if (file.read(reinterpret_cast<char *>(pixels.data()), imageSize) != imageSize)
        return refuse();

    width = w;
    height = hgt;
    bits = depth;
    return true;
}
