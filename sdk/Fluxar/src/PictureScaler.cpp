#include "PictureScaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Fluxar {

namespace {

constexpr int kAlign = 64;

int Aligned(int bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

// Each 2 x 2 block of an 8-bit plane (width and height even) averaged into one sample.
void HalvePlane(const std::uint8_t *src, int srcStride, int width, int height, std::uint8_t *dst, int dstStride)
{
    const int halfWidth = width / 2;
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t *top = src + std::ptrdiff_t(2 * y) * srcStride;
        const std::uint8_t *bottom = top + srcStride;
        std::uint8_t *row = dst + std::ptrdiff_t(y) * dstStride;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen samples a step: rows averaged, then neighbours (each rounding half up).
        const __m128i low = _mm_set1_epi16(0x00ff);
        for (; x + 16 <= halfWidth; x += 16) {
            const __m128i a = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(top + 2 * x)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + 2 * x)));
            const __m128i b = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(top + 2 * x + 16)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + 2 * x + 16)));
            const __m128i left = _mm_avg_epu16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8));
            const __m128i right = _mm_avg_epu16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_packus_epi16(left, right));
        }
#endif
        for (; x < halfWidth; ++x)
            row[x] = std::uint8_t((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) >> 2);
    }
}

// Where destination sample d of n takes its source samples from, for a plane of sourceSize
// samples: the pixel centres lined up, the nearer of the two neighbours weighted in 256ths.
void MapSamples(int sourceSize, int n, std::vector<int> *first, std::vector<std::int16_t> *weight)
{
    first->resize(std::size_t(n));
    weight->resize(std::size_t(n));
    const double step = double(sourceSize) / double(n);
    for (int d = 0; d < n; ++d) {
        const double at = std::clamp((d + 0.5) * step - 0.5, 0.0, double(sourceSize - 1));
        // The pair read is always two samples of the plane (a one-sample plane reads itself twice).
        const int i = std::max(0, std::min(int(at), sourceSize - 2));
        (*first)[std::size_t(d)] = i;
        (*weight)[std::size_t(d)]
            = std::int16_t(sourceSize > 1 ? std::min(256, int(std::lround((at - i) * 256.0))) : 0);
    }
}

// One row blended from two: (a * (256 - w) + b * w + 128) / 256 for each sample.
void BlendRows(const std::uint8_t *a, const std::uint8_t *b, int w, int count, std::uint8_t *out)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(std::int16_t(256 - w)), wb = _mm_set1_epi16(std::int16_t(w));
    const __m128i half = _mm_set1_epi16(128);
    for (; x + 16 <= count; x += 16) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x));
        // At most 255 * 256 + 128: the sums stay within 16 bits unsigned.
        const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(ra, zero), wa),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(rb, zero), wb)),
            half);
        const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(ra, zero), wa),
                                               _mm_mullo_epi16(_mm_unpackhi_epi8(rb, zero), wb)),
            half);
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
    }
#endif
    for (; x < count; ++x)
        out[x] = std::uint8_t((a[x] * (256 - w) + b[x] * w + 128) >> 8);
}

// Each sample of a row blended from the pair of source samples that first[x] points at, weighted
// in 256ths as weight[x] says.
void BlendColumns(
    const std::uint8_t *source, const int *first, const std::int16_t *weight, int count, std::uint8_t *out)
{
    int x = 0;
#if defined(__SSE2__)
    // Eight samples a step: each pair is read as one 16-bit word (the left sample the low byte).
    const auto pair = [source, first](int i) {
        std::uint16_t word;
        std::memcpy(&word, source + first[i], 2);
        return int(word);
    };
    const __m128i low = _mm_set1_epi16(0x00ff), whole = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
    for (; x + 8 <= count; x += 8) {
        __m128i pairs = _mm_cvtsi32_si128(pair(x));
        pairs = _mm_insert_epi16(pairs, pair(x + 1), 1);
        pairs = _mm_insert_epi16(pairs, pair(x + 2), 2);
        pairs = _mm_insert_epi16(pairs, pair(x + 3), 3);
        pairs = _mm_insert_epi16(pairs, pair(x + 4), 4);
        pairs = _mm_insert_epi16(pairs, pair(x + 5), 5);
        pairs = _mm_insert_epi16(pairs, pair(x + 6), 6);
        pairs = _mm_insert_epi16(pairs, pair(x + 7), 7);
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(weight + x));
        const __m128i sum
            = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(pairs, low), _mm_sub_epi16(whole, w)),
                                _mm_mullo_epi16(_mm_srli_epi16(pairs, 8), w)),
                half);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(_mm_srli_epi16(sum, 8), sum));
    }
#endif
    for (; x < count; ++x) {
        const std::uint8_t *pair = source + first[x];
        out[x] = std::uint8_t((pair[0] * (256 - weight[x]) + pair[1] * weight[x] + 128) >> 8);
    }
}

// Whether plane p holds a chroma component (subsampled), not luma or alpha.
bool ChromaPlane(const AVPixFmtDescriptor *desc, int p)
{
    return desc->nb_components >= 3 && p != desc->comp[0].plane
        && (p == desc->comp[1].plane || p == desc->comp[2].plane);
}

// Formats whose planes halve one by one: planar, 8 bits a sample, chroma at most halved each way.
bool Halvable(const AVPixFmtDescriptor *desc)
{
    const auto excluded = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM
        | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BE;
    if (!(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->flags & excluded) || desc->log2_chroma_w > 1
        || desc->log2_chroma_h > 1)
        return false;
    for (int c = 0; c < desc->nb_components; ++c) {
        if (desc->comp[c].depth != 8 || desc->comp[c].step != 1 || desc->comp[c].shift != 0)
            return false;
    }
    return true;
}

} // namespace

PictureScaler::~PictureScaler() { sws_freeContext(m_context); }

bool PictureScaler::Scale(const std::uint8_t *const planes[4], const int strides[4], int format, int srcWidth,
    int srcHeight, std::uint8_t *out, int width, int height)
{
    const AVPixelFormat pixelFormat = AVPixelFormat(format);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(pixelFormat);
    if (!desc || srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0)
        return false;
    const std::uint8_t *src[4] = { planes[0], planes[1], planes[2], planes[3] };
    int stride[4] = { strides[0], strides[1], strides[2], strides[3] };
    int w = srcWidth, h = srcHeight;
    if (Halvable(desc)) {
        const int planeCount = av_pix_fmt_count_planes(pixelFormat);
        const int chromaW = desc->log2_chroma_w, chromaH = desc->log2_chroma_h;
        // Both halves hold whole chroma samples: the right and bottom edges lose at most three.
        const int wholeW = ~((2 << chromaW) - 1), wholeH = ~((2 << chromaH) - 1);
        int turn = 0;
        while ((w & wholeW) / 2 >= width && (h & wholeH) / 2 >= height) {
            w &= wholeW;
            h &= wholeH;
            int planeW[4] = {}, planeH[4] = {}, offset[4] = {}, halfStride[4] = {};
            std::size_t size = 0;
            for (int p = 0; p < planeCount; ++p) {
                const bool chroma = ChromaPlane(desc, p);
                planeW[p] = chroma ? w >> chromaW : w;
                planeH[p] = chroma ? h >> chromaH : h;
                halfStride[p] = Aligned(planeW[p] / 2);
                offset[p] = int(size);
                // Room after each plane: the converter reads whole blocks.
                size += std::size_t(halfStride[p]) * std::size_t(planeH[p] / 2) + kAlign;
            }
            std::vector<std::uint8_t> &halves = m_halves[turn];
            turn ^= 1;
            if (halves.size() < size)
                halves.resize(size);
            for (int p = 0; p < planeCount; ++p) {
                std::uint8_t *half = halves.data() + offset[p];
                HalvePlane(src[p], stride[p], planeW[p], planeH[p], half, halfStride[p]);
                src[p] = half;
                stride[p] = halfStride[p];
            }
            w /= 2;
            h /= 2;
        }
    }
    // Less than halving is left: the planes are brought to the pane's size here, which costs a
    // third of what the converter's own scaling does, and the converter only converts. It
    // converts rows two by two, so an odd height gets one more row, a copy of the last.
    int outHeight = height;
    if (Halvable(desc) && width <= w && height <= h && (width != w || height != h)) {
        outHeight = height + (height & 1);
        Resize(desc, av_pix_fmt_count_planes(pixelFormat), src, stride, w, h, width, height);
        w = width;
        h = outHeight;
    }
    // swscale's own cache of a context compares the flags it was given with those it settled on,
    // which differ for this conversion: it would set the converter up again for every picture.
    const int setUp[5] = { w, h, format, width, outHeight };
    if (!m_context || !std::equal(setUp, setUp + 5, m_setUp)) {
        sws_freeContext(m_context);
        m_context = sws_getContext(
            w, h, pixelFormat, width, outHeight, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::copy(setUp, setUp + 5, m_setUp);
    }
    if (!m_context)
        return false;
    std::uint8_t *dst[4] = { out, nullptr, nullptr, nullptr };
    const int dstStride[4] = { width * 4, 0, 0, 0 };
    sws_scale(m_context, src, stride, 0, h, dst, dstStride);
    return true;
}

void PictureScaler::Resize(const AVPixFmtDescriptor *desc, int planeCount, const std::uint8_t *src[4], int stride[4],
    int srcWidth, int srcHeight, int width, int height)
{
    const int outHeight = height + (height & 1);
    int planeW[4] = {}, planeH[4] = {}, srcW[4] = {}, srcH[4] = {}, rows[4] = {}, offset[4] = {}, outStride[4] = {};
    std::size_t size = 0;
    for (int p = 0; p < planeCount; ++p) {
        const bool chroma = ChromaPlane(desc, p);
        const int cw = chroma ? desc->log2_chroma_w : 0, ch = chroma ? desc->log2_chroma_h : 0;
        srcW[p] = AV_CEIL_RSHIFT(srcWidth, cw);
        srcH[p] = AV_CEIL_RSHIFT(srcHeight, ch);
        planeW[p] = AV_CEIL_RSHIFT(width, cw);
        planeH[p] = AV_CEIL_RSHIFT(height, ch);
        rows[p] = AV_CEIL_RSHIFT(outHeight, ch);
        outStride[p] = Aligned(planeW[p]);
        offset[p] = int(size);
        size += std::size_t(outStride[p]) * std::size_t(rows[p]) + kAlign;
    }
    if (m_sized.size() < size)
        m_sized.resize(size);
    for (int p = 0; p < planeCount; ++p) {
        MapSamples(srcW[p], planeW[p], &m_columns, &m_columnWeights);
        MapSamples(srcH[p], planeH[p], &m_rows, &m_rowWeights);
        // One sample more than a row: a plane one sample wide still reads a pair.
        if (m_blended.size() < std::size_t(srcW[p]) + 1)
            m_blended.resize(std::size_t(srcW[p]) + 1);
        std::uint8_t *plane = m_sized.data() + offset[p];
        for (int y = 0; y < rows[p]; ++y) {
            std::uint8_t *row = plane + std::ptrdiff_t(y) * outStride[p];
            if (y >= planeH[p]) {
                std::memcpy(row, row - outStride[p], std::size_t(planeW[p]));
                continue;
            }
            // Down the columns first (whole rows at once), then across.
            const int top = m_rows[std::size_t(y)];
            const std::uint8_t *a = src[p] + std::ptrdiff_t(top) * stride[p];
            const int rowWeight = m_rowWeights[std::size_t(y)];
            const std::uint8_t *blended = a;
            if (rowWeight || srcW[p] < 2) {
                BlendRows(a, rowWeight ? a + stride[p] : a, rowWeight, srcW[p], m_blended.data());
                blended = m_blended.data();
            }
            BlendColumns(blended, m_columns.data(), m_columnWeights.data(), planeW[p], row);
        }
        src[p] = plane;
        stride[p] = outStride[p];
    }
}

} // namespace Fluxar
