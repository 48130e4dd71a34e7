/*
 * Turns a picture in memory into a BMP or JPEG file. Both writers reject an unusable picture,
 * build the complete output in memory and open the file only then, so a failure before that point
 * leaves an existing file untouched. BMP bytes are laid out by hand; JPEG goes through a pixel
 * conversion and one pass of the MJPEG encoder.
 */
#include "PictureFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>

namespace Fluxar {

namespace {

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Appends the lowest byte first whatever the machine's byte order: 54 in 4 bytes gives 36 00 00 00
// in hex.
void PutLe(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool Empty(const BgraPicture &picture)
{
    // A buffer too short for its stated size counts as empty too, which keeps the writers' reads
    // inside it. The product is taken in size_t so that it does not overflow int.
    return picture.width <= 0 || picture.height <= 0
        || picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height) * 4;
}

} // namespace

int PictureFile::WriteBmp(const std::string &path, const BgraPicture &picture)
{
    if (Empty(picture))
        return -1;
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const std::uint32_t rowBytes = (std::uint32_t(picture.width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(picture.height);
    std::vector<std::uint8_t> data;
    data.reserve(54 + imageBytes);
    data.push_back('B');
    data.push_back('M');
    // The order and widths of these calls are the file layout. The pixels start at 54, after 14
    // bytes of file header and 40 of info header.
    PutLe(data, 54 + imageBytes, 4);
    PutLe(data, 0, 4);
    PutLe(data, 54, 4);
    PutLe(data, 40, 4);
    PutLe(data, std::uint32_t(picture.width), 4);
    PutLe(data, std::uint32_t(picture.height), 4);
    PutLe(data, 1, 2);
    PutLe(data, 24, 2);
    PutLe(data, 0, 4);
    PutLe(data, imageBytes, 4);
    PutLe(data, 2835, 4);
    PutLe(data, 2835, 4);
    PutLe(data, 0, 4);
    PutLe(data, 0, 4);
    // A positive height in the header means the bottom row comes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t *row = &picture.pixels[std::size_t(y) * std::size_t(picture.width) * 4];
        for (int x = 0; x < picture.width; ++x) {
            data.push_back(row[x * 4]);
            data.push_back(row[x * 4 + 1]);
            data.push_back(row[x * 4 + 2]);
        }
        for (std::uint32_t pad = std::uint32_t(picture.width) * 3; pad < rowBytes; ++pad)
            data.push_back(0);
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return -1;
    if (std::fwrite(data.data(), 1, data.size(), file.get()) != data.size())
        return -1;
    // Buffered data may reach the disk only at fclose, so the file is released from its owner and
    // closed here, where the result can be checked.
    return std::fclose(file.release()) == 0 ? 0 : -1;
}

int PictureFile::WriteJpeg(const std::string &path, const BgraPicture &picture)
{
    if (Empty(picture))
        return -1;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return -1;
    // These owners free the FFmpeg objects on each early return below.
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> encoder(
        avcodec_alloc_context3(codec), [](AVCodecContext *c) { avcodec_free_context(&c); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    if (!encoder || !frame || !packet)
        return -1;
    // Even sizes for the 4:2:0 planes; the last column or row is dropped for odd pictures.
    const int width = picture.width & ~1, height = picture.height & ~1;
    // A side of 1 pixel is rounded down to 0 and cannot be encoded.
    if (width <= 0 || height <= 0)
        return -1;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational { 1, 25 };
    // Asks for a fixed quantiser instead of a bit rate; global_quality carries it in lambda units.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 3;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return -1;
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = width;
    frame->height = height;
    frame->quality = encoder->global_quality;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return -1;
    SwsContext *scaler = sws_getContext(
        width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler)
        return -1;
    const std::uint8_t *src[1] = { picture.pixels.data() };
    // The stride uses the full width, not the even one: at width 5 each row is 20 bytes, though 4
    // pixels are read.
    const int srcStride[1] = { picture.width * 4 };
    sws_scale(scaler, src, srcStride, 0, height, frame->data, frame->linesize);
    sws_freeContext(scaler);
    // The null frame tells the encoder no more input follows, so it hands out the packet without
    // waiting for another picture.
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0)
        return -1;
    if (avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return -1;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return -1;
    if (std::fwrite(packet->data, 1, std::size_t(packet->size), file.get()) != std::size_t(packet->size))
        return -1;
    return std::fclose(file.release()) == 0 ? 0 : -1;
}

} // namespace Fluxar
