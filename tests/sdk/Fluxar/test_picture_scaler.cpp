// The players' scaler against swscale's own bilinear scaling of the same picture: reduced by
// halving, by halving and then less than half, by less than half alone, to odd sizes, and
// enlarged. Each channel stays close to the reference on average, and nothing is written past
// the room the scaler asks for.

#include "PictureScaler.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr std::uint8_t kGuard = 0xa5;

// A 4:2:0 picture with smooth gradients, a diagonal of fine stripes and coloured blocks, so that
// a plane out of place, a row off by one or chroma misaligned shows.
struct Picture
{
    std::vector<std::uint8_t> y, u, v;
    const std::uint8_t *planes[4];
    int strides[4];

    Picture()
        : y(std::size_t(kWidth) * kHeight)
        , u(std::size_t(kWidth / 2) * (kHeight / 2))
        , v(u.size())
    {
        for (int row = 0; row < kHeight; ++row) {
            for (int x = 0; x < kWidth; ++x) {
                int luma = 16 + (x * 200) / kWidth;
                if (std::abs(x - row * 2) < 24)
                    luma = (x / 3) % 2 ? 235 : 16; // stripes three samples wide
                y[std::size_t(row) * kWidth + x] = std::uint8_t(luma);
            }
        }
        for (int row = 0; row < kHeight / 2; ++row) {
            for (int x = 0; x < kWidth / 2; ++x) {
                const bool block = row < kHeight / 4;
                u[std::size_t(row) * (kWidth / 2) + x] = std::uint8_t(block ? 64 + x / 3 : 128);
                v[std::size_t(row) * (kWidth / 2) + x] = std::uint8_t(block ? 128 : 40 + row);
            }
        }
        planes[0] = y.data();
        planes[1] = u.data();
        planes[2] = v.data();
        planes[3] = nullptr;
        strides[0] = kWidth;
        strides[1] = strides[2] = kWidth / 2;
        strides[3] = 0;
    }
};

std::vector<std::uint8_t> Reference(
    const Picture &picture, int width, int height, int srcWidth = kWidth, int srcHeight = kHeight)
{
    SwsContext *context = sws_getContext(srcWidth, srcHeight, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR0,
        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> out(Fluxar::PictureScaler::Room(width, height));
    std::uint8_t *dst[4] = { out.data(), nullptr, nullptr, nullptr };
    const int dstStride[4] = { width * 4, 0, 0, 0 };
    sws_scale(context, picture.planes, picture.strides, 0, srcHeight, dst, dstStride);
    sws_freeContext(context);
    out.resize(std::size_t(width) * height * 4);
    return out;
}

// The mean difference of each colour channel between two pictures of width x height.
void ExpectClose(
    const std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &reference, int width, int height)
{
    const std::size_t bytes = std::size_t(width) * height * 4;
    double difference[3] = {};
    for (std::size_t i = 0; i < bytes; i += 4) {
        for (int c = 0; c < 3; ++c)
            difference[c] += std::abs(int(out[i + std::size_t(c)]) - int(reference[i + std::size_t(c)]));
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(difference[c] / double(bytes / 4), 4.0) << "channel " << c;
}

TEST(PictureScalerTest, StaysCloseToSwscaleAtEverySize)
{
    const Picture picture;
    const struct
    {
        int width, height;
    } sizes[] = {
        { 320, 180 }, // halved once
        { 240, 135 }, // halved, then reduced, to an odd height (64 panes in a 1920 x 1080 view)
        { 75, 55 }, // halved three times, then reduced
        { 500, 300 }, // reduced by less than half
        { 639, 359 }, // one sample less each way
        { 640, 360 }, // the picture's own size
        { 333, 185 }, // halved, then reduced, odd both ways
        { 1280, 720 }, // enlarged
        { 1, 1 }, // too small to compare: written within its room only
        { 3, 2 },
    };
    Fluxar::PictureScaler scaler;
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::size_t room = Fluxar::PictureScaler::Room(size.width, size.height);
        std::vector<std::uint8_t> out(room + 256, kGuard);
        ASSERT_TRUE(scaler.Scale(
            picture.planes, picture.strides, AV_PIX_FMT_YUV420P, kWidth, kHeight, out.data(), size.width, size.height));
        for (std::size_t i = room; i < out.size(); ++i)
            ASSERT_EQ(out[i], kGuard) << "written past the room at " << i;
        if (size.width < 8 || size.height < 8)
            continue;
        ExpectClose(out, Reference(picture, size.width, size.height), size.width, size.height);
    }
}

TEST(PictureScalerTest, OddSizedPartOfThePictureIsReducedWithinItsPlanes)
{
    // A region a player shows (a PTZ view, a zoomed part): odd sizes whose chroma rounds up.
    const Picture picture;
    Fluxar::PictureScaler scaler;
    const int srcWidth = 637, srcHeight = 357, width = 301, height = 201;
    std::vector<std::uint8_t> out(Fluxar::PictureScaler::Room(width, height));
    ASSERT_TRUE(scaler.Scale(
        picture.planes, picture.strides, AV_PIX_FMT_YUV420P, srcWidth, srcHeight, out.data(), width, height));
    ExpectClose(out, Reference(picture, width, height, srcWidth, srcHeight), width, height);
}

TEST(PictureScalerTest, ReductionsDrawTheSameStripesWhereverTheyAre)
{
    // Rows of the reduced picture come from the rows at their place: the diagonal of stripes is
    // found where the reference has it, row by row, to within a pixel.
    const Picture picture;
    Fluxar::PictureScaler scaler;
    const int width = 240, height = 135;
    std::vector<std::uint8_t> out(Fluxar::PictureScaler::Room(width, height));
    ASSERT_TRUE(
        scaler.Scale(picture.planes, picture.strides, AV_PIX_FMT_YUV420P, kWidth, kHeight, out.data(), width, height));
    const std::vector<std::uint8_t> reference = Reference(picture, width, height);
    const auto centre = [&](const std::vector<std::uint8_t> &image, int row) {
        // The middle of the samples that differ most from the gradient beside them: the stripes.
        long sum = 0, count = 0;
        for (int x = 1; x < width; ++x) {
            const std::uint8_t *p = &image[(std::size_t(row) * width + x) * 4];
            if (std::abs(int(p[1]) - int(p[-3])) > 20) {
                sum += x;
                ++count;
            }
        }
        return count ? double(sum) / double(count) : -1.0;
    };
    for (int row = 0; row < height; row += 9) {
        const double expected = centre(reference, row);
        if (expected < 0)
            continue;
        EXPECT_NEAR(centre(out, row), expected, 1.5) << "row " << row;
    }
}

} // namespace
