#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The picture envelope of the stand-in: "ZYPK", the picture's length (4 bytes, big-endian), a
// check of key and picture (4 bytes), then the picture XOR a key stream drawn from the key. The
// same key gives the same bytes, and only the right key gives a matching check.
namespace ZylOpenSDK {
namespace cipher {

constexpr std::size_t kHeaderSize = 12;

std::string Encrypt(const unsigned char *picture, std::size_t length, const std::string &key);

// Writes the picture (at most 'capacity' bytes) and sets 'pictureLength'; a ZylOpenSdk_Result.
int Decrypt(const unsigned char *data, std::size_t length, const std::string &key, unsigned char *output,
    std::size_t capacity, std::size_t &pictureLength);

} // namespace cipher
} // namespace ZylOpenSDK
