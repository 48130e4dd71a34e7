#include "PictureScaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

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
                const bool chroma = desc->nb_components >= 3 && p != desc->comp[0].plane
                    && (p == desc->comp[1].plane || p == desc->comp[2].plane);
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
    // swscale's own cache of a context compares the flags it was given with those it settled on,
    // which differ for this conversion: it would set the converter up again for every picture.
    const int setUp[5] = { w, h, format, width, height };
    if (!m_context || !std::equal(setUp, setUp + 5, m_setUp)) {
        sws_freeContext(m_context);
        m_context = sws_getContext(
            w, h, pixelFormat, width, height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::copy(setUp, setUp + 5, m_setUp);
    }
    if (!m_context)
        return false;
    std::uint8_t *dst[4] = { out, nullptr, nullptr, nullptr };
    const int dstStride[4] = { width * 4, 0, 0, 0 };
    sws_scale(m_context, src, stride, 0, h, dst, dstStride);
    return true;
}

} // namespace Fluxar
